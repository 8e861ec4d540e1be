// Tap rules: what a tap on a vehicle does, the clear-path test and the choice of a bay.
#include <limits>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"

namespace tarvane {

glm::vec3 TarvaneGame::DirVec(int dir) const {
    Int2 d = Dirs[size_t(dir & 3)];
    return {float(d.x), 0.0f, float(d.y)};
}

VehicleRef TarvaneGame::RefOf(const Vehicle* v) const {
    if (!v || v == &ObstacleMark || v == &Marker) return nullptr;
    for (const VehicleRef& r : board.vehicles)
        if (r.get() == v) return r;
    return nullptr;
}

void TarvaneGame::Tip(const std::string& msg, float seconds) {
    tipMsg = msg;
    tipUntil = platform.GetClock().UnscaledTime() + double(seconds);
}

bool TarvaneGame::PathClear(const Vehicle& v) const {
    if (v.cells.empty()) return false;
    Int2 d = Dirs[size_t(v.dir & 3)];
    for (Int2 c = v.cells[0] + d; board.InBounds(c); c = c + d)
        if (board.occ[size_t(board.Idx(c))]) return false;
    return true;
}

bool TarvaneGame::BayTakes(const Vehicle& v, int i) const {
    if (bays[size_t(i)]) return false;
    int fixed = i < int(board.bayFixed.size()) ? board.bayFixed[size_t(i)] : -1;
    return fixed < 0 || fixed == v.color;
}

bool TarvaneGame::HasBayFor(const Vehicle& v) const {
    int open = std::min(board.unlocked, int(bays.size()));
    for (int i = 0; i < open; ++i)
        if (BayTakes(v, i)) return true;
    return false;
}

int TarvaneGame::ChooseBay(const Vehicle& v) const {
    int best = -1;
    float bestCost = std::numeric_limits<float>::max();
    int open = std::min(board.unlocked, int(bays.size()));
    for (int i = 0; i < open; ++i) {
        if (!BayTakes(v, i)) continue;
        int fixed = i < int(board.bayFixed.size()) ? board.bayFixed[size_t(i)] : -1;
        float cost = PathLength(BuildRoute(v, BayPos(i)));
        // A bay flagged for this colour beats any distance.
        if (fixed >= 0) cost -= 1000.0f;
        if (cost < bestCost - 0.01f) {
            best = i;
            bestCost = cost;
        }
    }
    return best;
}

void TarvaneGame::Tap(const VehicleRef& v) {
    if (state != State::Playing || !v) return;
    if (v->bay >= 0 || v->busy || v->hidden || v->settling) return;
    // Every tap that can do something, whoever made it, goes into the level's replay.
    ReplayAction(ReplayAct::Tap, v->cells.empty() ? Int2{} : v->cells[0]);
    glm::vec3 d = DirVec(v->dir);
    // Mechanics that hold a vehicle refuse the tap before the path is even looked at, so a held
    // vehicle never counts a bump.
    if (v->frozen) {
        tasks.Start(Shake(v, d));
        GameAudio::Play(Sfx::Bump, 0.5f, 1.0f);
        Tip("Congelado: se descongela cuando se va un vecino", 3.0f);
        return;
    }
    if (v->lockedBy) {
        tasks.Start(Shake(v, d));
        GameAudio::Play(Sfx::Bump, 0.5f, 1.0f);
        Tip("Candado: antes tiene que salir el vehículo de la llave (misma cadena)", 3.5f);
        return;
    }
    if (!PathClear(*v)) {
        ++bumps;
        GameAudio::Play(Sfx::Bump, 1.0f, 1.0f);
        GameAudio::Haptic(35);
        tasks.Start(Bump(v));
        return;
    }
    if (const Barrier* closed = BarrierClosedOnRay(*v)) {
        tasks.Start(Shake(v, d));
        GameAudio::Play(Sfx::Bump, 0.4f, 1.0f);
        Tip(BarrierTip(*closed), closed->need > 0 ? 3.0f : 2.5f);
        return;
    }
    int b = ChooseBay(*v);
    if (b < 0) {
        // Every usable bay is taken: a silent shake, nothing counted.
        tasks.Start(Shake(v, d));
        return;
    }
    for (Int2 c : v->cells)
        if (board.InBounds(c) && board.occ[size_t(board.Idx(c))] == v.get()) board.occ[size_t(board.Idx(c))] = nullptr;
    LeaveMechanics(*v);
    ThawNeighbors(*v);
    UnlockLinked(*v);
    v->bay = b;
    bays[size_t(b)] = v;
    v->openSeq = openCounter++;
    ++moves;
    GameAudio::Play(Sfx::Tap, 1.0f, 1.0f);
    if (SceneNode* n = scene.Get(v->arrow)) n->active = false;
    if (SceneNode* n = scene.Get(v->num)) n->active = false;
    AddTrail(*v);
    tasks.Start(Send(v));
}

}  // namespace tarvane
