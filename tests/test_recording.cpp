// --record: every message given to the game written whole as a script, and a
// write that fails told with its file and reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/printable.h"
#include "game_fixture.h"
#include "midend/midend.h"
#include "midend/null_front_end.h"
#include "recording_front_end.h"
#include "run/recording.h"
#include "run/screenshot.h"

namespace {

using RecordingTest = GameTest;

// Runs of ticks are merged into one "tick N" line and keys are written in hex. A single tick is
// written as a bare "tick". The file is read only after finishRecording, so the check sees
// everything written.
TEST_F(RecordingTest, ARecordingIsWrittenWhole) {
  const std::string path = (folder() / "r.txt").string();
  std::string error;
  ASSERT_TRUE(startRecording(path, error)) << error;
  NullFrontEnd window;
  NullSurface surface;
  MidEnd midEnd;
  midEnd.create(window, surface, midEnd.openingClientSize());
  for (const WindowMessage& m :
       {WindowMessage{MessageTick, 0, 0}, {MessageTick, 0, 0}, {MessageKey, 0x41, 0}, {MessageTick, 0, 0}}) {
    giveMessage(midEnd, m);
  }
  ASSERT_TRUE(finishRecording(error)) << error;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "tick 2\nkey 0x41\ntick\n");
}

// A full disk, a folder that is not there: the file named as given, the reason.
TEST_F(RecordingTest, WritesThatFailAreReportedWithTheFileAndTheReason) {
  // A 2x2 image of zero pixels. The path's folder does not exist, so both writers fail on open and
  // report the OS reason with the path through printablePath.
  const uint32_t pixels[4] = {};
  const PixelImage image{pixels, 2, 2, 2};
  const std::string missing = (folder() / "\xFF\xFE" / "x").string();
  std::string error;
  EXPECT_FALSE(startRecording(missing, error));
  EXPECT_EQ(error, "cannot write the recording " + printablePath(missing) + ": No such file or directory");
  EXPECT_FALSE(saveScreenshot(image, missing, error));
  EXPECT_EQ(error, "cannot write the screenshot " + printablePath(missing) + ": No such file or directory");

  // /dev/full opens fine but every write fails for lack of space. Starting a recording succeeds,
  // and the failure shows only at finishRecording, after a key and a tick have been recorded.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  EXPECT_FALSE(saveScreenshot(image, "/dev/full", error));
  EXPECT_EQ(error, "cannot write the screenshot /dev/full: No space left on device");
  ASSERT_TRUE(startRecording("/dev/full", error)) << error;
  NullFrontEnd window;
  NullSurface surface;
  MidEnd midEnd;
  midEnd.create(window, surface, midEnd.openingClientSize());
  midEnd.keyPressed(0x41);
  midEnd.tick();
  EXPECT_FALSE(finishRecording(error));
  EXPECT_EQ(error, "cannot write the recording /dev/full: No space left on device");
}

}  // namespace
