/*
 * Runs the game in a Win32 window. initApplication loads cursors and accelerators and registers
 * the class, createGameWindow opens and sizes the window, and windowProc turns its messages into
 * mid-end calls. Win32FrontEnd carries the mid-end's requests back out as GDI, cursor, menu,
 * dialog and shell calls. Both sides share the window handle and GDI surface, which WM_CREATE sets
 * up and WM_DESTROY tears down. Each notice runs on its own thread and is placed once by a hook.
 */
#include "platform/win32/game_window.h"

#include <windowsx.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "midend/options.h"
#include "midend/window_layout.h"
#include "platform/win32/gdi_surface.h"
#include "window/tables.h"

namespace {

constexpr const char* className = "Vantrel";
// This is the window's first outer size; createGameWindow enlarges it when the mid-end asks for a
// wider client area.
constexpr int windowWidth = 640, windowHeight = 470;

HINSTANCE appInstance;
HACCEL accelerators;
char windowTitle[20];
HCURSOR fieldCursor, arrowCursor, batZoneCursor;

HWND gameWindow;
MidEnd* midEnd;
std::unique_ptr<GdiSurface> gdiSurface;                      // while the window exists
// Saved by GetWindowPlacement on entering full screen and restored on leaving it; its length field
// has to be set for either call.
WINDOWPLACEMENT windowedPlacement{sizeof(WINDOWPLACEMENT)};  // kept while full screen

Point pointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// The outer size of a window of the game's style around a client area.
SIZE outerSize(Point client) {
  // From a zero origin, the adjusted rectangle's width and height are the client size plus frame,
  // caption and menu, with TRUE saying the window has a menu.
  RECT outer{0, 0, client.x, client.y};
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, TRUE);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

// Full screen is a frameless window over the whole monitor, menu kept; the
// way back is the placement it had before.
void toggleFullScreen() {
  const LONG style = GetWindowLongA(gameWindow, GWL_STYLE);
  // A caption marks the windowed state; the popup style set below has none, so the next toggle
  // goes back.
  if (style & WS_CAPTION) {
    MONITORINFO monitor{sizeof monitor};
    if (!GetWindowPlacement(gameWindow, &windowedPlacement) ||
        !GetMonitorInfoA(MonitorFromWindow(gameWindow, MONITOR_DEFAULTTOPRIMARY), &monitor))
      return;
    SetWindowLongA(gameWindow, GWL_STYLE, (style & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
    const RECT& r = monitor.rcMonitor;
    // SWP_FRAMECHANGED makes the system recompute the frame after the style change.
    SetWindowPos(gameWindow, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_FRAMECHANGED);
  } else {
    SetWindowLongA(gameWindow, GWL_STYLE, (style & ~WS_POPUP) | WS_OVERLAPPEDWINDOW);
    SetWindowPlacement(gameWindow, &windowedPlacement);
    SetWindowPos(gameWindow, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
}

// This is per thread, so notices open at the same time each unhook their own hook.
thread_local HHOOK noticeHook;  // until the notice of this thread is placed

// Moves a box that is opening beside the game window, where it hides nothing
// of the game (see window_layout.h).
LRESULT CALLBACK placeNotice(int code, WPARAM wParam, LPARAM lParam) {
  // HCBT_ACTIVATE comes as the box is about to be activated, before the player sees it; other CBT
  // events pass on.
  if (code != HCBT_ACTIVATE) return CallNextHookEx(nullptr, code, wParam, lParam);
  HWND box = reinterpret_cast<HWND>(wParam);
  RECT game, own;
  MONITORINFO monitor{sizeof monitor};
  if (GetWindowRect(gameWindow, &game) && GetWindowRect(box, &own) &&
      GetMonitorInfoA(MonitorFromWindow(gameWindow, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    const RECT& work = monitor.rcWork;
    const Point place =
        noticePlace({work.left, work.top, work.right, work.bottom}, {game.left, game.top, game.right, game.bottom},
                    {own.right - own.left, own.bottom - own.top});
    SetWindowPos(box, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UnhookWindowsHookEx(noticeHook);  // where the player moves it later is the player's
  noticeHook = nullptr;
  return 0;
}

// The mid-end's front end in Win32 terms.
class Win32FrontEnd final : public FrontEnd {
 public:
  void showPixels(const Rect& imageArea, const Rect& windowArea) override {
    HDC dc = GetDC(gameWindow);
    gdiSurface->copy(dc, imageArea, windowArea);
    ReleaseDC(gameWindow, dc);
  }
  void setCursor(CursorShape shape) override {
    // Any shape other than the field and the bat zone, CursorNone included, shows the arrow.
    SetCursor(shape == CursorField ? fieldCursor : shape == CursorBatZone ? batZoneCursor : arrowCursor);
  }
  void setMenuCheck(Command command, bool checked) override {
    CheckMenuItem(GetMenu(gameWindow), command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
  }
  void setTitle(const char* title) override { SetWindowTextA(gameWindow, title); }
  void postClose() override { PostMessageA(gameWindow, WM_CLOSE, 0, 0); }
  void endProgram() override { DestroyWindow(gameWindow); }
  bool showAbout() override {
    // The dialog is modal: DialogBoxParamA returns only once aboutDialogProc has ended the dialog.
    DialogBoxParamA(appInstance, MAKEINTRESOURCEA(3), gameWindow, aboutDialogProc, 0);
    return false;
  }
  // Windows has not opened .hlp files since Vista: the help comes as HTML
  // pages beside the program, opened by the player's program for them.
  void openHelp(const char*) override {
    const std::wstring index = programFolder() + L"help\\index.html";
    // Checked first, so a missing help folder gets its own message instead of a shell error.
    if (GetFileAttributesW(index.c_str()) == INVALID_FILE_ATTRIBUTES) {
      const std::wstring text =
          L"The help pages are missing: " + index + L" does not exist. They come with the game, in its folder help.";
      MessageBoxW(gameWindow, text.c_str(), L"Vantrel", MB_OK | MB_ICONINFORMATION);
      return;
    }
    const auto opened =
        reinterpret_cast<INT_PTR>(ShellExecuteW(gameWindow, L"open", index.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (opened <= 32) {  // a code of failure, as ShellExecute reports it
      const std::wstring text = L"No program opened the help page " + index + L" (error " + std::to_wstring(opened) +
                                L"). Open it in a web browser, or choose a program for .html files in Windows' "
                                L"settings.";
      MessageBoxW(gameWindow, text.c_str(), L"Vantrel", MB_OK | MB_ICONWARNING);
    }
  }
  void toggleFullScreen() override { ::toggleFullScreen(); }
  void warpCursor(Point windowPoint) override {
    POINT p{windowPoint.x, windowPoint.y};
    ClientToScreen(gameWindow, &p);
    // SetCursorPos takes screen coordinates, hence the conversion from the client area.
    SetCursorPos(p.x, p.y);
  }
  void captureMouse(bool captured) override {
    if (captured) {
      SetCapture(gameWindow);
    } else {
      ReleaseCapture();
    }
  }
  bool isMinimised() override { return IsIconic(gameWindow); }
  bool mousePresent() override { return GetSystemMetrics(SM_MOUSEPRESENT) != 0; }
  void showCursor(bool shown) override { ShowCursor(shown); }  // a counter, as the system keeps it
  void takeFocus() override { SetFocus(gameWindow); }
  // A message box on a thread of its own: the game's thread and its timer go
  // on. It opens beside the game window; Enter or Escape closes it once it
  // is clicked, as any message box.
  void showNotice(const char* text) override {
    // The text is copied into the lambda, so the detached thread does not depend on the caller's
    // buffer after showNotice returns.
    std::thread([message = std::string(text)] {
      // The hook is set for this thread only, before MessageBoxA creates the box, so placeNotice
      // sees that box's activation.
      noticeHook = SetWindowsHookExA(WH_CBT, placeNotice, nullptr, GetCurrentThreadId());
      MessageBoxA(nullptr, message.c_str(), "Vantrel", MB_OK | MB_ICONWARNING);
      // The hook is still set only when the box was never activated; placeNotice clears it
      // otherwise.
      if (noticeHook) UnhookWindowsHookEx(noticeHook);
    }).detach();
  }
  void tell(const std::string& text, bool error) override { tellPlayer(text, error); }
};

Win32FrontEnd frontEnd;

// Runs on WM_CREATE inside CreateWindowExA, so the handle, surface and timer exist before the
// mid-end's create can call back. Later sizes come through WM_SIZE.
void create(HWND window) {
  gameWindow = window;
  gdiSurface = std::make_unique<GdiSurface>();
  RECT client{};
  GetClientRect(window, &client);
  SetTimer(window, gameTimerId, timerPeriodMs, nullptr);
  midEnd->create(frontEnd, *gdiSurface, {client.right, client.bottom});
}

// Runs on WM_DESTROY: the mid-end hears of the close first, then the timer and surface go and the
// message loop is asked to end.
void destroy() {
  midEnd->closed();
  KillTimer(gameWindow, gameTimerId);
  gdiSurface.reset();
  PostQuitMessage(0);
}

// Black around the picture, then the picture.
void paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(gameWindow, &ps);
  RECT client;
  GetClientRect(gameWindow, &client);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // Only the strips outside the picture are filled, since WM_ERASEBKGND erases nothing; exposed
  // then draws the picture itself.
  for (const Rect& r : bordersAround({0, 0, client.right, client.bottom}, midEnd->pictureArea())) {
    const RECT border{r.left, r.top, r.right, r.bottom};
    FillRect(dc, &border, black);
  }
  midEnd->exposed();
  EndPaint(gameWindow, &ps);
}

// The largest client area the work area allows.
void fitScreen(MidEnd& game) {
  RECT work;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) return;
  // The frame alone, measured around a zero client area, is taken off, so the mid-end gets the
  // largest client area that fits.
  const SIZE frame = outerSize({0, 0});
  game.fitScreen({work.right - work.left - frame.cx, work.bottom - work.top - frame.cy});
}

}  // namespace

std::wstring programFolder() {
  std::wstring path(32768, L'\0');
  // The string is cut to the length GetModuleFileNameW returns, which is the program's full path.
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  // Keeps the trailing separator, so names append directly; with no separator, npos plus one wraps
  // to zero and the folder is empty.
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

void tellPlayer(const std::string& text, bool error) {
  const HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  // Text goes to an attached console, file or pipe when there is one; otherwise it shows in a
  // message box.
  if (out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) {
    std::fputs(text.c_str(), error ? stderr : stdout);
    std::fflush(error ? stderr : stdout);
    return;
  }
  MessageBoxA(nullptr, boxText(text).c_str(), "Vantrel", MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

int initApplication(HINSTANCE instance) {
  appInstance = instance;
  LoadStringA(instance, StringTitle, windowTitle, sizeof windowTitle);
  accelerators = LoadAcceleratorsA(instance, "MAINACC");
  fieldCursor = LoadCursorA(nullptr, IDC_CROSS);
  arrowCursor = LoadCursorA(nullptr, IDC_ARROW);
  batZoneCursor = LoadCursorA(instance, MAKEINTRESOURCEA(1));
  // Returns zero to fail the start when any cursor did not load.
  if (!fieldCursor || !arrowCursor || !batZoneCursor) return 0;
  WNDCLASSA windowClass{};
  windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(3));
  windowClass.hCursor = nullptr;  // the game sets the shape on every pointer move
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszMenuName = MAKEINTRESOURCEA(1);
  windowClass.lpszClassName = className;
  return RegisterClassA(&windowClass) ? 1 : 0;
}

HWND createGameWindow(MidEnd& game) {
  midEnd = &game;
  HWND window = CreateWindowExA(0, className, windowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, windowWidth,
                                windowHeight, nullptr, nullptr, appInstance, nullptr);
  if (window) fitScreen(game);
  // openingClientSize is read after fitScreen has given the mid-end the work area. The window
  // grows only when that width exceeds clientWidth; otherwise it keeps its 640 by 470 outer size.
  if (const Point client = game.openingClientSize(); window && client.x > clientWidth) {
    const SIZE outer = outerSize(client);
    SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER);
  }
  return window;
}

HACCEL gameAccelerators() { return accelerators; }

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: create(window); return 0;
    case WM_DESTROY: destroy(); return 0;
    // LOWORD of wParam is the activation state, and WA_INACTIVE is the only value meaning
    // inactive.
    case WM_ACTIVATE: midEnd->activated(LOWORD(wParam) != WA_INACTIVE); return 0;
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 0;  // the paint covers the whole client area
    case WM_SIZE: midEnd->resized({LOWORD(lParam), HIWORD(lParam)}); return 0;
    case WM_GETMINMAXINFO: {
      // One game pixel to a pixel at the least.
      const SIZE smallest = outerSize({clientWidth, clientHeight});
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {smallest.cx, smallest.cy};
      return 0;
    }
    case WM_KEYDOWN: midEnd->keyPressed(static_cast<int32_t>(wParam)); return 0;
    case WM_COMMAND: midEnd->commandChosen(static_cast<Command>(LOWORD(wParam))); return 0;
    case WM_TIMER: midEnd->tick(); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: return 0;
    case WM_INITMENU:
      EnableMenuItem(GetMenu(window), 0, MF_BYPOSITION | MF_ENABLED);
      EnableMenuItem(GetMenu(window), 1, MF_BYPOSITION | MF_ENABLED);
      return 0;
    case WM_MOUSEMOVE: midEnd->pointerMoved(pointOf(lParam)); return 0;
    case WM_LBUTTONDOWN: midEnd->buttonPressed(); return 0;
    case WM_LBUTTONUP: midEnd->buttonReleased(pointOf(lParam)); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

INT_PTR CALLBACK aboutDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    // Any command, the dialog's button included, ends the dialog; 1 becomes DialogBoxParamA's
    // return value.
    case WM_COMMAND: EndDialog(dialog, 1); return TRUE;
    default: return FALSE;
  }
}
