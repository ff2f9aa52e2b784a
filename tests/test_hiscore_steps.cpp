// The save's steps that every platform shares, forced: the cleanup never
// takes a live game's file, a save where files cannot be swapped is read
// back, a huge table is not read, a busy lock is waited for once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/session.h"
#include "forced_steps.h"
#include "hiscore_files.h"
#include "other_users.h"
#include "scores/file_system.h"
#include "scores/high_scores.h"
#include "scores/table_store.h"

namespace fs = std::filesystem;

// A temporary file is a dead game's only when no live game holds it open:
// the cleanup leaves a live one's, its own and a displaced one being read.
TEST_F(HiscoreRaceTest, TheCleanupTakesOnlyWhatNoLiveGameHolds) {
  Folder place;
  std::string name;
  int error = 0;
  ASSERT_TRUE(openFolderOf(hiscorePath(), place, name, error));
  writeAll(folder() / "hiscore.txt.tmp-dis123", "a displaced table being read");
  std::FILE* displaced = openRegularFile(place, "hiscore.txt.tmp-dis123", FileAccess::Read, error);
  ASSERT_NE(displaced, nullptr);
  claimFile(displaced);
  std::string live;
  std::FILE* own = createTemporaryFile(place, "hiscore.txt.tmp-", live, error);
  ASSERT_NE(own, nullptr);
  withLeftoversOld([&] {
    EXPECT_FALSE(removeUnclaimedFile(place, "hiscore.txt.tmp-dis123"));
    EXPECT_FALSE(removeUnclaimedFile(place, live));
    std::fclose(displaced);
    std::fclose(own);
    EXPECT_TRUE(removeUnclaimedFile(place, "hiscore.txt.tmp-dis123"));
    EXPECT_TRUE(removeUnclaimedFile(place, live));
  });
}

// Another run of the program in this process: it ends one game and then its run.
void playOtherRun(const std::string& table, const char* name, int32_t score) {
  TableStore other;
  other.path = table;
  HighScoreEntry entries[highScoreCount]{};
  HighScoreEntry candidate{};
  std::strcpy(candidate.name, name);
  candidate.score = score;
  {
    const StoreLock lock(other);
    loadTable(other, highScoreCount, entries);
    insertEntry(other, entries, candidate);
  }
  finishTable(other, entries);
}

// This game's swap displaced a third game's table, which came just after the
// check; before this game opens it, another game saves, cleanup and all. The
// displaced table is new, so no cleanup takes it, and every score is kept.
TEST_F(HiscoreRaceTest, ATableASwapDisplacedIsNoLeftover) {
  writeAll(hiscorePath(), tableFile({{"Old", 900}}));
  raiseEvent(EventShowHighScores);
  setPauseHook([](int) {});  // the other game's wait for the lock, at once
  bool swapped = false, saved = false;
  onStep = [&](FileStep step, const std::string& name) {
    if (step == FileStep::Swap && !swapped) {
      swapped = true;
      putInPlace(hiscorePath(), tableFile({{"Old", 900}, {"Cid", 700}}));
    } else if (swapped && !saved && step == FileStep::Open && isTemporaryName(name)) {
      saved = true;
      playOtherRun(hiscorePath(), "Bob", 300);
    }
    return 0;
  };
  endGame("Ann", 500);
  finishHighScores();
  setPauseHook(nullptr);
  ASSERT_TRUE(saved);
  EXPECT_EQ(readAll(hiscorePath()), tableFile({{"Old", 900}, {"Cid", 700}, {"Ann", 500}, {"Bob", 300}}));
}

// A file far larger than a table that a swap displaced is told kept where it
// now stands, and it is: no later cleanup takes it for a leftover.
TEST_F(HiscoreRaceTest, AHugeFileASwapDisplacedIsKept) {
  writeAll(hiscorePath(), tableFile({{"Old", 900}}));
  raiseEvent(EventShowHighScores);
  const std::string huge(largestTable + 1, 'x');
  once(FileStep::Swap, isTable, [&] { return putInPlace(hiscorePath(), huge), 0; });
  const std::string err = recordOf([] { endGame("Ann", 500); });
  std::vector<std::string> kept;
  for (const std::string& name : filesIn(folder())) {
    if (isTemporaryName(name)) kept.push_back(name);
  }
  ASSERT_EQ(kept.size(), 1u) << err;
  EXPECT_NE(err.find(kept[0]), std::string::npos) << err;
  withLeftoversOld([] { endGame("Bob", 300); });
  EXPECT_EQ(readAll(folder() / kept[0]), huge);
}

