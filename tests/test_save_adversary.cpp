// One run of the program (two games and the run's end) saving in a folder it
// shares with another user, who at any one step of the file helper puts
// something else at the table's name or the lock's, or makes the step fail
// as a full disk would. After each run: the
// player's private file is neither written nor widened; the table is whole,
// or is what the other user left there; every score is in the table or the
// player was told; nothing is left but the table, its lock, what the other
// user put and what the game told the player it kept aside.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_io.h"
#include "hiscore_files.h"
#include "other_users.h"
#include "scores/table_store.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t otherUser = 54321;

// What the other user does at a step: puts a thing at `at` (the table or its
// lock), or fails the step with an error code.
struct Move {
  const char* what;
  const char* at;
  void (*put)(const fs::path& at, const fs::path& victim);
  int fail = 0;
  const char* theirScore = nullptr;  // a line of the table put, which must stay
};

void clear(const fs::path& at) {
  std::error_code ignored;
  fs::remove_all(at, ignored);
}

void theirs(const fs::path& at) { ASSERT_EQ(::lchown(at.c_str(), otherUser, otherUser), 0); }

const Move moves[] = {
    {"a link to the player's file", "hiscore.txt",
     [](const fs::path& at, const fs::path& victim) {
       clear(at);
       fs::create_symlink(victim, at);
       theirs(at);
     }},
    {"a second name of the player's file", "hiscore.txt",
     [](const fs::path& at, const fs::path& victim) {
       clear(at);
       fs::create_hard_link(victim, at);
     }},
    {"a folder", "hiscore.txt",
     [](const fs::path& at, const fs::path&) {
       clear(at);
       fs::create_directory(at);
       theirs(at);
     }},
    {"a FIFO", "hiscore.txt",
     [](const fs::path& at, const fs::path&) {
       clear(at);
       ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
       theirs(at);
     }},
    {"another game's table", "hiscore.txt",
     [](const fs::path& at, const fs::path&) {
       writeAll(at.string() + ".other", tableFile({{"Old", 900}, {"Bob", 300}}));
       theirs(at.string() + ".other");
       fs::rename(at.string() + ".other", at);
     },
     0, "Bob   300"},
    {"a file far larger than a table", "hiscore.txt",
     [](const fs::path& at, const fs::path&) {
       writeAll(at.string() + ".other", std::string(largestTable + 1, ' '));
       theirs(at.string() + ".other");
       fs::rename(at.string() + ".other", at);
     }},
    {"a link to the player's file as the lock", "hiscore.txt.lock",
     [](const fs::path& at, const fs::path& victim) {
       clear(at);
       fs::create_symlink(victim, at);
       theirs(at);
     }},
    {"a full disk", "", nullptr, ENOSPC},
    {"an input/output error", "", nullptr, EIO},
};

// The other user's move at the step-th call of the helper's hook.
struct Adversary {
  const Move* move = nullptr;
  int step = -1, calls = 0;
  fs::path folder, victim;
  std::vector<std::string> steps;  // each step's kind and name, as the hook saw them
};
Adversary adversary;

int atStep(FileStep kind, const std::string& name) {
  adversary.steps.push_back(std::to_string(static_cast<int>(kind)) + " " + name);
  if (adversary.calls++ != adversary.step || !adversary.move) return 0;
  if (adversary.move->fail) return adversary.move->fail;
  adversary.move->put(adversary.folder / adversary.move->at, adversary.victim);
  return 0;
}

class SaveAdversaryTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!runningAsRoot()) GTEST_SKIP() << "another user's files need root: runs when the suite runs as root";
    setFileStepHook(atStep);
    setPauseHook([](int) {});
  }
  void TearDown() override {
    setFileStepHook(nullptr);
    setPauseHook(nullptr);
    adversary = {};
    clear(folder_);
  }

  // A folder anyone may write to and only owners delete from, as /tmp, with
  // the player's table and a private file of the player's.
  void makeFolder() {
    clear(folder_);
    fs::create_directories(folder_);
    fs::permissions(folder_, fs::perms::all | fs::perms::sticky_bit);
    writeAll(folder_ / "hiscore.txt", tableFile({{"Old", 900}}));
    writeAll(victim(), "precious\n");
    fs::permissions(victim(), fs::perms::owner_read | fs::perms::owner_write);
  }
  fs::path victim() const { return folder_ / "profile"; }

  // A whole run of two games, Ann's 500 and Cy's 200; what it put on record.
  std::vector<std::string> play(bool& told) {
    TableStore store;
    store.path = (folder_ / "hiscore.txt").string();
    HighScoreEntry table[highScoreCount]{};
    for (const HighScoreEntry& entry : {HighScoreEntry{"Ann", 500}, HighScoreEntry{"Cy", 200}}) {
      const StoreLock lock(store);
      loadTable(store, highScoreCount, table);
      insertEntry(store, table, entry);
    }
    finishTable(store, table);
    told = toldScoresMayBeMissing(store);
    return takeStoreRecord(store);
  }

  fs::path folder_ = fs::temp_directory_path() / ("vantrel-adversary-" + std::to_string(::getpid()));
};

