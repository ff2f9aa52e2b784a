// The whole save explored on the file system in memory: two games end at
// once on one table, and they take turns at every step of the file helper
// in every order up to a bound, with ties, an unusable lock and a system
// that cannot swap files. After each order: every score is in the table or
// its player was told, the table is whole, nothing but the table and its
// lock is left, and no game waited past one timeout.
// (One game at a time writes the table, A save replaces only the table it
// read, in docs/behaviour.md.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "hiscore_files.h"
#include "memory_files/memory_files.h"
#include "scores/table_store.h"
#include "step_explorer.h"

namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;

// One run of the program: its store, its table in memory, and the scores
// its games end with.
struct Player {
  TableStore store;
  HighScoreEntry table[highScoreCount]{};
  Entries scores;
  int longestWait = 0;
  bool told = false;
};

// What the session does when each game ends, then what the program does
// when it ends.
void playRun(Player& p) {
  for (const auto& [name, score] : p.scores) {
    HighScoreEntry candidate{};
    std::strcpy(candidate.name, name.c_str());
    candidate.score = score;
    const StoreLock lock(p.store);
    loadTable(p.store, highScoreCount, p.table);
    insertEntry(p.store, p.table, candidate);
  }
  finishTable(p.store, p.table);
  p.longestWait = StepExplorer::longestWaitOfCurrentGame();
  p.told = toldScoresMayBeMissing(p.store);
}

// Two preemptions in every CI run; VANTREL_PREEMPTIONS explores deeper.
int preemptionBound() {
  const char* bound = std::getenv("VANTREL_PREEMPTIONS");
  return bound ? std::atoi(bound) : 2;
}

// How long a game waits for another's lock before it saves without it.
constexpr int oneTimeout = 500;

Entries bestTen(Entries entries) {
  std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.second > b.second; });
  if (entries.size() > 10) entries.resize(10);
  return entries;
}

struct Case {
  const char* what;
  Entries before;              // the table when the games start
  Entries a, b;                // the two runs' scores
  bool lockIsAFolder = false;  // no lock file can be made
  bool noSwap = false;         // the system cannot swap files
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

const std::string folder = "/home/game", tablePath = folder + "/hiscore.txt";

class SaveExplorerTest : public testing::TestWithParam<Case> {
 protected:
  void TearDown() override { memory_files::reset(); }
};

TEST_P(SaveExplorerTest, EveryOrderKeepsEveryScore) {
  const Case& c = GetParam();
  std::vector<std::unique_ptr<Player>> players;
  StepExplorer explorer;
  if (c.noSwap)
    explorer.fault = [](int, FileStep kind, const std::string&) { return kind == FileStep::Swap ? ENOSYS : 0; };
  const auto setUp = [&] {
    memory_files::reset();
    memory_files::makeFolder(folder, memory_files::player, 0755);
    if (!c.before.empty()) memory_files::writeFile(tablePath, tableFile(c.before));
    if (c.lockIsAFolder) memory_files::makeFolder(tablePath + ".lock", memory_files::player, 0755);
    players.clear();
    std::vector<StepExplorer::Game> games;
    for (const Entries& scores : {c.a, c.b}) {
      auto p = std::make_unique<Player>();
      p->store.path = tablePath;
      p->scores = scores;
      games.push_back([q = p.get()] { playRun(*q); });
      players.push_back(std::move(p));
    }
    return games;
  };
  // Each score is in the table, unless its player was told it may not be;
  // the table holds nothing else.
  const auto check = [&](const std::vector<StepExplorer::Step>&) {
    const std::string table = memory_files::isRegularFile(tablePath) ? memory_files::textOf(tablePath) : "";
    std::vector<std::string> whole;
    for (int kept = 0; kept < 4; ++kept) {
      Entries expected = c.before;
      for (size_t i = 0; i < players.size(); ++i) {
        const Player& p = *players[i];
        if (!p.told || (kept >> i & 1)) expected.insert(expected.end(), p.scores.begin(), p.scores.end());
      }
      whole.push_back(tableFile(bestTen(expected)));
    }
    std::vector<std::string> left = memory_files::namesIn(folder);
    std::erase(left, "hiscore.txt.lock");
    bool waitedTooLong = false;
    for (const auto& p : players) waitedTooLong |= p->longestWait > oneTimeout;
    const bool ok = std::find(whole.begin(), whole.end(), table) != whole.end() &&
                    left == std::vector<std::string>{"hiscore.txt"} && !waitedTooLong;
    if (!ok) {
      EXPECT_EQ(table, whole[0]);
      EXPECT_EQ(left, std::vector<std::string>{"hiscore.txt"});
      for (const auto& p : players) EXPECT_LE(p->longestWait, oneTimeout) << p->scores.front().first;
    }
    return ok;
  };
  const int runs = explorer.explore(preemptionBound(), setUp, check);
  RecordProperty("orders", runs);
  std::printf("%s: %d orders\n", c.what, runs);
}

const Entries someScores = {{"Old", 900}, {"Mid", 500}, {"Low", 100}};

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveExplorerTest,
    testing::Values(Case{"two scores", someScores, {{"Ann", 700}}, {{"Bob", 300}}},
                    Case{"a tie", someScores, {{"Ann", 700}}, {{"Ann", 700}}},
                    Case{"no table yet", {}, {{"Ann", 700}}, {{"Bob", 300}}},
                    Case{"two games each", someScores, {{"Ann", 700}, {"Ann", 200}}, {{"Bob", 300}, {"Bob", 800}}},
                    Case{"an unusable lock", someScores, {{"Ann", 700}}, {{"Bob", 300}}, true},
                    Case{"a tie with an unusable lock", someScores, {{"Ann", 700}}, {{"Ann", 700}}, true},
                    Case{"no swapping", someScores, {{"Ann", 700}}, {{"Bob", 300}}, false, true},
                    Case{"a tie, no lock, no swapping", someScores, {{"Ann", 700}}, {{"Ann", 700}}, true, true}),
    [](const testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

}  // namespace
