// --screenshot: the picture as a PNG file, checked chunk by chunk.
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

TEST(PngTest, AnRgbImageInCheckedChunksWithFlatAreasPackedSmall) {
  std::vector<uint32_t> pixels(632 * 424, 0xFF400F0F);
  const std::string png = encodePng({pixels.data(), 632, 424, 632});
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  const std::string header("\0\0\0\x0DIHDR\0\0\x02\x78\0\0\x01\xA8\x08\x02\0\0\0", 21);
  EXPECT_EQ(png.substr(8, 21), header);
  EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
  EXPECT_LT(png.size(), pixels.size() * 3 / 50) << "a flat image is compressed";
}

}  // namespace
