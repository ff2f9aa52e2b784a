// One run of the program (two games and the run's end) saving in a folder it
// shares with another user, on the file system in memory. At any one step
// of the file helper the other user puts something else at the table's name
// or the lock's, or the step fails as a full disk would, or the game is
// killed there. After each run: the player's private file is neither
// written nor widened; the table is whole, or is what the other user left
// there, and holds nothing read from a file that is no table; every score
// is in the table or the player was told; nothing is left but the table,
// its lock, what the other user put, what the game told the player it kept
// aside, and the game's own leftovers of a failed step or a death, which a
// later save's cleanup takes.
// (Whom the save trusts, Once the table is named, nothing is followed, in
// docs/behaviour.md.)
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "hiscore_files.h"
#include "memory_files/memory_files.h"
#include "scores/table_store.h"

namespace {

namespace mf = memory_files;

const std::string folder = "/home/shared", tablePath = folder + "/hiscore.txt", victim = folder + "/profile";

// What the other user does at a step: puts a thing at `at` (the table or its
// lock), or fails the step with an error code.
struct Move {
  const char* what;
  const char* at;
  void (*put)(const std::string& at);
  int fail = 0;
  const char* theirScore = nullptr;  // a line of the table put, which must stay
  bool kill = false;                 // the game dies at the step
};

struct Killed {};

void putTheirs(const std::string& at, const std::string& text) {
  mf::writeFile(at + ".other", text, mf::otherUser, 0666);
  mf::renameEntry(at + ".other", at);
}

const Move moves[] = {
    {"a link to the player's file", "hiscore.txt",
     [](const std::string& at) {
       mf::removeName(at);
       mf::makeLink(at, victim, mf::otherUser);
     }},
    {"a second name of the player's file", "hiscore.txt",
     [](const std::string& at) {
       mf::removeName(at);
       mf::makeSecondName(victim, at);
     }},
    {"a folder", "hiscore.txt",
     [](const std::string& at) {
       mf::removeName(at);
       mf::makeFolder(at, mf::otherUser, 0755);
     }},
    {"a FIFO", "hiscore.txt",
     [](const std::string& at) {
       mf::removeName(at);
       mf::makeFifo(at, mf::otherUser);
     }},
    {"another game's table", "hiscore.txt",
     [](const std::string& at) {
       putTheirs(at, tableFile({{"Old", 900}, {"Bob", 300}}));
     },
     0, "Bob   300"},
    {"a file far larger than a table", "hiscore.txt",
     [](const std::string& at) { putTheirs(at, std::string(largestTable + 1, ' ')); }},
    {"a link to the player's file as the lock", "hiscore.txt.lock",
     [](const std::string& at) {
       mf::removeName(at);
       mf::makeLink(at, victim, mf::otherUser);
     }},
    {"a full disk", "", nullptr, ENOSPC},
    {"an input/output error", "", nullptr, EIO},
    {"the game killed", "", nullptr, 0, nullptr, true},
};

// The other user's move at the step-th call of the helper's hook.
struct Adversary {
  const Move* move = nullptr;
  int step = -1, calls = 0;
  std::vector<std::string> steps;  // each step's kind and name, as the hook saw them
};
Adversary adversary;

int atStep(FileStep kind, const std::string& name) {
  adversary.steps.push_back(std::to_string(static_cast<int>(kind)) + " " + name);
  if (adversary.calls++ != adversary.step || !adversary.move) return 0;
  if (adversary.move->kill) throw Killed{};
  if (adversary.move->fail) return adversary.move->fail;
  adversary.move->put(folder + "/" + adversary.move->at);
  return 0;
}

// The kinds of shared folder: anyone may write to it and only owners delete
// from it, as /tmp; a group's, another member's; anyone's, not sticky.
struct Shared {
  const char* what;
  uint32_t owner, mode;
};
const Shared sharedFolders[] = {
    {"as /tmp", mf::root, 01777},
    {"a group's", mf::otherUser, 02775},
    {"anyone's, not sticky", mf::otherUser, 0777},
};

// A shared folder with the player's table and a private file of the player's.
void makeFolder(const Shared& shared) {
  mf::reset();
  mf::makeFolder(folder, shared.owner, shared.mode);
  mf::writeFile(tablePath, tableFile({{"Old", 900}}));
  mf::writeFile(victim, "precious\n", mf::player, 0600);
}

// The lines of the run's two games, as the table has them.
const char* const runScores[] = {"Ann   500", "Cy   200"};

// A whole run of games with these scores; what it put on record. A run
// killed midway leaves what a dead program leaves.
std::vector<std::string> play(bool& told, const std::vector<HighScoreEntry>& scores) {
  TableStore store;
  store.path = tablePath;
  HighScoreEntry table[highScoreCount]{};
  try {
    for (const HighScoreEntry& entry : scores) {
      const StoreLock lock(store);
      loadTable(store, highScoreCount, table);
      insertEntry(store, table, entry);
    }
    finishTable(store, table);
  } catch (const Killed&) {
    mf::crash();
  }
  told = toldScoresMayBeMissing(store);
  return takeStoreRecord(store);
}

const std::vector<HighScoreEntry> twoGames = {{"Ann", 500}, {"Cy", 200}};

// Ten lines, each with its check value, best first.
bool isWhole(const std::string& text) {
  std::string expected;
  std::vector<std::pair<std::string, int32_t>> entries;
  size_t at = 0;
  for (int i = 0; i < 10; ++i) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return false;
    char name[64];
    long score = 0, check = 0;
    if (std::sscanf(text.substr(at, end - at).c_str(), "%63s %ld %ld", name, &score, &check) != 3) return false;
    entries.emplace_back(name, static_cast<int32_t>(score));
    at = end + 2;
  }
  return at == text.size() && text.find("Cheater") == std::string::npos && tableFile(entries) == text;
}

