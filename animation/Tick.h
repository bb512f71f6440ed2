#pragma once

#include "AnimationState.h"

// Sets the values the animation starts with: running (n), the start-up pause (k), hl and updo.
// Every other field keeps what handlers wrote before it, scrub mode and its saved copies included.
void start(AnimationState& state);

// Carries out the command waiting in `n`, moves `l`, and returns the index of the frame to show.
int tick(AnimationState& state);
