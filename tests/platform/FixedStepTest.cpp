// FixedStep: steps per drawn frame at steady, jittery, slow, fast and stalled frame rates.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/FixedStep.h"

namespace tarvane {
namespace {

// A frame time that wanders around `period` by up to `jitter` of it, the same on every run.
double Jittered(double period, double jitter, int i) {
    return period * (1.0 + jitter * std::sin(double(i) * 2.3999632));
}

TEST(FixedStep, StepsFollowRealTimeAtEveryFrameRate) {
    struct Case {
        const char* name;
        double period, jitter;
        int minSteps, maxSteps;  // what any single frame may run
    };
    const Case cases[] = {
        {"60 Hz, steady", 1.0 / 60, 0.0, 1, 1}, {"60 Hz, 20 % jitter", 1.0 / 60, 0.2, 1, 1},
        {"30 Hz", 1.0 / 30, 0.1, 2, 2},         {"45 Hz", 1.0 / 45, 0.0, 1, 2},
        {"144 Hz", 1.0 / 144, 0.0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedStep fs;
        double real = 0;
        int total = 0;
        for (int i = 0; i < 600; ++i) {
            double dt = Jittered(c.period, c.jitter, i);
            real += dt;
            int n = fs.Advance(dt, false);
            EXPECT_GE(n, c.minSteps) << "frame " << i;
            EXPECT_LE(n, c.maxSteps) << "frame " << i;
            total += n;
        }
        // Play time never drifts from real time by more than a step.
        EXPECT_NEAR(double(total) * fs.Step(), real, fs.Step() * 1.01);
    }
}

TEST(FixedStep, StallIsCappedAndInputForcesAStep) {
    FixedStep fs;
    EXPECT_EQ(fs.Advance(5.0, false), 20);  // a third of a second, no more
    EXPECT_EQ(fs.Advance(1.0 / 60, false), 1);
    // An early frame with input still runs one step, borrowing at most a step from the next frames.
    EXPECT_EQ(fs.Advance(0.001, true), 1);
    EXPECT_GE(fs.Backlog(), -fs.Step());
    EXPECT_EQ(fs.Advance(0.001, false), 0);
    EXPECT_EQ(fs.Advance(0.0, true), 1);
    EXPECT_GE(fs.Backlog(), -fs.Step());
    // Negative real time (a clock that went back) counts as none.
    EXPECT_EQ(fs.Advance(-1.0, false), 0);
}

}  // namespace
}  // namespace tarvane
