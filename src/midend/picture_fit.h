// How large a window whose pixels are not the screen's shows the picture
// (the page: its room is measured in CSS pixels, a device scale apart from
// the screen's). See The picture fits the window in docs/behaviour.md.
#pragma once
#include "base/geometry.h"

struct PictureFit {
  // The client area the mid-end draws in (see MidEnd::resized), in its
  // window pixels.
  Point client;
  // Where that client area is shown in the room, in device pixels, scaled
  // to this size when it differs from client's.
  Rect shown;
  // Shown smaller than the picture: smoothed, since no pixel can be kept.
  bool shrunk;
};

// room: the window's room in whole device pixels; deviceScale: device pixels
// to a CSS pixel. Where a game pixel is small on screen (device scale below
// 2) the client area is the whole room, the picture in it at whole scales;
// where it spans several device pixels, the client area is the picture, shown
// as large as the room holds, in steps of one device pixel.
PictureFit fitPicture(Point room, double deviceScale);
