// Runs games as threads that take turns at the file helper's steps, one at a
// time, in an order the explorer chooses, and explores every such order up
// to a bound on switches: a switch away from a game that could have gone on
// is a preemption, and the bound caps those (context bounding, as model
// checkers of concurrent code do). Waiting is on a clock of the explorer's
// own, so a game that waits past a timeout costs no real time.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/file_system.h"

class StepExplorer {
 public:
  using Game = std::function<void()>;
  // One step a game was stopped at: which game ran it, and what it was.
  struct Step {
    int game;
    FileStep kind;
    std::string name;  // "(start)" before a game's first step
  };
  // What a game may do to a step beyond letting it run: fail it with an
  // error code (ENOSYS at a swap: a system that cannot swap files).
  std::function<int(int game, FileStep kind, const std::string& name)> fault;

  // Runs the games once: at each step where more than one could go on,
  // `choices` says which, 0 being the game that ran last, when it can go on,
  // and the others by number; past its end, 0. Returns the steps taken.
  std::vector<Step> run(const std::vector<Game>& games, const std::vector<size_t>& choices);

  // Explores every order with at most `preemptions` preemptions: `setUp`
  // makes the games afresh before each run and `check` looks at what the run
  // left. Returns how many orders it ran; stops at the first failure.
  int explore(int preemptions, const std::function<std::vector<Game>()>& setUp,
              const std::function<bool(const std::vector<Step>&)>& check);

  // The longest the game running now has waited at once, in milliseconds on
  // the explorer's clock: pauses with no step between them but a lock's wait.
  static int longestWaitOfCurrentGame();

 private:
  // The games that could go on, in the order they are tried: the one that
  // ran last first, when it can go on.
  struct Decision {
    std::vector<int> options;
    size_t chosen;
    int preemptionsBefore;
  };
  void enterStep(FileStep kind, const std::string& name);
  static int hook(FileStep kind, const std::string& name);
  static void pause(int ms);

  std::mutex mutex_;
  std::condition_variable changed_;
  int running_ = -1;           // the game allowed to run, -1 none
  std::vector<int> state_;     // per game: 0 running, 1 stopped at a step, 2 finished
  std::vector<int> waiting_;   // per game: milliseconds paused since its last step but a lock's wait
  std::vector<int> longest_;   // per game: the longest such wait
  std::vector<Step> pending_;  // per game: the step it is stopped at
  std::vector<Decision> decisions_;
};
