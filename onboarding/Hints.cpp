// Hints: what the hint button costs, which vehicle it marks and the pulsing frame on the lot.
#include <algorithm>
#include <cmath>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"

namespace tarvane {

void TarvaneGame::UseHint() {
    ReplayAction(ReplayAct::Hint);
    if (state != State::Playing) return;
    PrefStore& prefs = platform.Prefs();
    const std::string bankKey(KeyHintsBank);
    int bank = prefs.GetInt(bankKey, 0);
    if (bank <= 0 && hintsLeft <= 0) {
        // Two more free hints, for this very level only: a level built while the advert ran has
        // its own two already.
        int askedOn = helpBuild;
        RequestRewarded("hint", [this, askedOn] {
            if (helpBuild != askedOn) return;
            hintsLeft += 2;
            GameAudio::Play(Sfx::Unlock, 1.0f, 1.0f);
        });
        return;
    }
    VehicleRef v = PickHint();
    if (!v) return;
    if (hintsLeft > 0) {
        --hintsLeft;
    } else {
        prefs.SetInt(bankKey, bank - 1);
        CloudDirty();
        prefs.Flush();
    }
    ShowHintFor(v, HintSeconds);
    GameAudio::Play(Sfx::Hint, 1.0f, 1.0f);
}

bool TarvaneGame::HintSendable(const Vehicle& v) const {
    if (v.bay >= 0 || v.busy || v.hidden || v.settling || v.frozen || v.lockedBy) return false;
    return !BarrierClosedOnRay(v) && PathClear(v) && ChooseBay(v) >= 0;
}

VehicleRef TarvaneGame::PickHint() const {
    // The plan, while the vehicles sent so far are exactly its first ones.
    size_t k = 0;
    while (k < board.plan.size() && board.plan[k]->bay >= 0) ++k;
    bool onPlan = true;
    for (size_t i = k; i < board.plan.size() && onPlan; ++i) onPlan = board.plan[i]->bay < 0;
    if (onPlan && k < board.plan.size() && HintSendable(*board.plan[k])) return board.plan[k];

    // Otherwise the colour of the first waiting passenger no vehicle at a bay can take.
    const int wanted = UnservedColor();
    VehicleRef best;
    int bestScore = 0;
    for (const VehicleRef& v : board.vehicles) {
        if (!HintSendable(*v)) continue;
        int score = v->cap + (v->color == wanted ? 100 : 0);
        if (!best || score > bestScore) {
            best = v;
            bestScore = score;
        }
    }
    return best;
}

int TarvaneGame::UnservedColor() const {
    size_t look = std::min<size_t>(14, queue.size());
    for (size_t i = 0; i < look; ++i) {
        int c = queue[i]->color;
        bool served = false;
        for (const VehicleRef& b : bays) served = served || (b && b->color == c && b->reserved < b->cap);
        if (!served) return c;
    }
    return -1;
}

void TarvaneGame::ShowHintFor(const VehicleRef& v, float seconds) {
    if (!v) return;
    hintVehicle = v;
    hintUntil = platform.GetClock().UnscaledTime() + double(seconds);
}

VehicleRef TarvaneGame::HintVehicle() const {
    VehicleRef v = hintVehicle.lock();
    if (!v || !scene.Alive(v->root) || v->bay >= 0 || state != State::Playing) return nullptr;
    if (platform.GetClock().UnscaledTime() >= hintUntil) return nullptr;
    return v;
}

bool TarvaneGame::HintShowing() const {
    VehicleRef v = HintVehicle();
    return v && !inMenu && HintSendable(*v);
}

void TarvaneGame::UpdateHintVisual() {
    // A hint ends for good at its time, when its vehicle is sent or gone, and when the level
    // ends; while its vehicle cannot go (a belt moved it, a light turned red) it only hides.
    if (!HintVehicle()) hintVehicle.reset();
    bool visible = HintShowing();
    if (!scene.Alive(hintObj)) {
        if (!visible) return;
        if (!hintMat) {
            if (const Shader* sprite = platform.Shaders().Find("Sprites/Default")) {
                hintMat = MakeMaterial(sprite, "hintFrame");
                hintMat->SetMainTexture(RingTex());
            } else {
                hintMat = MakeMat({0, 1, 0, 1});
            }
        }
        hintObj = scene.Create("HintFrame", root);
        ShowMesh(hintObj, Primitive(PrimitiveKind::Quad), hintMat, false);
    }
    SceneNode* frame = scene.Get(hintObj);
    frame->active = visible;
    if (!visible) return;
    VehicleRef v = HintVehicle();
    float t = float(platform.GetClock().UnscaledTime());
    // Level with the roof, so the neighbours packed round the vehicle do not hide the frame.
    scene.SetWorldPosition(hintObj, scene.WorldPosition(v->root) + glm::vec3(0, v->roofY + 0.04f, 0));
    scene.SetWorldRotation(hintObj, scene.WorldRotation(v->root) * FlatRot);
    frame = scene.Get(hintObj);
    frame->localScale = {1.6f, float(v->len) * Cell - 0.15f + 0.8f, 1.0f};
    // The pulse keeps the frame at half strength or more: between packed neighbours only a thin
    // line of it shows, which a fainter phase would lose.
    frame->mesh->OverrideColor({0.35f, 1.0f, 0.5f, 0.75f + 0.25f * float(std::sin(6.0 * double(t)))});
}

}  // namespace tarvane
