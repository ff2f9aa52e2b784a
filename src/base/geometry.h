// The client area's rectangles and points, shared by every layer.
#pragma once
#include <cstdint>

// Left, top, right, bottom; right and bottom are exclusive.
struct Rect {
  int32_t left, top, right, bottom;
  bool operator==(const Rect&) const = default;
};

struct Point {
  int32_t x, y;
  bool operator==(const Point&) const = default;
};
