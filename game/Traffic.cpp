// Traffic at the terminal: a departing vehicle pulls out of its bay along one smooth curve onto
// the exit road, clear of its neighbours and the waiting passengers, and keeps to its bay while
// its run would meet another vehicle on the move.
#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "game/TarvaneGame.h"

namespace tarvane {

namespace {

// A vehicle's ground rectangle: its centre, its forward axis and its half width and half length.
struct Rect2 {
    glm::vec2 centre, fwd, half;
};

Rect2 Footprint(const Vehicle& v, const TarvaneGame::Pose& p) {
    glm::vec2 fwd(p.facing.x, p.facing.z);
    float len = glm::length(fwd);
    fwd = len > 1e-6f ? fwd / len : glm::vec2(0.0f, 1.0f);
    return {glm::vec2(p.pos.x, p.pos.z) + fwd * (v.footCentre.y * p.scale), fwd, v.footHalf * p.scale};
}

// How deep two rectangles sink into one another along their least separating axis (< 0: apart).
float Sink(const Rect2& a, const Rect2& b) {
    auto extent = [](const Rect2& r, glm::vec2 n) {
        glm::vec2 side(r.fwd.y, -r.fwd.x);
        return r.half.x * std::abs(glm::dot(side, n)) + r.half.y * std::abs(glm::dot(r.fwd, n));
    };
    float least = 1e9f;
    for (const Rect2* r : {&a, &b})
        for (glm::vec2 n : {r->fwd, glm::vec2(r->fwd.y, -r->fwd.x)})
            least = std::min(least, extent(a, n) + extent(b, n) - std::abs(glm::dot(b.centre - a.centre, n)));
    return least;
}

constexpr float Clearance = TarvaneGame::TrafficClearance;
// What a departure pressed to go keeps: the gap of the models themselves, with a hair to spare.
constexpr float PressedClearance = 0.1f;
constexpr float LookStep = 1.0f / 30.0f;
// How far ahead a waiting departure looks for the vehicle sent to its bay: long enough for its
// slow start to take it out of the way.
constexpr float ArrivalLead = 0.5f;
// A trip to a bay: the shortest run over which it takes its bay's size; the steps in which its
// start may be held.
constexpr float MinShrinkRun = 0.5f;
constexpr float ArrivalHoldStep = 1.0f / 15.0f;
// An arrival may drive twice as fast as a departure: it looks ahead at every frame.
constexpr float ArrivalLookStep = 1.0f / 60.0f;
// The longest a vehicle on a belt or at a garage's mouth waits: the next one is there soon after.
constexpr float RefilledHold = 0.14f;

}  // namespace

std::vector<glm::vec3> TarvaneGame::DepartureWay(glm::vec3 from) const {
    // One cubic curve from the bay, leaving it straight ahead, to the exit road 2.4 units to the
    // right: the nose clears the next bay's front before it turns, and the turn is gentle enough
    // that neither the tail swings into the bay behind nor the nose over the passengers, as a sharp
    // corner at the road does.
    const glm::vec3 p0 = from, p1 = from + glm::vec3(0.0f, 0.0f, -1.4f);
    const glm::vec3 p2(from.x + 0.2f, 0.0f, ExitZ), p3(from.x + 2.4f, 0.0f, ExitZ);
    std::vector<glm::vec3> way;
    constexpr int Steps = 12;
    for (int k = 0; k <= Steps; ++k) {
        float t = float(k) / float(Steps), u = 1.0f - t;
        way.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
    }
    way.push_back({Cx() + 22.0f, 0.0f, ExitZ});
    return way;
}

float TarvaneGame::RunSink(const Vehicle& v, const Vehicle::Trip& run, float delay, glm::vec3 facing,
                           float enough, float step) const {
    const double now = platform.GetClock().Time();
    float worst = -1e9f;
    for (float e = 0; e <= delay + run.dur + step; e += step) {
        Rect2 mine = Footprint(v, PoseOnTrip(run, std::max(0.0f, e - delay), facing));
        for (const VehicleRef& u : board.vehicles) {
            // Only vehicles on the move are looked at: one standing still stays where it is.
            if (u.get() == &v || u->trip.pts.empty()) continue;
            std::optional<Pose> there = PoseAt(*u, now + double(e));
            if (!there) continue;
            worst = std::max(worst, Sink(mine, Footprint(*u, *there)));
            if (worst > enough) return worst;
        }
    }
    return worst;
}

bool TarvaneGame::RunClear(const Vehicle& v, const Vehicle::Trip& run, float delay, float clearance) const {
    return RunSink(v, run, delay, glm::vec3(0.0f, 0.0f, -1.0f), -clearance, LookStep) <= -clearance;
}

bool TarvaneGame::CellRefilled(const Vehicle& v) const {
    for (Int2 c : v.cells) {
        for (const auto& g : board.garages)
            if (g->cell == c) return true;
        for (const auto& b : board.belts) {
            Int2 first{b->xa, b->y};
            Int2 along = b->vertical ? Int2{0, 1} : Int2{1, 0};
            for (int k = 0; k < b->m; ++k)
                if (first + along * k == c) return true;
        }
    }
    return false;
}

Vehicle::Trip TarvaneGame::PlanArrival(const Vehicle& v) const {
    const glm::quat endRot = FaceDir(glm::vec3(0.0f, 0.0f, -1.0f));
    Vehicle::Trip trip =
        PlanTrip(BuildRoute(v, BayPos(v.bay), DrivenFeedRightZ, DrivenFeedLeftZ), 1.0f, ArriveSpeed, v.scale);
    trip.dur = PlanTrip(BuildRoute(v, BayPos(v.bay)), 1.0f, ArriveSpeed, v.scale).dur;
    trip.endScale = v.bayScale;
    trip.endRot = endRot;
    trip.endDir = endRot * glm::vec3(0.0f, 0.0f, 1.0f);
    // It takes its bay's size while it drives straight out of the lot, along its own cells and
    // the clear way ahead of it, so that a long vehicle swings no tail over its neighbours when
    // it turns.
    trip.faceRoute = true;
    trip.shrinkTo = std::max(trip.cum.size() > 1 ? trip.cum[1] : 0.0f, MinShrinkRun);
    const SceneNode* r = scene.Get(v.root);
    if (!r) return trip;
    const glm::vec3 facing = r->localRotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // It sets off when its way is clear of the vehicles already on the move, and makes up the wait
    // on the road: the trip ends at its bay when it would have without the wait, which decides
    // when its passengers board.
    // It drives at most twice as fast as it would have; the gap it keeps covers the turn it
    // makes a little after the route's, else the models' own gap.
    const float spare = trip.dur - trip.cum.back() / (2.0f * ArriveSpeed);
    const float longestHold = CellRefilled(v) ? std::min(spare, RefilledHold) : spare;
    std::vector<std::pair<float, float>> starts{{0.0f, 0.0f}};
    for (float k = ArrivalHoldStep; k <= spare; k += ArrivalHoldStep) {
        starts.emplace_back(0.0f, k);                        // there early, while the road is clear
        if (k <= longestHold) starts.emplace_back(k, 0.0f);  // off once the road has cleared
    }
    for (float gap : {Clearance, PressedClearance})
        for (auto [hold, early] : starts) {
            trip.hold = hold;
            trip.early = early;
            if (RunSink(v, trip, 0, facing, -gap, ArrivalLookStep) <= -gap) return trip;
        }
    // No start keeps clear: the one that comes least near.
    float best = 1e9f;
    std::pair<float, float> chosen{0.0f, 0.0f};
    for (auto [hold, early] : starts) {
        trip.hold = hold;
        trip.early = early;
        float sink = RunSink(v, trip, 0, facing, 1e9f, ArrivalLookStep);
        if (sink < best) best = sink, chosen = {hold, early};
    }
    std::tie(trip.hold, trip.early) = chosen;
    return trip;
}

bool TarvaneGame::ArrivalNear(const Vehicle& v) const {
    std::optional<Pose> here = PoseAt(v, 0.0);
    if (!here) return false;
    const double soon = platform.GetClock().Time() + ArrivalLead;
    Rect2 mine = Footprint(v, *here);
    for (const VehicleRef& u : board.vehicles) {
        if (u.get() == &v || u->bay != v.bay || u->leaving || u->arrived || u->trip.pts.empty()) continue;
        std::optional<Pose> there = PoseAt(*u, soon);
        if (there && Sink(mine, Footprint(*u, *there)) > -Clearance) return true;
    }
    return false;
}

std::optional<float> TarvaneGame::PressedDepartSpeed(const Vehicle& v, const std::vector<glm::vec3>& way,
                                                    bool now) const {
    // A slower start lets the vehicle ahead on the exit road draw away; the vehicle coming in
    // behind is in the look-ahead too, so no speed that lets it catch up is taken.
    for (float speed : {DepartSpeed, 0.75f * DepartSpeed, 0.55f * DepartSpeed})
        if (RunClear(v, PlanTrip(way, 0.0f, speed, v.scale), 0, PressedClearance)) return speed;
    if (now) return DepartSpeed;
    // A vehicle crossing just in front of the bay: a moment's more wait lets it by, as long as
    // the one coming in does not reach the bay meanwhile.
    const Vehicle::Trip run = PlanTrip(way, 0.0f, DepartSpeed, v.scale);
    for (float delay : {2 * LookStep, 4 * LookStep, 6 * LookStep, 9 * LookStep})
        if (RunClear(v, run, delay, PressedClearance)) return std::nullopt;
    return DepartSpeed;
}

}  // namespace tarvane
