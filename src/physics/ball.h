// One ball step per tick with its wall and floor tests; the ball held on the bat.
#pragma once
#include <cstdint>

constexpr int32_t FloorReached = 2;

void setSpeedFactor(double factor);
int32_t stepBall(int32_t left, int32_t top, int32_t right, int32_t bottom);
void placeBallOnBat();
