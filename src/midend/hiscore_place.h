// Where the high-score table is kept: hiscore.txt in the working directory, a
// file the player names, or the per-user file the desktop menu's entry uses.
#pragma once
#include <string>

#include "midend/options.h"

// Points the table at the file the options chose: the per-user table is
// $XDG_DATA_HOME/vantrel/hiscore.txt (~/.local/share when that is unset) or
// %APPDATA%\Vantrel\hiscore.txt on Windows, its folder made when missing.
// False, with the reason in error, when the environment names no per-user
// folder. One that cannot be made is told as a save that fails, and the game
// goes on.
bool chooseHighScoreFile(const Options& options, std::string& error);
