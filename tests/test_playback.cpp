// --play: a script played a tick per expiry, its bad lines named (Scripts are
// checked, not trusted, in docs/behaviour.md).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "base/printable.h"
#include "core/session.h"
#include "game_fixture.h"
#include "midend/midend.h"
#include "midend/null_front_end.h"
#include "midend/playback.h"
#include "recording_front_end.h"
#include "run/recording.h"
#include "run/screenshot.h"
#include "run/script.h"
#include "world/world.h"

namespace {

// A window playing a script a tick per timer expiry, as every window does.
class PlaybackTest : public GameTest {
 protected:
  ScriptPlayback& script(const std::string& text) {
    text_.str(text);
    auto playback = std::make_unique<ScriptPlayback>();
    playback->open(text_);
    ScriptPlayback& played = *playback;
    midEnd_.play(std::move(playback), {});
    return played;
  }
  MidEnd& start() {
    midEnd_.create(window_, surface_, midEnd_.openingClientSize());
    return midEnd_;
  }
  RecordingFrontEnd window_;

 private:
  NullSurface surface_;
  std::istringstream text_;
  MidEnd midEnd_;
};

TEST_F(PlaybackTest, EachExpiryPlaysUpToOneTickUntilTheScriptEnds) {
  script("type AB\nkey 13\ntick 2\n");
  MidEnd& midEnd = start();
  midEnd.tick();
  EXPECT_EQ(world.gameState, StateReady);
  EXPECT_EQ(world.tickCount, 1);
  midEnd.tick();
  EXPECT_TRUE(midEnd.playing());
  midEnd.tick();
  EXPECT_FALSE(midEnd.playing()) << "play goes on live";
  EXPECT_EQ(world.tickCount, 2);
  EXPECT_EQ(window_.ended, 0);
}

TEST_F(PlaybackTest, ABadLineEndsTheProgramNamingTheLine) {
  script("tick\nwobble\n");
  MidEnd& midEnd = start();
  while (midEnd.playing()) midEnd.tick();
  EXPECT_EQ(window_.told.rfind("vantrel: script line 2: ", 0), 0u) << window_.told;
  EXPECT_EQ(midEnd.exitCode(), 2);
  EXPECT_EQ(window_.ended, 1);
}

int stateLines = 0;

TEST_F(PlaybackTest, StateLinesRunTheStateAction) {
  script("state\ntick\nstate\n").setStateAction([] { ++stateLines; });
  stateLines = 0;
  MidEnd& midEnd = start();
  while (midEnd.playing()) midEnd.tick();
  EXPECT_EQ(stateLines, 2);
}

// A modal box's loop keeps the timer going while a played message is handled.
TEST_F(PlaybackTest, AnExpiryInsideAPlayedMessagePlaysNothing) {
  script("command 36\ntick 3\n");
  MidEnd& midEnd = start();
  int32_t ticksInside = -1;
  window_.duringAbout = [&] {
    midEnd.tick();
    ticksInside = world.tickCount;
  };
  midEnd.tick();
  EXPECT_EQ(ticksInside, 0);
  EXPECT_EQ(world.tickCount, 1);
}

// Named with the bytes that are not printable shown as \xNN.
TEST_F(GameTest, AMissingScriptIsNamedSafely) {
  ScriptPlayback playback;
  const std::string folderName = folder().string() + char(std::filesystem::path::preferred_separator);
  EXPECT_FALSE(playback.open(folderName + "caf\xE9\x1B[2J.txt"));  // the bytes as given, never converted
  EXPECT_NE(playback.error().find(folderName + "caf\\xE9\\x1B[2J.txt"), std::string::npos) << playback.error();
}

}  // namespace
