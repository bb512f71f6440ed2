/*
 * Tests tick(), which applies any command left in n to the mode held in n, m and mm, moves the
 * frame index l by the net change, and returns the new l. It also tests start(), which sets up
 * running while keeping what handlers wrote during loading. A table gives one tick's net change
 * and resulting mode for each command from each of four modes, checked on both sides of the wrap.
 * Further tests follow short runs of ticks and commands, and a death test checks that debug builds
 * stop on a state no mode describes.
 */
#include "AnimationState.h"
#include "Tick.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A mode as the n, m and mm values tick() reads; the name only labels failures.
struct Mode {
    const char* name;
    int n, m, mm;
};
constexpr Mode stopped{"stopped", 0, 0, 0};
constexpr Mode forward{"forward", 1, 0, 1};
// Differs from forward only in mm 0, the mode start() leaves; from it a step moves one frame,
// where from forward it only stops.
constexpr Mode startUpForward{"start-up forward", 1, 0, 0};
constexpr Mode backward{"backward", 1, 1, 0};

// Every field besides n, m, mm and l keeps AnimationState's default.
AnimationState inMode(const Mode& mode, int l) {
    AnimationState state;
    state.n = mode.n;
    state.m = mode.m;
    state.mm = mode.mm;
    state.l = l;
    return state;
}

// Sentinel outside the command values: the row leaves n as the mode set it.
constexpr int noCommand = 99;

// One row: a tick after command, from mode from, moves l by change and leaves mode to.
struct NetChange {
    int command;
    Mode from;
    int change;
    Mode to;
};

// What one tick does to the frame index after each command, from each running mode.
constexpr NetChange netChanges[] = {
    {noCommand, stopped, 0, stopped},
    {noCommand, forward, +1, forward},
    {noCommand, startUpForward, +1, startUpForward},
    {noCommand, backward, -1, backward},
    {Command::runBackward, stopped, -2, backward},
    {Command::runBackward, forward, -2, backward},
    {Command::runBackward, startUpForward, -2, backward},
    {Command::runBackward, backward, -2, backward},
    {Command::runForward, stopped, +2, forward},
    {Command::runForward, forward, +2, forward},
    {Command::runForward, startUpForward, +2, forward},
    {Command::runForward, backward, +2, forward},
    {Command::stepBack, stopped, -1, stopped},
    {Command::stepBack, forward, 0, stopped},
    {Command::stepBack, startUpForward, -1, stopped},
    {Command::stepBack, backward, 0, stopped},
    {Command::stepForward, stopped, +1, stopped},
    {Command::stepForward, forward, 0, stopped},
    {Command::stepForward, startUpForward, +1, stopped},
    {Command::stepForward, backward, 0, stopped},
};

TEST(Tick, NetChangeOfEachCommandFromEachMode) {
    for (const NetChange& row : netChanges) {
        // 0 and 23 cross the wrap each way; for example runForward at 23 gives (23 + 24 + 2) % 24
        // = 1.
        for (int l : {0, 1, 12, 22, 23}) {
            SCOPED_TRACE("command " + std::to_string(row.command) + " from " + row.from.name +
                         " at frame " + std::to_string(l));
            AnimationState state = inMode(row.from, l);
            // The command overwrites the mode's n, so tick must tell the command apart using m and
            // mm.
            if (row.command != noCommand) {
                state.n = row.command;
            }
            const int shown = tick(state);
            // Adding 24 keeps the left side non-negative so % wraps backward: runBackward at 0
            // gives (0 + 24 − 2) % 24 = 22.
            EXPECT_EQ(shown, (l + 24 + row.change) % 24);
            EXPECT_EQ(state.l, shown);
            EXPECT_EQ(state.n, row.to.n);
            EXPECT_EQ(state.m, row.to.m);
            EXPECT_EQ(state.mm, row.to.mm);
        }
    }
}

