// The program around the window, the same on every platform.
#pragma once
#include <optional>

#include "midend/front_end.h"
#include "midend/options.h"

// The whole program once its command line is parsed: answers help, version
// and bad options, prepares the run (script, high-score file, recording),
// opens the window, runs the loop and ends the run. The exit code.
int runProgram(const CommandLine& parsed, Platform& platform);

// The same in two halves, for a platform whose loop is not the program's
// own (the web page's is the browser's). startProgram runs up to the loop
// on midEnd, made with the options' scale: the exit code when the program
// ends there, else none and the window is open. finishProgram, once the
// window has gone, saves what the run may not have saved and ends the
// recording: the exit code.
std::optional<int> startProgram(const CommandLine& parsed, Platform& platform, MidEnd& midEnd);
int finishProgram(MidEnd& midEnd, Platform& platform);
// Both at once where the window goes without a loop of the program's to
// return from (the page's tab closed, or its Exit): the window's close and
// the run's end, the exit code.
int closeProgram(MidEnd& midEnd, Platform& platform);
