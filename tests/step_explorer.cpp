/*
 * Runs each game on a thread of its own but lets only one run at a time: the file helper's step
 * hook routes every step through enterStep, which parks the thread and hands the turn back to the
 * scheduling loop in run. That loop offers the games stopped at a step, records each pick as a
 * Decision and ends once every game has finished. explore repeats runs depth first, each time
 * advancing the deepest decision that still has an untried option within the preemption bound. The
 * hooks find the explorer through one file-level pointer and their game through a thread-local
 * index, and pauses add to per-game counters instead of sleeping.
 */
#include "step_explorer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Set only for the length of run; a hook called outside a run sees null and lets the step through.
StepExplorer* current = nullptr;
// -1 on every thread run did not start, such as the test's own, so file steps there go unhooked.
thread_local int gameOfThread = -1;

// Indexed by the FileStep value, so the list has to follow the enum's order.
const char* stepName(FileStep kind) {
  static const char* const names[] = {"open",   "identity", "create", "permissions", "replace", "swap",
                                      "remove", "lock",     "wait",   "read",        "write",   "place"};
  return names[static_cast<int>(kind)];
}

}  // namespace

// Blocks in enterStep until this game is chosen again, then returns 0 to let the step go ahead or
// the fault callback's error code.
int StepExplorer::hook(FileStep kind, const std::string& name) {
  if (!current || gameOfThread < 0) return 0;
  current->enterStep(kind, name);
  return current->fault ? current->fault(gameOfThread, kind, name) : 0;
}

// No real time passes: pauses of 50 and 70 ms with only lock waits between them leave longest_ at
// 120.
void StepExplorer::pause(int ms) {
  if (!current || gameOfThread < 0) return;
  const auto g = static_cast<size_t>(gameOfThread);
  current->waiting_[g] += ms;
  current->longest_[g] = std::max(current->longest_[g], current->waiting_[g]);
}

int StepExplorer::longestWaitOfCurrentGame() {
  return current && gameOfThread >= 0 ? current->longest_[static_cast<size_t>(gameOfThread)] : 0;
}

// The game stops here and hands the turn back; it goes on when chosen.
void StepExplorer::enterStep(FileStep kind, const std::string& name) {
  // Runs on the game's own thread; the step itself happens only after this returns.
  std::unique_lock lock(mutex_);
  const auto g = static_cast<size_t>(gameOfThread);
  pending_[g] = {gameOfThread, kind, name};
  // A lock wait keeps the current wait going, so repeated waits on one lock add up; any other step
  // starts from zero.
  if (kind != FileStep::LockWait) waiting_[g] = 0;
  state_[g] = 1;
  // Clearing running_ is what wakes the loop in run, whose wait needs running_ == -1.
  running_ = -1;
  changed_.notify_all();
  changed_.wait(lock, [&] { return running_ == gameOfThread; });
  state_[g] = 0;
}

