// NewLevel: builds the current level afresh; here the reset that every build starts with.
#include "game/TarvaneGame.h"

namespace tarvane {

void TarvaneGame::NewLevel() {
    // Reset: every routine of the old level ends, its scene goes, and the level state starts over.
    tasks.StopAll();
    scene.Destroy(root);
    root = scene.Create("Level");
    vehicles.clear();
    queue.clear();
    byBody.clear();
    plan.clear();
    state = State::Playing;
    planIndex = 0;
    levelTime = 0;
    panelClock = 0;
    // Generation of the lot, the queue and the bays, and the level's scene, follow here.
}

}  // namespace tarvane
