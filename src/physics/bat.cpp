#include "physics/bat.h"

#include "physics/ball.h"
#include "world/world.h"

// The left and top clamps come last: in a zone smaller than the bat they win.
void trackBat(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y) {
  world.batX = x - world.batWidth / 2;
  if (world.batX > right - world.batWidth) world.batX = right - world.batWidth;
  if (world.batX < left) world.batX = left;
  world.batY = y - world.batHeight / 2;
  if (world.batY > bottom - world.batHeight) world.batY = bottom - world.batHeight;
  if (world.batY < top) world.batY = top;
}

void pointerMoved(int32_t x, int32_t y) {
  const Rect& z = world.batZone;
  trackBat(z.left, z.top, z.right, z.bottom, x, y);
  if (world.gameState == StateBallLost || world.gameState == StateReady) placeBallOnBat();
}
