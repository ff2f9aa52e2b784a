// The browser's keys in the game's terms, decided here rather than in the
// page's script, as the other windows decide theirs (qt/key_map.h).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// KeyboardEvent.location of a key on the numeric keypad.
constexpr int32_t pageKeypad = 3;
// Modifier bits the page passes with a key.
enum PageModifier : int32_t { PageAlt = 1, PageControl = 2, PageMeta = 4 };

// A key by the browser's name for it (KeyboardEvent.key), its location and
// the modifiers held: the game's virtual-key code, or 0 for a key the game
// does not take, which the page leaves to the browser. Letters are their
// upper-case codes; the keypad keeps its own codes; Alt and F10 belong to the
// menu bar, Tab to the page (it moves between the game and the page's
// controls), and a key with Control or Meta to the browser (zoom, reload).
int32_t pageKey(std::string_view key, int32_t location, int32_t modifiers);

// Text an on-screen keyboard typed into the name box: the game's key of each
// letter and digit in it, in order; whatever no name can hold is dropped.
std::vector<int32_t> typedKeys(std::string_view text);