// Each entry of choices answers one decision; an index past the options is clamped to the last
// one.
std::vector<StepExplorer::Step> StepExplorer::run(const std::vector<Game>& games, const std::vector<size_t>& choices) {
  const int n = static_cast<int>(games.size());
  state_.assign(static_cast<size_t>(n), 0);
  waiting_.assign(static_cast<size_t>(n), 0);
  longest_.assign(static_cast<size_t>(n), 0);
  pending_.clear();
  // Every game begins stopped at a pseudo step, so the first decision picks which game starts.
  for (int g = 0; g < n; ++g) pending_.push_back({g, FileStep::Open, "(start)"});
  decisions_.clear();
  running_ = -1;
  current = this;
  // Installed before any thread starts, so each game's first file step is caught.
  setFileStepHook(hook);
  setPauseHook(pause);
  std::vector<std::thread> threads;
  std::vector<Step> taken;
  {
    // The loop holds the mutex except while it waits, so the new threads block until its first
    // wait.
    std::unique_lock lock(mutex_);
    // Each game starts by stopping before its first step: it runs nothing
    // until chosen, so the games' start is one more choice.
    for (int g = 0; g < n; ++g) {
      state_[static_cast<size_t>(g)] = 1;
      threads.emplace_back([this, g, &games] {
        gameOfThread = g;
        {
          std::unique_lock inner(mutex_);
          changed_.wait(inner, [&] { return running_ == g; });
          state_[static_cast<size_t>(g)] = 0;
        }
        games[static_cast<size_t>(g)]();
        std::unique_lock inner(mutex_);
        // State 2 is never offered again; clearing running_ hands the turn back.
        state_[static_cast<size_t>(g)] = 2;
        running_ = -1;
        changed_.notify_all();
      });
    }
    int last = -1, preemptions = 0;
    for (;;) {
      changed_.wait(lock, [&] { return running_ == -1; });
      std::vector<int> options;
      // The last game, when able, is always option 0, so choice 0 never switches and any other
      // choice is a preemption.
      if (last != -1 && state_[static_cast<size_t>(last)] == 1) options.push_back(last);
      for (int g = 0; g < n; ++g)
        if (g != last && state_[static_cast<size_t>(g)] == 1) options.push_back(g);
      if (options.empty()) break;
      const size_t d = decisions_.size();
      // Options {2, 0, 1} with choices[d] = 5 clamp to index 2 and run game 1.
      const size_t chosen = d < choices.size() ? std::min(choices[d], options.size() - 1) : 0;
      decisions_.push_back({options, chosen, preemptions});
      // Counted after the Decision is stored, so preemptionsBefore excludes this decision's own
      // switch.
      if (options.front() == last && chosen != 0) ++preemptions;
      last = running_ = options[chosen];
      taken.push_back(pending_[static_cast<size_t>(last)]);
      changed_.notify_all();
    }
  }
  for (std::thread& t : threads) t.join();
  setFileStepHook(nullptr);
  setPauseHook(nullptr);
  current = nullptr;
  return taken;
}

int StepExplorer::explore(int preemptions, const std::function<std::vector<Game>()>& setUp,
                          const std::function<bool(const std::vector<Step>&)>& check) {
  std::vector<size_t> choices;
  for (int runs = 1;; ++runs) {
    const std::vector<Step> steps = run(setUp(), choices);
    if (!check(steps)) {
      std::string order, taken;
      // The game picked at each decision in turn, e.g. "0011"; it reads plainly only while games
      // number under ten.
      for (const Decision& d : decisions_) order += std::to_string(d.options[d.chosen]);
      for (const Step& step : steps) {
        // Lock waits are left out of the listing except as its first line.
        if (!taken.empty() && taken.back() != '\n' && step.kind == FileStep::LockWait) continue;
        taken += "\n  game " + std::to_string(step.game) + ": " + stepName(step.kind) + " " + step.name;
      }
      ADD_FAILURE() << "after " << runs << " orders, this order fails: " << order << taken;
      return runs;
    }
    // The deepest decision with an option left untried within the bound.
    choices.clear();
    for (size_t d = decisions_.size(); d-- > 0;) {
      const Decision& at = decisions_[d];
      const int previous = d == 0 ? -1 : decisions_[d - 1].options[decisions_[d - 1].chosen];
      const bool preempts = at.options.front() == previous;  // every other option switches away from it
      // Skips decisions with no later option, or whose next option would take the count past the
      // bound.
      if (at.chosen + 1 >= at.options.size() || at.preemptionsBefore + (preempts ? 1 : 0) > preemptions) continue;
      // Replays the choices up to d and advances d by one; later decisions fall back to 0 in the
      // next run.
      for (size_t i = 0; i < d; ++i) choices.push_back(decisions_[i].chosen);
      choices.push_back(at.chosen + 1);
      break;
    }
    // No decision can be advanced: every order within the bound has run.
    if (choices.empty()) return runs;
  }
}
