#include "Delay.h"

#include "Speed.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace {

// The volatile store and load cannot be folded away, so every spin really runs.
void spin(std::uint32_t times) {
    volatile std::uint32_t sink = 0;
    for (std::uint32_t i = 0; i < times; ++i) {
        sink = sink + 1;
    }
}

void count(std::int64_t counts, std::uint32_t spinsPerCount) {
    for (std::int64_t done = 0; done < counts; ++done) {
        spin(spinsPerCount);
    }
}

// The time this thread has had a core, in nanoseconds.
double threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

} // namespace

std::int64_t Delay::countsFor(float k) {
    if (!(k >= 0)) {
        return 0;
    }
    // 2^62 counts would last longer than anyone waits; capping there keeps the +1 in range.
    constexpr double most = 4611686018427387904.0;
    return static_cast<std::int64_t>(std::min(std::floor(double{k}), most)) + 1;
}

std::uint32_t Delay::spinsPerCount() const {
    return static_cast<std::uint32_t>(std::lround(spins_));
}

std::int64_t Delay::operator()(float k) {
    const std::int64_t counts = countsFor(k);
    // A long pause runs as pieces of timedPieceCounts counts, each timed from the end of the one
    // before, so that the clock's own cost is part of what is timed; the rest, shorter than a
    // piece, is not timed.
    std::int64_t left = counts;
    if (left >= timedPieceCounts) {
        double before = threadCpuNanoseconds();
        for (; left >= timedPieceCounts; left -= timedPieceCounts) {
            count(timedPieceCounts, spinsPerCount());
            const double now = threadCpuNanoseconds();
            correct(timedPieceCounts, now - before);
            before = now;
        }
    }
    count(left, spinsPerCount());
    return counts;
}

void Delay::correct(std::int64_t counts, double nanoseconds) {
    // Too short to time, or a clock that did not move: nothing to learn.
    if (counts < timedPieceCounts || !(nanoseconds > 0)) {
        return;
    }
    const double countNanoseconds = nanoseconds / static_cast<double>(counts);
    // What the spins would be if the machine kept the speed it had in this count; a count more
    // than twice off is taken as twice off.
    const double ratio = std::clamp(Speed::countNanoseconds / countNanoseconds, 0.5, 2.0);
    const double share = std::min(mostCorrection, nanoseconds / settlingNanoseconds);
    spins_ = std::clamp(spins_ + share * (spins_ * ratio - spins_), 1.0, 1e6);
}

namespace {

// The fastest of a few runs of `counts` counts, per count: the run least disturbed by the rest
// of the machine.
double fastestCountNanoseconds(std::uint32_t spinsPerCount, std::int64_t counts) {
    using Clock = std::chrono::steady_clock;
    double fastest = std::numeric_limits<double>::max();
    for (int run = 0; run < 5; ++run) {
        const auto begin = Clock::now();
        count(counts, spinsPerCount);
        const std::chrono::duration<double, std::nano> took = Clock::now() - begin;
        fastest = std::min(fastest, took.count() / static_cast<double>(counts));
    }
    return fastest;
}

} // namespace

Delay Delay::calibrated() {
    // Each round times the count itself, the same code the pause runs, and scales the spins to
    // the target. A processor that has just been idle runs slowly for its first few milliseconds,
    // so a single early round would choose too few spins: the rounds go on until two in a row
    // agree to 1%. Warm, that is three or four rounds, about 10 ms; cold, a few more, and 16 at
    // most. What drift is left after that, the timed pauses correct.
    constexpr int mostRounds = 16;
    // 2000 counts a timing run, about 1 ms once calibrated: long enough that reading the clock is
    // lost in it.
    constexpr std::int64_t calibrationCounts = 2000;
    std::uint32_t spins = 64;
    for (int round = 0; round < mostRounds; ++round) {
        const double perCount = fastestCountNanoseconds(spins, calibrationCounts);
        const double scaled =
            std::round(spins * Speed::countNanoseconds / std::max(perCount, 1e-3));
        const auto next = static_cast<std::uint32_t>(std::clamp(scaled, 1.0, 1e6));
        const bool settled =
            round >= 2 && std::abs(static_cast<double>(next) - spins) <= 0.01 * spins;
        spins = next;
        if (settled) {
            break;
        }
    }
    return Delay(spins);
}
