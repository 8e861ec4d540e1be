// RenderQuality: the scene's multisampling steps down on a sustained run of slow frames only.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/RenderQuality.h"

namespace tarvane {
namespace {

constexpr double Budget = 14.0;

// Feeds frames: every frame of `frames` costs slowMs when pattern(i) holds, else a fast 8 ms;
// the frame at which the quality first dropped, or -1.
template <class Pattern>
int FirstDrop(QualityGovernor& q, int frames, double slowMs, Pattern pattern, bool loading = false) {
    for (int i = 0; i < frames; ++i)
        if (q.AddFrame(pattern(i) ? slowMs : 8.0, loading)) return i;
    return -1;
}

TEST(RenderQuality, ASustainedRunOfSlowFramesStepsDownOnceAtATime) {
    QualityGovernor q(0, Budget);
    EXPECT_EQ(q.Samples(), 4);
    // Every frame slow: one step after a whole run, not before, and the run starts again.
    EXPECT_EQ(FirstDrop(q, 1000, 40.0, [](int) { return true; }), QualityGovernor::WindowFrames - 1);
    EXPECT_EQ(q.Samples(), 2);
    EXPECT_EQ(FirstDrop(q, 1000, 40.0, [](int) { return true; }), QualityGovernor::WindowFrames - 1);
    EXPECT_EQ(q.Samples(), 1);
    EXPECT_EQ(q.Current().scale, 1.0f);
    // Still too slow at one sample: the scene at a reduced resolution, stored as code 0.
    EXPECT_EQ(FirstDrop(q, 1000, 40.0, [](int) { return true; }), QualityGovernor::WindowFrames - 1);
    EXPECT_EQ(q.Samples(), 1);
    EXPECT_LT(q.Current().scale, 1.0f);
    EXPECT_EQ(q.Current().code, 0);
    // The last step is the floor.
    EXPECT_EQ(FirstDrop(q, 1000, 40.0, [](int) { return true; }), -1);
    EXPECT_EQ(q.Step(), QualityStepCount - 1);
}

TEST(RenderQuality, HitchesLoadingAndFramesWithinTheBudgetKeepTheQuality) {
    struct Case {
        const char* name;
        double slowMs;
        bool (*pattern)(int);
        bool loading;
    };
    const Case cases[] = {
        {"a hitch every few frames", 200.0, [](int i) { return i % 5 == 0; }, false},
        {"two slow frames in three", 40.0, [](int i) { return i % 3 != 0; }, false},
        {"a long stall of 60 frames, then fast", 500.0, [](int i) { return i < 60; }, false},
        {"every frame just within the budget", Budget, [](int) { return true; }, false},
        {"every frame slow, but loading", 80.0, [](int) { return true; }, true},
    };
    for (const Case& c : cases) {
        QualityGovernor q(0, Budget);
        EXPECT_EQ(FirstDrop(q, 2000, c.slowMs, c.pattern, c.loading), -1) << c.name;
        EXPECT_EQ(q.Samples(), 4) << c.name;
    }
    // Slow frames resume after loading: only the measured ones count towards the run.
    QualityGovernor q(0, Budget);
    FirstDrop(q, 30, 80.0, [](int) { return true; });
    FirstDrop(
        q, 200, 80.0, [](int) { return true; }, true);
    EXPECT_EQ(FirstDrop(q, 1000, 80.0, [](int) { return true; }), QualityGovernor::WindowFrames - 30 - 1);
}

TEST(RenderQuality, TheStoredSamplesPickTheirStep) {
    // Each stored code goes back to the step that stored it (an older build's 1 stays at the
    // window's size); what no step stores, to the nearest below it.
    const std::tuple<int, int, float> cases[] = {{4, 4, 1.0f}, {8, 4, 1.0f}, {3, 2, 1.0f}, {2, 2, 1.0f},
                                                 {1, 1, 1.0f}, {0, 1, 0.75f}, {-5, 1, 0.75f}};
    for (auto [stored, samples, scale] : cases) {
        QualityGovernor q(QualityStepFor(stored), Budget);
        EXPECT_EQ(q.Samples(), samples) << stored;
        EXPECT_EQ(q.Current().scale, scale) << stored;
    }
    for (const QualityStep& s : QualitySteps) EXPECT_EQ(&QualitySteps[QualityStepFor(s.code)], &s);
    // A slower frame rate's longer budget takes the same frames in.
    QualityGovernor q(0, Budget);
    q.SetBudget(30.0);
    EXPECT_EQ(FirstDrop(q, 1000, 25.0, [](int) { return true; }), -1);
}

}  // namespace
}  // namespace tarvane
