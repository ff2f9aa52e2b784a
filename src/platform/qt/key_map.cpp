/*
 * Turns a Qt key and its modifiers into the game's virtual-key code, with 0 for any key the game
 * does not take. Keypad keys are tried first, so a keypad digit or operator gets its own code.
 * Anything else falls through to the shared table of letters, digits, function keys and named
 * keys.
 */
#include "platform/qt/key_map.h"

#include "base/keys.h"

namespace {

// Returns 0 for a keypad key that has no keypad code, so the caller goes on to the main table.
int32_t keypadKey(int key) {
  // Keypad 7 gives KeyNumpad0 + 7.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return KeyNumpad0 + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk: return KeyMultiply;
    case Qt::Key_Plus: return KeyAdd;
    case Qt::Key_Minus: return KeySubtract;
    case Qt::Key_Period:
    case Qt::Key_Comma: return KeyDecimal;  // the decimal key, whatever the locale prints
    case Qt::Key_Slash: return KeyDivide;
    default: return 0;
  }
}

}  // namespace

int32_t virtualKeyOf(int key, Qt::KeyboardModifiers modifiers) {
  // With Alt held no key is the game's, so the key goes on to the widget and the menu bar.
  if (modifiers & Qt::AltModifier) return 0;
  if (modifiers & Qt::KeypadModifier) {
    if (const int32_t code = keypadKey(key)) return code;
    // Without Num Lock the keypad sends the movement keys, handled below.
  }
  // Qt::Key_A to Key_Z and Key_0 to Key_9 equal the ASCII codes of 'A' to 'Z' and '0' to '9', so
  // they pass unchanged.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // Qt's letters are the upper-case codes
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
  // F10 returns 0. Qt::Key_F5 gives KeyF1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12 && key != Qt::Key_F10) return KeyF1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return KeyBackspace;
    case Qt::Key_Tab: return KeyTab;
    case Qt::Key_Clear: return KeyClear;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyReturn;
    case Qt::Key_Shift: return KeyShift;
    case Qt::Key_Control: return KeyControl;
    case Qt::Key_Escape: return KeyEscape;
    case Qt::Key_Space: return KeySpace;
    case Qt::Key_PageUp: return KeyPageUp;
    case Qt::Key_PageDown: return KeyPageDown;
    case Qt::Key_End: return KeyEnd;
    case Qt::Key_Home: return KeyHome;
    case Qt::Key_Left: return KeyLeft;
    case Qt::Key_Up: return KeyUp;
    case Qt::Key_Right: return KeyRight;
    case Qt::Key_Down: return KeyDown;
    case Qt::Key_Insert: return KeyInsert;
    case Qt::Key_Delete: return KeyDelete;
    default: return 0;
  }
}
