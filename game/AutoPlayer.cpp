// The automatic player of development builds: replays the plan that proved the level solvable.
#include "game/TarvaneGame.h"

namespace tarvane {

void TarvaneGame::AutoStep() {
    if (state != State::Playing || planIndex >= int(plan.size())) return;
    const VehicleRef& v = plan[size_t(planIndex)];
    // Held by a mechanic for now: try the same entry again next time.
    if (v->hidden || v->settling || v->frozen || v->lockedBy || BarrierClosedOnRay(*v)) return;
    if (v->bay < 0 && !v->busy) {
        int boarded = totalPassengers - int(queue.size());
        if (boarded < v->planAt || ChooseBay(*v) < 0 || !PathClear(*v)) return;
        Tap(v);
    }
    // Sent now, sent before, or bumping and shaking at this moment: the entry is done.
    ++planIndex;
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
        NewLevel();
    }
}

}  // namespace tarvane
