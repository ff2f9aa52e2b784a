// The window's command line, parsed from the bytes main receives, and where
// it puts the high-score table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "midend/hiscore_place.h"
#include "midend/options.h"
#include "scores/high_scores.h"

namespace {

// Puts the program name in front as argv[0], the way main receives it, so each case lists only its
// options. `unnamed` is the table's place when no --hiscore is given.
CommandLine parse(std::vector<const char*> arguments, TablePlace unnamed = TableInWorkingFolder) {
  arguments.insert(arguments.begin(), "vantrel");
  return parseCommandLine(static_cast<int>(arguments.size()), arguments.data(), unnamed);
}

// With no options the result is Run, scale 1 and an empty table path. The next call shows that one
// or two dashes work, and that a value may follow as the next argument or after "=".
TEST(CommandLineTest, GoodCommandLinesGiveTheirOptions) {
  CommandLine p = parse({});
  EXPECT_EQ(p.action, CommandLine::Run);
  EXPECT_EQ(p.options.scale, 1);
  EXPECT_EQ(p.options.hiscorePath, "");

  p = parse({"--hiscore", "/tmp/h.txt", "--record", "r.txt", "-play", "p.txt", "--screenshot=s.png", "--scale", "3"});
  ASSERT_EQ(p.action, CommandLine::Run) << p.error;
  EXPECT_EQ(p.options.hiscorePath, "/tmp/h.txt");
  EXPECT_EQ(p.options.recordPath, "r.txt");
  EXPECT_EQ(p.options.playPath, "p.txt");
  EXPECT_EQ(p.options.screenshotPath, "s.png");
  EXPECT_EQ(p.options.scale, 3);

  // A path is kept byte for byte, whatever its encoding; a value may start with a dash.
  p = parse({
      "--hiscore",
      "caf\xE9\xFF.txt",
      "--play",
      "-",
      "--",
  });
  // The path must come back unchanged. "-" is taken as the value of --play, not as an option, and
  // a trailing "--" with nothing after it is accepted.
  ASSERT_EQ(p.action, CommandLine::Run) << p.error;
  EXPECT_EQ(p.options.hiscorePath, "caf\xE9\xFF.txt");
  EXPECT_EQ(p.options.playPath, "-");

  // Any help spelling gives ShowHelp, and help wins over --version when both are given.
  for (const char* help : {"--help", "-h", "-help"}) EXPECT_EQ(parse({help}).action, CommandLine::ShowHelp) << help;
  EXPECT_EQ(parse({"--version"}).action, CommandLine::ShowVersion);
  EXPECT_EQ(parse({"--version", "--help"}).action, CommandLine::ShowHelp);

  // The scale's range at both ends and one past each: a value inside is taken
  // as the run's, one outside refuses the command line.
  const struct {
    const char* value;
    int taken;  // 0: refused
  } edges[] = {{"0", 0}, {"1", 1}, {"8", 8}, {"9", 0}};
  // 1 and 8 are the ends of the accepted range, and 0 and 9 lie one past them. A refused value
  // gives Fail with a non-empty error; an accepted one leaves the error empty.
  for (const auto& edge : edges) {
    SCOPED_TRACE(edge.value);
    p = parse({"--scale", edge.value});
    EXPECT_EQ(p.action, edge.taken ? CommandLine::Run : CommandLine::Fail) << p.error;
    EXPECT_EQ(p.error.empty(), edge.taken != 0) << p.error;
    if (edge.taken) {
      EXPECT_EQ(p.options.scale, edge.taken);
    }
  }

  // Both flags are off by default. Either dash form sets userHiscore, the flags combine with each
  // other and with --scale, and a flag given "=value" is refused with its own message.
  EXPECT_FALSE(parse({}).options.userHiscore);
  for (const char* user : {"--user-hiscore", "-user-hiscore"}) {
    p = parse({user, "--scale", "2"});
    ASSERT_EQ(p.action, CommandLine::Run) << p.error;
    EXPECT_TRUE(p.options.userHiscore) << user;
  }
  EXPECT_FALSE(parse({}).options.pauseWhenInactive);
  p = parse({"--pause-when-inactive", "--user-hiscore"});
  ASSERT_EQ(p.action, CommandLine::Run) << p.error;
  EXPECT_TRUE(p.options.pauseWhenInactive);
  EXPECT_TRUE(p.options.userHiscore);
  EXPECT_EQ(parse({"--pause-when-inactive=1"}).error, "--pause-when-inactive takes no value");
}

// An installed game keeps the player's own table unless the command line
// names one; a bad command line is as bad for it.
TEST(CommandLineTest, AnInstalledGameKeepsThePlayersTableUnlessOneIsNamed) {
  // Each case gives the arguments, the place for an unnamed table, and the expected userHiscore
  // and path. With TableInUserFolder and no --hiscore the parse turns userHiscore on by itself,
  // even beside --play. Naming a path keeps it off and keeps the path.
  const struct {
    std::vector<const char*> arguments;
    TablePlace unnamed;
    bool user;
    const char* path;
  } cases[] = {
      {{}, TableInWorkingFolder, false, ""},
      {{}, TableInUserFolder, true, ""},
      {{"--play", "p.vsim"}, TableInUserFolder, true, ""},
      {{"--user-hiscore"}, TableInUserFolder, true, ""},
      {{"--hiscore", "/srv/games/hiscore.txt"}, TableInUserFolder, false, "/srv/games/hiscore.txt"},
      {{"--hiscore=h.txt"}, TableInWorkingFolder, false, "h.txt"},
  };
  for (const auto& c : cases) {
    const CommandLine p = parse(c.arguments, c.unnamed);
    // The trace names the case by its argument count and place, since the argument vector is not
    // streamed.
    SCOPED_TRACE(testing::Message() << c.arguments.size() << " arguments, place " << c.unnamed);
    ASSERT_EQ(p.action, CommandLine::Run) << p.error;
    EXPECT_EQ(p.options.userHiscore, c.user);
    EXPECT_EQ(p.options.hiscorePath, c.path);
  }
  // Naming both options is still an error in user-folder mode, and an unknown option fails there
  // as well.
  EXPECT_EQ(parse({"--hiscore", "h.txt", "--user-hiscore"}, TableInUserFolder).error,
            "--hiscore and --user-hiscore cannot be used together");
  EXPECT_EQ(parse({"--bogus"}, TableInUserFolder).action, CommandLine::Fail);
}

// The help as a message box shows it: one line an option, prose in one piece.
TEST(CommandLineTest, TextForABoxPutsEachOptionOnALineOfItsOwn) {
  // Each pair is help as a terminal prints it and as boxText lays it out. Prose broken by single
  // newlines is joined with a blank and blank lines are kept. An indented option and its
  // description, on the same or the next indented line, become "option: description". The two-line
  // error comes through as it was.
  const struct {
    std::string terminal, box;
  } cases[] = {
      {"Usage: vantrel [OPTION]...\nVantrel, a game: keep the ball\nin play.\n\n",
       "Usage: vantrel [OPTION]...\nVantrel, a game: keep the ball in play.\n\n"},
      {"  --hiscore PATH     keep the table\n                     in PATH\n  -h, --help         show this\n",
       "--hiscore PATH: keep the table in PATH\n-h, --help: show this\n"},
      {"  --pause-when-inactive\n                     hold the game\n", "--pause-when-inactive: hold the game\n"},
      {"vantrel: unknown option '--bogus'\nTry 'vantrel --help' for more information.\n",
       "vantrel: unknown option '--bogus'\nTry 'vantrel --help' for more information.\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(boxText(c.terminal), c.box) << c.terminal;
  // In the real Linux help laid out for a box, the --scale entry starts a line, and no line starts
  // with a blank, so every option's indentation was removed.
  const std::string help = boxText(usageText(UsageLinux));
  EXPECT_NE(help.find("\n--scale N: open the window"), std::string::npos) << help;
  EXPECT_EQ(help.find("\n "), std::string::npos) << "no line starts with a blank:\n" << help;
}

// Each system's player reads the folders and ways of that system: no XDG
// folders, desktop menu or vantrel-sim (which the Windows download does not
// hold) for Windows, no %APPDATA% for Linux; both lay out in a box.
TEST(CommandLineTest, HelpSpeaksOfEachSystemsOwnFoldersAndWays) {
  const struct {
    UsageSystem system;
    std::vector<const char*> said, unsaid;
  } cases[] = {
      {UsageLinux,
       {"~/.local/share/vantrel/hiscore.txt", "$XDG_DATA_HOME", "desktop menu's entry", "vantrel-sim",
        "a package installed keeps it there too", "hiscore.txt in the working directory"},
       {"APPDATA", "Start menu", "Windows"}},
      {UsageWindows,
       {"%APPDATA%\\Vantrel\\hiscore.txt", "The Start menu's entry starts the game so.",
        "the installed game keeps it there too", "the zip keeps hiscore.txt in the folder it is started in"},
       {"XDG", ".local", "desktop", "vantrel-sim", "working directory"}},
  };
  // Phrases that must appear are searched in the boxed text, because a long phrase may be split
  // across lines in the terminal form. Words that must not appear are searched in the terminal
  // text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system == UsageWindows ? "Windows" : "Linux");
    const std::string help = usageText(c.system), box = boxText(help);
    for (const char* words : c.said) EXPECT_NE(box.find(words), std::string::npos) << words << "\n" << box;
    for (const char* words : c.unsaid) EXPECT_EQ(help.find(words), std::string::npos) << words << "\n" << help;
    EXPECT_EQ(box.find("\n "), std::string::npos) << "no line starts with a blank:\n" << box;
  }
}

// Each expected error is the bare message, without the program-name prefix and hint. Options are
// named as typed: one dash stays one dash, and only the name before "=" is shown. " 2" and "2x"
// are refused, an empty value counts as missing, and everything after "--" is an argument. Bytes
// that cannot be printed appear as \xNN.
TEST(CommandLineTest, BadCommandLinesSayWhatIsWrongWithTheOptionAsTyped) {
  struct Case {
    std::vector<const char*> arguments;
    const char* error;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-bogus=1"}, "unknown option '-bogus'"},
      {{"--scale", "0"}, "--scale takes a whole number from 1 to 8, not '0'"},
      {{"--scale", "9"}, "--scale takes a whole number from 1 to 8, not '9'"},
      {{"-scale=2x"}, "-scale takes a whole number from 1 to 8, not '2x'"},
      {{"--scale", " 2"}, "--scale takes a whole number from 1 to 8, not ' 2'"},
      {{"--scale"}, "--scale needs a value"},
      {{"--play"}, "--play needs a value"},
      {{"--play", ""}, "--play needs a value"},
      {{"--hiscore", ""}, "--hiscore needs a value"},
      {{"--hiscore="}, "--hiscore needs a value"},
      {{"--screenshot", "s.png"}, "--screenshot needs --play"},
      {{"--hiscore", "a", "-hiscore", "b"}, "-hiscore given more than once"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--user-hiscore=here"}, "--user-hiscore takes no value"},
      {{"--hiscore", "h.txt", "-user-hiscore"}, "--hiscore and -user-hiscore cannot be used together"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--", "--help"}, "unexpected argument '--help'"},
      {{"--play", "p", "\xFF\xFE"}, "unexpected argument '\\xFF\\xFE'"},
  };
  for (const Case& c : cases) {
    const CommandLine p = parse(c.arguments);
    EXPECT_EQ(p.action, CommandLine::Fail) << c.error;
    EXPECT_EQ(p.error, c.error);
  }
  // commandLineErrorText adds the program name in front of the bare message and the hint to --help
  // after it.
  EXPECT_EQ(commandLineErrorText("x"), "vantrel: x\nTry 'vantrel --help' for more information.\n");
}

TEST(CommandLineTest, UnknownOptionsAreListedAsTypedForThePlatformToClaim) {
  // The parse still fails. The list holds only the unknown option words, in the order given;
  // "offscreen" and the known "--scale 2" are left out.
  const CommandLine p = parse({"-platform", "offscreen", "--scale", "2", "--reverse"});
  EXPECT_EQ(p.action, CommandLine::Fail);
  EXPECT_EQ(p.unknownOptions, (std::vector<std::string>{"-platform", "--reverse"}));
}

#ifndef _WIN32  // the folders of XDG systems; Windows takes APPDATA

// Sets environment variables for one test and puts back what was there.
class Environment {
 public:
  // Saves a variable the first time this object touches it, as nullopt when unset, so repeated
  // sets still restore the value from before the test. A nullopt value unsets the variable.
  void set(const char* name, std::optional<std::string> value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  // Puts back every saved variable, unsetting those that were absent.
  ~Environment() {
    for (const auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  // Holds the value from before the test, keyed by variable name; count() keeps a later set from
  // overwriting it.
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(UserHighScoreTest, TheTableIsInTheUsersDataFolderWhichIsMadeWhenMissing) {
  namespace fs = std::filesystem;
  // A folder per process under the temp directory keeps parallel runs apart. It is removed first
  // so a leftover from an earlier run cannot pass as "made".
  const fs::path root = fs::temp_directory_path() / ("vantrel-user-" + std::to_string(::getpid()));
  fs::remove_all(root);
  struct Case {
    std::optional<std::string> dataHome, home;
    fs::path expected;
  };
  // If XDG_DATA_HOME is set to an absolute path, the table goes under it. If it is unset, empty or
  // relative, the table goes under HOME/.local/share.
  const Case cases[] = {
      {(root / "data").string(), (root / "home").string(), root / "data" / "vantrel" / "hiscore.txt"},
      {std::nullopt, (root / "home").string(), root / "home" / ".local" / "share" / "vantrel" / "hiscore.txt"},
      {"", (root / "home2").string(), root / "home2" / ".local" / "share" / "vantrel" / "hiscore.txt"},
      {"relative/data", (root / "home3").string(), root / "home3" / ".local" / "share" / "vantrel" / "hiscore.txt"},
  };
  Options options;
  options.userHiscore = true;
  for (const Case& c : cases) {
    Environment environment;
    environment.set("XDG_DATA_HOME", c.dataHome);
    environment.set("HOME", c.home);
    // Each case runs twice: the first pass must create the folders, and the second must accept
    // folders that already exist.
    for (const char* when : {"made", "a folder already there is fine"}) {
      SCOPED_TRACE(when);
      resetHighScores();
      std::string error;
      EXPECT_TRUE(chooseHighScoreFile(options, error)) << error;
      EXPECT_EQ(takeHighScoreProblem(), "");
      // The file is looked for after a save, which writes the table to the chosen path.
      saveHighScores(highScoreCount, highScoreTable);
      EXPECT_TRUE(fs::is_regular_file(c.expected)) << c.expected;
    }
  }
  resetHighScores();
  fs::remove_all(root);
}

TEST(UserHighScoreTest, AFolderThatCannotBeMadeOrFoundIsNamed) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("vantrel-blocked-" + std::to_string(::getpid()));
  fs::create_directories(root);
  // A plain file where the data folder should be makes creating the folder fail.
  std::ofstream(root / "vantrel") << "a file where the folder should be";
  Environment environment;
  environment.set("XDG_DATA_HOME", root.string());
  // The game opens all the same, its scores kept in memory, and says why.
  resetHighScores();
  Options options;
  options.userHiscore = true;
  std::string error;
  // Choosing still succeeds. The problem comes through takeHighScoreProblem, which names the
  // folder and says the scores live only in memory.
  EXPECT_TRUE(chooseHighScoreFile(options, error)) << error;
  const std::string notice = takeHighScoreProblem();
  EXPECT_NE(notice.find("cannot make the folder " + (root / "vantrel").string() + ": "), std::string::npos) << notice;
  EXPECT_NE(notice.find("kept until the program ends"), std::string::npos) << notice;
  resetHighScores();

  // With neither variable set no folder can be derived, and this time choosing fails with an
  // error.
  environment.set("XDG_DATA_HOME", std::nullopt);
  environment.set("HOME", std::nullopt);
  error.clear();
  EXPECT_FALSE(chooseHighScoreFile(options, error));
  EXPECT_EQ(error, "cannot find this user's data folder: neither XDG_DATA_HOME nor HOME is set");
  fs::remove_all(root);
}

#endif

}  // namespace
