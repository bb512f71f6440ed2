/*
 * Tests how pointer motion and clicks change an AnimationState, on their own and between tick()
 * calls. Outside scrub mode a motion writes x·y·70 to k and leaves n alone. A click toggles nm. In
 * scrub mode a motion writes 80000 to k and a step command to n, chosen by comparing y with the
 * last y seen while scrubbing. Leaving scrub mode puts back the n saved on entering it, and the
 * MouseSession fixture calls start() first so ticks begin from start-up running.
 */
#include "AnimationState.h"
#include "Delay.h"
#include "Mouse.h"
#include "Tick.h"

#include <gtest/gtest.h>

namespace {

TEST(Mouse, PointerPositionSetsTheDelay) {
    struct Case {
        const char* where;
        float x, y, k;
    };
    // Expected k is x·y·70: 10·10·70 = 7000, the corner gives about 21132.23, a zero coordinate
    // gives 0, and x −1 gives −700, so points off the area are not clamped.
    const Case cases[] = {
        {"x 10, y 10", 10.0f, 10.0f, 7000.0f},
        {"left edge", 0.0f, 20.0f, 0.0f},
        {"top edge", 14.0f, 0.0f, 0.0f},
        {"visible bottom-right corner", 14.882797f, 20.2844238f, 21132.2285f},
        // (x * 70) rounded to float before multiplying by y would give 0x1.c0f806p-2.
        {"product rounded once", 0x1.b824dap-5f, 0x1.dd8p-4f, 0x1.c0f808p-2f},
        {"left of the area", -1.0f, 10.0f, -700.0f},
    };
    // Exactly: the rounding case is one unit in the last place away from the wrong answer.
    for (const Case& c : cases) {
        // A fresh state for each case, so no earlier motion affects the next.
        AnimationState state;
        pointerMoved(state, c.x, c.y);
        EXPECT_EQ(state.k, c.k) << c.where;
        EXPECT_EQ(state.n, 0) << c.where << ": normal motion never commands";
    }
}

TEST(Mouse, ANegativeProductMakesThePauseEmpty) {
    AnimationState state;
    // 5·−3·70 = −1050, and a k below zero gives a pause of zero counts.
    pointerMoved(state, 5.0f, -3.0f);
    EXPECT_LT(state.k, 0.0f);
    EXPECT_EQ(Delay::countsFor(state.k), 0);
}

// A running animation steered by the mouse between ticks.
class MouseSession : public ::testing::Test {
  protected:
    // start() leaves the state running forward from frame 0 in start-up mode, so each test's first
    // tick moves on from 0.
    MouseSession() { start(state); }
    AnimationState state;
};

TEST_F(MouseSession, InScrubModeDownOrSidewaysStepsForwardAndUpStepsBack) {
    clicked(state);
    ASSERT_EQ(state.nm, 1);
    // In scrub mode k becomes 80000, not 3·10·70 = 2100.
    pointerMoved(state, 3.0f, 10.0f);
    EXPECT_EQ(state.k, 80000.0f);
    EXPECT_EQ(tick(state), 1) << "first step from start-up running moves one frame";
    pointerMoved(state, 8.0f, 10.0f); // sideways
    EXPECT_EQ(tick(state), 2);
    pointerMoved(state, 8.0f, 12.0f); // down
    EXPECT_EQ(tick(state), 3);
    // y 11 is above the 12 seen before, so the step goes back from 3 to 2.
    pointerMoved(state, 8.0f, 11.0f); // up
    EXPECT_EQ(tick(state), 2);
    EXPECT_EQ(tick(state), 2) << "stopped until the next motion";
}

TEST_F(MouseSession, FirstScrubMotionComparesWithTheLastYSeenInScrubMode) {
    clicked(state);
    pointerMoved(state, 1.0f, 0.0f);
    EXPECT_EQ(state.n, Command::stepForward) << "y 0 against a yyy never set";
    // The 15 is kept; the motion at y 2 after leaving scrub mode does not replace it.
    pointerMoved(state, 1.0f, 15.0f);
    clicked(state); // leave scrub mode
    pointerMoved(state, 1.0f, 2.0f);
    clicked(state); // enter it again
    pointerMoved(state, 1.0f, 10.0f);
    EXPECT_EQ(state.n, Command::stepBack) << "10 is above the 15 seen the time before";
}

TEST_F(MouseSession, ScrubbingAfterARunCommandFirstOnlyStops) {
    // From start-up running, runForward moves two frames, 0 → 2, into forward mode.
    state.n = Command::runForward;
    EXPECT_EQ(tick(state), 2);
    clicked(state);
    EXPECT_EQ(tick(state), 3) << "scrub mode alone changes nothing";
    // The first scrub motion's step, met in forward mode, only stops, as the tick table's step
    // rows from running modes show.
    pointerMoved(state, 1.0f, 5.0f);
    EXPECT_EQ(tick(state), 3) << "stops on the frame reached";
    pointerMoved(state, 1.0f, 6.0f);
    EXPECT_EQ(tick(state), 4);
}

TEST_F(MouseSession, LeavingScrubModeRestoresTheRunAndKeepsTheScrubDelay) {
    // Outside scrub mode k becomes 2·3·70 = 420, later replaced by the scrub motions' 80000.
    pointerMoved(state, 2.0f, 3.0f);
    // From frame 0, runBackward moves two back: (0 + 24 − 2) % 24 = 22.
    state.n = Command::runBackward;
    EXPECT_EQ(tick(state), 22);
    // Entering scrub mode saves n, here the running 1 that tick left after using the command.
    clicked(state);
    pointerMoved(state, 2.0f, 4.0f);
    EXPECT_EQ(tick(state), 22);
    pointerMoved(state, 2.0f, 5.0f);
    EXPECT_EQ(tick(state), 23);
    // Leaving scrub mode restores the saved n, so the run goes on backward from 23; k keeps the
    // last scrub value.
    clicked(state);
    EXPECT_EQ(state.nm, 0);
    EXPECT_EQ(state.k, 80000.0f);
    EXPECT_EQ(tick(state), 22) << "runs backward again";
    EXPECT_EQ(tick(state), 21);
    // n still holds the restored 1, since a normal motion writes no command.
    pointerMoved(state, 10.0f, 10.0f);
    EXPECT_EQ(state.k, 7000.0f) << "the next motion sets the speed again";
    EXPECT_EQ(state.n, 1);
}

TEST(Mouse, AClickDuringLoadingStopsTheAnimationWhenScrubModeEnds) {
    AnimationState state;
    clicked(state); // while the frames load: saves the n that was never set
    // start() keeps nm at 1 and the saved n, but sets n to 1, so the frames run.
    start(state);
    EXPECT_EQ(tick(state), 1) << "runs anyway";
    EXPECT_EQ(tick(state), 2);
    // This click leaves scrub mode and restores the n saved before start(), which stops the run at
    // frame 2.
    clicked(state);
    EXPECT_EQ(tick(state), 2) << "the restored n stops it";
    EXPECT_EQ(tick(state), 2);
}

} // namespace
