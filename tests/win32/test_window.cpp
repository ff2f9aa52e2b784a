// The Win32 window as the system drives it: one real window, made from the
// resources linked into this test, and messages sent to its procedure.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/session.h"
#include "platform/win32/game_window.h"
#include "scores/high_scores.h"
#include "scores/name_entry.h"
#include "window/window_procedure.h"

namespace {

namespace fs = std::filesystem;

// Packs x into the low word and y into the high word, as mouse messages carry them.
LPARAM point(int x, int y) { return MAKELPARAM(x, y); }

// All tests share one window and one game, so they depend on running in the order written. Each
// test picks up the state the previous one left, and the last test destroys the window.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The score file goes in a temporary folder named after the process, so the player's own score
    // file is never touched.
    folder = fs::temp_directory_path() / ("vantrel-window-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    setHighScorePath((folder / "hiscore.txt").string());
    WNDCLASSA registered;
    // The class is registered only if this module has not registered it already.
    if (!GetClassInfoA(GetModuleHandleA(nullptr), "Vantrel", &registered)) {
      ASSERT_EQ(initApplication(GetModuleHandleA(nullptr)), 1);
    }
    midEnd = std::make_unique<MidEnd>();
    window = createGameWindow(*midEnd);
    ASSERT_NE(window, nullptr);
  }
  static void TearDownTestSuite() {
    if (IsWindow(window)) DestroyWindow(window);
    MSG quit;
    // Removes a quit message that destroying the window may have posted, so it cannot end a later
    // message loop on this thread.
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    // The mid-end is released only after the window that was made over it is gone.
    midEnd.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  static bool checked(UINT command) { return GetMenuState(GetMenu(window), command, MF_BYCOMMAND) & MF_CHECKED; }
  static LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(window, message, wParam, lParam);
  }

  static inline std::unique_ptr<MidEnd> midEnd;
  static inline HWND window = nullptr;
  static inline fs::path folder;
};

TEST_F(WindowTest, OpensInNameEntryWithTheTitleMenuAndNormalSpeedChecked) {
  EXPECT_EQ(gameState(), StateEnteringName);
  char title[32] = "";
  GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "Vantrel");
  EXPECT_EQ(GetMenuItemCount(GetMenu(window)), 5);
  EXPECT_TRUE(checked(42));
  RECT outer;
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.right - outer.left, 640);
  EXPECT_EQ(outer.bottom - outer.top, 470);
}

// Any timer id counts as a tick, not only gameTimerId.
TEST_F(WindowTest, EveryTimerMessageIsATick) {
  const int32_t before = tickCount();
  send(WM_TIMER, gameTimerId);
  send(WM_TIMER, 7);
  EXPECT_EQ(tickCount(), before + 2);
}

// Continues from the name entry that the first test opened: the typed letters form the name, and
// Return moves the game to Ready. A press and release inside the bat zone then launches the ball.
TEST_F(WindowTest, KeysNameThePlayerAndAClickInTheBatZoneLaunches) {
  send(WM_KEYDOWN, 'A');
  send(WM_KEYDOWN, 'B');
  char name[16];
  takeTypedName(name);
  EXPECT_STREQ(name, "AB");
  send(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(gameState(), StateReady);
  send(WM_MOUSEMOVE, 0, point(200, 250));
  EXPECT_EQ(world.batX, 180);
  send(WM_LBUTTONDOWN, MK_LBUTTON, point(200, 250));
  send(WM_LBUTTONUP, 0, point(200, 250));
  EXPECT_EQ(gameState(), StatePlaying);
}

// The About box runs modally through the window's own loop; a timer of the
// test answers it as a player would.
bool aboutSeen = false;
// SendMessage of the About command does not return until the box closes, so this thread timer
// fires inside the box's modal loop. It polls every 100 ms until the box appears, then closes it
// with OK and stops itself.
void CALLBACK answerAbout(HWND, UINT, UINT_PTR timer, DWORD) {
  if (HWND box = FindWindowA(nullptr, "About Vantrel")) {
    aboutSeen = true;
    SendMessageA(box, WM_COMMAND, IDOK, 0);
    KillTimer(nullptr, timer);
  }
}

TEST_F(WindowTest, AboutBoxIsModalAndEndsOnItsButton) {
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, answerAbout);
  send(WM_COMMAND, 36);
  // Killed again in case the box never appeared, so the callback cannot fire during a later test.
  KillTimer(nullptr, timer);
  EXPECT_TRUE(aboutSeen);
  EXPECT_EQ(FindWindowA(nullptr, "About Vantrel"), nullptr);
}

// F11 and CommandFullScreen both toggle full screen, and leaving it restores the exact earlier
// rectangle. A 100 × 100 resize is held at no less than the game's client size.
TEST_F(WindowTest, F11TogglesFullScreenAndTheWindowKeepsItsSmallestSize) {
  RECT before;
  GetWindowRect(window, &before);
  send(WM_KEYDOWN, VK_F11);
  EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION);
  RECT full;
  GetWindowRect(window, &full);
  EXPECT_EQ(full.right - full.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(full.bottom - full.top, GetSystemMetrics(SM_CYSCREEN));
  send(WM_COMMAND, CommandFullScreen);
  EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION);
  RECT after;
  GetWindowRect(window, &after);
  EXPECT_TRUE(EqualRect(&before, &after));

  SetWindowPos(window, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_GE(client.right, clientWidth) << "one game pixel to a pixel at the least";
  EXPECT_GE(client.bottom, clientHeight);
  // Restores the earlier size for the tests that follow.
  SetWindowPos(window, nullptr, 0, 0, before.right - before.left, before.bottom - before.top,
               SWP_NOMOVE | SWP_NOZORDER);
}

TEST_F(WindowTest, TheSaveNoticeOpensBesideTheGameWindow) {
  const fs::path table = folder / "a-folder";
  fs::create_directories(table);
  // A save at this path fails, so CommandHiScore brings up a notice.
  setHighScorePath(table.string());  // a folder where the file should be: the save fails
  send(WM_COMMAND, CommandHiScore);
  HWND box = nullptr;
  // Waits for the notice, found by the standard dialog class and its title, for up to 400 × 25 ms
  // = 10 s.
  for (int i = 0; i < 400 && !box; ++i) {
    Sleep(25);
    box = FindWindowA("#32770", "Vantrel");
  }
  ASSERT_NE(box, nullptr);
  Sleep(100);  // placed as it opens
  RECT game, notice, overlap;
  GetWindowRect(window, &game);
  GetWindowRect(box, &notice);
  EXPECT_FALSE(IntersectRect(&overlap, &game, &notice));
  SendMessageA(box, WM_COMMAND, IDOK, 0);
  setHighScorePath((folder / "hiscore.txt").string());
}

TEST_F(WindowTest, ExitClosesTheWindowAndEndsTheLoop) {
  send(WM_COMMAND, 52);  // posts the close message
  MSG message;
  bool quit = false;
  // Pumps at most 1000 messages; GetMessage returns 0 once it takes WM_QUIT.
  for (int i = 0; i < 1000 && !quit; ++i) {
    if (GetMessageA(&message, nullptr, 0, 0) == 0) {
      quit = true;
    } else {
      DispatchMessageA(&message);
    }
  }
  EXPECT_TRUE(quit);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(midEnd->exitCode(), 0);
}

}  // namespace
