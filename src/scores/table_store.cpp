#include "scores/table_store.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/printable.h"

namespace {

enum Problem {
  ProblemRead = 1,
  ProblemSave = 2,
  ProblemReadOnly = 4,
  ProblemLockBusy = 8,
  ProblemLockUnusable = 16,
  ProblemSetAside = 32,
  ProblemUnconfirmed = 64
};

// A save waits this long for another game's save to end; past that the window
// would stall, so it saves without the lock, checking what it replaces.
constexpr int lockWaitMs = 500;
constexpr int saveAttempts = 20;
// A save's errors beyond errno: another game wrote the table since it was
// read (read it again), put its own in place just before this one's
// (already merged from the file it displaced: write again), or holds the
// lock where files cannot be swapped (save later).
constexpr int tableChanged = -100, tableDisplaced = -101, lockNeeded = -102;

// One line for the record and, for the player, the notice that ends in what
// becomes of the scores.
void report(TableStore& s, int kind, const std::string& message, const std::string& notice) {
  if (s.reportedProblems & kind) return;
  s.reportedProblems |= kind;
  s.recordLines.push_back(message);
  if (!s.playerNoticeTaken && s.playerNotice.empty() && !notice.empty()) s.playerNotice = notice;
}

constexpr const char* keptNotice = " The scores of this run are kept until the program ends.";

void reportSaveFailure(TableStore& s, int error) {
  const std::string reason = error == tableChanged ? "other games keep replacing it" : fileErrorText(error);
  const std::string path = printablePath(s.path);
  report(s, ProblemSave, "cannot save the high scores to " + path + ": " + reason + "; they are kept in memory",
         "The high scores cannot be saved to " + path + ": " + reason + "." + keptNotice);
}

void reportUnreadable(TableStore& s, int error) {
  const std::string reason = fileErrorText(error);
  const std::string path = printablePath(s.path);
  report(s, ProblemRead,
         "cannot read the high scores from " + path + ": " + reason +
             "; the file is left as it is and the scores are kept in memory",
         "The high scores cannot be read from " + path + ": " + reason + "." + keptNotice);
}

// The unsaved entries went to the file, which another game may replace.
void markWritten(TableStore& s) {
  s.unconfirmedEntries.insert(s.unconfirmedEntries.end(), s.unsavedEntries.begin(), s.unsavedEntries.end());
  s.unsavedEntries.clear();
}

bool sameEntry(const HighScoreEntry& a, const HighScoreEntry& b) {
  return a.score == b.score && std::strcmp(a.name, b.name) == 0;
}

// The entries of `now` that `before` lacks, each as many times as it lacks it.
std::vector<HighScoreEntry> entriesAdded(std::vector<HighScoreEntry> before, const HighScoreEntry* now, int count) {
  std::vector<HighScoreEntry> added;
  for (int i = 0; i < count; ++i) {
    const auto found = std::find_if(before.begin(), before.end(), [&](auto& e) { return sameEntry(e, now[i]); });
    if (found != before.end())
      before.erase(found);
    else
      added.push_back(now[i]);
  }
  return added;
}

// Puts into a table read from the file what this run holds that it lacks:
// every unsaved entry, and each unconfirmed one not already there. Returns
// how many of them took a place.
int mergeRunEntries(TableStore& s, HighScoreEntry* table) {
  std::vector<HighScoreEntry> present(table, table + highScoreCount);
  int placed = 0;
  for (const HighScoreEntry& entry : s.unconfirmedEntries) {
    const auto found = std::find_if(present.begin(), present.end(), [&](auto& e) { return sameEntry(e, entry); });
    if (found != present.end())
      present.erase(found);
    else if (placeEntry(table, entry) < highScoreCount)
      ++placed;
  }
  for (const HighScoreEntry& entry : s.unsavedEntries) placed += placeEntry(table, entry) < highScoreCount;
  if (s.lateCandidate && placeEntry(table, *s.lateCandidate) < highScoreCount) {
    s.unsavedEntries.push_back(*std::exchange(s.lateCandidate, std::nullopt));
    ++placed;
  }
  return placed;
}

// The name a temporary file of the table's is given, and nothing else.
bool isTemporaryOf(const std::string& name, const std::string& prefix) {
  return name.size() == prefix.size() + temporarySuffixLength && name.compare(0, prefix.size(), prefix) == 0 &&
         std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Where the table is kept: its folder, opened once the link rule has named
// the file, and the table's name in it.
struct TablePlace {
  Folder folder;
  std::string path, name;  // the table's path as the link rule named it, and its name in the folder
  std::string temporaryPrefix() const { return name + ".tmp-"; }
  // Another file of the folder, named as the table's path is, for messages.
  std::string shown(const std::string& other) const {
    return printablePath(path.substr(0, path.size() - name.size()) + other);
  }
};

// 0, or why no table can be kept where the path says.
int openTablePlace(const TableStore& s, TablePlace& place) {
  int error = 0;
  place.path = resolveLink(s.path, error);
  if (place.path.empty()) return error;
  return openFolderOf(place.path, place.folder, place.name, error) ? 0 : error;
}

// Temporary files of games that died while saving: a live game keeps its own
// claimed from its making to its end, and the file its swap displaced from
// the moment it can open it. A few are looked at in each save, from where the
// last one stopped, so that a folder full of files named alike slows no save.
constexpr size_t cleanupLimit = 64;

void removeDeadTemporaries(TableStore& s, const TablePlace& place) {
  std::vector<std::string> found;
  for (std::string& name : namesIn(place.folder)) {
    if (isTemporaryOf(name, place.temporaryPrefix())) found.push_back(std::move(name));
  }
  for (size_t i = 0; i < std::min(found.size(), cleanupLimit); ++i) {
    removeUnclaimedFile(place.folder, found[(s.cleanupNext + i) % found.size()]);
  }
  s.cleanupNext += cleanupLimit;
}

// One write, so that the table goes to the file whole.
int writeTable(std::FILE* file, const std::string& name, int count, const HighScoreEntry* table) {
  return writeFileText(file, name, tableText(count, table));
}

// A save replaces only the table this run read and merged into.
bool isTheTableRead(const TableStore& s, const FileIdentity& now) { return !s.tableRead || now == s.readIdentity; }

// Fills the table from an open table file of the place and merges what the
// run holds; `placed` tells how many of those took a place. 0, or why it
// cannot be read. In a shared folder a file with another name may be a
// private file of the player's that someone linked there: it is not read.
int readTableFrom(TableStore& s, const TablePlace& place, std::FILE* file, const std::string& name, int count,
                  HighScoreEntry* table, int& placed) {
  const FileIdentity identity = identityOf(file);
  if (identity.names > 1 && isSharedFolder(place.folder)) return otherNames;
  std::string text;
  if (const int error = readFileText(file, name, largestTable, text)) return error;
  std::vector<HighScoreEntry> loaded(static_cast<size_t>(count));
  readTableText(text, count, loaded.data());
  s.readIdentity = identity;
  std::copy(loaded.begin(), loaded.end(), table);
  s.tableRead = true;
  s.fileUnreadable = false;
  placed = mergeRunEntries(s, table);
  return 0;
}

// No file: the default table, with what the run holds.
int useDefaultTable(TableStore& s, int count, HighScoreEntry* table) {
  s.readIdentity = {};
  fillDefault(table, 0, count);
  s.tableRead = true;
  s.fileUnreadable = false;
  return mergeRunEntries(s, table);
}

// The same from the table's place, or the default table when there is none.
int readTableFile(TableStore& s, const TablePlace& place, int count, HighScoreEntry* table, int& placed) {
  int error = 0;
  std::FILE* file = openRegularFile(place.folder, place.name, FileAccess::Read, error);
  if (file) {
    error = readTableFrom(s, place, file, place.name, count, table, placed);
    std::fclose(file);
    return error;
  }
  if (error != ENOENT) return error;
  placed = useDefaultTable(s, count, table);
  return 0;
}

// What another program put at the table's name, and this save's swap moved
// aside, is no table: it is kept where it now stands, and said so.
void reportSetAside(TableStore& s, const TablePlace& place, const std::string& temporary, int error) {
  const std::string kept = place.shown(temporary), path = printablePath(s.path);
  const std::string what = "something that is no high-score table (" + fileErrorText(error) + ")";
  report(s, ProblemSetAside,
         path + " was replaced by " + what + " while the high scores were saved; they are " +
             "saved, and what stood there is kept as " + kept,
         "The high scores are saved. Another program had put " + what + " in place of " + path + "; it is kept as " +
             kept + ".");
}

// This save's swap put its table in place; what stood there is now at the
// temporary's name. When it is not the table read, its scores are merged into
// this run's table, to be written again; the run's own new scores cannot be
// in it, so they all take their places beside its entries.
int lookAtDisplaced(TableStore& s, const TablePlace& place, const std::string& temporary, int count,
                    HighScoreEntry* table, const FileIdentity& written) {
  int error = 0;
  bool merged = false;
  if (std::FILE* displaced = openRegularFile(place.folder, temporary, FileAccess::Read, error)) {
    claimFile(displaced);
    int placed = 0;
    merged = !isTheTableRead(s, identityOf(displaced));
    // What this run held before: its table and its own scores, which the
    // merge may place again.
    std::vector<HighScoreEntry> before(table, table + count);
    before.insert(before.end(), s.unsavedEntries.begin(), s.unsavedEntries.end());
    before.insert(before.end(), s.unconfirmedEntries.begin(), s.unconfirmedEntries.end());
    if (merged) error = readTableFrom(s, place, displaced, temporary, count, table, placed);
    std::fclose(displaced);
    // The other games' scores it held are in this run's hands alone now: the
    // file in place lacks them, and another game may replace it before this
    // run writes again, so the run keeps them as it keeps its own.
    if (merged && error == 0) {
      const std::vector<HighScoreEntry> others = entriesAdded(before, table, count);
      s.unconfirmedEntries.insert(s.unconfirmedEntries.end(), others.begin(), others.end());
    }
  }
  // This run's table stood in place, and another game may have read it since:
  // its scores are in the file, for all this run knows.
  markWritten(s);
  s.readIdentity = written;
  if (error == ENOENT) return tableChanged;  // taken away: what is in place now is read again
  if (error != 0) {
    reportSetAside(s, place, temporary, error);
    return 0;
  }
  removeFile(place.folder, temporary);  // the old table, or one merged
  return merged ? tableDisplaced : 0;
}

// Without a lock another game may put its table in place between the check
// and the rename; where the system can swap files, what was displaced is
// looked at. A plain rename cannot tell, so `checked` says whether the save
// still has to be read back.
int putInPlace(TableStore& s, const TablePlace& place, const std::string& temporary, int count, HighScoreEntry* table,
               const FileIdentity& written, bool& checked) {
  int error = swapFiles(place.folder, temporary, place.name);
  if (error == 0) {
    checked = true;
    return lookAtDisplaced(s, place, temporary, count, table, written);
  }
  if (s.readIdentity.exists && error == ENOENT) return tableChanged;  // the table, or this file, was taken away
  // No swapping here: a rename cannot tell what it replaced, so while another
  // game holds the lock, its save, checked before this one, may follow it
  // and write this one's over unseen. This run's scores wait for the lock.
  if (s.readIdentity.exists && s.heldLock == -1 && s.lockBusy) return lockNeeded;
  // Where this run found no table, one another game made since is never
  // replaced unread.
  error = s.tableRead && !s.readIdentity.exists ? placeFile(place.folder, temporary, place.name)
                                                : replaceFile(place.folder, temporary, place.name);
  if (error == 0) {
    markWritten(s);
    s.readIdentity = written;
    s.replacedUnseen |= s.heldLock == -1;
  }
  // EEXIST: another game's table came first. ENOENT: the file was taken for a dead game's.
  return error == ENOENT || error == EEXIST ? tableChanged : error;
}

// Written whole to a temporary file beside the table and renamed over it, so a
// reader or a crash sees the old table or the new one, never a part. The
// temporary stays open, and so claimed, until what its swap displaced is.
int replaceTable(TableStore& s, const TablePlace& place, std::FILE* file, const std::string& temporary, int count,
                 HighScoreEntry* table, bool& checked) {
  copyPermissions(place.folder, place.name, file);
  int error = writeTable(file, temporary, count, table);
  if (error == 0 && !syncFile(file)) error = errno ? errno : EIO;
  const FileIdentity written = identityOf(file);  // a rename keeps the file, its size and its time
  bool moved = false;
  if (error == 0 && !isTheTableRead(s, identityAt(place.folder, place.name))) error = tableChanged;
  if (error == 0) {
    error = putInPlace(s, place, temporary, count, table, written, checked);
    moved = error == 0 || error == tableDisplaced || checked;
  }
  if (std::fclose(file) != 0 && error == 0 && !moved) error = errno ? errno : EIO;
  if (!moved) removeFile(place.folder, temporary);
  return error;
}

bool isDiskFull(int error) {
#ifdef EDQUOT
  if (error == EDQUOT) return true;
#endif
  return error == ENOSPC;
}

// The blocks a file holds take any text no longer than they are, even on a
// full disk; the smallest block of any file system is 512 bytes.
bool fitsInPlace(const FileIdentity& file, const std::string& text) {
  return static_cast<int64_t>(text.size()) <= (file.size + 511) / 512 * 512;
}

// For a folder that takes no new file, one whose rules let this player write
// the table but not replace it, or a full disk: the table is written over the
// old one in place, flushed and synced, as a careful editor does. Never a
// file with another name, which someone may have linked there to have it
// written, and on a full disk only a table that fits where the old one was.
int rewriteTable(TableStore& s, const TablePlace& place, int count, const HighScoreEntry* table, int full) {
  int error = 0;
  std::FILE* file = openRegularFile(place.folder, place.name, FileAccess::ReadWrite, error);
  if (!file) return error;
  const FileIdentity identity = identityOf(file);
  const std::string text = tableText(count, table);
  error = identity.names > 1                     ? otherNames
          : !isTheTableRead(s, identity)         ? tableChanged
          : full && !fitsInPlace(identity, text) ? full
                                                 : 0;
  if (error != 0) {
    std::fclose(file);
    return error;
  }
  error = writeFileText(file, place.name, text);
  if (error == 0 && !(truncateFile(file, std::ftell(file)) && syncFile(file))) error = errno ? errno : EIO;
  const FileIdentity written = identityOf(file);
  if (std::fclose(file) != 0 && error == 0) error = errno ? errno : EIO;
  if (error == 0) {
    markWritten(s);
    s.readIdentity = written;
    s.replacedUnseen |= s.heldLock == -1;
  }
  return error;
}

int writeTableFile(TableStore& s, const TablePlace& place, int count, HighScoreEntry* table, bool& checked) {
  checked = false;
  int full = 0;  // the disk's error, when it is full
  if (!s.lockOnTable) {
    std::string temporary;
    int error = 0;
    if (std::FILE* file = createTemporaryFile(place.folder, place.temporaryPrefix(), temporary, error)) {
      error = replaceTable(s, place, file, temporary, count, table, checked);
      // A folder anyone may write to lets only a file's owner replace it.
      if (error != EPERM && error != EACCES && !isDiskFull(error)) return error;
    } else if (!identityAt(place.folder, place.name).exists) {
      return error;
    }
    if (isDiskFull(error)) full = error;
  }
  return rewriteTable(s, place, count, table, full);
}

// The file cannot be read: it is left alone, and the table in memory, with
// the scores of the run, is kept as it is.
void markUnreadable(TableStore& s, int count, HighScoreEntry* table, int error) {
  s.fileUnreadable = true;
  if (!s.tableRead) fillDefault(table, 0, count);
  s.tableRead = true;
  reportUnreadable(s, error);
}

}  // namespace

int placeEntry(HighScoreEntry* table, const HighScoreEntry& candidate) {
  int slot = 0;
  while (slot < highScoreCount && table[slot].score >= candidate.score) ++slot;
  for (int i = highScoreCount - 2; i >= slot; --i) table[i + 1] = table[i];
  if (slot < highScoreCount) table[slot] = candidate;
  return slot;
}

void lockStore(TableStore& s) {
  if (s.lockDepth++ > 0) return;
  TablePlace place;
  if (openTablePlace(s, place) != 0 || !isRegularOrMissing(place.folder, place.name)) return;  // the load says why
  std::string lockName = place.name + ".lock";
  // Once a wait has run out, saves go on without waiting until the lock is
  // seen free again.
  const int waitMs = s.lockBusy ? 0 : lockWaitMs;
  int error = 0;
  s.heldLock = acquireLock(place.folder, lockName, place.name, waitMs, error);
  if (s.heldLock == -1 && error != ETIMEDOUT && !identityAt(place.folder, lockName).exists) {
    // No lock file and none can be made: the folder takes no new file, so no
    // game renames a table into it, and the table itself can be the lock.
    if (!identityAt(place.folder, place.name).exists) return;  // nor a table: the save says why
    lockName = place.name;
    s.heldLock = acquireLock(place.folder, lockName, place.name, waitMs, error);
    s.lockOnTable = s.heldLock != -1;
  }
  s.lockBusy = s.heldLock == -1 && error == ETIMEDOUT;
  if (s.heldLock != -1) return;
  const std::string shownLock = place.shown(lockName);
  if (error == ETIMEDOUT) {
    // Where files cannot be swapped, saves wait for the lock (see putInPlace).
    const std::string saved = canSwapFiles() || lockName == place.name
                                  ? "saved without it, keeping every game's scores"
                                  : "saved once it lets go, or when the program ends";
    report(s, ProblemLockBusy,
           "another game holds " + shownLock + " longer than a save takes; the high scores are " + saved,
           "Another game is holding the lock on the high scores. They are " + saved + ".");
    return;
  }
  const std::string reason = fileErrorText(error);
  report(s, ProblemLockUnusable,
         shownLock + " cannot be used as a lock: " + reason +
             "; the high scores are saved without it, keeping every game's scores",
         "The lock file " + shownLock + " cannot be used: " + reason +
             ". The high scores are saved without it, keeping every game's scores.");
}

void unlockStore(TableStore& s) {
  if (--s.lockDepth > 0 || s.heldLock == -1) return;
  releaseLock(s.heldLock);
  s.heldLock = -1;
  s.lockOnTable = false;
}

bool toldScoresMayBeMissing(const TableStore& s) {
  return (s.reportedProblems & (ProblemRead | ProblemSave | ProblemReadOnly | ProblemUnconfirmed)) != 0;
}

std::string takeStoreProblem(TableStore& s) {
  if (s.playerNotice.empty()) return {};
  s.playerNoticeTaken = true;
  return std::exchange(s.playerNotice, std::string());
}

std::vector<std::string> takeStoreRecord(TableStore& s) { return std::exchange(s.recordLines, {}); }

void reportFolderProblem(TableStore& s, const std::string& reason) {
  const std::string path = printablePath(s.path);
  report(s, ProblemSave | ProblemRead,  // told once: every load and save meets it
         "cannot save the high scores to " + path + ": " + reason + "; they are kept in memory",
         "The high scores cannot be saved to " + path + ": " + reason + "." + keptNotice);
}

// A table written while another game wrote its own is written again, merged
// into that one, until it is saved, or the file cannot be used.
void saveTable(TableStore& s, int count, HighScoreEntry* table) {
  const StoreLock lock(s);
  if (s.fileUnreadable) return;  // already reported by the load
  TablePlace place;
  int error = openTablePlace(s, place);
  if (error != 0) return reportSaveFailure(s, error);
  if (isReadOnlyFile(place.folder, place.name)) {
    const std::string path = printablePath(s.path);
    return report(s, ProblemReadOnly, path + " is read-only; the high scores are kept in memory",
                  "The high scores are not saved: " + path + " is read-only." + keptNotice);
  }
  const bool locked = s.heldLock != -1;
  if (!s.lockOnTable) removeDeadTemporaries(s, place);
  for (int attempt = 1;; ++attempt) {
    bool swapped = false;
    error = writeTableFile(s, place, count, table, swapped);
    int placed = 0;
    if (error == 0) {
      ++s.saves;
      s.tableRead = true;
      s.savePutOff = false;
      // A swap under the lock is the last word: a game without it that swaps
      // later merges this table; so is any save under the lock where no
      // other program writes the folder. Any other save may have been
      // written over at once: it is read back, and written again when it
      // lacks a score.
      if (locked && (swapped || !othersShareFiles())) return s.unconfirmedEntries.clear();
      // The table as written stays in memory while the file is still it.
      const FileIdentity wrote = s.readIdentity;
      std::vector<HighScoreEntry> readBack(static_cast<size_t>(std::max(count, highScoreCount)));
      std::copy(table, table + count, readBack.begin());  // the merge places entries among all ten
      if (readTableFile(s, place, count, readBack.data(), placed) != 0 || s.readIdentity == wrote) return;
      std::copy(readBack.begin(), readBack.begin() + count, table);
      if (placed == 0) return;
    } else if (error == lockNeeded) {
      s.savePutOff = true;
      return;
    } else if (error != tableChanged && error != tableDisplaced) {
      return reportSaveFailure(s, error);
    }
    if (attempt == saveAttempts) return reportSaveFailure(s, tableChanged);
    if (!locked) pauseFor(attempt);
    if (error == tableChanged && (error = readTableFile(s, place, count, table, placed)) != 0) {
      return markUnreadable(s, count, table, error);
    }
  }
}

void loadTable(TableStore& s, int count, HighScoreEntry* table) {
  const StoreLock lock(s);
  int placed = 0;
  TablePlace place;
  int error = openTablePlace(s, place);
  if (error == ENOENT) {  // no such folder: the save says why
    useDefaultTable(s, count, table);
    return saveTable(s, count, table);
  }
  if (error == 0) error = readTableFile(s, place, count, table, placed);
  if (error != 0) return markUnreadable(s, count, table, error);
  if (!s.readIdentity.exists) saveTable(s, count, table);  // the default table makes the file
}

// The run ends: the lock is waited for once more, whatever the last wait
// was, so that a game stalled in its save finishes it first.
void finishTable(TableStore& s, HighScoreEntry* table) {
  if (s.unsavedEntries.empty() && s.unconfirmedEntries.empty()) return;
  s.lockBusy = false;
  const StoreLock lock(s);
  int placed = 0;
  TablePlace place;
  if (openTablePlace(s, place) == 0 && readTableFile(s, place, highScoreCount, table, placed) == 0 &&
      (placed > 0 || !s.readIdentity.exists)) {
    saveTable(s, highScoreCount, table);
  }
  const std::string path = printablePath(s.path);
  if (s.savePutOff) {
    report(s, ProblemUnconfirmed,
           "the high scores of this run are not all saved to " + path + ": another game held its lock until the end",
           "The high scores of this run are not all saved to " + path + ": another game held its lock until the end.");
  } else if (s.heldLock == -1 && s.replacedUnseen && !s.unconfirmedEntries.empty()) {
    // A table this run put in place without the lock, where the system
    // cannot swap files, may have been written over unseen by a game that
    // had checked the table before it: only the lock tells that none is
    // still saving.
    report(s, ProblemUnconfirmed,
           "the high scores of this run may not all be in " + path +
               ": another game may have saved at the same moment without the lock, and this system cannot tell "
               "whose save came last",
           "The high scores of this run may not all be in " + path +
               ": another game may have saved at the same moment, and this system cannot tell whose save came last.");
  }
}

int insertEntry(TableStore& s, HighScoreEntry* table, HighScoreEntry candidate) {
  const StoreLock lock(s);
  const int slot = placeEntry(table, candidate);
  if (slot < highScoreCount)
    s.unsavedEntries.push_back(candidate);
  else
    s.lateCandidate = candidate;
  saveTable(s, highScoreCount, table);
  s.lateCandidate.reset();
  return slot;
}
