// Tests of the task scheduler: start, frames, game and unscaled waits, children, stopping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Tasks.h"

namespace tarvane {
namespace {

// Steps a clock and a scheduler the way the game's frame does: new frame, then the tasks.
struct Frames {
    // Declared before tasks, which is built from it: members are initialised in this order and
    // destroyed in reverse.
    SteppedClock clock;
    Scheduler tasks{clock};
    void Run(int n, double dt) {
        for (int i = 0; i < n; ++i) {
            // The clock moves first so that tasks resumed below see the new frame number and time.
            clock.Step(dt);
            tasks.Step();
        }
    }
};

// Logs the frame number on starting and after each wait but the last, then -1. n waits therefore
// take n new frames, and log and clock must outlive the task because it holds references.
Task Count(std::vector<int64_t>& log, const Clock& clock, int n) {
    for (int i = 0; i < n; ++i) {
        log.push_back(clock.FrameCount());
        co_await NextFrame{};
    }
    log.push_back(-1);
}

TEST(Tasks, RunAtOnceToTheFirstWaitThenOncePerFrame) {
    Frames f;
    std::vector<int64_t> log;
    TaskId id = f.tasks.Start(Count(log, f.clock, 3));
    EXPECT_EQ(log, (std::vector<int64_t>{0}));
    EXPECT_TRUE(f.tasks.IsRunning(id));
    f.Run(3, 0.1);
    EXPECT_EQ(log, (std::vector<int64_t>{0, 1, 2, -1}));
    EXPECT_FALSE(f.tasks.IsRunning(id));
    EXPECT_EQ(f.tasks.Count(), 0u);
}

TEST(Tasks, NextFrameWaitsForANewFrameEvenWhenStartedBeforeTheStep) {
    Frames f;
    std::vector<int64_t> log;
    f.clock.Step(0.1);  // frame 1 begins; the tick starts a task before the tasks are stepped
    f.tasks.Start(Count(log, f.clock, 2));
    // Still frame 1, in which the task began its wait, so this step must not resume it.
    f.tasks.Step();
    EXPECT_EQ(log, (std::vector<int64_t>{1}));
    f.Run(1, 0.1);
    EXPECT_EQ(log, (std::vector<int64_t>{1, 2}));
}

Task Sleep(std::vector<double>& woke, const Clock& clock, double seconds, bool unscaled) {
    if (unscaled)
        co_await WaitUnscaled{seconds};
    else
        co_await WaitSeconds{seconds};
    // Both kinds of wait record Time(), so the unscaled case counts on the two clocks running
    // alike here.
    woke.push_back(clock.Time());
}

TEST(Tasks, TimedWaitsWakeOnTheFirstFrameAtOrPastTheirTime) {
    struct Case {
        double seconds, dt;
        bool unscaled;
        double wakesAt;
    } cases[] = {
        {0.25, 0.125, false, 0.25},   // exactly on a frame
        {0.3, 0.125, false, 0.375},   // between frames: the next one
        {0.0, 0.125, false, 0.125},   // zero still waits for a new frame
        {1.0, 0.25, true, 1.0},       // unscaled clock
        {0.1, 0.5, false, 0.5},       // a long frame overshoots
    };
    for (const Case& c : cases) {
        Frames f;
        std::vector<double> woke;
        f.tasks.Start(Sleep(woke, f.clock, c.seconds, c.unscaled));
        // The cap of 20 frames turns a wait that never ends into a failed assertion instead of a
        // hang; the longest case needs 4.
        for (int i = 0; i < 20 && woke.empty(); ++i) f.Run(1, c.dt);
        ASSERT_EQ(woke.size(), 1u);
        EXPECT_DOUBLE_EQ(woke[0], c.wakesAt) << c.seconds << " s at " << c.dt;
    }
}

Task Child(std::vector<std::string>& log) {
    log.push_back("child start");
    co_await WaitSeconds{0.5};
    log.push_back("child end");
}

Task Parent(std::vector<std::string>& log, const Clock& clock) {
    log.push_back("parent start");
    // The child runs at once up to its own wait, and the parent goes on in the same frame the
    // child ends: 0.5 s at 0.125 s a frame is frame 4.
    co_await Child(log);
    log.push_back("parent after child at " + std::to_string(clock.FrameCount()));
    co_await Child(log);
    log.push_back("parent done");
}

TEST(Tasks, AwaitingAChildResumesInTheFrameTheChildEnds) {
    Frames f;
    std::vector<std::string> log;
    f.tasks.Start(Parent(log, f.clock));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    f.Run(4, 0.125);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child at 4",
                                             "child start"}));
    f.Run(4, 0.125);
    EXPECT_EQ(log.back(), "parent done");
    EXPECT_EQ(f.tasks.Count(), 0u);
}

