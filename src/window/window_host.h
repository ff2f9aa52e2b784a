// What the game's window logic asks of the run that shows it, handed down by
// the mid-end: where the game draws and how that reaches the screen, and the
// few things of the window the game changes or asks about.
#pragma once
#include <cstdint>

#include "base/geometry.h"
#include "render/surface.h"
#include "window/tables.h"

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual Rect clientRect() = 0;
  // The off-screen image of the client area that frames are drawn into.
  virtual DrawingSurface& surface() = 0;
  // Shows the part of the off-screen image inside the rectangle.
  virtual void present(const Rect& area) = 0;
  // The game's own title; the run may add to it (that the game is held).
  virtual void setGameTitle(const char* title) = 0;
  // Exit: the window closes once the handler that asked has returned.
  virtual void askClose() = 0;
  virtual void askAbout() = 0;
  // Moves the system cursor to a point of the game's picture.
  virtual void moveCursor(Point gamePoint) = 0;
  virtual void openHelp(const char* file) = 0;
  virtual void setMenuCheck(Command command, bool checked) = 0;
  virtual void setCursor(CursorShape shape) = 0;
  virtual void captureMouse(bool captured) = 0;
  virtual bool isMinimised() = 0;
  // False on a system with no mouse, where the cursor stands for the pointer.
  virtual bool mousePresent() = 0;
  virtual void showCursor(bool shown) = 0;
  virtual void takeFocus() = 0;
};
