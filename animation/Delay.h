#pragma once

#include <cstdint>

// The pause at the end of every tick: a busy count from 0 up to k, with no sleep. The frame period
// grows linearly with k. One count is made of a number of spins chosen at start-up so that a count
// takes about Speed::countNanoseconds on this machine. A machine's speed drifts while the program
// runs (a processor that has just woken from idle, a virtual machine's host), by as much as a
// quarter from one second to the next, so a long pause is timed piece by piece as it runs, and
// every piece corrects the spins a count gently.
class Delay {
  public:
    // The counts of a timed piece, about half a millisecond. Shorter pauses, and what is left of
    // a long one after its pieces, are not timed: the clock's own cost and grain would show.
    static constexpr std::int64_t timedPieceCounts = 1000;
    // A timed piece moves the spins toward what it measured by its length over this much pausing,
    // and at most mostCorrection of the way, so that one odd piece cannot swing the count, while
    // a drift is followed within a few tenths of a second.
    static constexpr double settlingNanoseconds = 50e6;
    static constexpr double mostCorrection = 0.25;

    explicit Delay(std::uint32_t spinsPerCount) : spins_(spinsPerCount) {}

    // Measures this machine against the steady clock (about 10 ms, longer on a processor that
    // has just woken from idle).
    static Delay calibrated();

    // floor(k) + 1 for k >= 0, none for a negative k (or NaN). Saturates instead of overflowing.
    static std::int64_t countsFor(float k);

    // Runs the count for k and returns how many counts it ran. Every whole piece of
    // timedPieceCounts counts in it is timed and corrects the spins a count.
    std::int64_t operator()(float k);

    // A count of `counts` counts ran for `nanoseconds`: moves the spins a count toward the
    // target. The time is the thread's own, on its core: while another process has the core,
    // the pause lasts longer but the count is no slower.
    void correct(std::int64_t counts, double nanoseconds);

    std::uint32_t spinsPerCount() const;

  private:
    double spins_; // spins a count, kept with its fraction so that small corrections add up
};
