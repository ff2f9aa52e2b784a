// One game's way to its high-score file: where the table is, what this run
// read and wrote there, the scores it still owes the file, its lock and what
// it told the player. A value per game, so that two games can share one file
// in one test.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "scores/table_format.h"

struct TableStore {
  std::string path = "hiscore.txt";
  // The file exists but could not be read: it is not written over until a
  // load reads it again, since it may hold scores this run never saw.
  bool fileUnreadable = false;
  bool tableRead = false;  // some load of this run filled the table
  // The table file as the last load read it, or as this run last wrote it: a
  // save replaces only that file, never one another game wrote meanwhile.
  FileIdentity readIdentity;
  // Entries this run placed that the file does not have yet; every load that
  // reads the file puts them back, so no score of the run is lost.
  std::vector<HighScoreEntry> unsavedEntries;
  // Entries this run wrote without holding the lock: another game may have
  // put its table in their place since, so a load puts back those the file lacks.
  std::vector<HighScoreEntry> unconfirmedEntries;
  // This run put a table in place without the lock by a rename that could
  // not tell what it replaced, or by a rewrite.
  bool replacedUnseen = false;
  // The last save waited for another game's lock, which it needs.
  bool savePutOff = false;
  int saves = 0;  // tables this run wrote to the file
  // A candidate being inserted that took no place in the table read: offered
  // again to a table another game wrote meanwhile, which it may have a place in.
  std::optional<HighScoreEntry> lateCandidate;
  // The lock, held from a load to the save that follows it. A lock on the
  // table itself serves only where its folder takes no new file, since every
  // save elsewhere renames another file into its place.
  int lockDepth = 0;
  intptr_t heldLock = -1;
  bool lockOnTable = false;
  bool lockBusy = false;  // the last wait for the lock ran out
  // Where the next save's cleanup starts among the temporaries' names.
  size_t cleanupNext = 0;
  // Each kind of problem is told once per run: a line for the record, and
  // the first notice for the player, each taken by the program.
  int reportedProblems = 0;
  std::vector<std::string> recordLines;
  std::string playerNotice;
  bool playerNoticeTaken = false;
};

// Places the candidate above the first entry it beats; 10 when it beats none.
int placeEntry(HighScoreEntry* table, const HighScoreEntry& candidate);

// While locked no other game reads or saves the table, so a load and the save
// that follows it are one step for every other game using the file. Nested
// locks are one.
void lockStore(TableStore& store);
void unlockStore(TableStore& store);
class StoreLock {
 public:
  explicit StoreLock(TableStore& store) : store_(store) { lockStore(store_); }
  ~StoreLock() { unlockStore(store_); }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  TableStore& store_;
};

void loadTable(TableStore& store, int count, HighScoreEntry* table);
void saveTable(TableStore& store, int count, HighScoreEntry* table);
int insertEntry(TableStore& store, HighScoreEntry* table, HighScoreEntry candidate);
// At the end of the run: one more save when a score of the run may still be
// missing from the file.
void finishTable(TableStore& store, HighScoreEntry* table);

// The table's folder could not be made: the scores of the run are kept in
// memory, and the player told why, as for any save that fails.
void reportFolderProblem(TableStore& store, const std::string& reason);

// The player was told that a score of this run may be missing from the file.
bool toldScoresMayBeMissing(const TableStore& store);

// The first problem met with the file, worded for the player, once per run;
// empty when there was none or it was already taken.
std::string takeStoreProblem(TableStore& store);

// Each problem met since the last call, a line for the record.
std::vector<std::string> takeStoreRecord(TableStore& store);
