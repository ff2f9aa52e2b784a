// The save's steps that every platform shares, forced: the cleanup never
// takes a live game's file, a save where files cannot be swapped is read
// back, a huge table is not read, a full disk writes in place, a busy lock
// is waited for once, a failed save is made good at the run's end, and a
// rewrite in place never writes over a newer table.
// (Saving through a temporary file, A table that cannot be read or written is
// kept in memory, in docs/behaviour.md.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/session.h"
#include "files/file_system.h"
#include "forced_steps.h"
#include "hiscore_files.h"
#include "scores/high_scores.h"

namespace fs = std::filesystem;

using SaveStepsTest = ForcedStepsTest;

// A temporary file is a dead game's only when no live game holds it open:
// the cleanup leaves a live one's, its own and a displaced one being read.
TEST_F(SaveStepsTest, TheCleanupTakesOnlyWhatNoLiveGameHolds) {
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

// Where files cannot be swapped, a save under the lock is read back like
// any other: a game without the lock renamed its table over this one just
// after, and this run's score is written again into it.
TEST_F(SaveStepsTest, WithoutSwappingEverySaveIsReadBack) {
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
TEST_F(SaveStepsTest, AHugeTableIsNotRead) {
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
TEST_F(SaveStepsTest, OnAFullDiskTheTableIsWrittenInPlace) {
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
TEST_F(SaveStepsTest, ABusyLockIsWaitedForOnce) {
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
    finishHighScores();  // where files cannot be swapped, Eve's score waited for it
  });
  EXPECT_EQ(readAll(hiscorePath()), tableFile({{"Ann", 500}, {"Bob", 500}, {"Cid", 500}, {"Dan", 500}, {"Eve", 500}}));
  EXPECT_EQ(countOccurrences(err, "\n"), 1) << err;
}

// In a folder that takes no new file the table is its own lock: held by
// another game, it too is waited for once, and the player is told of the
// table, not of a lock file that is not there.
TEST_F(SaveStepsTest, ABusyTableThatIsItsOwnLockIsWaitedForOnce) {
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