// A temporary file of the game's own that a failed step left: a later save's
// cleanup takes it.
bool isOwnLeftover(const fs::path& file) {
  struct stat st {};
  return file.filename().string().rfind("hiscore.txt.tmp-", 0) == 0 && ::lstat(file.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 && st.st_size <= largestTable;
}

// The lines of the run's two games, as the table has them.
const char* const runScores[] = {"Ann   500", "Cy   200"};

bool mentions(const std::vector<std::string>& record, const std::string& name) {
  for (const std::string& line : record) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

TEST_F(SaveAdversaryTest, NoMoveAtAnyStepHarmsThePlayer) {
  makeFolder();
  bool told = false;
  adversary.folder = folder_;
  adversary.victim = victim();
  play(told);
  const int steps = adversary.calls;
  const std::vector<std::string> firstRun = adversary.steps;
  // Past the step that put a game's table in place, that game's save is
  // done: what the other user does to the table then is theirs alone.
  std::vector<int> puts;
  for (int i = 0; i < steps; ++i) {
    const int kind = std::stoi(firstRun[static_cast<size_t>(i)]);
    if (kind == static_cast<int>(FileStep::Swap) || kind == static_cast<int>(FileStep::Replace) ||
        kind == static_cast<int>(FileStep::Place))
      puts.push_back(i);
  }
  ASSERT_EQ(puts.size(), std::size(runScores));
  ASSERT_GT(steps, 5);
  int runs = 0;
  for (const Move& move : moves) {
    for (int step = 0; step < steps; ++step) {
      SCOPED_TRACE(std::string(move.what) + " at step " + std::to_string(step) + " of " +
                   testing::PrintToString(firstRun));
      makeFolder();
      adversary = {&move, step, 0, folder_, victim(), {}};
      const std::vector<std::string> record = play(told);
      ++runs;
      struct stat st {};
      ASSERT_EQ(::stat(victim().c_str(), &st), 0);
      EXPECT_EQ(readAll(victim()), "precious\n");
      EXPECT_EQ(st.st_mode & 07777, 0600u);

      const fs::path table = folder_ / "hiscore.txt";
      struct stat at {};
      const bool isTable =
          ::lstat(table.c_str(), &at) == 0 && S_ISREG(at.st_mode) && at.st_nlink == 1 && at.st_size <= largestTable;
      const bool moved = adversary.calls > step, saving = step <= puts.back();
      const bool tableKept = !moved || std::string(move.at) != "hiscore.txt";  // else theirs replaced it
      if (isTable) {
        const std::string text = readAll(table);
        for (size_t i = 0; i < puts.size(); ++i) {
          const bool kept = text.find(runScores[i]) != std::string::npos;
          if (step <= puts[i]) EXPECT_TRUE(kept || told) << runScores[i] << " lost:\n" << text;
        }
        if (tableKept) EXPECT_NE(text.find("Old   900"), std::string::npos) << text;
        if (moved && move.theirScore) EXPECT_NE(text.find(move.theirScore), std::string::npos) << text;
        EXPECT_EQ(text.find("Cheater"), std::string::npos) << "a file that is no table was read into it:\n" << text;
      } else if (saving) {
        EXPECT_TRUE(told || !record.empty()) << "the table cannot hold the score: the player must know";
      }
      for (const std::string& name : filesIn(folder_)) {
        const bool expected = name == "hiscore.txt" || name == "hiscore.txt.lock" || name == "profile" ||
                              mentions(record, name) || (move.fail && isOwnLeftover(folder_ / name));
        EXPECT_TRUE(expected) << name << " left; record: " << testing::PrintToString(record);
      }
      if (HasFailure()) return;
    }
  }
  RecordProperty("runs", runs);
  std::printf("%d runs: %zu moves at each of %d steps\n", runs, std::size(moves), steps);
}

}  // namespace
