#include "physics/ball.h"

#include <cmath>

#include "world/world.h"

void setSpeedFactor(double factor) { world.speedFactor = factor; }

// The wall tests force the sign rather than flip it, so a ball found beyond
// a wall line keeps heading back into the field.
int32_t stepBall(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  int32_t result = 0;
  world.ballX = world.ballX + world.speedFactor * world.ballVX;
  if (world.ballX >= right - world.ballSize) world.ballVX = -std::fabs(world.ballVX);
  if (world.ballX < left) world.ballVX = std::fabs(world.ballVX);
  world.ballY = world.ballY + world.speedFactor * world.ballVY;
  if (world.ballY >= bottom - world.ballSize) {
    world.ballVY = -std::fabs(world.ballVY);
    result = FloorReached;
  }
  if (world.ballY < top) world.ballVY = std::fabs(world.ballVY);
  return result;
}

void placeBallOnBat() {
  world.ballX = world.batX + world.batWidth / 2 - world.ballSize / 2;
  world.ballY = world.batY - world.ballSize;
}
