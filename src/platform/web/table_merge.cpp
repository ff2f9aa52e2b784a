/*
 * Reconciles a tab's high-score copy with the stored table. settleTable compares the raw bytes of
 * the base copy, the tab's copy and the stored table to choose between storing nothing, putting
 * the tab's table back whole, and merging. mergeTables reloads the player's table and inserts each
 * new entry of the tab's through the game's own insertion.
 */
#include "platform/web/table_merge.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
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

// A copy's bytes; none when there is no such file.
std::optional<std::string> copyBytes(const std::string& path) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  return fileStart(path);
}

void putCopy(const std::string& path, const std::optional<std::string>& bytes) {
  std::error_code ignored;
  if (!bytes) {
    std::filesystem::remove(path, ignored);
    return;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << *bytes;
}

}  // namespace

void mergeTables(const std::string& basePath, const std::string& oursPath) {
  std::vector<HighScoreEntry> base = readCopy(basePath);
  const std::vector<HighScoreEntry> ours = readCopy(oursPath);
  endInvalidCharacterLine();
  loadHighScores(highScoreCount, highScoreTable);
  for (const HighScoreEntry& entry : ours) {
    // Each match by score and name cancels one base entry, so duplicates are counted: if ours
    // holds two equal entries and base holds one, one is inserted.
    const auto same = std::find_if(base.begin(), base.end(), [&](const HighScoreEntry& e) {
      return e.score == entry.score && std::strcmp(e.name, entry.name) == 0;
    });
    if (same != base.end())
      base.erase(same);
    else
      insertHighScore(entry);
  }
}

bool settleTable(const std::string& tablePath, const std::string& basePath, const std::string& oursPath, bool replace) {
  const std::optional<std::string> base = copyBytes(basePath), ours = copyBytes(oursPath);
  // Equal bytes, two missing copies included, mean the tab added nothing.
  if (!replace && ours == base) return false;
  if (replace || !ours || copyBytes(tablePath) == base) {
    // With no copy of ours, putCopy removes the table file instead of writing one.
    putCopy(tablePath, ours);
    return true;
  }
  mergeTables(basePath, oursPath);
  return true;
}
