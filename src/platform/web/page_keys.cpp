/*
 * Maps a browser key name, its location and its modifier bits to the game's virtual-key codes,
 * with 0 for keys the game does not take. typedKeys does the same for each character of a typed
 * string.
 */
#include "platform/web/page_keys.h"

#include <string>

#include "base/keys.h"

namespace {

struct NamedKey {
  std::string_view name;
  int32_t code;
};

constexpr NamedKey namedKeys[] = {
    {"Backspace", KeyBackspace}, {"Clear", KeyClear},      {"Enter", KeyReturn},   {"Shift", KeyShift},
    {"Control", KeyControl},     {"Escape", KeyEscape},    {" ", KeySpace},        {"PageUp", KeyPageUp},
    {"PageDown", KeyPageDown},   {"End", KeyEnd},          {"Home", KeyHome},      {"ArrowLeft", KeyLeft},
    {"ArrowUp", KeyUp},          {"ArrowRight", KeyRight}, {"ArrowDown", KeyDown}, {"Insert", KeyInsert},
    {"Delete", KeyDelete},       {"F11", KeyF11},          {"F12", KeyF12},
};

constexpr NamedKey keypadKeys[] = {
    {"*", KeyMultiply}, {"+", KeyAdd}, {"-", KeySubtract}, {".", KeyDecimal}, {",", KeyDecimal}, {"/", KeyDivide},
};

// 'q' gives 'Q'. Any character other than an ASCII letter or digit gives 0.
int32_t characterKey(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  return 0;
}

// Searches the table in order and returns the code of the first matching name, or 0 if no name
// matches.
int32_t find(const auto& table, std::string_view name) {
  for (const NamedKey& k : table)
    if (k.name == name) return k.code;
  return 0;
}

}  // namespace

// Keypad keys are tried first.
int32_t pageKey(std::string_view key, int32_t location, int32_t modifiers) {
  // The Control key itself is the game's, and says it is held.
  if (key != "Control" && (modifiers & (PageAlt | PageControl | PageMeta))) return 0;
  if (location == pageKeypad) {
    // The keypad's "7" gives KeyNumpad0 + 7.
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return KeyNumpad0 + (key[0] - '0');
    if (const int32_t code = find(keypadKeys, key)) return code;
    // Without Num Lock the keypad sends the movement keys, named below.
  }
  // Only " ", letters and digits give a code here, so a single "?" gives 0.
  if (key.size() == 1) return key == " " ? KeySpace : characterKey(key[0]);
  // F1 to F9; F10 is the menu bar's.
  if (key.size() == 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') return KeyF1 + (key[1] - '1');
  // "F10" is three characters long and is not in namedKeys, so it gives 0. Only F11 and F12 are
  // found here.
  return find(namedKeys, key);
}

// Characters that give 0 are dropped, so "a-1" gives 'A' and '1'.
std::vector<int32_t> typedKeys(std::string_view text) {
  std::vector<int32_t> keys;
  for (const char c : text)
    if (const int32_t code = characterKey(c)) keys.push_back(code);
  return keys;
}
