// The game's window input: commands, speed check marks, keys, the pointer,
// clicks and activation (F1 and the backspace character do nothing, The
// keyboard pointer is not limited, Name entry keeps keys to itself, Launching
// only from the bat zone in docs/behaviour.md), run through the mid-end at
// scale 1 over a front end that records what it is asked.
#include "window/input.h"

#include <algorithm>

#include "core/session.h"
#include "midend/midend.h"
#include "scores/name_entry.h"
#include "window/tables.h"
#include "window_logic_fixture.h"

namespace {

using InputTest = WindowLogicTest;

TEST_F(InputTest, SpeedCommandsSetTheFactorAndMoveTheOneCheckMark) {
  const struct {
    Command command;
    double factor;
  } speeds[] = {{CommandSlow, 0.5}, {CommandFast, 1.5}, {CommandSonic, 2.0}, {CommandSonic, 2.0}, {CommandNormal, 1.0}};
  for (const auto& s : speeds) {
    SCOPED_TRACE(s.command);
    const Command before = shell.checkedSpeedItem;
    window.menuChecks.clear();
    send(MessageCommand, s.command);
    EXPECT_EQ(world.speedFactor, s.factor);
    EXPECT_EQ(shell.checkedSpeedItem, s.command);
    const std::vector<std::pair<Command, bool>> expected{{before, false}, {s.command, true}};
    EXPECT_EQ(window.menuChecks, expected);  // the same item unchecked then checked again
  }
}

// Each state shows in the panel; the field draws the same for all three.
TEST_F(InputTest, SessionCommandsRaiseTheirEventsAndShowThem) {
  const struct {
    Command command;
    int32_t state;
  } commands[] = {
      {CommandNew, StateReady}, {CommandHiScore, StateShowingHighScores}, {CommandPlayersName, StateEnteringName}};
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    window.shown.clear();
    send(MessageCommand, c.command);
    EXPECT_EQ(gameState(), c.state);
    EXPECT_TRUE(shownIn(world.panelRect));
  }
  EXPECT_EQ(window.title, "Vantrel");
}

// A table that cannot be saved: a folder stands where the file should be.
TEST_F(InputTest, AHighScoreFileProblemIsNoticedOncePerRun) {
  std::filesystem::create_directory(hiscorePath());
  testing::internal::CaptureStderr();
  send(MessageCommand, CommandHiScore);
  send(MessageCommand, CommandHiScore);
  type("AB\r");
  send(MessageCommand, CommandHiScore);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(window.notices.size(), 1u);
  EXPECT_NE(window.notices[0].find(hiscorePath()), std::string::npos) << window.notices[0];
  EXPECT_NE(window.notices[0].find("kept until the program ends"), std::string::npos) << window.notices[0];
  EXPECT_EQ(gameState(), StateShowingHighScores) << "play goes on";
}

TEST_F(InputTest, OtherCommandsOnlyAskTheWindow) {
  window.shown.clear();
  for (int32_t c : {CommandAbout, CommandFind, CommandExit, CommandHelpKey, CommandBackspace, Command{7}}) {
    send(MessageCommand, c);
  }
  EXPECT_EQ(window.abouts, 1);
  EXPECT_EQ(window.helps, 1);
  EXPECT_EQ(window.closes, 1);
  EXPECT_TRUE(window.shown.empty());
  EXPECT_EQ(gameState(), StateEnteringName);
}

TEST_F(InputTest, NameEntryTakesOnlyLetterKeysAndEnterStartsTheGame) {
  send(MessageKey, 0x61);  // keypad 1
  send(MessageKey, 0x70);  // F1, taken by the accelerator table
  send(MessageKey, 0x7A);  // F11, the window's own
  type("AB");
  send(MessageKey, 0x08);
  type("C");
  send(MessageKey, 0x26);  // the arrows do not move the pointer here
  EXPECT_EQ(shell.pointerY, 0);
  send(MessageKey, 0x0D);
  EXPECT_EQ(gameState(), StateReady);
  EXPECT_STREQ(playerName(), "AC");
}

TEST_F(InputTest, MovementKeysStepThePointerAndWarpTheCursor) {
  send(MessageCommand, CommandNew);
  send(MessageMove, 200, 250);
  const struct {
    int32_t key, dx, dy;
  } keys[] = {{0x21, 1, -1}, {0x22, 1, 1}, {0x23, -1, 1}, {0x24, -1, -1}, {0x25, -1, 0},
              {0x26, 0, -1}, {0x27, 1, 0}, {0x28, 0, 1},  {0x41, 0, 0}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    const int32_t x = shell.pointerX, y = shell.pointerY;
    send(MessageKey, k.key);
    EXPECT_EQ(shell.pointerX, x + k.dx);
    EXPECT_EQ(shell.pointerY, y + k.dy);
    EXPECT_EQ(window.warps.back(), (Point{shell.pointerX, shell.pointerY}));
    EXPECT_EQ(world.batX, shell.pointerX - 20);
  }
}

TEST_F(InputTest, KeysWhileMinimisedAreIgnored) {
  window.minimised = true;
  type("AB");
  char typed[9];
  EXPECT_EQ(takeTypedName(typed), 0);
  EXPECT_TRUE(window.warps.empty());
}

TEST_F(InputTest, EnterAndSpaceLaunchAtThePointerInTheBatZone) {
  for (int32_t key : {0x0D, 0x20}) {
    send(MessageCommand, CommandNew);
    send(MessageMove, 500, 100);
    send(MessageKey, key);
    EXPECT_EQ(gameState(), StateReady);
    send(MessageMove, 200, 250);
    send(MessageKey, key);
    EXPECT_EQ(gameState(), StatePlaying);
  }
}

TEST_F(InputTest, APressAndItsReleaseMakeOneClickWhereReleased) {
  const struct {
    bool press;
    int32_t x, y;
    bool launches;
  } cases[] = {{true, 200, 250, true}, {true, 200, 100, false}, {false, 200, 250, false}, {true, -5, 250, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.press << " " << c.x << "," << c.y);
    send(MessageCommand, CommandNew);
    if (c.press) send(MessageDown);
    send(MessageUp, c.x, c.y);
    EXPECT_EQ(gameState(), c.launches ? StatePlaying : StateReady);
    EXPECT_FALSE(shell.buttonDown);
  }
  EXPECT_EQ(window.captures, 3);
  EXPECT_EQ(window.releases, 4);
}

TEST_F(InputTest, PointerMovesChooseTheCursorAndCarry16BitCoordinates) {
  const struct {
    int32_t x, y;
    CursorShape cursor;
  } cases[] = {{100, 100, CursorField},
               {100, 250, CursorBatZone},
               {500, 100, CursorArrow},
               {415, 100, CursorArrow},
               {65536 + 100, 250, CursorBatZone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    send(MessageMove, c.x, c.y);
    EXPECT_EQ(window.cursors.back(), c.cursor);
    EXPECT_EQ(shell.cursor, c.cursor);
  }
  send(MessageMove, -3, -4);
  EXPECT_EQ(shell.pointerX, -3);
  EXPECT_EQ(shell.pointerY, -4);
}

TEST_F(InputTest, ActivationWithoutAMouseHidesAndShowsTheCursor) {
  window.mouse = false;
  midEnd.activated(false);
  EXPECT_FALSE(window.cursorShown);
  EXPECT_EQ(window.focuses, 0);
  midEnd.activated(true);
  EXPECT_TRUE(window.cursorShown);
  EXPECT_EQ(window.warps.size(), 1u);
  EXPECT_EQ(window.focuses, 1);
}

}  // namespace
