/*
 * Decides the client area and where it shows in the room, and keeps the picture's
 * clientWidth:clientHeight shape whenever it is scaled.
 */
#include "midend/picture_fit.h"

#include <algorithm>

#include "window/window_procedure.h"

namespace {

// The largest size of the picture's shape the room holds.
Point largestIn(Point room) {
  // Cross-multiplying in 64 bits compares the shapes without division or overflow. A relatively
  // narrow room limits the width, and the height is rounded down.
  if (int64_t{room.x} * clientHeight <= int64_t{room.y} * clientWidth)
    return {room.x, static_cast<int32_t>(int64_t{room.x} * clientHeight / clientWidth)};
  return {static_cast<int32_t>(int64_t{room.y} * clientWidth / clientHeight), room.y};
}

Rect centred(Point size, Point room) {
  const Point corner{(room.x - size.x) / 2, (room.y - size.y) / 2};
  return {corner.x, corner.y, corner.x + size.x, corner.y + size.y};
}

}  // namespace

PictureFit fitPicture(Point room, double deviceScale) {
  room = {std::max(room.x, 1), std::max(room.y, 1)};
  const Point picture{clientWidth, clientHeight};
  // A room smaller than the picture on either axis still gets the full picture, shrunk to fit.
  if (room.x < clientWidth || room.y < clientHeight) return {picture, centred(largestIn(room), room), true};
  if (deviceScale < 2) return {room, {0, 0, room.x, room.y}, false};
  return {picture, centred(largestIn(room), room), false};
}
