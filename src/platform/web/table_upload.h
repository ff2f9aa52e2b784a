// A file the player uploads as the high-score table, read by the game's own
// reader away from the player's table, so that nothing is replaced before
// the player has seen what it holds.
#pragma once
#include <string>

#include "scores/table_format.h"

// More than any table can be: ten lines of the longest name and two
// numbers, with room to spare.
constexpr long uploadLimit = 64 * 1024;

// What the page shows of an upload before the player decides.
struct UploadPreview {
  // Why the file is not a high-score table, worded for the player; empty
  // when it is one, its entries then below.
  std::string problem;
  HighScoreEntry entries[highScoreCount];
  // Lines whose check value does not match their name and score, which the
  // reader names "Cheater".
  bool cheater[highScoreCount];
  // Characters no name or number can hold, which the reader skipped.
  long skipped = 0;
};

// Only the file's text is read, as the game reads a table's: the player's
// table and the game's way to it are not touched.
UploadPreview previewUpload(const std::string& path);

// The file's first uploadLimit bytes and one more, to tell a file too large;
// empty when it cannot be read.
std::string fileStart(const std::string& path);
