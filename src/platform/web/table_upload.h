// A file the player uploads as the high-score table, read by the game's own
// reader away from the player's table, so that nothing is replaced before
// the player has seen what it holds.
#pragma once
#include <string>

#include "scores/table_format.h"

// More than any table can be: ten lines of the longest name and two
// numbers, with room to spare.
constexpr long uploadLimit = 64 * 1024;

// Why the file at path is not a high-score table, worded for the player;
// empty when it is one, its entries then in table (Cheater lines included).
// Only the file's text is read, as the game reads a table's: the player's
// table and the game's way to it are not touched.
std::string readUpload(const std::string& path, HighScoreEntry* table);

// The file's first uploadLimit bytes and one more, to tell a file too large;
// empty when it cannot be read.
std::string fileStart(const std::string& path);
