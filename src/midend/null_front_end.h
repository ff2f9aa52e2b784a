// The mid-end's front end with no window, and the surface it draws on: the
// game runs headless, its frames still composed so that fading blocks count
// down as they would on screen. vantrel-sim, the autoplayer, the fuzz targets,
// the soak test and the benchmarks run the game through a mid-end with it.
#pragma once
#include "midend/front_end.h"
#include "render/surface.h"

// A surface of no pixels: the mid-end draws the game straight on it.
class NullSurface final : public DrawingSurface {
 public:
  void resize(int32_t, int32_t) override {}
  PixelImage image() override { return {nullptr, 0, 0, 0}; }
  bool headless() const override { return true; }
  void setClip(const Rect&) override {}
  void rectangle(const Rect&, const Pen&, const Brush&) override {}
  void fillRect(const Rect&, const Brush&) override {}
  void ellipse(const Rect&, const Pen&, const Brush&) override {}
  void drawText(const Rect&, std::string_view, TextAlign, const Font&, Color) override {}
};

class NullFrontEnd : public FrontEnd {
 public:
  void showPixels(const Rect&, const Rect&) override {}
  void setTitle(const char*) override {}
  void postClose() override {}
  void endProgram() override {}
  void tell(const std::string&, bool) override {}
};
