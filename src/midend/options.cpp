/*
 * Turns the game's argv into a CommandLine and builds the texts the program prints around it:
 * help, version, error messages, and a rewrap of the help for a message box. parseCommandLine
 * reads the arguments once. It gathers value options into arrays indexed by ValueOption and keeps
 * only the first error. Checks that combine options run after the loop. When help or version is
 * asked for, those combination checks are skipped, but an error found in the loop still wins.
 * boxText does not depend on parsing; it reshapes any text laid out the way usageText lays out the
 * help.
 */
#include "midend/options.h"

#include <cctype>
#include <charconv>

#include "base/printable.h"
#include "version.h"

namespace {

// The bound is also quoted in the --scale error message, so the message always matches the check.
constexpr int largestScale = 8;

// The options that take a value, by index.
enum ValueOption { Hiscore, Record, Play, Screenshot, Scale, ValueOptionCount };
// Kept in the same order as ValueOption, since the parser finds an option's index by searching
// this array.
constexpr const char* valueOptionNames[ValueOptionCount] = {"hiscore", "record", "play", "screenshot", "scale"};

// Accepts only a decimal number that fills the whole text and lies from 1 to largestScale. For
// example, "3" passes, "3x" fails because rest stops short of end, "9" fails the range, and "" or
// "+3" fail because from_chars reads no digits.
bool parseScale(const std::string& text, int& scale) {
  const char* end = text.data() + text.size();
  const auto [rest, problem] = std::from_chars(text.data(), end, scale);
  return problem == std::errc() && rest == end && scale >= 1 && scale <= largestScale;
}

}  // namespace

// Descriptions start further in than the two-blank option lines, and continuation lines are
// indented further still; boxText depends on this layout.
std::string usageText(UsageSystem system) {
  const bool windows = system == UsageWindows;
  const char* const menuEntry = windows ? "The Start menu's entry" : "The desktop menu's entry";
  // The first literal is wrapped in std::string so that each following + joins strings instead of
  // adding char pointers.
  return std::string(
             "Usage: vantrel [OPTION]...\n"
             "Vantrel, a block-breaking game: keep the ball in play with the bat and clear\n"
             "twelve levels of blocks.\n"
             "\n"
             "  --hiscore PATH     keep the high-score table in PATH\n") +
         (windows ? "  --user-hiscore     keep the high-score table in your own folder,\n"
                    "                     %APPDATA%\\Vantrel\\hiscore.txt; the folder is made when\n"
                    "                     missing. The Start menu's entry starts the game so.\n"
                    "                     Without either option the installed game keeps it\n"
                    "                     there too, wherever it is started; the game unpacked\n"
                    "                     from the zip keeps hiscore.txt in the folder it is\n"
                    "                     started in.\n"
                    "  --record FILE      write everything the game is given to FILE as a script\n"
                    "                     that --play can replay\n"
                  : "  --user-hiscore     keep the high-score table in this user's data folder:\n"
                    "                     $XDG_DATA_HOME/vantrel/hiscore.txt, or\n"
                    "                     ~/.local/share/vantrel/hiscore.txt when XDG_DATA_HOME is\n"
                    "                     unset; the folder is made when missing. The desktop\n"
                    "                     menu's entry starts the game so. Without either option\n"
                    "                     the game a package installed keeps it there too,\n"
                    "                     wherever it is started; a game built from the source\n"
                    "                     keeps hiscore.txt in the working directory.\n"
                    "  --record FILE      write everything the game is given to FILE as a script\n"
                    "                     that vantrel-sim and --play can replay\n") +
         "  --play FILE        play the script FILE in the window at the normal pace;\n"
         "                     its 'state' lines print the game state; afterwards play\n"
         "                     goes on live; Exit or the close box ends the program\n"
         "  --screenshot FILE  with --play: save the client area to FILE as PNG when\n"
         "                     the script ends or exits, and quit; a played About box\n"
         "                     is not shown. The picture is the window as shown: the\n"
         "                     panel is redrawn every 16 ticks and the field every\n"
         "                     other tick, so end a script with 'tick 16' for its\n"
         "                     final figures\n"
         "  --scale N          open the window with every game pixel N by N screen\n"
         "                     pixels (1 to 8; lowered to fit the screen). The picture\n"
         "                     grows and shrinks with the window by whole multiples\n"
         "  --pause-when-inactive\n"
         "                     hold the game while its window is inactive or\n"
         "                     minimised or the About box is up; the title bar says\n"
         "                     \"Paused\". " +
         menuEntry +
         " starts the game so.\n"
         "                     A played script is never held\n"
         "  -h, --help         show this help and quit\n"
         "  --version          show the version and quit\n";
}

// Built by adjacent literal concatenation, so VANTREL_VERSION must expand to a string literal.
std::string versionText() { return "vantrel " VANTREL_VERSION "\n"; }

std::string commandLineErrorText(const std::string& error) {
  return "vantrel: " + error + "\nTry 'vantrel --help' for more information.\n";
}

