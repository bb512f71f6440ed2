#pragma once

#include <cstdint>

// The pause at the end of every tick: a busy count from 0 up to k, with no sleep. The frame period
// grows linearly with k. One count is made of a number of spins chosen at start-up so that a count
// takes about Speed::countNanoseconds on this machine; since a machine's speed drifts while the
// program runs (a processor that has just woken from idle, a virtual machine's host), every pause
// long enough to time is timed, and the spins a count are corrected gently.
class Delay {
  public:
    // Shorter pauses are not timed: the clock's own cost and grain would show in them.
    static constexpr std::int64_t fewestTimedCounts = 1000;
    // A timed pause moves the spins toward what it measured by its length over this much pausing,
    // and at most mostCorrection of the way, so that one odd pause cannot swing the count.
    static constexpr double settlingNanoseconds = 200e6;
    static constexpr double mostCorrection = 0.25;

    explicit Delay(std::uint32_t spinsPerCount) : spins_(spinsPerCount) {}

    // Measures this machine against the steady clock (about 10 ms, longer on a processor that
    // has just woken from idle).
    static Delay calibrated();

    // floor(k) + 1 for k >= 0, none for a negative k (or NaN). Saturates instead of overflowing.
    static std::int64_t countsFor(float k);

    // Runs the count for k and returns how many counts it ran. A pause of fewestTimedCounts or
    // more is timed and corrects the spins a count.
    std::int64_t operator()(float k);

    // The count of a pause of `counts` counts ran for `nanoseconds`: moves the spins a count toward
    // the target. The time is the thread's own, on its core: while another process has the core,
    // the pause lasts longer but the count is no slower.
    void correct(std::int64_t counts, double nanoseconds);

    std::uint32_t spinsPerCount() const;

  private:
    double spins_; // spins a count, kept with its fraction so that small corrections add up
};
