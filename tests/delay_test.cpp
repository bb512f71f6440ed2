#include "Delay.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(Delay, CountsFloorOfKPlusOneAndNoneWhenNegative) {
    struct Case {
        float k;
        std::int64_t counts;
    };
    const Case cases[] = {
        {0.0f, 1},         {2.5f, 3},
        {0.999f, 1},       {7000.0f, 7001},
        {80000.0f, 80001}, {1000000.0f, 1000001},
        {-0.5f, 0},        {-1.0f, 0},
        {-21000.0f, 0},    {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Delay::countsFor(c.k), c.counts) << "k = " << c.k;
    }
}

TEST(Delay, HugeKSaturatesInsteadOfOverflowing) {
    const std::int64_t most = Delay::countsFor(std::numeric_limits<float>::max());
    EXPECT_GT(most, 0);
    EXPECT_EQ(Delay::countsFor(std::numeric_limits<float>::infinity()), most);
    EXPECT_GT(Delay::countsFor(1.0e18f), 999'999'000'000'000'000);
}

TEST(Delay, RunsTheCountsItPromises) {
    Delay delay(1);
    EXPECT_EQ(delay(0.0f), 1);
    EXPECT_EQ(delay(2.5f), 3);
    EXPECT_EQ(delay(-3.0f), 0);
    EXPECT_EQ(delay(1000000.0f), 1000001);
}

TEST(Delay, CalibrationChoosesAtLeastOneSpinPerCount) {
    EXPECT_GE(Delay::calibrated().spinsPerCount(), 1u);
}

// One timed count against the target of 500 ns a count, starting from 1000 spins a count.
TEST(Delay, ATimedPauseCorrectsTheSpinsGently) {
    struct Case {
        const char* what;
        std::int64_t counts;
        double ns;
        std::uint32_t spinsAfter;
    };
    const Case cases[] = {
        {"on target: unchanged", 1'000'001, 500e6, 1000},
        {"a long pause 25% slow: a quarter of the way to 800", 1'000'001, 625e6, 950},
        {"a long pause 20% fast: a quarter of the way to 1250", 1'000'001, 400e6, 1063},
        {"5 ms at 25% slow: a tenth of the way", 8'000, 5e6, 980},
        {"one piece 20% fast: a hundred and twenty-fifth of the way", Delay::timedPieceCounts,
         400e3, 1002},
        {"a pause twenty times too slow counts as twice", 1'000'001, 10e9, 875},
        {"too short to time: unchanged", 999, 1e6, 1000},
        {"a clock that did not move: unchanged", 1'000'001, 0, 1000},
    };
    for (const Case& c : cases) {
        Delay delay(1000);
        delay.correct(c.counts, c.ns);
        EXPECT_EQ(delay.spinsPerCount(), c.spinsAfter) << c.what;
    }
}

TEST(Delay, CorrectionsFollowAMachineThatSpeedsUpWithinOnePause) {
    // Calibrated while the processor was slow: 1775 spins a count. Now a spin takes 0.5 ns, so
    // 1000 spins make a count. The pieces of one start-up pause (k = 1e6, half a second) get there.
    Delay delay(1775);
    for (int piece = 0; piece < 1000; ++piece) {
        delay.correct(Delay::timedPieceCounts,
                      Delay::timedPieceCounts * (delay.spinsPerCount() * 0.5));
    }
    EXPECT_NEAR(delay.spinsPerCount(), 1000, 5);
}

TEST(Delay, CorrectionNeverLeavesLessThanOneSpin) {
    Delay delay(1);
    for (int pause = 0; pause < 20; ++pause) {
        delay.correct(1'000'001, 10e9);
    }
    EXPECT_EQ(delay.spinsPerCount(), 1u);
}

// The count itself is timed: twenty spins a count are far shorter than 500 ns on any machine, so
// every timed pause lengthens the count, by a little for a short pause.
TEST(Delay, RealPausesAreTimedAndCorrectTheCount) {
    Delay delay(20);
    for (int pause = 0; pause < 100 && delay.spinsPerCount() == 20; ++pause) {
        EXPECT_EQ(delay(49'999.0f), 50'000);
    }
    EXPECT_GT(delay.spinsPerCount(), 20u);
}

TEST(Delay, ShortPausesAreNotTimed) {
    Delay delay(20);
    for (int pause = 0; pause < 1000; ++pause) {
        delay(Delay::timedPieceCounts - 2.0f);
    }
    EXPECT_EQ(delay.spinsPerCount(), 20u);
}

} // namespace
