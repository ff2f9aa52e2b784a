// The vantrel program from outside: command line, exit codes, played and
// recorded scripts, screenshots.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "midend/state_line.h"
#include "run/recording.h"
#include "version.h"
#include "window_fixture.h"

namespace {

// An exit code of -1 stands for a run that timed out or did not end normally.
struct Result {
  int exitCode;
  QString out, err;
};

// Waits up to a minute for the program. On a timeout it kills it and waits again, so no process
// outlives the test. Both outputs are read once the process has ended and are decoded as UTF-8.
Result run(const QString& program, const QStringList& arguments, const QString& folder,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return {-1, {}, "timed out"};
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// A failed open is recorded as a test failure, and nothing is written.
void writeFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// A short game: a name, a launch, blocks hit, a change of speed.
const QByteArray game =
    "type ABC\nkey 0x0D\nmove 200 250\nclick 200 250\ntick 150\nstate\n"
    "command 44\nmove 120 260\ntick 100\nstate\n";

// Each test gets a fresh temporary folder, removed with the test, as the working directory of the
// programs it runs.
class ProgramTest : public ::testing::Test {
 protected:
  QString path(const char* name) const { return folder_.filePath(name); }
  // Starts vantrel recording into the file, and waits until it has begun
  // (the file has its first line) and ticked a few times.
  void startRecording(QProcess& process, const QStringList& arguments, const char* recording) {
    process.setWorkingDirectory(folder_.path());
    process.start(VANTREL_EXE, arguments + QStringList{"--record", path(recording)});
    ASSERT_TRUE(process.waitForStarted());
    // A non-empty recording means the program has started and written its first line; the wait
    // gives up after 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path(recording)).size() > 0; }, 30000));
    QTest::qWait(300);
  }
  // Runs the window program in the test's folder with the system environment.
  Result vantrel(const QStringList& arguments) { return run(VANTREL_EXE, arguments, folder_.path()); }
  Result sim(const QString& script) {
    QTemporaryDir other;  // a high-score table of its own, as fresh as the window's
    // The script path is passed as given, so callers pass absolute paths made with path().
    return run(VANTREL_SIM, {"--hiscore", other.filePath("hiscore.txt"), script}, other.path());
  }

  QTemporaryDir folder_;
};

// Four bad command lines, each expected to exit with 2 and to say what went wrong on standard
// error with the program's name in front.
TEST_F(ProgramTest, HelpVersionAndBadOptionsAnswerWithClearExitCodes) {
  const Result help = vantrel({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.contains("--screenshot"));
  const Result version = vantrel({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The version is the whole of standard output, one line.
  EXPECT_EQ(version.out, "vantrel " VANTREL_VERSION "\n");
  for (const QStringList& bad : {QStringList{"--bogus"}, QStringList{"--scale", "zero"},
                                 QStringList{"--screenshot", "x.png"}, QStringList{"--play", "missing.txt"}}) {
    const Result r = vantrel(bad);
    EXPECT_EQ(r.exitCode, 2) << bad.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains("vantrel: ")) << r.err.toStdString();
  }
}

// Qt's own options are Qt's; the game's are checked once Qt has taken them.
TEST_F(ProgramTest, QtOptionsStandBesideTheGamesOwn) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // With the variable gone, the -platform argument alone chooses Qt's offscreen platform.
  environment.remove("QT_QPA_PLATFORM");
  writeFile(path("s.txt"), "tick 3\n");
  Result r = run(VANTREL_EXE, {"-platform", "offscreen", "--play", "s.txt", "--screenshot", "x.png"}, folder_.path(),
                 environment);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(QFile::exists(path("x.png")));
  // The bogus option is still reported once Qt has taken -platform. The message is matched at the
  // end of standard error because Qt may write before it.
  r = run(VANTREL_EXE, {"-platform", "offscreen", "--bogus"}, folder_.path(), environment);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.endsWith("vantrel: unknown option '--bogus'\nTry 'vantrel --help' for more information.\n"))
      << r.err.toStdString();
}

// The same script is played by the window program and by vantrel-sim; each state line of the
// script gives one line of output, two here, and the two outputs must match exactly.
TEST_F(ProgramTest, APlayedScriptReachesTheSameStatesAsVantrelSimAndLeavesAScreenshot) {
  writeFile(path("game.txt"), game);
  const Result window = vantrel({"--hiscore", path("hiscore.txt"), "--play", path("game.txt"), "--screenshot",
                                 path("shot.png"), "--record", path("again.txt")});
  ASSERT_EQ(window.exitCode, 0) << window.err.toStdString();
  const Result headless = sim(path("game.txt"));
  ASSERT_EQ(headless.exitCode, 0) << headless.err.toStdString();
  EXPECT_EQ(window.out.count('\n'), 2);
  EXPECT_EQ(window.out, headless.out);

  // What was played was recorded, and replays to where the play ended.
  QFile again(path("again.txt"));
  // A state line appended to the recording makes sim print where the replay ends. For a window
  // output of "A\nB\n", section('\n', 1) gives "B\n", the window's last state line, which is the
  // one line expected.
  ASSERT_TRUE(again.open(QIODevice::Append));
  again.write("state\n");
  again.close();
  EXPECT_EQ(sim(path("again.txt")).out, window.out.section('\n', 1));

  const QImage shot(path("shot.png"));
  // The screenshot is the client image, 632 by 424 at the default scale.
  ASSERT_EQ(shot.size(), QSize(632, 424));
  // Pixel (10, 10) is the corner of the white field frame.
  EXPECT_EQ(shot.pixel(10, 10), qRgb(255, 255, 255));
  EXPECT_EQ(shot.pixel(300, 290), qRgb(64, 15, 15));
  EXPECT_EQ(shot.pixel(336, 55), qRgb(0, 200, 0));
}

TEST_F(ProgramTest, StateLinesStayOnLinesOfTheirOwnAfterInvalidCharacterReports) {
  // A high-score table whose name holds a control character.
  writeFile(path("hiscore.txt"), "AB\x01C   0 1 \n");
  writeFile(path("scores.txt"), "command 53\nstate\n");
  const Result r =
      vantrel({"--hiscore", path("hiscore.txt"), "--play", path("scores.txt"), "--screenshot", path("shot.png")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("Invalid character")) << r.out.toStdString();
  // The state line must start right after a newline, so it does not run on from the report before
  // it.
  EXPECT_TRUE(r.out.contains("\n{\"tickCount\":0")) << r.out.toStdString();
}

// The test starts a recording without a script, stops it with SIGTERM, and expects a normal exit
// with code 0 and a recording whose last line is a tick.
TEST_F(ProgramTest, AKilledGameStillLeavesItsWholeRecording) {
  QProcess process;
  ASSERT_NO_FATAL_FAILURE(startRecording(process, {"--hiscore", path("hiscore.txt")}, "live.txt"));
  // terminate() sends SIGTERM.
  process.terminate();
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  QFile live(path("live.txt"));
  ASSERT_TRUE(live.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = live.readAll().trimmed().split('\n');
  EXPECT_TRUE(lines.last().startsWith("tick")) << "the ticks before the end are written out";
}

// The desktop entry's way of starting: the table in the user's data folder,
// whatever the working directory, the folder made on the way; a folder that
// cannot be made stops no game.
TEST_F(ProgramTest, UserHiscoreKeepsTheTableInTheUsersDataFolder) {
  writeFile(path("scores.txt"), "command 53\ntick 16\n");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The data folder is pointed into the test's folder, so the run touches no real user data.
  environment.insert("XDG_DATA_HOME", path("data"));
  const QStringList arguments = {"--user-hiscore", "--play", path("scores.txt"), "--screenshot", path("shot.png")};
  Result r = run(VANTREL_EXE, arguments, folder_.path(), environment);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(QFile::exists(path("data/vantrel/hiscore.txt")));
  // The working directory is left without a table of its own.
  EXPECT_FALSE(QFile::exists(path("hiscore.txt")));

  // A file stands where the data folder should be, so the vantrel folder inside it cannot be made.
  writeFile(path("blocked"), "a file where the data folder should be");
  environment.insert("XDG_DATA_HOME", path("blocked"));
  r = run(VANTREL_EXE, arguments, folder_.path(), environment);
  EXPECT_EQ(r.exitCode, 0) << "the game opens and plays, its scores kept in memory";
  // Counts the program's messages: each one after a newline, plus one if standard error starts
  // with one. The count must be exactly one.
  EXPECT_EQ(r.err.count("\nvantrel: ") + r.err.startsWith("vantrel: "), 1) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("vantrel: cannot save the high scores to " + path("blocked/vantrel/hiscore.txt") +
                             ": cannot make the folder " + path("blocked/vantrel") + ": "))
      << r.err.toStdString();

  // simplified() folds the help's line breaks into spaces, so a phrase wrapped across two lines
  // still matches.
  const QString help = vantrel({"--help"}).out;
  for (const char* place : {"--user-hiscore", "$XDG_DATA_HOME/vantrel/hiscore.txt",
                            "~/.local/share/vantrel/hiscore.txt", "hiscore.txt in the working directory"})
    EXPECT_TRUE(help.simplified().contains(place)) << place;
}

// The third line is not a command; play stops there, after the state line of the second.
TEST_F(ProgramTest, ABadScriptLineEndsThePlayWithItsLineAndExitCodeTwo) {
  writeFile(path("bad.txt"), "tick 3\nstate\nwobble 7\n");
  const Result r = vantrel({"--hiscore", path("hiscore.txt"), "--play", path("bad.txt")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out.count('\n'), 1) << "the state line before the bad one";
  EXPECT_TRUE(r.err.contains("line 3")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("wobble")) << r.err.toStdString();
}

// On a real X server the window paints when X asks it to, and only then does
// a paint draw a frame: a block fading at the end shows the same fade as
// vantrel-sim's, and the picture is the offscreen one.
TEST_F(ProgramTest, TheRealXServerShowsTheSameGame) {
  const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
  // The test is skipped, not failed, where xvfb-run is missing.
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  writeFile(path("fading.txt"), "type ABC\nkey 0x0D\nmove 200 250\nclick 200 250\ntick 300\nstate\n");
  const Result offscreen =
      vantrel({"--hiscore", path("h1.txt"), "--play", path("fading.txt"), "--screenshot", path("off.png")});
  ASSERT_EQ(offscreen.exitCode, 0);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Without the variable, the program under xvfb-run uses the X server it is given.
  environment.remove("QT_QPA_PLATFORM");
  // -a picks a free display number, and -s passes the server a 1024 by 768 screen at 24 bits. Each
  // run keeps its own high-score file, so all three start from the same empty table.
  const Result x = run(xvfb,
                       {"-a", "-s", "-screen 0 1024x768x24", VANTREL_EXE, "--hiscore", path("h2.txt"), "--play",
                        path("fading.txt"), "--screenshot", path("x.png")},
                       folder_.path(), environment);
  ASSERT_EQ(x.exitCode, 0) << x.err.toStdString();
  const Result headless = sim(path("fading.txt"));
  ASSERT_TRUE(headless.out.contains("[0,28,100,")) << "a block is halfway through its fade";
  EXPECT_EQ(x.out.toStdString(), headless.out.toStdString());
  EXPECT_EQ(offscreen.out.toStdString(), headless.out.toStdString());
  // The X server's screenshot must equal the offscreen one pixel for pixel.
  EXPECT_EQ(QImage(path("x.png")), QImage(path("off.png")));
}

// The icon follows the first picture: on a real X server the window gets
// the colour icon at every size, 16 to 256.
TEST_F(ProgramTest, TheWindowGetsItsIconAtEverySizeOnceShown) {
  const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  // $0 is VANTREL_EXE, the argument after the script. The game runs in the background; the loop
  // asks xprop up to 100 times, 0.1 s apart, for the window's _NET_WM_ICON and prints each "Icon
  // (w x h)" header it finds, then ends the game.
  const char* watch =
      "\"$0\" --hiscore h.txt & game=$!\n"
      "for i in $(seq 100); do\n"
      "  xprop -len 1000000 -name Vantrel _NET_WM_ICON 2>/dev/null | grep -o 'Icon ([0-9]* x [0-9]*)' && break\n"
      "  sleep 0.1\n"
      "done\n"
      "kill $game\n";
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("QT_QPA_PLATFORM");
  const Result x = run(xvfb, {"-a", "sh", "-c", watch, VANTREL_EXE}, folder_.path(), environment);
  // The six sizes are expected in this order, each once.
  EXPECT_EQ(x.out.toStdString(),
            "Icon (16 x 16)\nIcon (32 x 32)\nIcon (48 x 48)\nIcon (64 x 64)\nIcon (128 x 128)\nIcon (256 x 256)\n")
      << x.err.toStdString();
}

// A full disk, a played Exit, a played About box: a picture and exit code 0,
// or a clear message and a code that says it failed.
TEST_F(ProgramTest, ScreenshotsAndRecordingsReportWhatBecameOfThem) {
  // Each case gives a script, extra options, the expected exit code, the exact end of standard
  // error, and whether a 632 by 424 picture must exist afterwards.
  struct Case {
    const char* script;
    QStringList options;
    int exitCode;
    const char* error;  // the whole of standard error
    bool picture;
  };
  // On /dev/full every write fails with no space left on the device.
  const bool full = QFileInfo::exists("/dev/full");
  // The first two cases end with code 0, a picture and no message. The last two name a path in a
  // folder that does not exist and end with code 2 and one message.
  const Case cases[] = {
      {"tick 3\ncommand 52\ntick 500\n", {"--screenshot", "shot.png"}, 0, "", true},
      {"type ABC\nkey 13\ncommand 36\ntick 10\n", {"--screenshot", "shot.png"}, 0, "", true},
      {"tick 3\n",
       {"--screenshot", "no/such/folder.png"},
       2,
       "vantrel: cannot write the screenshot no/such/folder.png: No such file or directory\n",
       false},
      {"tick 3\n",
       {"--record", "no/such/folder.txt"},
       2,
       "vantrel: cannot write the recording no/such/folder.txt: No such file or directory\n",
       false},
  };
  for (const Case& c : cases) {
    // A picture left by the case before cannot pass for this case's picture.
    QFile::remove(path("shot.png"));
    writeFile(path("s.txt"), c.script);
    const Result r = vantrel(QStringList{"--hiscore", path("hiscore.txt"), "--play", "s.txt"} + c.options);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.script;
    // Qt may add its own warnings; the program's message is the last line.
    EXPECT_TRUE(r.err.endsWith(c.error)) << r.err.toStdString();
    // An empty expected error means the program must print no message of its own at all.
    if (!*c.error) {
      EXPECT_FALSE(r.err.contains("vantrel:")) << r.err.toStdString();
    }
    // A QImage loaded from a missing file is null, with size 0 by 0.
    EXPECT_EQ(QImage(path("shot.png")).size(), c.picture ? QSize(632, 424) : QSize(0, 0)) << c.script;
  }
  // Only the full-disk cases are skipped; the four above have already been checked.
  if (!full) GTEST_SKIP() << "no /dev/full here";
  writeFile(path("s.txt"), "move 200 250\ntick 3\n");
  const std::pair<QStringList, QString> onFullDisk[] = {
      {{"--screenshot", "/dev/full"}, "vantrel: cannot write the screenshot /dev/full: No space left on device\n"},
      {{"--screenshot", "shot.png", "--record", "/dev/full"},
       "vantrel: cannot write the recording /dev/full: No space left on device\n"},
  };
  // Each full-disk write must end the run with code 2 and a message naming /dev/full.
  for (const auto& [options, error] : onFullDisk) {
    const Result r = vantrel(QStringList{"--play", "s.txt"} + options);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.endsWith(error)) << r.err.toStdString();
  }
}

TEST_F(ProgramTest, WithoutADisplayOneLineSaysSoAndTheExitCodeIsOne) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // With no display variable and no platform chosen, Qt has nowhere to open the window.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
  const Result r = run(VANTREL_EXE, {}, folder_.path(), environment);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vantrel: no display to open the window on; vantrel-sim plays scripts without one\n");
}

// SIGTERM from inside a modal box's loop closes the window; with the event
// loop blocked (standard output full), a second one ends the program at once.
TEST_F(ProgramTest, TerminationEndsTheWindowWhenBusyOrBlocked) {
  writeFile(path("about.txt"), "command 36\ntick 3\n");
  QProcess about;
  ASSERT_NO_FATAL_FAILURE(startRecording(about, {"--hiscore", path("hiscore.txt"), "--play", "about.txt"}, "r.txt"));
  // SIGTERM reaches the program while its played script, with the About box, is running.
  about.terminate();
  ASSERT_TRUE(about.waitForFinished(10000));
  EXPECT_EQ(about.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(about.exitCode(), 0);

  // A FIFO stands in for standard output. It is opened for reading without blocking so the
  // program's own open does not wait, and it is never read, so the program's writes block once the
  // pipe's buffer fills.
  ASSERT_EQ(mkfifo(qPrintable(path("out")), 0600), 0);
  const int reader = ::open(qPrintable(path("out")), O_RDONLY | O_NONBLOCK);  // held open, never read
  ASSERT_GE(reader, 0);
  // Two thousand state lines are more output than the pipe holds, so the event loop ends up
  // blocked in a write.
  writeFile(path("states.txt"), QByteArray("move 200 250\n") + QByteArray("state\n").repeated(2000));
  QProcess blocked;
  blocked.setStandardOutputFile(path("out"));
  ASSERT_NO_FATAL_FAILURE(startRecording(blocked, {"--hiscore", path("hiscore.txt"), "--play", "states.txt"}, "b.txt"));
  blocked.terminate();
  // The first SIGTERM goes unanswered for at least half a second, since the blocked loop cannot
  // handle it.
  EXPECT_FALSE(blocked.waitForFinished(500)) << "the loop cannot answer";
  blocked.terminate();
  // The second SIGTERM ends the program.
  EXPECT_TRUE(blocked.waitForFinished(10000));
  ::close(reader);
  QFile recorded(path("b.txt"));
  ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
  // The recording holds the move alone, and none of the state lines.
  EXPECT_EQ(recorded.readAll(), "move 200 250\n");
}

// Live input in the window, recorded, replays headless to the same state.
class RecordTest : public WindowTest {};

// Live input goes into the window while it records, the state line is taken before recording
// stops, and a headless replay of the recording must print that same line.
TEST_F(RecordTest, WhatTheWindowIsGivenIsRecordedAndReplaysInVantrelSim) {
  const QString script = folder() + "/recorded.txt";
  std::FILE* record = std::fopen(qPrintable(script), "w");
  ASSERT_NE(record, nullptr);
  setRecordStream(record);
  startGame("XY");
  QTest::mouseMove(&view(), QPoint(150, 240));
  ticks(30);
  QTest::mouseClick(&view(), Qt::LeftButton, {}, QPoint(150, 240));
  ticks(120);
  window().action(CommandSonic)->trigger();
  key(Qt::Key_Left);
  key(Qt::Key_PageDown);
  ticks(200);
  QApplication::processEvents();  // pointer moves that the key's cursor warp may cause
  ticks(1);
  const std::string expected = stateLine();
  // Recording stops before the state line is added, so nothing the window does afterwards reaches
  // the file.
  setRecordStream(nullptr);
  std::fputs("state\n", record);
  std::fclose(record);

  // A fresh folder gives the replay a new table, as fresh as the window's.
  QTemporaryDir other;
  const Result replay = run(VANTREL_SIM, {"--hiscore", other.filePath("hiscore.txt"), script}, other.path());
  ASSERT_EQ(replay.exitCode, 0) << replay.err.toStdString();
  EXPECT_EQ(replay.out.toStdString(), expected + "\n");
  // The game is still in play after all the input.
  EXPECT_EQ(world.gameState, StatePlaying);
}

}  // namespace
