/*
 * Keeps the shell state that the menu, pointer, button and key handlers share: the pointer
 * position, whether the button is down, the checked speed item and the last cursor shape. A
 * key-down first meets the accelerator table, then moves the pointer or types a name. A button-up
 * after a button-down becomes a click at that point, which launches only inside the bat zone. Menu
 * commands raise game events and redraw the field and the panel.
 */
#include "window/input.h"

#include "base/keys.h"
#include "core/session.h"
#include "physics/ball.h"
#include "physics/bat.h"
#include "scores/name_entry.h"
#include "window/tables.h"
#include "window/window_procedure.h"

ShellState shell{0, 0, false, {}, CursorNone};

namespace {

// The speed factors of the four speed commands.
constexpr double slowSpeed = 0.5, normalSpeed = 1.0, fastSpeed = 1.5, sonicSpeed = 2.0;
// How far one movement key moves the pointer, in pixels on each axis.
constexpr int32_t keyboardStep = 1;

void redraw(WindowHost& host) {
  showField(host);
  showPanel(host);
}

void setSpeed(WindowHost& host, double factor, Command command) {
  setSpeedFactor(factor);
  checkSpeedItem(host, command);
}

CursorShape cursorFor(Area area) {
  switch (area) {
    case AreaField: return CursorField;
    case AreaBatZone: return CursorBatZone;
    case AreaOutside:
    case AreaPanel: break;
  }
  return CursorArrow;
}

// The keypad and function keys share codes with the lower-case letters;
// only real letter keys type a name.
bool isKeypadOrFunctionKey(int32_t virtualKey) { return virtualKey >= KeyNumpad0 && virtualKey <= KeyF12; }

}  // namespace

void onCommand(WindowHost& host, Command command) {
  switch (command) {
    case CommandNew:
      host.setGameTitle(loadString(StringTitle));
      raiseEvent(EventNewGame);
      redraw(host);
      break;
    case CommandAbout: host.askAbout(); break;
    case CommandSlow: setSpeed(host, slowSpeed, command); break;
    case CommandNormal: setSpeed(host, normalSpeed, command); break;
    case CommandFast: setSpeed(host, fastSpeed, command); break;
    case CommandSonic: setSpeed(host, sonicSpeed, command); break;
    case CommandExit: host.askClose(); break;
    case CommandHiScore:
      raiseEvent(EventShowHighScores);
      redraw(host);
      break;
    case CommandPlayersName:
      raiseEvent(EventEnterName);
      redraw(host);
      break;
    case CommandFind: host.openHelp(loadString(StringHelpFile)); break;
    case CommandHelpKey:  // see F1 and the backspace character do nothing
    case CommandBackspace:
    case CommandFullScreen: break;  // the mid-end hands it to the window; a script's does nothing
  }
}

// The old item is unchecked before the new one is checked, so the mark stays when both are the
// same item; the other order would leave it cleared.
void checkSpeedItem(WindowHost& host, Command command) {
  host.setMenuCheck(shell.checkedSpeedItem, false);
  host.setMenuCheck(command, true);
  shell.checkedSpeedItem = command;
}

void onPointerMove(WindowHost& host, Point position) {
  shell.pointerX = position.x;
  shell.pointerY = position.y;
  pointerMoved(shell.pointerX, shell.pointerY);
  shell.cursor = cursorFor(regionAt(shell.pointerX, shell.pointerY));
  host.setCursor(shell.cursor);
}

void onButtonDown(WindowHost& host) {
  host.captureMouse(true);
  shell.buttonDown = true;
}

// Capture is released on every up, but an up with no down seen since does not click.
void onButtonUp(WindowHost& host, Point position) {
  host.captureMouse(false);
  if (shell.buttonDown) clickAt(host, position.x, position.y);
  shell.buttonDown = false;
}

// The click point becomes the stored pointer, so key steps go on from there. With the layout at
// (0,0), a click at (100,250) lies in both the field and the bat zone, and the bat zone wins.
void clickAt(WindowHost&, int32_t x, int32_t y) {
  shell.pointerX = x;
  shell.pointerY = y;
  if (regionAt(x, y) == AreaBatZone) raiseEvent(EventLaunch);
}

// Only entries marked as virtual keys are compared; the first match runs its command, and the game
// never sees that key.
void onKeyMessage(WindowHost& host, int32_t virtualKey) {
  for (const Accelerator& a : acceleratorTable()) {
    if (a.virtualKey && a.key == virtualKey) return onCommand(host, a.command);
  }
  onKeyDown(host, virtualKey);
}

// A minimised window ignores the key entirely. Otherwise even an unhandled key still warps the
// cursor and reports the pointer. Steps are not clamped: from (0,0), Left gives (-1,0).
void onKeyDown(WindowHost& host, int32_t virtualKey) {
  if (host.isMinimised()) return;
  int32_t& x = shell.pointerX;
  int32_t& y = shell.pointerY;
  if (gameState() == StateEnteringName) {
    if (!isKeypadOrFunctionKey(virtualKey) && nameEntryKey(virtualKey) >= 0) raiseEvent(EventNewGame);
  } else {
    constexpr int32_t s = keyboardStep;
    switch (virtualKey) {
      case KeyReturn:
      case KeySpace: clickAt(host, x, y); break;
      case KeyPageUp: x += s, y -= s; break;    // up and right
      case KeyPageDown: x += s, y += s; break;  // down and right
      case KeyEnd: x -= s, y += s; break;       // down and left
      case KeyHome: x -= s, y -= s; break;      // up and left
      case KeyLeft: x -= s; break;
      case KeyUp: y -= s; break;
      case KeyRight: x += s; break;
      case KeyDown: y += s; break;
      default: break;
    }
  }
  warpCursorToPointer(host);
  pointerMoved(x, y);
}

void warpCursorToPointer(WindowHost& host) { host.moveCursor({shell.pointerX, shell.pointerY}); }

// Without a mouse the cursor stands for the pointer, so it shows only while the window is active
// and is put back on the pointer when activation returns.
void onActivate(WindowHost& host, bool active) {
  if (!host.mousePresent()) {
    if (active) warpCursorToPointer(host);
    host.showCursor(active);
  }
  if (active && !host.isMinimised()) host.takeFocus();
}

void resetShell() { shell = ShellState{0, 0, false, {}, CursorNone}; }
