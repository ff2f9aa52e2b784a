// The kept frames: only the places where a frame's operations differ from the
// last are drawn and shown, and what they leave is what a whole redraw would
// (Repaints in docs/behaviour.md). Run through a mid-end over a front end that
// records what it is asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "base/keys.h"
#include "core/session.h"
#include "file_io.h"
#include "files/file_system.h"
#include "game_fixture.h"
#include "midend/midend.h"
#include "midend/null_front_end.h"
#include "midend/program.h"
#include "recording_front_end.h"
#include "render/field.h"
#include "render/panel.h"
#include "run/recording.h"
#include "run/screenshot.h"
#include "scores/high_scores.h"
#include "window/input.h"
#include "world/world.h"

namespace {

// An image drawn into by fills and rectangles alone: enough to see which
// pixels a frame changed.
class FillSurface final : public DrawingSurface {
 public:
  void resize(int32_t width, int32_t height) override {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    clip_ = {0, 0, width_, height_};
  }
  PixelImage image() override { return {pixels_.data(), width_, height_, width_}; }
  void setClip(const Rect& clip) override { clip_ = clip; }
  void rectangle(const Rect& r, const Pen& pen, const Brush& brush) override {
    fillRect(r, Brush{pen.color});
    fillRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, brush);
  }
  void fillRect(const Rect& r, const Brush& brush) override {
    const uint32_t colour = uint32_t(brush.color.r) << 16 | brush.color.g << 8 | brush.color.b;
    for (int32_t y = std::max({r.top, clip_.top, 0}); y < std::min({r.bottom, clip_.bottom, height_}); ++y)
      for (int32_t x = std::max({r.left, clip_.left, 0}); x < std::min({r.right, clip_.right, width_}); ++x)
        pixels_[static_cast<size_t>(y) * width_ + x] = colour;
  }
  void ellipse(const Rect& r, const Pen& pen, const Brush&) override { fillRect(r, Brush{pen.color}); }
  void drawText(const Rect&, std::string_view, TextAlign, const Font&, Color) override {}

 private:
  std::vector<uint32_t> pixels_;
  int32_t width_ = 0, height_ = 0;
  Rect clip_{};
};

class KeptFramesTest : public GameTest {
 protected:
  // A mid-end at the scale, playing the script when one is given.
  MidEnd& start(int32_t scale = 1, const std::string& script = {}, const std::string& screenshot = {}) {
    midEnd_ = std::make_unique<MidEnd>("vantrel", scale);
    if (!script.empty()) {
      text_.clear();
      text_.str(script);
      auto playback = std::make_unique<ScriptPlayback>();
      playback->open(text_);
      midEnd_->play(std::move(playback), screenshot);
    }
    midEnd_->create(frontEnd, surface, midEnd_->openingClientSize());
    frontEnd.shown.clear();
    return *midEnd_;
  }
  RecordingFrontEnd frontEnd;
  FillSurface surface;

 private:
  std::istringstream text_;
  std::unique_ptr<MidEnd> midEnd_;
};

TEST_F(KeptFramesTest, OnlyThePlacesAFrameChangedAreDrawnAndShown) {
  MidEnd& midEnd = start();
  midEnd.keyPressed(KeyReturn);  // a new game: the ball rests on the bat
  world.batX = 150;
  midEnd.tick();
  midEnd.tick();  // its first field frame
  frontEnd.shown.clear();
  midEnd.tick();
  midEnd.tick();  // a field frame, nothing moved
  EXPECT_TRUE(frontEnd.shown.empty());

  world.blockTable[0].brush = BrushRed;
  world.batX += 30;  // the ball stays: the bat's old and new spots make one place
  midEnd.tick();
  midEnd.tick();
  ASSERT_EQ(frontEnd.shown.size(), 2u);
  EXPECT_EQ(frontEnd.shown[0].first, world.blockTable[0].rect);
  EXPECT_EQ(frontEnd.shown[1].first,
            (Rect{world.batX - 30, world.batY, world.batX + world.batWidth, world.batY + world.batHeight}));
  const PixelImage image = surface.image();
  EXPECT_EQ(image.at(world.blockTable[0].rect.left + 1, world.blockTable[0].rect.top + 1), 0xC80000u);
  EXPECT_EQ(image.at(world.batX - 30, world.batY + 1), 0x400F0Fu) << "the bat zone again where the bat was";
  EXPECT_EQ(image.at(world.batX + world.batWidth - 1, world.batY + 1), 0xFFFFFFu);

  world.blockTable[0] = {0, 0, 0, world.blockTable[0].rect, BrushBlack};  // one operation fewer
  midEnd.tick();
  midEnd.tick();
  ASSERT_EQ(frontEnd.shown.size(), 3u);
  EXPECT_EQ(frontEnd.shown[2].first, world.fieldRect) << "a frame of another length is drawn whole";
}

// After every frame the whole client, the black around the field included,
// is what drawing it all anew makes: a ball drawn past the field's edge is
// cut at the edge, and leaves nothing behind where it was.
TEST_F(KeptFramesTest, FramesLeaveTheWholeClientAsAWholeRedrawWould) {
  MidEnd& midEnd = start();
  midEnd.keyPressed(KeyReturn);  // a new game: a ball to move by hand
  ASSERT_GT(world.ballSize, 0);
  const Rect field = world.fieldRect;
  const int32_t half = world.ballSize / 2, inside = 60;
  const Point places[] = {{field.right - half, field.top + inside},  {field.left - half, field.top + inside},
                          {field.left + inside, field.top - half},   {field.left + inside, field.bottom - half},
                          {field.right - half, field.bottom - half}, {field.left + inside, field.top + inside}};
  for (const Point place : places) {
    SCOPED_TRACE(testing::Message() << "ball at " << place.x << ", " << place.y);
    world.ballX = place.x;
    world.ballY = place.y;
    midEnd.tick();
    midEnd.tick();  // a field frame
    FillSurface whole;
    whole.resize(clientWidth, clientHeight);
    paintBackground(whole, {0, 0, clientWidth, clientHeight});
    drawField(whole);
    drawPanel(whole);
    const PixelImage shown = surface.image(), drawn = whole.image();
    ASSERT_EQ(shown.width, clientWidth);
    ASSERT_EQ(shown.height, clientHeight);
    int differing = 0;
    for (int32_t y = 0; y < clientHeight; ++y)
      for (int32_t x = 0; x < clientWidth; ++x)
        if (shown.at(x, y) != drawn.at(x, y) && ++differing == 1) ADD_FAILURE() << "first at " << x << ", " << y;
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
