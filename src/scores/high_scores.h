// The program's ten best scores, kept in a text file whose lines carry a
// check value: the table the panel shows, and the game's store for its file.
#pragma once
#include <string>
#include <vector>

#include "scores/table_format.h"

extern HighScoreEntry highScoreTable[highScoreCount];

// Where the table is kept; "hiscore.txt" in the working directory by default.
void setHighScorePath(const std::string& path);

// The table's folder could not be made: the scores of the run are kept in
// memory, and the player told why, as for any save that fails.
void reportHighScoreFolderProblem(const std::string& reason);

void saveHighScores(int count, HighScoreEntry* table);
void loadHighScores(int count, HighScoreEntry* table);
int insertHighScore(HighScoreEntry candidate);

// While one is alive no other game reads or saves the table, so a load and
// the save that follows it are one step for every other game using the file.
// Load and save each hold one of their own; they nest.
class HighScoreLock {
 public:
  HighScoreLock();
  ~HighScoreLock();
  HighScoreLock(const HighScoreLock&) = delete;
  HighScoreLock& operator=(const HighScoreLock&) = delete;
};

// At the end of the run: one more save when a score of the run may still be
// missing from the file.
void finishHighScores();

// How many times this run wrote the table to its file: a front end that
// keeps a copy of it elsewhere stores that again when this changes.
int highScoreSaves();

// The first problem met with the file, worded for the player, once per run;
// empty when there was none or it was already taken.
std::string takeHighScoreProblem();

// Each problem met with the file since the last call, a line for the record
// (standard error), which the program names itself in.
std::vector<std::string> takeHighScoreRecord();

// Puts the module back to its state at program start.
void resetHighScores();
