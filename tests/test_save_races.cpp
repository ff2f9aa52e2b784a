// The save under races forced between two of its steps, as another game or
// another user of a shared folder would make them on POSIX systems: links,
// files and other things swapped in, displaced files taken away, refused
// renames, ties, tables rewritten within a second, and two users at once.
// (Once the table is named, nothing is followed, Whom the save trusts, A save
// replaces only the table it read, in docs/behaviour.md.)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/session.h"
#include "files/file_system.h"
#include "forced_steps.h"
#include "hiscore_files.h"
#include "other_users.h"
#include "scores/high_scores.h"
#include "scores/table_store.h"

namespace fs = std::filesystem;

using SaveRaceTest = ForcedStepsTest;

// No new file can be made (the disk is full), so the table is written in
// place; just before, another user swaps it with a link to a file of the
// player's. The file is not written through the link, and the player is told.
TEST_F(SaveRaceTest, ALinkSwappedInIsNeverWrittenThrough) {
  const fs::path victim = folder() / "profile";
  writeAll(victim, "precious\n");
  writeAll(hiscorePath(), tableFile({{"Old", 900}}));
  raiseEvent(EventShowHighScores);
  bool full = false;
  onStep = [&](FileStep step, const std::string& name) {
    if (step == FileStep::Create) return full = true, ENOSPC;
    if (full && step == FileStep::Open && isTable(name) && !fs::is_symlink(hiscorePath())) {
      fs::remove(hiscorePath());
      fs::create_symlink(victim, hiscorePath());
    }
    return 0;
  };
  const std::string err = recordOf([] { endGame("Ann", 500); });
  EXPECT_EQ(readAll(victim), "precious\n");
  EXPECT_NE(err.find("a link was put in its place"), std::string::npos) << err;
  expectEntry(0, "Old", 900);
  expectEntry(1, "Ann", 500);
}

