// What the page tells the player once the game runs, worded here with the
// game's other texts rather than in the page's script. (What the page says
// before the game has loaded, or when it cannot load, stays in the page.)
#pragma once
#include <string>
#include <string_view>

// The message of that name, {1} and {2} in it standing for first and
// second; empty for a name the game does not know.
std::string pageMessage(std::string_view name, std::string_view first = {}, std::string_view second = {});
