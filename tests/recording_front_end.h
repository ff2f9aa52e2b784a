// A front end that records what the mid-end asks of the window, and a
// surface that records the drawing operations reaching it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "midend/front_end.h"

// One recorded drawing call; fields a kind does not use stay value-initialised, and align is
// AlignLeft for every kind but Text.
struct DrawOp {
  enum Kind { Clip, Rectangle, Fill, Ellipse, Text } kind;
  Rect rect;
  Color pen;   // Rectangle and Ellipse
  Color fill;  // Rectangle, Fill and Ellipse; the text colour for Text
  std::string text;
  TextAlign align;
};

// Appends each drawing call to ops in call order so a test can compare the exact sequence; nothing
// is drawn.
class RecordingSurface final : public DrawingSurface {
 public:
  std::vector<DrawOp> ops;

  // The size is kept only so that image() can report it.
  void resize(int32_t width, int32_t height) override { width_ = width, height_ = height; }
  // A null pixel pointer with the stored width and height; the fourth field repeats the width.
  PixelImage image() override { return {nullptr, width_, height_, width_}; }  // its size, no pixels
  void setClip(const Rect& r) override { ops.push_back({DrawOp::Clip, r, {}, {}, {}, AlignLeft}); }
  void rectangle(const Rect& r, const Pen& pen, const Brush& brush) override {
    ops.push_back({DrawOp::Rectangle, r, pen.color, brush.color, {}, AlignLeft});
  }
  void fillRect(const Rect& r, const Brush& brush) override {
    ops.push_back({DrawOp::Fill, r, {}, brush.color, {}, AlignLeft});
  }
  void ellipse(const Rect& r, const Pen& pen, const Brush& brush) override {
    ops.push_back({DrawOp::Ellipse, r, pen.color, brush.color, {}, AlignLeft});
  }
  // The font is dropped; the text is copied into a std::string because the view need not outlive
  // the call.
  void drawText(const Rect& r, std::string_view text, TextAlign align, const Font&, Color color) override {
    ops.push_back({DrawOp::Text, r, {}, color, std::string(text), align});
  }

 private:
  int32_t width_ = 0, height_ = 0;
};

// Each request becomes a vector entry, an appended string or a counter bump, so tests can check
// what the mid-end asked for and in what order.
class RecordingFrontEnd final : public FrontEnd {
 public:
  std::vector<std::pair<Rect, Rect>> shown;  // image area, window area
  std::vector<CursorShape> cursors;
  std::vector<std::pair<Command, bool>> menuChecks;
  std::vector<Point> warps;
  std::vector<std::string> notices;
  std::string title, told;
  int closes = 0, ended = 0, saves = 0, abouts = 0, helps = 0, fullScreens = 0, captures = 0, releases = 0, focuses = 0;
  // minimised and mouse are the answers a test sets for the two queries; cursorShown records the
  // last showCursor call.
  bool minimised = false, mouse = true, cursorShown = true;
  bool staysUp = false;  // the About box lets the game go on, as the page's does
  std::function<void()> duringAbout;

  void showPixels(const Rect& imageArea, const Rect& windowArea) override { shown.emplace_back(imageArea, windowArea); }
  void setTitle(const char* text) override { title = text; }
  void postClose() override { ++closes; }
  void endProgram() override { ++ended; }
  // Texts are appended with no separator between them, and the bool is ignored.
  void tell(const std::string& text, bool) override { told += text; }
  void setCursor(CursorShape shape) override { cursors.push_back(shape); }
  void setMenuCheck(Command command, bool checked) override { menuChecks.emplace_back(command, checked); }
  // duringAbout runs while the box counts as open, so a test can act in the middle of it.
  bool showAbout() override {
    ++abouts;
    if (duringAbout) duringAbout();
    return staysUp;
  }
  void openHelp(const char*) override { ++helps; }
  void toggleFullScreen() override { ++fullScreens; }
  void warpCursor(Point p) override { warps.push_back(p); }
  // true counts a capture, false a release.
  void captureMouse(bool on) override { ++(on ? captures : releases); }
  bool isMinimised() override { return minimised; }
  bool mousePresent() override { return mouse; }
  void showCursor(bool shown) override { cursorShown = shown; }
  void takeFocus() override { ++focuses; }
  void showNotice(const char* text) override { notices.push_back(text); }
  void tableSaved() override { ++saves; }
};