// Files named as temporaries are many: those another user planted are passed
// over without being opened, and a save looks at a few of the player's own
// leftovers, the next save at the next few, until all are gone.
TEST_F(HiscoreRaceTest, FilesNamedAsTemporariesCostEachSaveLittle) {
  constexpr int planted = 200, leftovers = 100, saves = 12;
  for (int i = 0; i < leftovers; ++i) writeAll(folder() / ("hiscore.txt.tmp-own" + std::to_string(100 + i)), "half");
  if (runningAsRoot()) {
    for (int i = 0; i < planted; ++i) {
      const fs::path file = folder() / ("hiscore.txt.tmp-pla" + std::to_string(100 + i));
      writeAll(file, "planted");
      ASSERT_EQ(::chown(file.c_str(), 54321, 54321), 0);
    }
  }
  int taken = 0;
  onStep = [&](FileStep step, const std::string& name) {
    return taken += step == FileStep::Remove && isTemporaryName(name), 0;
  };
  std::vector<int> takenBySave;
  withLeftoversOld([&] {
    for (int save = 0; save < saves; ++save) {
      taken = 0;
      endGame("Ann", 500);
      takenBySave.push_back(taken);
    }
  });
  EXPECT_GT(takenBySave[0], 0);
  for (const int n : takenBySave) EXPECT_LE(n, 64);
  int ownLeft = 0, plantedLeft = 0;
  for (const std::string& name : filesIn(folder())) {
    ownLeft += name.rfind("hiscore.txt.tmp-own", 0) == 0;
    plantedLeft += name.rfind("hiscore.txt.tmp-pla", 0) == 0;
  }
  EXPECT_EQ(ownLeft, 0);
  EXPECT_EQ(plantedLeft, runningAsRoot() ? planted : 0);
}

// A save that failed during the run (no file could be written) keeps the
// score in memory; the end of the run saves it into the table there is.
TEST_F(HiscoreRaceTest, TheEndOfARunSavesWhatAFailedSaveKept) {
  writeAll(hiscorePath(), tableFile({{"Old", 900}}));
  onStep = [](FileStep step, const std::string&) { return step == FileStep::Write ? EIO : 0; };
  const std::string err = recordOf([] { endGame("Ann", 500); });
  EXPECT_NE(err.find("Input/output error"), std::string::npos) << err;
  onStep = nullptr;
  EXPECT_EQ(readAll(hiscorePath()), tableFile({{"Old", 900}}));
  finishHighScores();
  EXPECT_EQ(readAll(hiscorePath()), tableFile({{"Old", 900}, {"Ann", 500}}));
}

// In a folder that takes no new file, another game rewrote the table in
// place after this one read it: this game's rewrite reads it again first.
TEST_F(HiscoreRaceTest, ARewriteInPlaceNeverWritesOverANewerTable) {
  writeAll(hiscorePath(), tableFile({{"Old", 900}}));
  raiseEvent(EventShowHighScores);
  bool refused = false, rewritten = false;
  onStep = [&](FileStep step, const std::string& name) {
    if (step == FileStep::Create) return refused = true, EACCES;
    if (refused && !rewritten && step == FileStep::Open && isTable(name)) {
      rewritten = true;
      writeAll(hiscorePath(), tableFile({{"Old", 900}, {"Bob", 300}}));
    }
    return 0;
  };
  endGame("Ann", 500);
  EXPECT_TRUE(rewritten);
  EXPECT_EQ(readAll(hiscorePath()), tableFile({{"Old", 900}, {"Ann", 500}, {"Bob", 300}}));
}

