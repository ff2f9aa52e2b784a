// The game's session: states, events, the tick's physics, score, balls and
// bonus (No pause, and the speed lasts for the run, Contacts in the tick the
// ball is lost, 32-bit counters, in docs/behaviour.md).
#include "core/session.h"

#include <fstream>
#include <sstream>

#include "game_fixture.h"
#include "physics/ball.h"
#include "physics/bat.h"
#include "scores/name_entry.h"
#include "world/world.h"

// Each test starts with the layout computed for the whole client area, speed factor 1.0 and an
// EnterName event already raised, so the letters newGame types go into the name entry.
class SessionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    computeLayout({0, 0, clientWidth, clientHeight});
    setSpeedFactor(1.0);
    raiseEvent(EventEnterName);
  }
  // Feeds the name one key at a time until its terminating NUL; an empty string types nothing.
  void typeName(const char* name) {
    for (const char* p = name; *p; ++p) nameEntryKey(*p);
  }
  // Letters are typed before NewGame is raised, so the game starts with them as the player's name;
  // with the default empty name the game falls back to NoName, as NothingTypedPlaysAsNoName shows.
  void newGame(const char* name = "") {
    typeName(name);
    raiseEvent(EventNewGame);
  }
  // Every block gets zero hits and blocksLeft is zeroed too, so the next tick or LevelCleared
  // event sees the level as cleared.
  void destroyAllBlocks() {
    for (int i = 0; i < world.blockCount; ++i) world.blockTable[i].hits = 0;
    world.blocksLeft = 0;
  }
  // A tick as the window runs it.
  void tick() {
    // The counter is raised before physicsTick, so the decay inside the tick sees the new count:
    // in OutsidePlayATickOnlyDecays, 99 becomes 100 and bonusTime drops from 60 to 59.
    ++world.tickCount;
    physicsTick();
  }
  // Forces play with the ball at y 394 moving down at 2, so that a single tick loses it, as the
  // loss test below expects.
  void loseBall() {
    world.gameState = StatePlaying;
    world.ballY = 394.0;
    world.ballVY = 2.0;
    tick();
  }
};

TEST_F(SessionTest, ANewGameStartsAtLevelOneWithTheBallOnTheBat) {
  // The pointer is placed first so the bat has a position; the ball is then expected 13 right of
  // batX and 15 above batY.
  pointerMoved(200, 250);
  newGame("ABCDEFGH");
  EXPECT_STREQ(playerName(), "ABCDEFGH");
  EXPECT_EQ(world.level, 1);
  EXPECT_EQ(world.blockCount, 12);
  EXPECT_EQ(world.blocksLeft, 12);
  EXPECT_EQ(world.points, 0);
  EXPECT_EQ(world.balls, 2);
  EXPECT_EQ(world.bonus, 100);
  EXPECT_EQ(world.bonusTime, 60);
  EXPECT_EQ(world.gameState, StateReady);
  EXPECT_EQ(world.ballX, world.batX + 13.0);
  EXPECT_EQ(world.ballY, world.batY - 15.0);
}

TEST_F(SessionTest, NothingTypedPlaysAsNoName) {
  newGame();
  EXPECT_STREQ(playerName(), "NoName");
}

TEST_F(SessionTest, LaunchOnlyFromTheTwoWaitingStates) {
  // Walks every integer code from StateReady to StateShowingHighScores; only Ready and BallLost
  // turn into Playing, and every other state is left unchanged.
  for (int32_t state = StateReady; state <= StateShowingHighScores; ++state) {
    SCOPED_TRACE(state);
    world.gameState = GameStateCode(state);
    raiseEvent(EventLaunch);
    const bool launches = state == StateReady || state == StateBallLost;
    EXPECT_EQ(world.gameState, launches ? StatePlaying : state);
  }
}

TEST_F(SessionTest, LostBallsTakeTheSparesThenEndTheGameWithTheScoreInTheTable) {
  pointerMoved(200, 250);
  newGame("ABC");
  world.points = 1500;
  // Two spares: the first loss leaves 1 ball and the second leaves 0, each time with the ball back
  // on the bat; the third loss ends the game.
  for (int spare : {1, 0}) {
    loseBall();
    EXPECT_EQ(world.gameState, StateBallLost);
    EXPECT_EQ(world.balls, spare);
    EXPECT_LT(world.ballVY, 0);  // the floor turned it up; it leaves so again
    EXPECT_EQ(world.ballY, world.batY - 15.0);
  }
  loseBall();
  EXPECT_EQ(world.gameState, StateGameOver);
  EXPECT_STREQ(highScoreTable[0].name, "ABC");
  EXPECT_EQ(highScoreTable[0].score, 1500);
  // Opened in binary so getline keeps the carriage return at the end of the line.
  std::ifstream file(hiscorePath(), std::ios::binary);
  std::string first;
  std::getline(file, first);
  // Name, three spaces, score, the check value right-aligned in six columns, a space and a
  // carriage return.
  EXPECT_EQ(first, "ABC   1500   7069 \r");
}

TEST_F(SessionTest, BallLostOutsidePlayChangesNothing) {
  newGame();
  raiseEvent(EventBallLost);
  EXPECT_EQ(world.gameState, StateReady);
  EXPECT_EQ(world.balls, 2);
}