// No new file can be made (no inode is left), and another user has hard-linked
// a private file of the player's as the table: it is not written in place,
// since it has another name, and the player is told.
TEST_F(SaveRaceTest, AFileWithAnotherNameIsNeverWrittenInPlace) {
  const fs::path victim = folder() / "profile";
  writeAll(victim, "precious\n");
  fs::create_hard_link(victim, hiscorePath());
  onStep = [](FileStep step, const std::string&) { return step == FileStep::Create ? ENOSPC : 0; };
  const std::string err = recordOf([] { endGame("Ann", 500); });
  EXPECT_EQ(readAll(victim), "precious\n");
  EXPECT_NE(err.find("other names"), std::string::npos) << err;
  expectEntry(0, "Ann", 500);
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

// Two games saving at once, one of them held back by the other's lock: this
// game, without it, swaps its table in and so displaces the other's, whose
// new score it merges; before it writes that again, the other game, under
// the lock, saves its next score into the table this game put in place,
// which lacks the first. This game reads that table again and still puts
// the other's first score back. (Seen as one score in a few hundred lost
// when games saved at once on a busy machine.)
TEST_F(SaveRaceTest, AScoreMergedFromADisplacedTableOutlivesTheOtherGamesNextSave) {
  writeAll(hiscorePath(), tableFile({{"Old", 900}}));
  setPauseHook([](int) {});  // this game's wait for the lock, at once
  TableStore odd;
  odd.path = hiscorePath();
  HighScoreEntry oddTable[highScoreCount]{};
  const auto oddSaves = [&](const char* name, int32_t score) {
    HighScoreEntry entry{};
    std::strcpy(entry.name, name);
    entry.score = score;
    insertEntry(odd, oddTable, entry);
  };
  lockStore(odd);
  loadTable(odd, highScoreCount, oddTable);
  int swaps = 0, creates = 0;
  onStep = [&](FileStep step, const std::string&) {
    static bool inOdd = false;
    if (inOdd) return 0;
    inOdd = true;
    if (step == FileStep::Swap && swaps++ == 0) {
      oddSaves("Odd", 301);  // under its lock, just before this game's swap
      unlockStore(odd);
    } else if (step == FileStep::Create && swaps == 1 && creates++ == 0) {
      const StoreLock lock(odd);  // its next game, before this one writes again
      loadTable(odd, highScoreCount, oddTable);
      oddSaves("Odd", 303);
    }
    inOdd = false;
    return 0;
  };
  recordOf([] { endGame("Even", 302); });
  onStep = nullptr;
  finishHighScores();
  finishTable(odd, oddTable);
  setPauseHook(nullptr);
  EXPECT_EQ(readAll(hiscorePath()), tableFile({{"Old", 900}, {"Odd", 303}, {"Even", 302}, {"Odd", 301}}));
}

// This game's swap displaced a third game's table, which came just after the
// check; before this game opens it, another game saves, cleanup and all. The
// displaced table is new, so no cleanup takes it, and every score is kept.
TEST_F(SaveRaceTest, ATableASwapDisplacedIsNoLeftover) {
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
TEST_F(SaveRaceTest, AHugeFileASwapDisplacedIsKept) {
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
TEST_F(SaveRaceTest, FilesNamedAsTemporariesCostEachSaveLittle) {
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
TEST_F(SaveRaceTest, TheEndOfARunSavesWhatAFailedSaveKept) {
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
TEST_F(SaveRaceTest, ARewriteInPlaceNeverWritesOverANewerTable) {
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
TEST_F(SaveRaceTest, EqualScoresOfARunAreBothKeptWithoutLockOrSwap) {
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

// A swap displaces what another user put at the table's name: a link to a
// file the player may read, a folder, a FIFO. None is read, followed or
// removed; the table is saved, and the player told where the thing now is.
TEST_F(SaveRaceTest, WhatASwapDisplacesIsReadOnlyWhenItIsATable) {
  const fs::path secret = folder() / "secret";
  writeAll(secret, validLine(0, "Secret", 99999));
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    fs::file_type type;
  } kinds[] = {
      {"a link to a private file", [&](const fs::path& p) { fs::create_symlink(secret, p); }, fs::file_type::symlink},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, fs::file_type::fifo},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    resetHighScores();
    setHighScorePath(hiscorePath());
    setFileStepHook(callOnStep);
    writeAll(hiscorePath(), tableFile({{"Old", 900}}));
    raiseEvent(EventShowHighScores);
    once(FileStep::Swap, isTable, [&] {
      fs::remove(hiscorePath());
      kind.make(hiscorePath());
      return 0;
    });
    const std::string err = recordOf([] { endGame("Ann", 500); });
    EXPECT_EQ(readAll(hiscorePath()), tableFile({{"Old", 900}, {"Ann", 500}}));
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder())) {
      if (isTemporaryName(entry.path().filename().string())) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::symlink_status(aside[0]).type(), kind.type);
    EXPECT_EQ(countOccurrences(err, "\n"), 1) << err;
    EXPECT_NE(err.find("kept as " + aside[0].string()), std::string::npos) << err;
    EXPECT_NE(takeHighScoreProblem().find("The high scores are saved."), std::string::npos);
    fs::remove_all(aside[0]);
  }
  EXPECT_EQ(readAll(secret), validLine(0, "Secret", 99999));
}

// The table this save displaced is taken away before the save can read it
// (another game took it for a dead game's leftover): the table now in place
// is read again, and nothing of it is lost to a default table.
TEST_F(SaveRaceTest, ADisplacedTableTakenAwayMeansReadAgain) {
  const std::vector<std::pair<std::string, int32_t>> older = {
      {"A", 900}, {"B", 800}, {"C", 700}, {"D", 600}, {"E", 550}};
  writeAll(hiscorePath(), tableFile(older));
  raiseEvent(EventShowHighScores);
  once(FileStep::Open, isTemporaryName, [&] {
    for (const auto& entry : fs::directory_iterator(folder())) {
      if (isTemporaryName(entry.path().filename().string())) fs::remove(entry.path());
    }
    return 0;
  });
  endGame("Ann", 500);
  auto expected = older;
  expected.emplace_back("Ann", 500);
  EXPECT_EQ(readAll(hiscorePath()), tableFile(expected));
}

// Two games with the same name and score: the other's entry, in the table
// this save displaced, is not taken for this run's own.
TEST_F(SaveRaceTest, TiesAreKeptAsManyTimesAsTheyWereMade) {
  writeAll(hiscorePath(), tableFile({{"Old", 900}}));
  raiseEvent(EventShowHighScores);
  once(FileStep::Swap, isTable, [&] {
    putInPlace(hiscorePath(), tableFile({{"Old", 900}, {"Ann", 500}}));
    return 0;
  });
  endGame("Ann", 500);
  EXPECT_EQ(readAll(hiscorePath()), tableFile({{"Old", 900}, {"Ann", 500}, {"Ann", 500}}));
}

// A private file of the player's that someone else put at the lock's name,
// by a link where hard links are not protected or by a rename where they own
// the folder, keeps its permissions.
TEST_F(SaveRaceTest, TheLockNeverWidensAPrivateFile) {
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "linked" : "renamed");
    const fs::path secret = folder() / "private";
    writeAll(secret, "mine\n");
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path lock = hiscorePath() + ".lock";
    if (linked)
      fs::create_hard_link(secret, lock);
    else
      fs::rename(secret, lock);
    endGame("Ann", 500);
    EXPECT_EQ(fs::status(lock).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readAll(lock), "mine\n");
    fs::remove(lock);
    fs::remove(secret);
  }
}

// Rewritten in place with the same length, in the same second or the next,
// a table is still known to be another one than the table read.
TEST_F(SaveRaceTest, ATableRewrittenInTheSameSecondIsStillAnother) {
  for (const long later : {0L, 1'000'000'000L}) {
    SCOPED_TRACE(later ? "the next second" : "the same second");
    resetHighScores();
    setHighScorePath(hiscorePath());
    writeAll(hiscorePath(), tableFile({{"Old", 900}}));
    struct stat before {};
    ASSERT_EQ(::stat(hiscorePath().c_str(), &before), 0);
    timespec times[2] = {before.st_atim, before.st_mtim};
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1'000'000'000;
    times[1].tv_sec += later / 1'000'000'000;
    raiseEvent(EventShowHighScores);
    writeAll(hiscorePath(), tableFile({{"New", 900}}));  // same length, in place
    ASSERT_EQ(::utimensat(AT_FDCWD, hiscorePath().c_str(), times, 0), 0);
    endGame("Ann", 500);
    EXPECT_EQ(readAll(hiscorePath()), tableFile({{"New", 900}, {"Ann", 500}}));
  }
}

// In a folder anyone may write to and only owners may delete from, a player
// who may write the table but does not own it cannot rename over it: the
// table is written in place, and nothing alarming is said.
TEST_F(SaveRaceTest, APlayerWhoDoesNotOwnASharedTableSavesIntoIt) {
  if (!runningAsRoot()) GTEST_SKIP() << "needs a second user: runs when the suite runs as root";
  fs::permissions(folder(), fs::perms::all | fs::perms::sticky_bit);
  const mode_t umaskBefore = ::umask(0);
  endGame("Old", 900);  // root's table and lock file, both 0666
  ::umask(umaskBefore);
  fs::permissions(hiscorePath(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  asNobody([&] {
    resetHighScores();
    setHighScorePath(hiscorePath());
    const std::string err = recordOf([] {
      endGame("Ann", 500);
      endGame("Bob", 300);
      finishHighScores();
    });
    EXPECT_EQ(err, "");
    EXPECT_EQ(takeHighScoreProblem(), "");
    EXPECT_EQ(readAll(hiscorePath()), tableFile({{"Old", 900}, {"Ann", 500}, {"Bob", 300}}));
  });
  struct stat st {};
  ASSERT_EQ(::stat(hiscorePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u) << "still root's table";
  EXPECT_EQ(filesIn(folder()), tableAndLock);
}

// Two games ending many games at once, each ending its run as the program
// does, in the ways a shared table meets: two users in a folder anyone may
// write to, ties, and a system that cannot swap files. No score is lost.
TEST_F(SaveRaceTest, TwoGamesAtOnceLoseNothingInEveryWay) {
  constexpr int games = 60;
  const struct {
    const char* what;
    bool twoUsers, ties, noSwap;
  } ways[] = {
      {"ties", false, true, false},
      {"no swapping", false, false, true},
      {"ties without swapping", false, true, true},
      {"two users in a shared folder", true, false, false},
      {"two users, ties, no swapping", true, true, true},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    if (way.twoUsers && !runningAsRoot()) continue;  // a second user needs root to become one
    const fs::path shared = folder() / way.what;
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const std::string table = (shared / "hiscore.txt").string();
    std::fflush(nullptr);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
      children[c] = ::fork();
      ASSERT_GE(children[c], 0);
      if (children[c] == 0) {
        ::umask(0);  // tables and lock files both users may write
        if (way.twoUsers && c == 1 && !becomeNobody()) ::_exit(3);
        if (way.noSwap) {
          setFileStepHook([](FileStep step, const std::string&) { return step == FileStep::Swap ? ENOSYS : 0; });
        }
        ::close(2);
        resetHighScores();
        setHighScorePath(table);
        for (int g = 0; g < games; ++g) endGame(way.ties ? "Tie" : c ? "Odd" : "Even", way.ties ? g : 2 * g + c);
        finishHighScores();
        ::_exit(0);
      }
    }
    for (pid_t child : children) expectChildSucceeded(child);
    std::vector<std::pair<std::string, int32_t>> best;
    for (int i = 0; i < 10; ++i) {
      const int32_t score = way.ties ? games - 1 - i / 2 : 2 * games - 1 - i;
      best.emplace_back(way.ties ? "Tie" : score % 2 ? "Odd" : "Even", score);
    }
    EXPECT_EQ(readAll(table), tableFile(best));
  }
}
