// The mid-end over a front end that records what it is asked and an image
// that only fills draw into: enough to see which pixels a frame changed.
#pragma once
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "midend/midend.h"
#include "midend/playback.h"
#include "recording_front_end.h"
#include "render/surface.h"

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

class MidEndTest : public GameTest {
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
