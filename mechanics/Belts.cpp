// Conveyor belts at play: the belt's motor, the slide of each vehicle, and the chevron marks.
#include <algorithm>
#include <cmath>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"

namespace tarvane {

// Each step moves the belt's records and the grid at once, starts Slide tasks for the visible
// motion, then waits BeltSlide, so a full step takes BeltPeriod plus BeltSlide. The loop has no
// exit; the shared_ptr parameter keeps the belt alive while it is suspended.
Task TarvaneGame::BeltLoop(std::shared_ptr<Belt> b) {
    co_await WaitSeconds{1.2};
    for (;;) {
        co_await WaitSeconds{BeltPeriod};
        // A skipped step is lost, not saved up: the loop just waits another BeltPeriod.
        if (state != State::Playing || inMenu || b->m <= 0) continue;
        // A vehicle being bumped, shaken or popping out holds the whole belt.
        bool held = std::any_of(b->slots.begin(), b->slots.end(),
                                [](const Vehicle* v) { return v && (v->busy || v->settling); });
        if (held) continue;
        std::vector<Vehicle*> moved(size_t(b->m), nullptr);
        for (int i = 0; i < b->m && i < int(b->slots.size()); ++i) {
            Vehicle* v = b->slots[size_t(i)];
            if (!v) continue;
            // The double modulo keeps j in 0 to m - 1 for negative steps too. With m = 5 and step
            // = -1, slot 0 goes to (-1 + 5) % 5 = 4, and j > i marks it as a wrap.
            int j = ((i + b->step) % b->m + b->m) % b->m;
            bool wrap = (b->step > 0 && j < i) || (b->step < 0 && j > i);
            for (Int2 c : v->cells)
                if (board.InBounds(c) && board.occ[size_t(board.Idx(c))] == v) board.occ[size_t(board.Idx(c))] = nullptr;
            moved[size_t(j)] = v;
            Int2 to = BeltCell(*b, j);
            v->cells = {to};
            v->slot = j;
            if (VehicleRef ref = RefOf(v)) tasks.Start(Slide(ref, to, wrap, b));
        }
        // The grid moves at the start of the step, while the vehicles are still sliding.
        for (Vehicle* v : moved)
            if (v && board.InBounds(v->cells[0])) board.occ[size_t(board.Idx(v->cells[0]))] = v;
        b->slots = std::move(moved);
        b->slideT = 0;
        co_await WaitSeconds{BeltSlide};
        b->slideT = -1;
        // Ending slideT and adding 1 to phase with no wait between them keeps the chevrons from
        // jumping: k = 1 with the old phase equals k = 0 with the new one.
        b->phase += 1;
    }
}

// settling stays true until the slide finishes, which keeps BeltLoop from starting another step.
Task TarvaneGame::Slide(VehicleRef v, Int2 to, bool wrap, std::shared_ptr<Belt> b) {
    SceneNode* r = scene.Get(v->root);
    if (!r) co_return;
    v->settling = true;
    glm::vec3 from = r->localPosition;
    glm::vec3 dest = CellPos(to);
    const Clock& clock = platform.GetClock();
    float e = 0;
    if (!wrap) {
        while (e < BeltSlide) {
            r = scene.Get(v->root);
            if (!r) co_return;
            r->localPosition = from + (dest - from) * Smooth(std::clamp(e / BeltSlide, 0.0f, 1.0f));
            co_await NextFrame{};
            e += clock.DeltaTime();
        }
    } else {
        // Off one end of the belt, shrinking, and back in at the other end, growing.
        const float half = BeltSlide * 0.5f;
        // a is one cell along the belt's motion. The first half runs from the old position to one
        // cell beyond it while the scale falls to 0.15; the second starts at dest - a with 0.15,
        // so the size does not jump.
        glm::vec3 a = b->vertical ? glm::vec3(0.0f, 0.0f, float(b->step) * Cell)
                                  : glm::vec3(float(b->step) * Cell, 0.0f, 0.0f);
        while (e < half) {
            r = scene.Get(v->root);
            SceneNode* vis = scene.Get(v->visual);
            if (!r || !vis) co_return;
            float f = e / half;
            r->localPosition = from + a * f;
            vis->localScale = glm::vec3(v->scale * (1.0f - 0.85f * f));
            co_await NextFrame{};
            e += clock.DeltaTime();
        }
        e = 0;
        while (e < half) {
            r = scene.Get(v->root);
            SceneNode* vis = scene.Get(v->visual);
            if (!r || !vis) co_return;
            float f = e / half;
            r->localPosition = dest - a + a * f;
            vis->localScale = glm::vec3(v->scale * (0.15f + 0.85f * f));
            co_await NextFrame{};
            e += clock.DeltaTime();
        }
    }
    r = scene.Get(v->root);
    if (!r) co_return;
    // The loops end on the first frame past the time limit without drawing it, so the exact end
    // position and scale are set here.
    r->localPosition = dest;
    if (SceneNode* vis = scene.Get(v->visual)) vis->localScale = glm::vec3(v->scale);
    v->settling = false;
}

void TarvaneGame::AnimateBeltChevrons() {
    const float dt = platform.GetClock().DeltaTime();
    for (const auto& b : board.belts) {
        if (b->chevrons.empty() || b->m <= 0) continue;
        float k = 0;
        if (b->slideT >= 0) {
            k = Smooth(std::clamp(b->slideT / BeltSlide, 0.0f, 1.0f));
            b->slideT += dt;
        }
        for (size_t i = 0; i < b->chevrons.size(); ++i) {
            SceneNode* n = scene.Get(b->chevrons[i]);
            if (!n) continue;
            float u = std::fmod(float(i) * 0.5f + (k + b->phase) * float(b->step), float(b->m));
            // fmod keeps the sign of its first argument. With i = 1, step = -1, phase = 1, k = 0
            // and m = 3, u is -0.5 and becomes 2.5.
            if (u < 0) u += float(b->m);
            float along = -0.6f + (u + 0.25f) * Cell;
            n->localPosition =
                b->vertical ? glm::vec3(float(b->xa) * Cell, -0.04f, float(b->y) * Cell + LotZ0 + along)
                            : glm::vec3(float(b->xa) * Cell + along, -0.04f, float(b->y) * Cell + LotZ0);
        }
    }
}

}  // namespace tarvane
