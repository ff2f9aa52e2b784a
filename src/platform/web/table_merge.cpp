#include "platform/web/table_merge.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/web/table_upload.h"
#include "scores/high_scores.h"
#include "scores/table_format.h"

namespace {

// A stored copy's entries, read as the game reads a table's text.
std::vector<HighScoreEntry> readCopy(const std::string& path) {
  std::vector<HighScoreEntry> table(highScoreCount);
  readTableText(fileStart(path), highScoreCount, table.data());
  return table;
}

}  // namespace

void mergeTables(const std::string& basePath, const std::string& oursPath) {
  std::vector<HighScoreEntry> base = readCopy(basePath);
  const std::vector<HighScoreEntry> ours = readCopy(oursPath);
  endInvalidCharacterLine();
  loadHighScores(highScoreCount, highScoreTable);
  for (const HighScoreEntry& entry : ours) {
    const auto same = std::find_if(base.begin(), base.end(), [&](const HighScoreEntry& e) {
      return e.score == entry.score && std::strcmp(e.name, entry.name) == 0;
    });
    if (same != base.end())
      base.erase(same);
    else
      insertHighScore(entry);
  }
}