// Option lines start with two blanks and a dash; their descriptions go on in
// lines indented further; a prose line that starts in lower case goes on the
// line before.
std::string boxText(const std::string& terminalText) {
  // line gathers the entry or paragraph being built, and finish moves it into box with a newline.
  std::string box, line;
  bool optionAlone = false;  // an option line whose description follows below
  auto finish = [&] {
    if (!line.empty()) box += line + "\n";
    line.clear();
  };
  size_t from = 0;
  while (from < terminalText.size()) {
    size_t end = terminalText.find('\n', from);
    if (end == std::string::npos) end = terminalText.size();
    const std::string raw = terminalText.substr(from, end - from);
    from = end + 1;
    // A blank or all-space line flushes the gathered line and keeps an empty line, so paragraphs
    // stay apart.
    const size_t indent = raw.find_first_not_of(' ');
    if (indent == std::string::npos) {
      finish();
      box += "\n";
      continue;
    }
    const std::string words = raw.substr(indent);
    // Only a dash at exactly two blanks starts an option. "  --hiscore PATH     keep the..."
    // becomes "--hiscore PATH: keep the...", cut at the first double space.
    if (indent == 2 && words[0] == '-') {
      finish();
      const size_t gap = words.find("  ");
      optionAlone = gap == std::string::npos;
      line = optionAlone ? words : words.substr(0, gap) + ": " + words.substr(words.find_first_not_of(' ', gap));
    } else if (!line.empty() && (indent > 2 || std::islower(static_cast<unsigned char>(words[0])))) {
      // The first continuation of a lone option, such as "--pause-when-inactive", gets ": " to
      // match the one-line form; later continuations get a space.
      line += (optionAlone ? ": " : " ") + words;
      optionAlone = false;
    } else {
      finish();
      line = words;
    }
  }
  // Flushes the last entry, since the text need not end with a blank line.
  finish();
  return box;
}

CommandLine parseCommandLine(int argc, const char* const* argv, TablePlace unnamed) {
  CommandLine result;
  bool help = false, version = false, optionsEnded = false;
  // The spelling as typed ("-user-hiscore" or "--user-hiscore"), so messages quote it; empty means
  // not given.
  std::string userHiscore;  // as typed, when given
  bool pauseWhenInactive = false;
  std::string given[ValueOptionCount];
  std::string typed[ValueOptionCount];  // how each was written, for messages
  // Only the first error is kept, but parsing goes on, so unknownOptions still collects every
  // unknown option.
  auto fail = [&result](std::string error) {
    if (result.error.empty()) result.error = printablePath(error);  // options may hold any bytes
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // There are no positional arguments: a word without a dash, a lone "-", or anything after "--"
    // is an error.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      fail("unexpected argument '" + arg + "'");
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // One dash or two are the same, so "-help", "--h" and "-h" all count. For "--scale=3", name is
    // "scale" and asTyped is "--scale".
    const size_t nameStart = arg[1] == '-' ? 2 : 1;
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(nameStart, equals == std::string::npos ? equals : equals - nameStart);
    const std::string asTyped = arg.substr(0, equals);
    // A flag given with "=" is still set, but an error is recorded, even for an empty value.
    if (name == "user-hiscore" || name == "pause-when-inactive") {
      if (name == "user-hiscore") {
        userHiscore = asTyped;
      } else {
        pauseWhenInactive = true;
      }
      if (equals != std::string::npos) fail(asTyped + " takes no value");
      continue;
    }
    if (name == "h" || name == "help" || name == "version") {
      (name == "version" ? version : help) = true;
      if (equals != std::string::npos) fail(asTyped + " takes no value");
      continue;
    }
    int k = 0;
    while (k < ValueOptionCount && name != valueOptionNames[k]) ++k;
    if (k == ValueOptionCount) {
      result.unknownOptions.push_back(asTyped);
      fail("unknown option '" + asTyped + "'");
      continue;
    }
    // The next argument is taken as the value even if it starts with a dash: "--record --play"
    // records to a file named "--play". "--play=" and a value option given last both leave the
    // value empty.
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    }
    // typed is set the first time an option is seen, so a second occurrence is reported; the later
    // value still replaces the earlier one.
    if (!typed[k].empty()) fail(asTyped + " given more than once");
    if (value.empty()) fail(asTyped + " needs a value");
    typed[k] = asTyped;
    given[k] = value;
  }
  // Errors from the loop come before help and version, so "--help --bogus" ends in Fail.
  if (!result.error.empty()) {
    result.action = CommandLine::Fail;
    return result;
  }
  if (help || version) {
    result.action = help ? CommandLine::ShowHelp : CommandLine::ShowVersion;
    return result;
  }
  Options& o = result.options;
  o.hiscorePath = given[Hiscore];
  o.recordPath = given[Record];
  o.playPath = given[Play];
  o.screenshotPath = given[Screenshot];
  // Example: an installed game (TableInUserFolder) with no options gets true; the same game with
  // --hiscore x gets false.
  o.userHiscore = !userHiscore.empty() || (unnamed == TableInUserFolder && typed[Hiscore].empty());
  o.pauseWhenInactive = pauseWhenInactive;
  // Checks that combine options run after o is filled, so a failed result still carries these
  // options.
  if (!userHiscore.empty() && !typed[Hiscore].empty())
    fail(typed[Hiscore] + " and " + userHiscore + " cannot be used together");
  // Without --scale, o.scale keeps its default of 1.
  if (!typed[Scale].empty() && !parseScale(given[Scale], o.scale)) {
    fail(typed[Scale] + " takes a whole number from 1 to " + std::to_string(largestScale) + ", not '" + given[Scale] +
         "'");
  }
  if (!o.screenshotPath.empty() && o.playPath.empty()) fail(typed[Screenshot] + " needs --play");
  if (!result.error.empty()) result.action = CommandLine::Fail;
  return result;
}