Task Instant(int& runs) {
    ++runs;
    co_return;
}

Task AwaitInstant(int& runs, bool& after) {
    co_await Instant(runs);
    after = true;
}

TEST(Tasks, AChildThatNeverWaitsDoesNotStallItsParent) {
    Frames f;
    int runs = 0;
    bool after = false;
    // Start gives 0 for a task that ended before its first wait, so no id is left to stop or wait
    // on.
    EXPECT_EQ(f.tasks.Start(AwaitInstant(runs, after)), 0u);  // ended at once
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(after);
}

TEST(Tasks, WaitTaskOnAStartedTask) {
    Frames f;
    std::vector<double> woke;
    TaskId sleeper = f.tasks.Start(Sleep(woke, f.clock, 0.25, false));
    bool done = false;
    // Captures nothing and takes its inputs as parameters, which are kept in the coroutine's
    // frame; captures would live in the lambda object instead, and dangle once that is gone.
    auto waiter = [](TaskId other, bool& flag) -> Task {
        co_await WaitTask{other};
        flag = true;
    };
    f.tasks.Start(waiter(sleeper, done));
    f.Run(1, 0.125);
    EXPECT_FALSE(done);
    f.Run(1, 0.125);
    EXPECT_TRUE(done);
    // Waiting on a task that already ended goes straight on.
    bool again = false;
    EXPECT_EQ(f.tasks.Start(waiter(sleeper, again)), 0u);
    EXPECT_TRUE(again);
}

// Counts the task frames that exist: as a local of a coroutine it is destroyed with the frame,
// even one suspended in an endless loop.
struct Guard {
    int* alive;
    explicit Guard(int* a) : alive(a) { ++*alive; }
    ~Guard() { --*alive; }
};

Task Forever(int& alive, int& steps) {
    Guard g(&alive);
    for (;;) {
        ++steps;
        co_await NextFrame{};
    }
}

TEST(Tasks, StopAllEndsEveryTaskAndFreesItsState) {
    Frames f;
    int alive = 0, steps = 0;
    for (int i = 0; i < 3; ++i) f.tasks.Start(Forever(alive, steps));
    f.Run(2, 0.1);
    EXPECT_EQ(alive, 3);
    // Three tasks, each with one step at Start and one in each of 2 frames: 3 * 3 = 9.
    EXPECT_EQ(steps, 9);
    f.tasks.StopAll();
    EXPECT_EQ(alive, 0);
    f.Run(2, 0.1);
    EXPECT_EQ(steps, 9);
}

Task StopsEverything(Scheduler& tasks, int& after) {
    co_await NextFrame{};
    // This task is the one running, so its frame can't be freed here: the lines below still use
    // it. Its end has to wait until it suspends again.
    tasks.StopAll();  // as a level rebuild started from inside a routine does
    ++after;          // the routine finishes its step, then is gone
    co_await NextFrame{};
    ++after;
}

TEST(Tasks, StopAllFromInsideATaskEndsItAtItsNextWait) {
    Frames f;
    int alive = 0, steps = 0, after = 0;
    f.tasks.Start(StopsEverything(f.tasks, after));
    TaskId other = f.tasks.Start(Forever(alive, steps));
    f.Run(1, 0.1);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(f.tasks.IsRunning(other));
    EXPECT_EQ(alive, 0);
    f.Run(2, 0.1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(f.tasks.Count(), 0u);
}

TEST(Tasks, StopEndsOneTask) {
    Frames f;
    int alive = 0, steps = 0;
    TaskId a = f.tasks.Start(Forever(alive, steps));
    TaskId b = f.tasks.Start(Forever(alive, steps));
    f.tasks.Stop(a);
    EXPECT_FALSE(f.tasks.IsRunning(a));
    EXPECT_TRUE(f.tasks.IsRunning(b));
    // Stop frees a's frame at once, without waiting for a step, so its Guard has already counted
    // down.
    EXPECT_EQ(alive, 1);
}

}  // namespace
}  // namespace tarvane
