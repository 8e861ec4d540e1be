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

// Appends the points of one cubic curve, its first point included.
void AddCubic(std::vector<glm::vec3>& way, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3) {
    constexpr int Steps = 12;
    for (int k = 0; k <= Steps; ++k) {
        float t = float(k) / float(Steps), u = 1.0f - t;
        way.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
    }
}

// The corners of a route to a bay are rounded this much.
constexpr float RouteCorner = 1.0f;
// The S a vehicle drifts across in to a bay just beside its column: from where the tail of the
// longest vehicle at its bay's size is off the lot's first row to where its nose is still short
// of the vehicles at the bays.
constexpr float DriftFromZ = 5.8f, DriftToZ = 4.1f;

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
// A trip to a bay: the shortest run over which it takes its bay's size; the steps in which its
// start may be held.
constexpr float MinShrinkRun = 0.5f;
constexpr float ArrivalHoldStep = 1.0f / 15.0f;
// An arrival may drive twice as fast as a departure: it looks ahead at every frame.
constexpr float ArrivalLookStep = 1.0f / 60.0f;
// The longest a vehicle on a belt or at a garage's mouth waits: the next one is there soon after.
constexpr float RefilledHold = 0.14f;
// Where a vehicle coming in may stop while the one in its bay pulls out: this far back along its
// route, its nose clear of the longest vehicle standing in the bay, or further back.
constexpr std::array<float, 2> YieldBack{2.4f, 3.2f};
// The speeds a departure may pull out at when it is not alone on the road: a slower one lets the
// vehicle ahead draw away; one planned with the vehicle coming in may also go faster, to get out
// ahead of one coming along the exit road.
constexpr std::array<float, 3> TrailSpeeds{TarvaneGame::DepartSpeed, 0.75f * TarvaneGame::DepartSpeed,
                                           0.55f * TarvaneGame::DepartSpeed};
constexpr std::array<float, 4> PlannedPullOutSpeeds{TrailSpeeds[0], TrailSpeeds[1], TrailSpeeds[2],
                                                    1.3f * TarvaneGame::DepartSpeed};

// How deep a and b, on trips ta and tb that both start now, sink at worst into one another over
// `span` seconds, looked at every `step`; it stops looking once past `enough`.
float PairSink(const Vehicle& a, const Vehicle::Trip& ta, glm::vec3 facingA, const Vehicle& b,
               const Vehicle::Trip& tb, glm::vec3 facingB, float span, float enough, float step) {
    float worst = -1e9f;
    for (float e = 0; e <= span + step; e += step) {
        worst = std::max(worst, Sink(Footprint(a, TarvaneGame::PoseOnTrip(ta, e, facingA)),
                                     Footprint(b, TarvaneGame::PoseOnTrip(tb, e, facingB))));
        if (worst > enough) return worst;
    }
    return worst;
}

}  // namespace

std::vector<glm::vec3> TarvaneGame::DepartureWay(glm::vec3 from) const {
    // One cubic curve from the bay, leaving it straight ahead, to the exit road 2.4 units to the
    // right: the nose clears the next bay's front before it turns, and the turn is gentle enough
    // that neither the tail swings into the bay behind nor the nose over the passengers, as a sharp
    // corner at the road does.
    std::vector<glm::vec3> way;
    AddCubic(way, from, from + glm::vec3(0.0f, 0.0f, -1.4f), {from.x + 0.2f, 0.0f, ExitZ}, {from.x + 2.4f, 0.0f, ExitZ});
    way.push_back({Cx() + 22.0f, 0.0f, ExitZ});
    return way;
}