// Two equal scores of one run, saved where there is neither a lock nor a
// swap: another game's table put in place over them, read when it held the
// first, gets the second back when the run ends, and only that.
TEST_F(HiscoreRaceTest, EqualScoresOfARunAreBothKeptWithoutLockOrSwap) {
  fs::create_directory(hiscorePath() + ".lock");
  onStep = [](FileStep step, const std::string&) { return step == FileStep::Swap ? ENOSYS : 0; };
  recordOf([] {
    endGame("Ann", 500);
    endGame("Ann", 500);
  });
  putInPlace(hiscorePath(), tableFile({{"Cid", 800}, {"Ann", 500}}));
  recordOf([] { finishHighScores(); });
  EXPECT_EQ(readAll(hiscorePath()), tableFile({{"Cid", 800}, {"Ann", 500}, {"Ann", 500}}));
}

// Where files cannot be swapped, a save under the lock is read back like
// any other: a game without the lock renamed its table over this one just
// after, and this run's score is written again into it.
TEST_F(HiscoreRaceTest, WithoutSwappingEverySaveIsReadBack) {
  writeAll(hiscorePath(), tableFile({{"Old", 900}}));
  raiseEvent(EventShowHighScores);
  bool renamed = false, overwritten = false;
  onStep = [&](FileStep step, const std::string& name) {
    if (step == FileStep::Swap) return ENOSYS;
    if (step == FileStep::Replace) {
      renamed = true;
    } else if (renamed && !overwritten) {
      overwritten = true;
      putInPlace(hiscorePath(), tableFile({{"Old", 900}, {"Bob", 300}}));
    }
    (void)name;
    return 0;
  };
  endGame("Ann", 500);
  if (!overwritten) putInPlace(hiscorePath(), tableFile({{"Old", 900}, {"Bob", 300}}));
  EXPECT_EQ(readAll(hiscorePath()), tableFile({{"Old", 900}, {"Ann", 500}, {"Bob", 300}}));
}

// A sparse terabyte, or a size a game may meet grown past it.
void makeHuge(const fs::path& file) {
  std::error_code tooLarge;
  fs::resize_file(file, uintmax_t{1} << 40, tooLarge);
  if (tooLarge) fs::resize_file(file, uintmax_t{1} << 30);
}

// A table far larger than ten lines is not read, however large it was when
// looked at: the game says so once, keeps its scores and leaves the file as
// it is. A table padded with blanks to the largest size a table may have is
// read.
TEST_F(HiscoreRaceTest, AHugeTableIsNotRead) {
  const std::string table = tableFile({{"Old", 900}});
  const struct {
    const char* what;
    size_t size;
    bool growsWhenRead, read;
  } cases[] = {
      {"as large as a table may be", largestTable, false, true},
      {"a byte larger", largestTable + 1, false, false},
      {"a terabyte", 0, false, false},
      {"grown to a terabyte as it is read", 60'000, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resetHighScores();
    setHighScorePath(hiscorePath());
    writeAll(hiscorePath(), table + std::string(c.size ? c.size - table.size() : 0, ' '));
    if (!c.size) makeHuge(hiscorePath());
    onStep = [&](FileStep step, const std::string& name) {
      if (c.growsWhenRead && step == FileStep::Read && isTable(name)) makeHuge(hiscorePath());
      return 0;
    };
    const std::string err = recordOf([] { raiseEvent(EventShowHighScores); });
    const auto size = fs::file_size(hiscorePath());
    expectEntry(0, c.read ? "Old" : "NoName", c.read ? 900 : 0);
    if (c.read) continue;
    EXPECT_EQ(countOccurrences(err, "\n"), 1) << err;
    EXPECT_NE(err.find("far larger than a high-score table"), std::string::npos) << err;
    endGame("Ann", 500);
    EXPECT_EQ(fs::file_size(hiscorePath()), size);
    expectEntry(0, "Ann", 500);
  }
}

// The disk is full: the table is made in a temporary file, which cannot be
// written, so it is written in place, where it fits in the blocks the old one
// holds. A table that would not fit is not begun, and the player is told.
TEST_F(HiscoreRaceTest, OnAFullDiskTheTableIsWrittenInPlace) {
  for (const bool fits : {true, false}) {
    SCOPED_TRACE(fits ? "fits" : "does not fit");
    resetHighScores();
    setHighScorePath(hiscorePath());
    const std::string old = fits ? tableFile({{"Old", 900}}) : "";  // an empty file holds no block
    writeAll(hiscorePath(), old);
    onStep = [](FileStep step, const std::string& name) {
      return step == FileStep::Write && isTemporaryName(name) ? ENOSPC : 0;
    };
    const std::string err = recordOf([] { endGame("Ann", 500); });
    if (fits) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(readAll(hiscorePath()), tableFile({{"Old", 900}, {"Ann", 500}}));
    } else {
      EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
      EXPECT_EQ(readAll(hiscorePath()), old);
    }
    EXPECT_EQ(filesIn(folder()), tableAndLock);
  }
}