TEST_F(SessionTest, ClearedLevelsCarryTheBonusOverAndTheLastEndsTheGame) {
  newGame();
  // The 25 unused bonus-time units carry over: after the clear, bonusTime is 25 + 60 = 85 and
  // bonus is 100 + 100 = 200.
  world.bonusTime = 25;
  world.gameState = StatePlaying;
  destroyAllBlocks();
  // The ball is set well away from the height loseBall uses, so this tick clears the level without
  // also losing the ball.
  world.ballY = 200;
  tick();
  EXPECT_EQ(world.level, 2);
  EXPECT_EQ(world.bonus, 200);
  EXPECT_EQ(world.bonusTime, 85);
  EXPECT_EQ(world.gameState, StateReady);
  // Levels 3 to 12 are reached through the LevelCleared event directly, without ticking.
  for (int level = 3; level <= 12; ++level) {
    destroyAllBlocks();
    raiseEvent(EventLevelCleared);
    EXPECT_EQ(world.level, level);
  }
  world.points = 4242;
  // Clearing level 12 ends the game in AllLevelsDone, leaves the level at 12 and puts the 4242
  // points into the table.
  destroyAllBlocks();
  raiseEvent(EventLevelCleared);
  EXPECT_EQ(world.gameState, StateAllLevelsDone);
  EXPECT_EQ(world.level, 12);
  EXPECT_EQ(highScoreTable[0].score, 4242);
}

TEST_F(SessionTest, ANewGameInFlightStartsOverAndTheOldScoreGoesNowhere) {
  newGame();
  world.gameState = StatePlaying;
  world.points = 900;
  world.level = 7;
  raiseEvent(EventNewGame);
  EXPECT_EQ(world.level, 1);
  EXPECT_EQ(world.points, 0);
  EXPECT_EQ(highScoreTable[0].score, 0);  // never loaded: nothing was offered
}

TEST_F(SessionTest, BonusDecaysEveryHundredTicksInFlightOrAfterALoss) {
  // Each case gives state, tickCount, bonusTime and bonus, then the expected bonusTime and bonus:
  // at a multiple of 100 in Playing or BallLost, a positive bonusTime drops by one, and a
  // bonusTime already at 0 takes 5 off the bonus down to 0; 150 changes nothing, and so do Ready
  // and GameOver; -100 still counts as a multiple.
  const struct {
    GameStateCode state;
    int32_t tick, time, bonus, newTime, newBonus;
  } cases[] = {
      {StatePlaying, 100, 1, 100, 0, 95},  {StatePlaying, 100, 0, 5, 0, 0},      {StatePlaying, 100, 0, 0, 0, 0},
      {StatePlaying, 200, 7, 100, 6, 100}, {StatePlaying, 150, 7, 100, 7, 100},  {StateBallLost, 300, 2, 50, 1, 50},
      {StateReady, 100, 7, 100, 7, 100},   {StateGameOver, 100, 0, 100, 0, 100}, {StatePlaying, -100, 0, 10, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " at " << c.tick);
    world.gameState = c.state;
    world.tickCount = c.tick;
    world.bonusTime = c.time;
    world.bonus = c.bonus;
    decayBonus();
    EXPECT_EQ(world.bonusTime, c.newTime);
    EXPECT_EQ(world.bonus, c.newBonus);
  }
}

TEST_F(SessionTest, OutsidePlayATickOnlyDecays) {
  newGame();
  world.gameState = StateBallLost;
  world.ballVY = 2.0;
  const double y = world.ballY;
  // The tick raises this to 100, so the decay runs while the ball, even with a downward speed,
  // stays where it was.
  world.tickCount = 99;
  tick();
  EXPECT_EQ(world.ballY, y);
  EXPECT_EQ(world.bonusTime, 59);
}

TEST_F(SessionTest, HighScoreViewOffersZeroAndRewritesTheFile) {
  newGame("ABC");
  // With no table on disk, the view offers every entry as NoName at score zero and then writes the
  // file.
  raiseEvent(EventShowHighScores);
  EXPECT_EQ(world.gameState, StateShowingHighScores);
  for (const HighScoreEntry& e : highScoreTable) EXPECT_STREQ(e.name, "NoName");
  std::ifstream file(hiscorePath());
  EXPECT_TRUE(file.good());
}

TEST_F(SessionTest, EnterNameKeepsLettersOnlyWhileAlreadyEnteringThem) {
  typeName("AB");
  // EnterName while already entering keeps the two typed letters; after NewGame, a second
  // EnterName starts again from none.
  raiseEvent(EventEnterName);
  char typed[9];
  EXPECT_EQ(takeTypedName(typed), 2);
  raiseEvent(EventNewGame);
  raiseEvent(EventEnterName);
  EXPECT_EQ(world.gameState, StateEnteringName);
  EXPECT_EQ(takeTypedName(typed), 0);
}

TEST_F(SessionTest, UnknownEventsAreIgnored) {
  newGame();
  world.gameState = StatePlaying;
  for (int32_t e : {0, 49, 56, -1}) raiseEvent(GameEvent(e));  // from no message, but harmless
  EXPECT_EQ(world.gameState, StatePlaying);
  EXPECT_EQ(world.level, 1);
  EXPECT_EQ(world.balls, 2);
}
