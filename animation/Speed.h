#pragma once

// Every speed of the animation comes from these numbers. A tick ends with a pause of
// floor(k) + 1 counts (see Delay), and one count is calibrated at start-up to last
// countNanoseconds, so a pause of k lasts about k x countNanoseconds.
namespace Speed {

// One count of the pause: half a microsecond, whatever the machine.
inline constexpr double countNanoseconds = 500.0;

// k from start-up until the pointer first moves over the picture: about half a second a frame.
inline constexpr float startUpPause = 1'000'000;

// k once the pointer moves in scrub mode: about 40 ms between a step and the next event pass.
inline constexpr float scrubPause = 80'000;

// Outside scrub mode the pointer sets k = x * pointerFactor * y, x and y in the picture's user
// scale: no pause on the left or top edge, about 21 000 counts (10 ms) at the bottom-right corner
// of the window.
inline constexpr int pointerFactor = 70;

} // namespace Speed