// Once a wait for the lock has run out, the run's later saves do not wait
// again while it stays taken, and wait again once it was seen free.
TEST_F(HiscoreRaceTest, ABusyLockIsWaitedForOnce) {
  Folder place;
  std::string name;
  int error = 0;
  ASSERT_TRUE(openFolderOf(hiscorePath(), place, name, error));
  writeAll(hiscorePath(), defaultFile());
  intptr_t stuck = acquireLock(place, "hiscore.txt.lock", name, 0, error);
  ASSERT_NE(stuck, -1);
  int waits = 0;
  onStep = [&](FileStep step, const std::string&) { return waits += step == FileStep::LockWait, 0; };
  const auto wasWaitedFor = [&](const char* player) {
    waits = 0;
    endGame(player, 500);
    return waits > 0;
  };
  const std::string err = recordOf([&] {
    EXPECT_TRUE(wasWaitedFor("Ann"));
    EXPECT_FALSE(wasWaitedFor("Bob"));
    EXPECT_FALSE(wasWaitedFor("Cid"));
    releaseLock(stuck);
    EXPECT_FALSE(wasWaitedFor("Dan")) << "free: taken at once";
    stuck = acquireLock(place, "hiscore.txt.lock", name, 0, error);
    EXPECT_TRUE(wasWaitedFor("Eve")) << "seen free since: waited for again";
    releaseLock(stuck);
  });
  EXPECT_EQ(readAll(hiscorePath()), tableFile({{"Ann", 500}, {"Bob", 500}, {"Cid", 500}, {"Dan", 500}, {"Eve", 500}}));
  EXPECT_EQ(countOccurrences(err, "\n"), 1) << err;
}

// In a folder that takes no new file the table is its own lock: held by
// another game, it too is waited for once, and the player is told of the
// table, not of a lock file that is not there.
TEST_F(HiscoreRaceTest, ABusyTableThatIsItsOwnLockIsWaitedForOnce) {
  Folder place;
  std::string name;
  int error = 0;
  ASSERT_TRUE(openFolderOf(hiscorePath(), place, name, error));
  writeAll(hiscorePath(), defaultFile());
  const intptr_t stuck = acquireLock(place, name, name, 0, error);
  ASSERT_NE(stuck, -1);
  int waits = 0;
  onStep = [&](FileStep step, const std::string& at) {
    if ((step == FileStep::Lock && at == "hiscore.txt.lock") || step == FileStep::Create) return EACCES;
    return waits += step == FileStep::LockWait, 0;
  };
  const std::string err = recordOf([] {
    for (const char* player : {"Ann", "Bob", "Cid", "Dan", "Eve"}) endGame(player, 500);
  });
  releaseLock(stuck);
  EXPECT_LE(waits, 50) << "one wait of half a second at most";
  EXPECT_EQ(readAll(hiscorePath()), tableFile({{"Ann", 500}, {"Bob", 500}, {"Cid", 500}, {"Dan", 500}, {"Eve", 500}}));
  EXPECT_EQ(countOccurrences(err, "\n"), 1) << err;
  EXPECT_EQ(err.find(".lock"), std::string::npos) << err;
  EXPECT_EQ(filesIn(folder()), std::vector<std::string>{"hiscore.txt"});
}