std::vector<glm::vec3> TarvaneGame::DrivenRoute(const Vehicle& v, glm::vec3 bayPos) const {
    std::vector<glm::vec3> way = BuildRoute(v, bayPos, DrivenFeedRightZ, DrivenFeedLeftZ);
    // Straight towards the terminal with its bay a little to one side: the short leg along the
    // feeder lane had two tight corners that swung its tail over the lot's first row; it drifts
    // across in one gentle S instead, once its tail is off the lot and before its nose is between
    // the bays.
    if (way.size() == 4 && std::abs(way[2].x - way[1].x) < 2.0f * RouteCorner && way[0].z > DriftFromZ) {
        const glm::vec3 p = way[0];
        const float mid = 0.5f * (DriftFromZ + DriftToZ);
        way = {p};
        AddCubic(way, {p.x, 0.0f, DriftFromZ}, {p.x, 0.0f, mid}, {bayPos.x, 0.0f, mid}, {bayPos.x, 0.0f, DriftToZ});
        way.push_back(bayPos);
    }
    return way;
}

Vehicle::Trip TarvaneGame::PlanDeparture(const std::vector<glm::vec3>& way, float speed, float scale) {
    Vehicle::Trip run = PlanTrip(way, 0.0f, speed, scale);
    // It keeps `speed` once it has reached it, whatever the length of its way, so that a
    // vehicle trailing another at the same speed keeps its distance.
    run.accel = PullOutAccel;
    run.faceRoute = true;
    run.dur = run.cum.back() / speed + 0.5f * PullOutAccel;
    return run;
}