// A temporary file of the game's own that a failed step left: a later save's
// cleanup takes it.
bool isOwnLeftover(const std::string& name) {
  const std::string path = folder + "/" + name;
  return name.rfind("hiscore.txt.tmp-", 0) == 0 && mf::isRegularFile(path) && mf::ownerOf(path) == mf::player &&
         mf::nameCount(path) == 1 && static_cast<int64_t>(mf::textOf(path).size()) <= largestTable;
}

bool mentions(const std::vector<std::string>& record, const std::string& name) {
  for (const std::string& line : record) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

class SaveAdversaryTest : public testing::TestWithParam<Shared> {
 protected:
  void SetUp() override {
    setFileStepHook(atStep);
    setPauseHook([](int) {});
  }
  void TearDown() override {
    setFileStepHook(nullptr);
    setPauseHook(nullptr);
    adversary = {};
    mf::reset();
  }
};

TEST_P(SaveAdversaryTest, NoMoveAtAnyStepHarmsThePlayer) {
  const Shared& shared = GetParam();
  makeFolder(shared);
  bool told = false;
  play(told, twoGames);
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
  int runs = 0;
  for (const Move& move : moves) {
    for (int step = 0; step < steps; ++step) {
      SCOPED_TRACE(std::string(move.what) + " at step " + std::to_string(step) + " of " +
                   testing::PrintToString(firstRun));
      makeFolder(shared);
      adversary = {&move, step, 0, {}};
      const std::vector<std::string> record = play(told, twoGames);
      ++runs;
      EXPECT_EQ(mf::textOf(victim), "precious\n");
      EXPECT_EQ(mf::modeOf(victim), 0600u);

      const bool moved = adversary.calls > step, saving = step <= puts.back() && !move.kill;
      const bool tableKept = !moved || std::string(move.at) != "hiscore.txt";  // else theirs replaced it
      const bool isTable = mf::isRegularFile(tablePath) && mf::nameCount(tablePath) == 1 &&
                           static_cast<int64_t>(mf::textOf(tablePath).size()) <= largestTable;
      if (isTable) {
        const std::string text = mf::textOf(tablePath);
        EXPECT_TRUE(isWhole(text)) << text;
        for (size_t i = 0; i < puts.size(); ++i) {
          const bool kept = text.find(runScores[i]) != std::string::npos;
          // Saved before the game died, or owed by a game that lived on.
          const bool owed = move.kill ? step > puts[i] : step <= puts[i];
          EXPECT_TRUE(kept || told || !owed) << runScores[i] << " lost:\n" << text;
        }
        EXPECT_TRUE(!tableKept || text.find("Old   900") != std::string::npos) << text;
        EXPECT_TRUE(!moved || !move.theirScore || text.find(move.theirScore) != std::string::npos) << text;
        EXPECT_EQ(text.find("Cheater"), std::string::npos) << "a file that is no table was read into it:\n" << text;
      } else if (saving) {
        EXPECT_TRUE(told || !record.empty()) << "the table cannot hold the score: the player must know";
      }
      for (const std::string& name : mf::namesIn(folder)) {
        const bool expected = name == "hiscore.txt" || name == "hiscore.txt.lock" || name == "profile" ||
                              mentions(record, name) || ((move.fail || move.kill) && isOwnLeftover(name));
        EXPECT_TRUE(expected) << name << " left; record: " << testing::PrintToString(record);
      }
      if (move.kill) {
        // The next run, long after: a whole table, and the dead game's file gone.
        adversary = {};
        withLeftoversOld([&] { play(told, {{"Dee", 100}}); });
        EXPECT_TRUE(isWhole(mf::textOf(tablePath))) << mf::textOf(tablePath);
        EXPECT_NE(mf::textOf(tablePath).find("Dee   100"), std::string::npos);
        EXPECT_EQ(mf::namesIn(folder), (std::vector<std::string>{"hiscore.txt", "hiscore.txt.lock", "profile"}));
      }
      if (HasFailure()) return;
    }
  }
  RecordProperty("runs", runs);
  std::printf("%s: %d runs, %zu moves at each of %d steps\n", shared.what, runs, std::size(moves), steps);
}

void PrintTo(const Shared& shared, std::ostream* out) { *out << shared.what; }

INSTANTIATE_TEST_SUITE_P(Folders, SaveAdversaryTest, testing::ValuesIn(sharedFolders),
                         [](const auto& info) { return "folder" + std::to_string(info.index); });

}  // namespace
