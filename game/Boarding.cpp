// Boarding: the loop that walks passengers onto vehicles at the bays, the hop, the departure of a
// full vehicle, and the tests that end a level.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/constants.hpp>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "platform/Log.h"

namespace tarvane {

namespace {
int SeatsOf(const Passenger& p) {
    return p.vip ? 2 : 1;
}
}  // namespace

Task TarvaneGame::BoardLoop() {
    co_await WaitSeconds{0.08};
    for (;;) {
        BoardStep();
        co_await WaitSeconds{0.08};
    }
}

void TarvaneGame::BoardStep() {
    if (state != State::Playing) return;
    // A level whose generation failed has no passengers at all: it is not a win.
    if (totalPassengers <= 0) return;
    if (queue.empty()) {
        EndLevel(true);
        return;
    }
    PassengerRef front = queue.front();
    int seats = SeatsOf(*front);
    // The vehicle with the most seats already promised goes first, then the one sent earlier.
    VehicleRef best;
    int open = std::min(board.unlocked, int(bays.size()));
    for (int i = 0; i < open; ++i) {
        const VehicleRef& b = bays[size_t(i)];
        if (!b || b->leaving || b->color != front->color || b->cap - b->reserved < seats) continue;
        if (!best || b->reserved > best->reserved ||
            (b->reserved == best->reserved && b->openSeq < best->openSeq))
            best = b;
    }
    // The passenger waits for the chosen vehicle even while it is still driving in.
    if (!best || !best->arrived) {
        CheckLose(*front);
        return;
    }
    queue.erase(queue.begin());
    best->reserved += seats;
    MissionEvent(1, 1);
    EnsurePassenger(front, QueuePos(0));
    double now = platform.GetClock().Time();
    boardStreak = now - lastBoard < 0.5 ? std::min(boardStreak + 1, 14) : 0;
    lastBoard = now;
    GameAudio::Play(Sfx::Board, 0.7f, 1.0f + 0.045f * float(boardStreak));
    tasks.Start(Hop(front, best));
}

Task TarvaneGame::Hop(PassengerRef p, VehicleRef v) {
    SceneNode* n = scene.Get(p->t);
    if (!n) co_return;
    glm::vec3 from = n->localPosition;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const Clock& clock = platform.GetClock();
    int seats = SeatsOf(*p);
    float e = 0;
    while (e < 0.4f) {
        n = scene.Get(p->t);
        const SceneNode* r = scene.Get(v->root);
        if (!n || !r) co_return;
        glm::vec3 target = r->localPosition + up * 0.5f;
        float t = std::clamp(e / 0.4f, 0.0f, 1.0f);
        float lift = float(std::sin(double(glm::pi<float>() * e / 0.4f)));
        glm::vec3 flat = target - from;
        flat.y = 0;
        if (glm::length(flat) > 0.1f) n->localRotation = glm::slerp(n->localRotation, FaceDir(flat), 0.3f);
        n->localPosition = from + (target - from) * t + up * (0.9f * lift);
        n->localScale = glm::vec3(1.0f - 0.6f * t);
        co_await NextFrame{};
        e += clock.DeltaTime();
    }
    scene.Destroy(p->t);
    p->t = {};
    if (!scene.Alive(v->root)) co_return;
    tasks.Start(Pulse(v));
    v->filled += seats;
    if (v->filled >= v->cap && !v->leaving) {
        GameAudio::Play(Sfx::Full, 1.0f, 1.0f);
        GameAudio::Haptic(25);
        MissionEvent(2, 1);
        tasks.Start(Depart(v));
    }
}

Task TarvaneGame::Depart(VehicleRef v) {
    v->leaving = true;
    // The bay is free for the next vehicle from this moment.
    if (v->bay >= 0 && v->bay < int(bays.size()) && bays[size_t(v->bay)] == v) bays[size_t(v->bay)] = nullptr;
    GameAudio::Play(Sfx::Horn, 0.6f, 0.95f + 0.2f * levelRng.Value());
    const Clock& clock = platform.GetClock();
    v->setOff = clock.Time() + HornSeconds;
    co_await WaitSeconds{HornSeconds};
    const SceneNode* r = scene.Get(v->root);
    if (!r) co_return;
    // Out of the bay onto the exit road, then off to the right; it keeps to its bay while the run
    // would meet a vehicle on the move, unless the vehicle sent to its bay has planned its start.
    std::vector<glm::vec3> way = DepartureWay(r->localPosition);
    float speed = DepartSpeed;
    for (double waitEnd = clock.Time() + MaxDepartWait; v->trip.pts.empty();) {
        if (RunClear(*v, PlanDeparture(way, DepartSpeed, v->scale))) break;
        if (clock.Time() >= waitEnd) {
            std::optional<float> pressed = PressedDepartSpeed(*v, way, clock.Time() >= waitEnd + MaxPressedWait);
            if (pressed) {
                speed = *pressed;
                break;
            }
        }
        co_await NextFrame{};
        if (!scene.Alive(v->root)) co_return;
    }
    Vehicle::Trip run = PlanDeparture(way, speed, v->scale);
    if (!v->trip.pts.empty()) {
        // Planned with the vehicle coming in: it stands until its start, then drives the run given.
        while (clock.Time() + 1e-6 < v->trip.start + double(v->trip.hold)) {
            co_await NextFrame{};
            if (!scene.Alive(v->root)) co_return;
        }
        run = v->trip;
        run.dur -= run.hold;
        run.hold = 0;
    }
    GameAudio::Play(Sfx::Depart, 0.5f, 1.0f);
    co_await FollowPath(v, std::move(run));
    if (!scene.Alive(v->root)) co_return;
    board.vehicles.erase(std::remove(board.vehicles.begin(), board.vehicles.end(), v), board.vehicles.end());
    byBody.erase(v->hit);
    scene.Destroy(v->root);
}

bool TarvaneGame::ColorPending(int color) const {
    return std::any_of(board.vehicles.begin(), board.vehicles.end(),
                       [color](const VehicleRef& v) { return v->bay < 0 && v->color == color; });
}

void TarvaneGame::CheckLose(const Passenger& front) {
    int seats = SeatsOf(front);
    int open = std::min(board.unlocked, int(bays.size()));
    for (int i = 0; i < open; ++i) {
        const VehicleRef& b = bays[size_t(i)];
        if (b) {
            // A vehicle with every seat promised will leave and free its bay.
            if (b->reserved >= b->cap) return;
            if (b->color == front.color && b->cap - b->reserved >= seats) return;
        } else {
            int fixed = i < int(board.bayFixed.size()) ? board.bayFixed[size_t(i)] : -1;
            // A vehicle of the colour still on the lot only helps if something can still move:
            // when nothing ever can, the front passenger can never board.
            if ((fixed < 0 || fixed == front.color) && ColorPending(front.color) && !Deadlocked()) return;
        }
    }
    EndLevel(false);
}

bool TarvaneGame::Deadlocked() const {
    // An advert may still open a bay; traffic lights and loaded belts change the lot with time.
    if (adActive) return false;
    for (const auto& b : board.barriers)
        if (b->need <= 0) return false;
    for (const auto& belt : board.belts)
        for (const Vehicle* v : belt->slots)
            if (v) return false;
    for (const VehicleRef& v : board.vehicles) {
        if (v->busy || v->settling) return false;
        if (v->bay >= 0) {
            // Still driving in, leaving, or about to leave once its promised seats are filled.
            if (!v->arrived || v->leaving || v->reserved >= v->cap) return false;
            continue;
        }
        // Vehicles held in a garage, in ice or by a chain only come free when another one leaves.
        if (v->hidden || v->frozen || v->lockedBy) continue;
        if (!PathClear(*v) || BarrierClosedOnRay(*v)) continue;
        if (HasBayFor(*v)) return false;  // a tap would send it
    }
    return true;
}

void TarvaneGame::EndLevel(bool won) {
    if (state != State::Playing) return;
    state = won ? State::Won : State::Lost;
    GameAudio::Play(won ? Sfx::Win : Sfx::Lose, 1.0f, 1.0f);
    GameAudio::Haptic(won ? 60 : 100);
    char line[256];
    std::snprintf(line, sizeof line,
                  "[Resultado] Nivel %d %s: %d movs, %d colisiones, %.1fs, cola restante %d/%d", level,
                  won ? "GANADO" : "PERDIDO", moves, bumps, double(levelTime), int(queue.size()),
                  totalPassengers);
    LogLine(line);
    panelClock = 0;
    launched = false;
    rewardFlyers.clear();
    // A loss is never showered by the confetti of the win before it.
    if (!won) confetti.clear();
    lvlBanner = 0;
    RewardLevel(won);
    ReplayLevelEnded();
}

}  // namespace tarvane
