// Ice, locks and fog at play: thawing side neighbours, releasing chains, lifting fog once the way
// is clear, and the per-frame motion of the lock and key props.
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"

namespace tarvane {

void TarvaneGame::ThawNeighbors(const Vehicle& left) {
    // Only the vehicle being sent thaws, and only what shares a side with it.
    for (const VehicleRef& w : board.vehicles) {
        if (!w->frozen || w.get() == &left || !Adjacent(w->cells, left.cells)) continue;
        w->frozen = false;
        tasks.Start(Thaw(w));
    }
}

Task TarvaneGame::Thaw(VehicleRef f) {
    GameAudio::Play(Sfx::Unlock, 0.5f, 1.5f);
    if (!scene.Alive(f->ice)) co_return;
    const Clock& clock = platform.GetClock();
    float e = 0;
    while (e < 0.4f) {
        SceneNode* block = scene.Get(f->ice);
        if (!block) co_return;
        const float a = e / 0.4f;
        block->localScale = glm::vec3(1.0f + 0.25f * a);
        // The block pales away as it bursts.
        if (block->mesh) block->mesh->OverrideColor({0.62f, 0.9f, 1.0f, 0.5f * (1.0f - a)});
        co_await NextFrame{};
        e += clock.DeltaTime();
    }
    scene.Destroy(f->ice);
    f->ice = {};
}

void TarvaneGame::UnlockLinked(Vehicle& key) {
    for (const VehicleRef& w : board.vehicles) {
        if (w->lockedBy != &key) continue;
        w->lockedBy = nullptr;
        scene.Destroy(w->chainObj);
        w->chainObj = {};
        if (scene.Alive(w->lockObj)) tasks.Start(UnlockFx(w->lockObj));
        // The lock flies off on its own; the vehicle no longer holds it in place.
        w->lockObj = {};
        GameAudio::Play(Sfx::Unlock, 0.6f, 1.2f);
    }
    scene.Destroy(key.keyObj);
    key.keyObj = {};
}

Task TarvaneGame::UnlockFx(NodeHandle lockT) {
    const Clock& clock = platform.GetClock();
    float e = 0;
    while (e < 0.3f) {
        SceneNode* n = scene.Get(lockT);
        if (!n) co_return;
        n->localScale = glm::vec3(2.0f * (1.0f + 0.8f * e / 0.3f));
        n->localPosition.y += 2.0f * clock.DeltaTime();
        co_await NextFrame{};
        e += clock.DeltaTime();
    }
    scene.Destroy(lockT);
}

void TarvaneGame::RevealMystery(const VehicleRef& v) {
    v->mystery = false;
    symbolsDirty = true;  // its colour's symbol shows with its colour
    ShowTrueLook(*v);
    tasks.Start(Pulse(v));
    GameAudio::Play(Sfx::Unlock, 0.35f, 1.7f);
}

void TarvaneGame::AnimateLocksFogAndBarriers() {
    const double t = platform.GetClock().Time();
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Index loop: revealing starts tasks but never changes the vehicle list.
    for (size_t i = 0; i < board.vehicles.size(); ++i) {
        const VehicleRef v = board.vehicles[i];
        if (!scene.Alive(v->root)) continue;
        // Fog lifts in the first frame the way out is clear, in every state, behind the menu too.
        if (v->mystery && !v->hidden && v->bay < 0 && PathClear(*v)) RevealMystery(v);
        float bob = v->roofY + 0.62f + 0.04f * float(std::sin(3.0 * t + double(v->id)));
        if (scene.Alive(v->lockObj)) {
            // The padlock hangs level whatever the vehicle's heading.
            scene.SetWorldRotation(v->lockObj, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            scene.Get(v->lockObj)->localPosition = glm::vec3(0.0f, bob, 0.0f);
        }
        if (scene.Alive(v->keyObj)) {
            float swing = glm::radians(20.0f) * float(std::sin(2.0 * t + double(v->id)));
            scene.SetWorldRotation(v->keyObj, glm::angleAxis(swing, up));
            scene.Get(v->keyObj)->localPosition = glm::vec3(0.0f, bob, 0.0f);
        }
    }
    AnimateBarriers();
}

}  // namespace tarvane
