/*
 * Every message is recorded first, then handed by its kind to one window handler.
 */
#include "window/dispatch.h"

#include "run/recording.h"
#include "window/input.h"
#include "window/window_procedure.h"

void dispatchMessage(WindowHost& host, const WindowMessage& m) {
  recordMessage(m);
  // Cut to 16 bits before use, so an x of 70000 reaches the handlers as 4464; keys and commands
  // read m.x uncut.
  const Point point{static_cast<int16_t>(m.x), static_cast<int16_t>(m.y)};  // 16 bits, as recorded
  switch (m.kind) {
    case MessageTick: onTimer(host); break;
    case MessageMove: onPointerMove(host, point); break;
    case MessageDown: onButtonDown(host); break;
    case MessageUp: onButtonUp(host, point); break;
    case MessageKey: onKeyMessage(host, m.x); break;
    case MessageCommand: onCommand(host, static_cast<Command>(m.x)); break;
  }
}