float TarvaneGame::RunSink(const Vehicle& v, const Vehicle::Trip& run, float delay, glm::vec3 facing,
                           float enough, float step, const Vehicle* ignore) const {
    const double now = platform.GetClock().Time();
    float worst = -1e9f;
    for (float e = 0; e <= delay + run.dur + step; e += step) {
        Rect2 mine = Footprint(v, PoseOnTrip(run, std::max(0.0f, e - delay), facing));
        for (const VehicleRef& u : board.vehicles) {
            // Only vehicles on the move are looked at: one standing still stays where it is.
            if (u.get() == &v || u.get() == ignore || u->trip.pts.empty()) continue;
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

Vehicle* TarvaneGame::LeaverIn(int bay) const {
    for (const VehicleRef& u : board.vehicles)
        if (u->bay == bay && u->leaving && u->trip.pts.empty() && scene.Alive(u->root)) return u.get();
    return nullptr;
}

Vehicle::Trip TarvaneGame::PlanArrival(const Vehicle& v) {
    const glm::quat endRot = FaceDir(glm::vec3(0.0f, 0.0f, -1.0f));
    Vehicle::Trip trip = PlanTrip(DrivenRoute(v, BayPos(v.bay)), RouteCorner, ArriveSpeed, v.scale);
    trip.dur = PlanTrip(BuildRoute(v, BayPos(v.bay)), RouteCorner, ArriveSpeed, v.scale).dur;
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
    // A start: seconds held in its cells, there early, stopped short of its bay, and where.
    using Start = std::array<float, 4>;
    std::vector<Start> starts{{0.0f, 0.0f, 0.0f, 0.0f}};
    for (float k = ArrivalHoldStep; k <= spare; k += ArrivalHoldStep) {
        starts.push_back({0.0f, k, 0.0f, 0.0f});                        // there early, while the road is clear
        if (k <= longestHold) starts.push_back({k, 0.0f, 0.0f, 0.0f});  // off once the road has cleared
    }
    // The vehicle that left its bay and still stands there pulls out when both keep clear: the
    // earliest start from its horn on, at the fastest speed that lets the traffic ahead draw away.
    // When it cannot be gone in time, this one waits behind its bay while it pulls out.
    Vehicle* leaver = LeaverIn(v.bay);
    const SceneNode* lr = leaver ? scene.Get(leaver->root) : nullptr;
    if (lr)
        for (float back : YieldBack)
            if (trip.cum.back() - back > trip.shrinkTo)
                for (float k = ArrivalHoldStep; k <= spare; k += ArrivalHoldStep)
                    starts.push_back({0.0f, 0.0f, k, trip.cum.back() - back});
    auto take = [&](const Start& start) {
        trip.hold = start[0];
        trip.early = start[1];
        trip.pause = start[2];
        trip.pauseAt = start[3];
        trip.shrinkBy = ShrunkBy(trip);
        return trip;
    };
    std::vector<Vehicle::Trip> outs;
    if (lr) {
        const std::vector<glm::vec3> way = DepartureWay(lr->localPosition);
        const float from = std::max(0.0f, float(leaver->setOff - platform.GetClock().Time()));
        // One run a speed, each then started at every step of the look-ahead.
        std::array<Vehicle::Trip, PlannedPullOutSpeeds.size()> runs;
        for (size_t k = 0; k < runs.size(); ++k) runs[k] = PlanDeparture(way, PlannedPullOutSpeeds[k], leaver->scale);
        for (float hold = from; hold <= trip.dur; hold += ArrivalLookStep)
            for (const Vehicle::Trip& planned : runs) {
                Vehicle::Trip run = planned;
                run.hold = hold;
                run.dur += hold;
                outs.push_back(std::move(run));
            }
    }
    const glm::vec3 leaverFacing = lr ? lr->localRotation * glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f);
    // How near each pull-out comes to the rest of the traffic, measured once it is asked for.
    std::vector<std::optional<float>> outSink(outs.size());
    auto outClear = [&](size_t k, float gap) {
        if (!outSink[k])
            outSink[k] = RunSink(*leaver, outs[k], 0, leaverFacing, -PressedClearance, ArrivalLookStep, &v);
        return *outSink[k] <= -gap;
    };
    auto commit = [&](size_t k) {
        leaver->trip = outs[k];
        leaver->trip.start = platform.GetClock().Time();
    };
    for (float gap : {Clearance, PressedClearance})
        for (const Start& start : starts) {
            take(start);
            if (RunSink(v, trip, 0, facing, -gap, ArrivalLookStep, leaver) > -gap) continue;
            if (!lr) return trip;
            for (size_t k = 0; k < outs.size(); ++k)
                if (PairSink(v, trip, facing, *leaver, outs[k], leaverFacing, trip.dur, -gap, ArrivalLookStep) <= -gap &&
                    outClear(k, gap)) {
                    commit(k);
                    return trip;
                }
        }
    // No start keeps clear: the one that comes least near, the pull-out with it.
    float best = 1e9f;
    Start chosen{0.0f, 0.0f, 0.0f, 0.0f};
    size_t pick = 0;
    for (const Start& start : starts) {
        take(start);
        float sink = RunSink(v, trip, 0, facing, 1e9f, ArrivalLookStep, leaver);
        if (sink >= best) continue;
        if (!lr) {
            best = sink, chosen = start;
            continue;
        }
        for (size_t k = 0; k < outs.size(); ++k) {
            // Past the best so far, a pull-out is not looked at further.
            float both = std::max(sink, PairSink(v, trip, facing, *leaver, outs[k], leaverFacing, trip.dur, best,
                                                 ArrivalLookStep));
            if (both >= best) continue;
            both = std::max(both, RunSink(*leaver, outs[k], 0, leaverFacing, best, ArrivalLookStep, &v));
            if (both < best) best = both, chosen = start, pick = k;
        }
    }
    take(chosen);
    if (lr) commit(pick);
    return trip;
}

std::optional<float> TarvaneGame::PressedDepartSpeed(const Vehicle& v, const std::vector<glm::vec3>& way,
                                                    bool now) const {
    // A slower start lets the vehicle ahead on the exit road draw away; the vehicles coming along
    // behind are in the look-ahead too, so no speed that lets one catch up is taken.
    for (float speed : TrailSpeeds)
        if (RunClear(v, PlanDeparture(way, speed, v.scale), 0, PressedClearance)) return speed;
    if (now) return DepartSpeed;
    // A vehicle crossing just in front of the bay: a moment's more wait lets it by.
    const Vehicle::Trip run = PlanDeparture(way, DepartSpeed, v.scale);
    for (float delay : {2 * LookStep, 4 * LookStep, 6 * LookStep, 9 * LookStep})
        if (RunClear(v, run, delay, PressedClearance)) return std::nullopt;
    return DepartSpeed;
}

}  // namespace tarvane