TEST(Tick, StartKeepsWhatHandlersWroteDuringLoading) {
    AnimationState state;
    // Set before start(), as handlers running during loading would set them; start() must leave
    // these three alone.
    state.nm = 1;
    state.n1 = 0;
    state.yyy = 3.5f;
    start(state);
    EXPECT_EQ(state.n, 1);
    EXPECT_EQ(state.k, 1000000.0f);
    EXPECT_EQ(state.hl, 0);
    EXPECT_EQ(state.updo, 1);
    EXPECT_EQ(state.nm, 1);
    EXPECT_EQ(state.yyy, 3.5f);
    EXPECT_EQ(state.l, 0);
}

TEST(Tick, WithNoInputTheFramesRunForwardAndWrap) {
    AnimationState state;
    start(state);
    for (int expected = 1; expected <= 50; ++expected) {
        // Fifty ticks cross the wrap twice: the 24th shows frame 0 and the 25th frame 1.
        ASSERT_EQ(tick(state), expected % 24);
    }
}

TEST(Tick, RunBackwardFromFrameZeroShowsTwentyTwoThenCountsDown) {
    AnimationState state;
    start(state);
    state.n = Command::runBackward;
    // The command moves two frames back from 0; after it, backward mode moves one a tick.
    EXPECT_EQ(tick(state), 22);
    EXPECT_EQ(tick(state), 21);
    EXPECT_EQ(tick(state), 20);
}

TEST(Tick, StepsFromStoppedMoveExactlyOneFrameAndWrap) {
    AnimationState state; // stopped at frame 0
    // From stopped, stepBack wraps 0 to 23 and leaves n at 0, so each further step needs n set
    // again.
    state.n = Command::stepBack;
    EXPECT_EQ(tick(state), 23);
    EXPECT_EQ(tick(state), 23) << "stays stopped";
    state.n = Command::stepForward;
    EXPECT_EQ(tick(state), 0);
    state.n = Command::stepForward;
    EXPECT_EQ(tick(state), 1);
    EXPECT_EQ(tick(state), 1);
}

TEST(Tick, StepBackAfterRunForwardStopsOnTheSameFrameThenSteps) {
    AnimationState state;
    start(state);
    state.n = Command::runForward;
    EXPECT_EQ(tick(state), 2);
    EXPECT_EQ(tick(state), 3);
    // From forward mode the first stepBack only stops at 3; once stopped, each stepBack moves one
    // frame back.
    state.n = Command::stepBack;
    EXPECT_EQ(tick(state), 3) << "only stops";
    state.n = Command::stepBack;
    EXPECT_EQ(tick(state), 2);
    state.n = Command::stepBack;
    EXPECT_EQ(tick(state), 1);
}

} // namespace

namespace {

TEST(TickDeathTest, DebugBuildsStopOnABrokenState) {
#ifdef NDEBUG
    // GTEST_SKIP returns from the test, so in release builds none of the cases below runs.
    GTEST_SKIP() << "the checks are compiled into debug builds only";
#endif
    struct Case {
        const char* what;
        AnimationState state;
        const char* message;
    };
    // All three at 1 means backward and forward at once, which no mode in the table has.
    AnimationState both;
    both.n = 1;
    both.m = 1;
    both.mm = 1;
    AnimationState offTheEnd;
    offTheEnd.l = 24;
    AnimationState strangeCommand;
    strangeCommand.n = 5;
    const Case cases[] = {
        {"both directions", both, "running backward and forward at once"},
        {"index 24", offTheEnd, "frame index l outside 0..23"},
        {"unknown command", strangeCommand, "a command left in n"},
    };
    for (const Case& c : cases) {
        // A copy, because tick() changes its state and the cases are const; EXPECT_DEATH runs the
        // call in a child process and matches the message against its error output.
        AnimationState state = c.state;
        EXPECT_DEATH(tick(state), c.message) << c.what;
    }
}

} // namespace
