// The one way in for every message a window or a script hands the game.
#pragma once
#include "run/script.h"
#include "window/window_host.h"

// Hands one message to the game as the window's procedure would, and writes
// it to the record stream when one is set.
void dispatchMessage(WindowHost& host, const WindowMessage& message);
