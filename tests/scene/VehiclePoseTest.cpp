// Tests of how vehicles on the move are drawn: stretch as they set off, squash as they pull up, a
// lean in corners, a crouch before a departure, and none of it left where the rules can see it.
#include <glm/gtc/quaternion.hpp>

#include "tests/TestSupport.h"
#include "tests/game/PlayFixture.h"

namespace tarvane {
namespace {

constexpr int Right = 1;

struct VehiclePoseTest : PlayLot {
    // What the picture shows beyond the rules' own scale: stretch along the vehicle and lean.
    struct Seen {
        float stretch, lean;
    };
    Seen Look(const VehicleRef& v) {
        const SceneNode* vis = game->scene.Get(v->visual);
        return {vis->localScale.z / v->scale - 1.0f,
                2.0f * std::asin(std::clamp(vis->localRotation.z, -1.0f, 1.0f))};
    }
    // Takes the pose off, as the next frame does before its rules run, and checks that the visual is
    // exactly as the rules left it.
    void ExpectUnposed(const VehicleRef& v) {
        game->UnposeVehicles();
        const SceneNode* vis = game->scene.Get(v->visual);
        EXPECT_EQ(vis->localScale, glm::vec3(v->scale));
        EXPECT_EQ(vis->localRotation, glm::quat(1, 0, 0, 0));
    }
};

TEST_F(VehiclePoseTest, ATripStretchesSquashesAndLeansOnlyInThePicture) {
    // Out of the right side of the lot, round two corners and into a bay.
    auto v = Add(1, 2, {4, 2}, Right);
    game->Tap(v);
    ASSERT_GE(v->bay, 0);
    float firstStretch = 0, lastSquash = 0, lean = 0;
    int frames = 0;
    for (; frames < 400 && !v->arrived; ++frames) {
        Frames(1);
        const Seen s = Look(v);
        if (frames < 20) firstStretch = std::max(firstStretch, s.stretch);
        lastSquash = s.stretch;
        lean = std::max(lean, std::abs(s.lean));
        EXPECT_LE(std::abs(s.stretch), 0.15f);
        EXPECT_LE(std::abs(s.lean), 0.15f);
        ExpectUnposed(v);
    }
    ASSERT_TRUE(v->arrived);
    EXPECT_GT(firstStretch, 0.02f) << "stretches as it sets off";
    EXPECT_LT(lastSquash, -0.01f) << "squashes as it pulls up";
    EXPECT_GT(lean, 0.02f) << "leans in the corners";
    // Parked and settled, the visual is the rules' own again without anything taking the pose off.
    Run(1.5);
    const SceneNode* vis = game->scene.Get(v->visual);
    EXPECT_EQ(vis->localScale, glm::vec3(v->bayScale));
    EXPECT_EQ(vis->localRotation, glm::quat(1, 0, 0, 0));
}

TEST_F(VehiclePoseTest, AFullVehicleCrouchesAndThenStretchesAsItPullsOut) {
    auto v = Add(1, 2, {2, 0}, 2);
    game->Tap(v);
    ASSERT_TRUE(RunUntil([&] { return v->arrived; }, 5.0));
    Run(1.5);
    game->tasks.Start(game->Depart(v));
    Run(0.2);  // the horn, before it moves
    EXPECT_LT(Look(v).stretch, -0.03f);
    ExpectUnposed(v);
    float stretch = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        stretch = std::max(stretch, Look(v).stretch);
    }
    EXPECT_GT(stretch, 0.02f);
}

TEST_F(VehiclePoseTest, AVehicleStandingOrMovedByHandIsNotPosed) {
    // Nudged and turned outside a trip (a belt's slide, a test's hand), it is drawn as it is.
    auto v = Add(1, 2, {2, 2}, Right);
    Frames(2);
    SceneNode* r = game->scene.Get(v->root);
    r->localPosition += glm::vec3(0.3f, 0, 0);
    r->localRotation = glm::angleAxis(0.8f, glm::vec3(0, 1, 0));
    Frames(2);
    const SceneNode* vis = game->scene.Get(v->visual);
    EXPECT_EQ(vis->localScale, glm::vec3(1.0f));
    EXPECT_EQ(vis->localRotation, glm::quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace tarvane
