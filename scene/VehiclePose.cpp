// VehiclePose: squash and stretch as vehicles set off and pull up, a lean into corners and a crouch
// before a departure, drawn over the visual without touching what the rules move.
#include <algorithm>
#include <cmath>

#include "game/TarvaneGame.h"

namespace tarvane {

namespace {
// Stretch per unit of forward acceleration, and the most either way (a tenth of the length).
constexpr float StretchPerAccel = 0.0016f;
constexpr float MaxSquash = 0.1f;
// The crouch of a full vehicle waiting to pull out of its bay.
constexpr float DepartCrouch = -0.07f;
// Lean per unit of sideways acceleration, at most about 6 degrees.
constexpr float LeanPerAccel = 0.0005f;
constexpr float MaxLean = 0.1f;
// Springs: the squash rings a little (a toy's bounce), the lean settles softly.
constexpr float SquashOmega = 16.0f, SquashDamping = 0.4f;
constexpr float LeanOmega = 12.0f, LeanDamping = 0.5f;
// Steps of the springs, so a long frame stays stable.
constexpr float SpringStep = 1.0f / 120.0f;

void Spring(float& x, float& vel, float target, float omega, float damping, float dt) {
    const int steps = std::max(1, int(std::ceil(dt / SpringStep)));
    const float h = dt / float(steps);
    for (int i = 0; i < steps; ++i) {
        vel += (omega * omega * (target - x) - 2.0f * damping * omega * vel) * h;
        x += vel * h;
    }
}
}  // namespace

void TarvaneGame::PoseVehicles() {
    const float dt = platform.GetClock().DeltaTime();
    for (const VehicleRef& v : board.vehicles) {
        SceneNode* vis = scene.Get(v->visual);
        VehiclePose& q = v->pose;
        if (!vis || !scene.Alive(v->root)) continue;
        const glm::vec3 pos = scene.WorldPosition(v->root);
        glm::vec3 fwd = scene.WorldRotation(v->root) * glm::vec3(0, 0, 1);
        fwd.y = 0;
        fwd = glm::dot(fwd, fwd) > 1e-8f ? glm::normalize(fwd) : q.fwd;
        // Only a trip (to a bay, out of one, or a bump's run-up) poses a vehicle: a belt's slide,
        // a shake or a garage's pop-out has its own motion.
        const bool driven = !v->shaking && !v->settling && !v->hidden &&
                            (v->leaving || v->busy || (v->bay >= 0 && !v->arrived));
        if (!q.tracking || dt <= 0) {
            q.pos = pos;
            q.fwd = fwd;
            q.speed = 0;
            q.tracking = dt > 0;
            continue;
        }
        float squashTarget = 0, leanTarget = 0, speed = 0;
        if (driven) {
            speed = glm::dot(pos - q.pos, fwd) / dt;
            const float accel = (speed - q.speed) / dt;
            squashTarget = std::clamp(StretchPerAccel * accel, -MaxSquash, MaxSquash);
            if (v->leaving && std::abs(speed) < 0.05f) squashTarget = DepartCrouch;
            // Turning left (towards +x, the vehicle's left) throws the body out to the right.
            const float yawRate =
                float(std::atan2(double(glm::cross(q.fwd, fwd).y), double(glm::dot(q.fwd, fwd)))) / dt;
            leanTarget = std::clamp(LeanPerAccel * yawRate * speed, -MaxLean, MaxLean);
        }
        q.pos = pos;
        q.fwd = fwd;
        q.speed = speed;
        // A vehicle at rest and unposed stays so: its springs would only step zeros.
        if (!driven && q.squash == 0 && q.squashVel == 0 && q.lean == 0 && q.leanVel == 0) {
            q.squash = q.squashVel = q.lean = q.leanVel = 0;
            continue;
        }
        Spring(q.squash, q.squashVel, squashTarget, SquashOmega, SquashDamping, dt);
        Spring(q.lean, q.leanVel, leanTarget, LeanOmega, LeanDamping, dt);
        if (!driven && std::max({std::abs(q.squash), std::abs(q.squashVel) * 0.05f, std::abs(q.lean),
                                 std::abs(q.leanVel) * 0.05f}) < 1e-4f) {
            q.squash = q.squashVel = q.lean = q.leanVel = 0;
            continue;
        }
        const float s = std::clamp(q.squash, -1.5f * MaxSquash, 1.5f * MaxSquash);
        const float l = std::clamp(q.lean, -1.5f * MaxLean, 1.5f * MaxLean);
        // About the ground under the vehicle's centre, so the wheels stay on the road: longer and
        // lower when stretched, shorter and taller when squashed.
        q.baseScale = vis->localScale;
        q.baseRot = vis->localRotation;
        q.posedScale = q.baseScale * glm::vec3(1.0f - 0.45f * s, 1.0f - 0.45f * s, 1.0f + s);
        q.posedRot = q.baseRot * glm::angleAxis(l, glm::vec3(0, 0, 1));
        vis->localScale = q.posedScale;
        vis->localRotation = q.posedRot;
        q.applied = true;
    }
}

void TarvaneGame::UnposeVehicles() {
    for (const VehicleRef& v : board.vehicles) {
        VehiclePose& q = v->pose;
        if (!q.applied) continue;
        q.applied = false;
        SceneNode* vis = scene.Get(v->visual);
        // Something that set the visual since then owns it.
        if (!vis || vis->localScale != q.posedScale || vis->localRotation != q.posedRot) continue;
        vis->localScale = q.baseScale;
        vis->localRotation = q.baseRot;
    }
}

}  // namespace tarvane
