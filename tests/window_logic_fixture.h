// The game's window logic run through the mid-end at scale 1 (window points
// are game points) over a front end and a surface that record what they are
// asked.
#pragma once
#include <algorithm>

#include "game_fixture.h"
#include "midend/midend.h"
#include "recording_front_end.h"

inline bool inside(const Rect& r, const Rect& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

class WindowLogicTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    midEnd.create(window, drawing, midEnd.openingClientSize());
  }
  void send(MessageKind kind, int32_t x = 0, int32_t y = 0) { giveMessage(midEnd, {kind, x, y}); }
  void type(const char* keys) {
    for (const char* p = keys; *p; ++p) send(MessageKey, *p);
  }
  // Whether any place shown since the list was last cleared lies in the area.
  bool shownIn(const Rect& area) const {
    return std::any_of(window.shown.begin(), window.shown.end(), [&](const auto& s) { return inside(s.first, area); });
  }
  RecordingFrontEnd window;
  RecordingSurface drawing;
  MidEnd midEnd;
};
