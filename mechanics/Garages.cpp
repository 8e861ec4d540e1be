// Garages at play: a sent vehicle leaves its belt or garage; the garage brings out its next one.
#include <algorithm>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"

namespace tarvane {

void TarvaneGame::LeaveMechanics(Vehicle& v) {
    if (Belt* b = v.belt) {
        if (v.slot >= 0 && v.slot < int(b->slots.size()) && b->slots[size_t(v.slot)] == &v)
            b->slots[size_t(v.slot)] = nullptr;
        v.belt = nullptr;
    }
    if (Garage* g = v.garage) {
        v.garage = nullptr;
        RevealNext(*g);
    }
}

void TarvaneGame::RevealNext(Garage& g) {
    ++g.idx;
    if (g.idx >= int(g.items.size())) return;  // empty now: the cell stays free
    Vehicle* w = g.items[size_t(g.idx)];
    w->hidden = false;
    // The new vehicle blocks the cell from its first moment, before it has popped out.
    if (board.InBounds(g.cell)) board.occ[size_t(board.Idx(g.cell))] = w;
    if (SceneNode* r = scene.Get(w->root)) {
        if (SceneNode* vis = scene.Get(w->visual)) vis->localScale = glm::vec3(0.0f);
        r->active = true;
        if (VehicleRef ref = RefOf(w)) tasks.Start(PopIn(ref));
    }
    GameAudio::Play(Sfx::Unlock, 0.35f, 1.3f);
}

Task TarvaneGame::PopIn(VehicleRef w) {
    w->settling = true;
    co_await WaitSeconds{0.28};
    const Clock& clock = platform.GetClock();
    float e = 0;
    while (e < 0.35f) {
        SceneNode* vis = scene.Get(w->visual);
        if (!vis) co_return;
        vis->localScale = glm::vec3(w->scale * EaseOutBack(e / 0.35f));
        co_await NextFrame{};
        e += clock.DeltaTime();
    }
    SceneNode* vis = scene.Get(w->visual);
    if (!vis) co_return;
    vis->localScale = glm::vec3(w->scale);
    w->settling = false;
}

}  // namespace tarvane
