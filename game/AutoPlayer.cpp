// The automatic player of development builds: replays the plan that proved the level solvable.
#include <algorithm>

#include "game/TarvaneGame.h"

namespace tarvane {

void TarvaneGame::AutoStep() {
    if (state != State::Playing || planIndex >= int(board.plan.size())) return;
    const VehicleRef& v = board.plan[size_t(planIndex)];
    // Held by a mechanic for now: try the same entry again next time.
    if (v->hidden || v->settling || v->frozen || v->lockedBy || BarrierClosedOnRay(*v)) return;
    if (v->bay < 0 && !v->busy) {
        int boarded = totalPassengers - int(queue.size());
        int bay = boarded < v->planAt ? -1 : ChooseBay(*v);
        if (bay < 0 || !PathClear(*v) || ReservedBayClearing(*v, bay)) return;
        Tap(v);
    }
    // Sent now, sent before, or bumping and shaking at this moment: the entry is done.
    ++planIndex;
}

bool TarvaneGame::ReservedBayClearing(const Vehicle& v, int bay) const {
    // The plan was found by a simulated player whose full vehicles free their bays the moment the
    // last passenger is promised; here the bay frees once the last passenger has hopped in. A
    // vehicle sent in that moment would take an ordinary bay the plan kept for a later vehicle, so
    // it waits while the bay flagged for its colour is about to free.
    if (bay < 0 || (bay < int(board.bayFixed.size()) && board.bayFixed[size_t(bay)] >= 0)) return false;
    int open = std::min(board.unlocked, int(bays.size()));
    for (int i = 0; i < open && i < int(board.bayFixed.size()); ++i) {
        const VehicleRef& b = bays[size_t(i)];
        if (board.bayFixed[size_t(i)] == v.color && b && b->reserved >= b->cap) return true;
    }
    return false;
}

void TarvaneGame::AutoPlayTick() {
    if (!autoPlay) return;
    const Clock& clock = platform.GetClock();
    if (state == State::Playing) {
        if (clock.Time() > double(nextAuto)) {
            AutoStep();
            nextAuto = float(clock.Time() + 0.12);
        }
    } else if (state == State::Won) {
        if (panelClock > 1.2f) NextLevel();
    } else if (panelClock > 2.5f) {
        NewLevel(EffLevel());
    }
}

}  // namespace tarvane
