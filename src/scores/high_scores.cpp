/*
 * Binds the shared table routines to this program's one TableStore and the global highScoreTable.
 * Each function forwards to them, and HighScoreLock holds the store's lock for its lifetime.
 */
#include "scores/high_scores.h"

#include <cstring>

#include "scores/table_store.h"

HighScoreEntry highScoreTable[highScoreCount];

namespace {

TableStore store;  // this program's way to its file

}  // namespace

HighScoreLock::HighScoreLock() { lockStore(store); }

HighScoreLock::~HighScoreLock() { unlockStore(store); }

void setHighScorePath(const std::string& path) { store.path = path; }

void reportHighScoreFolderProblem(const std::string& reason) { reportFolderProblem(store, reason); }

void saveHighScores(int count, HighScoreEntry* table) { saveTable(store, count, table); }

void loadHighScores(int count, HighScoreEntry* table) { loadTable(store, count, table); }

int insertHighScore(HighScoreEntry candidate) { return insertEntry(store, highScoreTable, candidate); }

void finishHighScores() { finishTable(store, highScoreTable); }

int highScoreSaves() { return store.saves; }

std::string takeHighScoreProblem() { return takeStoreProblem(store); }

std::vector<std::string> takeHighScoreRecord() { return takeStoreRecord(store); }

// A lock still held by a game left mid-save is let go with it.
void resetHighScores() {
  while (store.lockDepth > 0) unlockStore(store);
  // Lock depth reaches zero before the table, format state and store are cleared, so no lock
  // outlives the reset.
  std::memset(highScoreTable, 0, sizeof highScoreTable);
  resetTableFormat();
  store = TableStore{};
}
