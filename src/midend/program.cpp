/*
 * Runs the program in order: answer the command line, prepare the mid-end, open the window, run
 * the loop, end the run. Exit codes are 0 for help and version, 2 for a bad command line or a
 * failed prepare, window or finish, and otherwise the mid-end's own exit code.
 */
#include "midend/program.h"

#include "midend/midend.h"

int runProgram(const CommandLine& parsed, Platform& platform) {
  MidEnd midEnd("vantrel", parsed.options.scale);
  if (const std::optional<int> ended = startProgram(parsed, platform, midEnd)) return *ended;
  platform.runLoop();
  return finishProgram(midEnd, platform);
}

std::optional<int> startProgram(const CommandLine& parsed, Platform& platform, MidEnd& midEnd) {
  switch (parsed.action) {
    case CommandLine::ShowHelp: platform.tell(usageText(platform.usageSystem()), false); return 0;
    case CommandLine::ShowVersion: platform.tell(versionText(), false); return 0;
    case CommandLine::Fail: platform.tell(commandLineErrorText(parsed.error), true); return 2;
    case CommandLine::Run: break;
  }
  std::string error;
  // A prepare error gets only the program-name prefix, without the --help pointer used for
  // command-line errors.
  if (!midEnd.prepare(parsed.options, error)) {
    platform.tell("vantrel: " + error + "\n", true);
    return 2;
  }
  // A window that cannot be made: the platform has told why.
  if (!platform.openWindow(midEnd)) return 2;
  return std::nullopt;
}

int closeProgram(MidEnd& midEnd, Platform& platform) {
  midEnd.closed();
  return finishProgram(midEnd, platform);
}

int finishProgram(MidEnd& midEnd, Platform& platform) {
  std::string error;
  if (midEnd.finish(error)) return midEnd.exitCode();
  platform.tell("vantrel: " + error + "\n", true);
  return 2;
}
