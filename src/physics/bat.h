// The bat after the pointer, kept inside the bat zone; a ball waiting for
// its launch rides on it.
#pragma once
#include <cstdint>

void trackBat(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y);
void pointerMoved(int32_t x, int32_t y);
