// The kept frames: only the places where a frame's operations differ from the
// last are drawn and shown, and what they leave is what a whole redraw would
// (Repaints in docs/behaviour.md). Run through a mid-end over a front end that
// records what it is asked.
#include <gtest/gtest.h>

#include <vector>

#include "base/keys.h"
#include "midend_fixture.h"
#include "render/field.h"
#include "render/panel.h"
#include "world/world.h"

namespace {

using KeptFramesTest = MidEndTest;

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
