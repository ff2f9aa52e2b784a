// The game's window procedure: creation, the timer's tick with its field and
// panel frames (The panel lags the field, 32-bit counters in
// docs/behaviour.md), run through the mid-end at scale 1 over a front end that
// records what it is asked.
#include "window/window_procedure.h"

#include <algorithm>

#include "core/session.h"
#include "midend/midend.h"
#include "scores/name_entry.h"
#include "window/input.h"
#include "window/tables.h"
#include "window_logic_fixture.h"

namespace {

using WindowProcedureTest = WindowLogicTest;

TEST_F(WindowProcedureTest, CreationOpensInNameEntryAtNormalSpeed) {
  EXPECT_EQ(gameState(), StateEnteringName);
  EXPECT_EQ(world.speedFactor, 1.0);
  EXPECT_EQ(shell.checkedSpeedItem, CommandNormal);
  EXPECT_EQ(tickCount(), 0);
  EXPECT_EQ(world.fieldRect, (Rect{10, 10, 410, 410}));
  // background, then one field and one panel frame
  ASSERT_EQ(window.shown.size(), 3u);
  EXPECT_EQ(window.shown[0].first, (Rect{0, 0, clientWidth, clientHeight}));
  EXPECT_EQ(window.shown[1].first, world.fieldRect);
  EXPECT_EQ(window.shown[2].first, world.panelRect);
}

// A ball in flight and points that change on every tick: each frame drawn
// shows something new.
TEST_F(WindowProcedureTest, TheFieldIsDrawnOnEvenTicksAndThePanelOnMultiplesOf16) {
  send(MessageCommand, CommandNew);
  send(MessageMove, 200, 250);
  send(MessageDown);
  send(MessageUp, 200, 250);
  ASSERT_EQ(gameState(), StatePlaying);
  for (int32_t tick = 1; tick <= 32; ++tick) {
    SCOPED_TRACE(tick);
    window.shown.clear();
    world.points += 100;
    send(MessageTick);
    EXPECT_EQ(shownIn(world.fieldRect), tick % 2 == 0);
    EXPECT_EQ(shownIn(world.panelRect), tick % 16 == 0);
  }
}

TEST_F(WindowProcedureTest, TickCountWrapsPastTheLargest32BitValue) {
  world.tickCount = INT32_MAX;
  send(MessageTick);
  EXPECT_EQ(tickCount(), INT32_MIN);
}

}  // namespace
