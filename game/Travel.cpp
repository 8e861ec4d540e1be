// Vehicle travel: routes round the lot with rounded corners, the route follower and the small
// reusable motions (timed move, bump, shake, pulse).
#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"
#include "platform/DrawList.h"

namespace tarvane {

namespace {
// Cumulative path length at each point, starting at 0.
std::vector<float> Cumulative(const std::vector<glm::vec3>& pts) {
    std::vector<float> cum(pts.size(), 0.0f);
    for (size_t k = 1; k < pts.size(); ++k) cum[k] = cum[k - 1] + glm::length(pts[k] - pts[k - 1]);
    return cum;
}
}  // namespace

// A turn about the vertical axis alone that brings local +z onto dir; the height of dir is ignored
// and its length doesn't matter. For example (1, 0, 0) gives a quarter turn, and a zero direction
// gives no turn.
glm::quat TarvaneGame::FaceDir(glm::vec3 dir) {
    float yaw = float(std::atan2(double(dir.x), double(dir.z)));
    return glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f));
}

float TarvaneGame::ArrowZ(const Vehicle& v, float length) {
    return IsTrain(v.type) ? -0.34f * length : 0.3f * length;
}

float TarvaneGame::TripTime(float length, float speed) {
    // The limits win over the speed: 30 units at speed 10 take 3 seconds, but 2 units take 0.7
    // instead of 0.2, so short trips drive slower than asked and very long ones faster.
    return std::clamp(length / std::max(speed, 0.001f), 0.7f, 4.5f);
}

// Gives the bare corners, which PlanTrip rounds later. The number of points tells the kind of
// route: 4 straight towards the terminal, 5 out sideways, 6 out the far side. DrivenRoute relies
// on the 4, so a point added here changes which routes it replaces.
std::vector<glm::vec3> TarvaneGame::BuildRoute(const Vehicle& v, glm::vec3 bayPos, float rightZ, float leftZ) const {
    glm::vec3 p(0.0f);
    if (const SceneNode* r = scene.Get(v.root)) {
        // The node's own position comes first, so the route starts where the vehicle is drawn; the
        // mean of its cells stands in when there is no node.
        p = r->localPosition;
    } else if (!v.cells.empty()) {
        for (Int2 c : v.cells) p += CellPos(c);
        p /= float(v.cells.size());
    }
    float bx = bayPos.x;
    Int2 d = Dirs[size_t(v.dir & 3)];
    auto at = [](float x, float z) { return glm::vec3(x, 0.0f, z); };
    const float leftSide = LotLeft - 1.1f;
    if (d.y < 0) {
        // A bay straight ahead, or less than 0.05 to the right, counts as left. With equal x the
        // two middle points coincide and RoundPath drops both.
        float feed = bx > p.x + 0.05f ? rightZ : leftZ;
        return {p, at(p.x, feed), at(bx, feed), bayPos};
    }
    // Facing away from the terminal, it leaves beyond the top of the lot and comes back down the
    // side nearer to it, which also picks the feeder lane.
    if (d.y > 0) {
        bool left = p.x < Cx();
        float side = left ? leftSide : LotRight() + 1.1f;
        float feed = left ? rightZ : leftZ;
        float top = LotTop() + 1.1f;
        return {p, at(p.x, top), at(side, top), at(side, feed), at(bx, feed), bayPos};
    }
    bool left = d.x < 0;
    float side = left ? leftSide : LotRight() + 1.1f;
    float feed = left ? rightZ : leftZ;
    return {p, at(side, p.z), at(side, feed), at(bx, feed), bayPos};
}

float TarvaneGame::PathLength(const std::vector<glm::vec3>& pts) {
    float total = 0;
    for (size_t k = 1; k < pts.size(); ++k) total += glm::length(pts[k] - pts[k - 1]);
    return total;
}

std::vector<glm::vec3> TarvaneGame::RoundPath(const std::vector<glm::vec3>& w, float radius) {
    std::vector<glm::vec3> out;
    if (w.empty()) return out;
    out.push_back(w.front());
    for (size_t i = 1; i + 1 < w.size(); ++i) {
        glm::vec3 c = w[i];
        glm::vec3 a = c - w[i - 1];
        glm::vec3 b = w[i + 1] - c;
        float la = glm::length(a), lb = glm::length(b);
        // A leg without length has no direction, and dividing by it below would spoil the path.
        // The corner is left out; the first and last points are added separately and so survive.
        if (la < 0.001f || lb < 0.001f) continue;
        // At most half of each leg is used, so the curves at both ends of a shared leg can't
        // overlap. With radius 1 and legs of 1.2 and 5, the curve starts 0.6 before the corner.
        float u = std::min({radius, la / 2.0f, lb / 2.0f});
        glm::vec3 ua = a / la, ub = b / lb;
        // A nearly straight or tiny corner stays a single point. A radius of 0 always lands here,
        // which is how PlanDeparture keeps its ready-made curve unchanged.
        if (glm::dot(ua, ub) > 0.999f || u < 0.05f) {
            out.push_back(c);
            continue;
        }
        glm::vec3 p = c - ua * u, q = c + ub * u;
        // Nine points of a quadratic curve from p to q with the corner as its control point, so it
        // meets both legs without a kink.
        for (int k = 0; k <= 8; ++k) {
            float t = float(k) / 8.0f;
            out.push_back((1 - t) * (1 - t) * p + 2 * t * (1 - t) * c + t * t * q);
        }
    }
    if (w.size() > 1) out.push_back(w.back());
    return out;
}

// cum must belong to pts and rise along it. With cum 0, 2, 5 and dist 3, the search finds k = 2
// and the result lies a third of the way from the second point to the third. Distances off either
// end give the end points.
glm::vec3 TarvaneGame::Sample(const std::vector<glm::vec3>& pts, const std::vector<float>& cum, float dist) {
    if (pts.empty()) return glm::vec3(0.0f);
    size_t k = size_t(std::lower_bound(cum.begin(), cum.end(), dist) - cum.begin());
    if (k == 0) return pts.front();
    if (k >= pts.size()) return pts.back();
    float seg = cum[k] - cum[k - 1];
    if (seg < 0.000001f) return pts[k];
    float f = std::clamp((dist - cum[k - 1]) / seg, 0.0f, 1.0f);
    return glm::mix(pts[k - 1], pts[k], f);
}

// The trip is kept on the vehicle while it runs, because PoseAt reads it to tell other vehicles'
// planning where this one will be. Its start is stamped here, not when it was planned.
Task TarvaneGame::FollowPath(VehicleRef v, Vehicle::Trip trip) {
    if (trip.pts.empty()) co_return;
    const Clock& clock = platform.GetClock();
    trip.start = clock.Time();
    v->trip = std::move(trip);
    const float dur = v->trip.dur;
    float e = 0;
    while (e < dur) {
        // The node is looked up again after every wait, since it may have been removed between
        // frames.
        SceneNode* r = scene.Get(v->root);
        if (!r) co_return;
        const glm::vec3 facing = r->localRotation * glm::vec3(0.0f, 0.0f, 1.0f);
        Pose p = PoseOnTrip(v->trip, e, facing);
        r->localPosition = p.pos;
        if (p.alongPath && v->trip.faceRoute) {
            r->localRotation = FaceDir(p.facing);
        } else if (p.alongPath) {
            // The share turned depends on the frame time, so the turn is equally quick at any
            // frame rate: about 63% of the remaining angle in 1/16 second.
            float f = 1.0f - float(std::exp(-16.0 * double(clock.DeltaTime())));
            r->localRotation = glm::slerp(r->localRotation, FaceDir(p.facing), f);
        }
        v->scale = p.scale;
        if (SceneNode* vis = scene.Get(v->visual)) vis->localScale = glm::vec3(v->scale);
        co_await NextFrame{};
        e += clock.DeltaTime();
    }
    // These are copied out first because the trip is cleared just below. The emptied trip marks
    // the vehicle as standing still for RunSink, LeaverIn and PoseAt.
    const glm::vec3 end = v->trip.pts.back();
    const std::optional<glm::quat> endRot = v->trip.endRot;
    const float endScale = v->trip.endScale;
    v->trip = {};
    SceneNode* r = scene.Get(v->root);
    if (!r) co_return;
    // The last frame drawn falls short of the end, so the final place, turn and size are set
    // exactly.
    r->localPosition = end;
    if (endRot) r->localRotation = *endRot;
    v->scale = endScale;
    if (SceneNode* vis = scene.Get(v->visual)) vis->localScale = glm::vec3(v->scale);
}

Vehicle::Trip TarvaneGame::PlanTrip(const std::vector<glm::vec3>& way, float corner, float speed,
                                    float scale) {
    Vehicle::Trip trip;
    trip.pts = RoundPath(way, corner);
    trip.cum = Cumulative(trip.pts);
    trip.dur = TripTime(trip.cum.empty() ? 0.0f : trip.cum.back(), speed);
    trip.startScale = trip.endScale = scale;
    return trip;
}

// How far along its route a trip is after elapsed seconds. The two early returns also ensure that
// run is above zero in the divisions below.
float TarvaneGame::DistanceOnTrip(const Vehicle::Trip& trip, float elapsed) {
    const float total = trip.cum.empty() ? 0.0f : trip.cum.back();
    const float done = trip.dur - trip.early;
    if (elapsed >= done) return total;
    if (elapsed <= trip.hold) return 0.0f;
    // A held start or an early end drives the time between faster.
    const float since = elapsed - trip.hold, run = done - trip.hold;
    // A pause takes precedence over accel. With total 10, pauseAt 6, run 5 and pause 1, 4 seconds
    // are driven: 2.4 to the stop, which lasts until 3.4, then 1.6 for the rest.
    if (trip.pause > 0 && trip.pauseAt > 0 && trip.pauseAt < total) {
        // Two legs, each eased in and out, with the stop between them; the time each takes is
        // in proportion to its length.
        const float driven = run - trip.pause, first = driven * trip.pauseAt / total;
        if (since < first) return Smooth(since / first) * trip.pauseAt;
        if (since < first + trip.pause) return trip.pauseAt;
        return trip.pauseAt + Smooth((since - first - trip.pause) / (driven - first)) * (total - trip.pauseAt);
    }
    if (trip.accel > 0) {
        // Speed climbs evenly for a seconds, then holds at top. With total 20, run 4.5 and a = 1,
        // top is 5: 2.5 units while speeding up and 17.5 in the other 3.5 seconds. The half accel
        // that PlanDeparture adds to dur makes top equal its speed.
        const float a = std::min(trip.accel, run), top = total / (run - 0.5f * a);
        return since < a ? 0.5f * top * since * since / a : top * (since - 0.5f * a);
    }
    return Smooth(since / run) * total;
}

// The moment at which the trip has covered shrinkTo. It depends on hold, early and the pause, so
// it must be worked out again whenever those change, as PlanArrival does for each start. If
// shrinkTo is beyond the route, the result is the end of the drive.
float TarvaneGame::ShrunkBy(const Vehicle::Trip& trip) {
    // The distance grows with time, so the moment is found by halving.
    float lo = trip.hold, hi = trip.dur - trip.early;
    for (int k = 0; k < 24; ++k) {
        float mid = 0.5f * (lo + hi);
        (DistanceOnTrip(trip, mid) < trip.shrinkTo ? lo : hi) = mid;
    }
    return hi;
}

TarvaneGame::Pose TarvaneGame::PoseOnTrip(const Vehicle::Trip& trip, float elapsed, glm::vec3 facingNow) {
    if (elapsed >= trip.dur) return Pose{trip.pts.back(), trip.endDir.value_or(facingNow), trip.endScale};
    const float done = trip.dur - trip.early;
    // There early: it stands at the end until dur is up. Only a trip with an endDir reports a
    // heading to turn to meanwhile.
    if (elapsed >= done)
        return Pose{trip.pts.back(), trip.endDir.value_or(facingNow), trip.endScale, trip.endDir.has_value()};
    if (elapsed < trip.hold) return Pose{trip.pts.front(), facingNow, trip.startScale};
    // Facing along the route.
    const float total = trip.cum.back();
    const float s = DistanceOnTrip(trip, std::max(elapsed, 0.0f));
    glm::vec3 pos = Sample(trip.pts, trip.cum, s);
    // The heading is taken from a point 0.3 further on, so it begins to turn slightly before a
    // bend. At the very end that point coincides with pos, and the present facing is kept.
    glm::vec3 ahead = Sample(trip.pts, trip.cum, std::min(total, s + 0.3f)) - pos;
    const bool along = glm::dot(ahead, ahead) > 1e-6f;
    glm::vec3 facing = along ? ahead : facingNow;
    // Its size changes evenly over the time it takes to drive shrinkTo (eased by time, not by
    // distance: the start is slow, and eased by distance the change came all at once).
    float k = trip.shrinkBy > trip.hold ? Smooth(std::clamp((elapsed - trip.hold) / (trip.shrinkBy - trip.hold), 0.0f, 1.0f))
              : trip.shrinkTo > 0       ? Smooth(std::clamp(s / trip.shrinkTo, 0.0f, 1.0f))
                  : Smooth(std::clamp(((elapsed - trip.hold) / (done - trip.hold) - 0.55f) / 0.45f, 0.0f, 1.0f));
    // With neither shrinkBy nor shrinkTo in use, the size holds for the first 55% of the drive and
    // changes over the remaining 45%.
    return Pose{pos, facing, trip.startScale + (trip.endScale - trip.startScale) * k, along};
}

// Where a vehicle is, or will be at a later time if its trip goes on as planned. No value means
// that it has no node or has driven off.
std::optional<TarvaneGame::Pose> TarvaneGame::PoseAt(const Vehicle& v, double time) const {
    const SceneNode* r = scene.Get(v.root);
    if (!r) return std::nullopt;
    glm::vec3 facing = r->localRotation * glm::vec3(0, 0, 1);
    const Vehicle::Trip& trip = v.trip;
    if (trip.pts.empty()) return Pose{r->localPosition, facing, v.scale};
    // Subtracted as doubles before narrowing, so a large clock time doesn't cost precision.
    float e = float(time - trip.start);
    // A departure ends off the screen; a trip to a bay ends parked there.
    if (e >= trip.dur && v.leaving) return std::nullopt;
    return PoseOnTrip(trip, e, facing);
}

Task TarvaneGame::Send(VehicleRef v) {
    if (v->bay < 0) co_return;
    // Planning may also give the vehicle still standing in this bay its departure trip, so it
    // changes more than v.
    co_await FollowPath(v, PlanArrival(*v));
    // FollowPath also returns when the node disappears on the way, which must not count as an
    // arrival.
    if (!scene.Alive(v->root)) co_return;
    v->arrived = true;
    tasks.Start(Pulse(v));
}

// The callback runs only if the node lasts to the end; a removed target ends the move without it.
// A duration of zero goes straight to the final place.
Task TarvaneGame::MoveTo(NodeHandle t, glm::vec3 to, float dur, std::optional<glm::quat> rot,
                         std::function<void()> done) {
    SceneNode* n = scene.Get(t);
    if (!n) co_return;
    glm::vec3 from = n->localPosition;
    glm::quat r0 = n->localRotation;
    const Clock& clock = platform.GetClock();
    float e = 0;
    while (e < dur) {
        n = scene.Get(t);
        if (!n) co_return;
        float s = Smooth(std::clamp(e / dur, 0.0f, 1.0f));
        n->localPosition = from + (to - from) * s;
        if (rot) n->localRotation = glm::slerp(r0, *rot, s);
        co_await NextFrame{};
        e += clock.DeltaTime();
    }
    n = scene.Get(t);
    if (!n) co_return;
    n->localPosition = to;
    if (rot) n->localRotation = *rot;
    if (done) done();
}

Task TarvaneGame::Bump(VehicleRef v) {
    v->busy = true;
    Int2 d = Dirs[size_t(v->dir & 3)];
    glm::vec3 dv = DirVec(v->dir);
    int k = 0;
    Vehicle* blocker = nullptr;
    if (!v->cells.empty()) {
        // Counts the free cells ahead, starting one beyond cells[0], so the gap is right only when
        // that is the foremost cell. Running off the board leaves no blocker.
        for (Int2 c = v->cells[0] + d; board.InBounds(c); c = c + d) {
            blocker = board.occ[size_t(board.Idx(c))];
            if (blocker) break;
            ++k;
        }
    }
    SceneNode* r = scene.Get(v->root);
    if (!r) co_return;
    // All three moves are measured from this spot. With two free cells the run covers two cells
    // plus 0.12 in 0.24 seconds.
    glm::vec3 home = r->localPosition;
    // Run up to the blocker, knock it, recoil and settle back home.
    co_await MoveTo(v->root, home + dv * (float(k) * Cell + 0.12f), float(k) * 0.05f + 0.14f);
    if (!scene.Alive(v->root)) co_return;
    // Show who is in the way: the blocker flashes and wobbles, the tapped vehicle blushes red.
    if (VehicleRef b = RefOf(blocker)) {
        // These run alongside the recoil instead of being waited for.
        tasks.Start(Shake(b, dv));
        tasks.Start(Flash(b, BlockerFlash, 0.7f, 0.45f, 0.14f));
    }
    tasks.Start(Flash(v, BumpTint, 0.5f, 0.45f, 0.0f));
    tasks.Start(Pulse(v));
    co_await MoveTo(v->root, home - dv * 0.18f, 0.1f);
    if (!scene.Alive(v->root)) co_return;
    co_await MoveTo(v->root, home, 0.18f);
    if (!scene.Alive(v->root)) co_return;
    v->busy = false;
}

Task TarvaneGame::Shake(VehicleRef v, glm::vec3 axis) {
    // A vehicle sliding on its belt is left alone: its slide owns its position until it lands.
    if (v->busy || v->bay >= 0 || v->settling) co_return;
    SceneNode* r = scene.Get(v->root);
    if (!r) co_return;
    // Also turns away a second shake, which would otherwise take a displaced position for home.
    v->busy = true;
    v->shaking = true;
    glm::vec3 home = r->localPosition;
    const Clock& clock = platform.GetClock();
    float e = 0;
    while (e < 0.3f) {
        r = scene.Get(v->root);
        if (!r) co_return;
        // The swing starts at 0.1 units and fades evenly to nothing by 0.3 seconds, about three
        // swings in all.
        r->localPosition = home + axis * (0.1f * float(std::sin(70.0 * double(e))) * (1.0f - e / 0.3f));
        co_await NextFrame{};
        e += clock.DeltaTime();
    }
    r = scene.Get(v->root);
    if (!r) co_return;
    r->localPosition = home;
    v->busy = false;
    v->shaking = false;
}

Task TarvaneGame::Pulse(VehicleRef v) {
    const Clock& clock = platform.GetClock();
    float e = 0;
    while (e < 0.2f) {
        SceneNode* vis = scene.Get(v->visual);
        if (v->leaving || !vis) co_return;
        // Half a sine wave: at 0.1 seconds the model is 12% taller and 5% narrower, and it is back
        // to normal at the end. The vehicle's scale is read each frame, so a change of size
        // meanwhile is followed.
        float a = float(std::sin(double(glm::pi<float>() * e / 0.2f)));
        vis->localScale =
            glm::vec3(v->scale * (1 - 0.05f * a), v->scale * (1 + 0.12f * a), v->scale * (1 - 0.05f * a));
        co_await NextFrame{};
        e += clock.DeltaTime();
    }
    SceneNode* vis = scene.Get(v->visual);
    if (v->leaving || !vis) co_return;
    vis->localScale = glm::vec3(v->scale);
}

Task TarvaneGame::Flash(VehicleRef v, glm::vec4 color, float strength, float seconds, float wobble) {
    // The newest flash takes over: an older one sees the changed number and stops without
    // restoring, leaving the parts to its successor.
    const int mine = ++v->flashSeq;
    // Every single-material part of the model, with the colour its material gives it.
    std::vector<std::pair<NodeHandle, glm::vec4>> parts;
    std::function<void(NodeHandle)> gather = [&](NodeHandle h) {
        const SceneNode* n = scene.Get(h);
        if (!n) return;
        // The base colour comes from the material and not from what is showing, so a flash begun
        // during another doesn't mistake the tint for the true colour.
        if (n->mesh && n->mesh->materials.size() == 1 && n->mesh->materials[0])
            parts.emplace_back(h, MainColorOf(n->mesh->materials[0].get()));
        for (NodeHandle c : n->children) gather(c);
    };
    gather(v->modelT);
    auto restore = [&] {
        for (const auto& part : parts)
            if (SceneNode* n = scene.Get(part.first); n && n->mesh) n->mesh->hasColorOverride = false;
        // Resets to no rotation at all, so the visual must not carry a lasting turn of its own.
        if (SceneNode* vis = scene.Get(v->visual)) vis->localRotation = glm::quat(1, 0, 0, 0);
    };
    const Clock& clock = platform.GetClock();
    float e = 0;
    while (e < seconds) {
        if (v->flashSeq != mine || !scene.Alive(v->visual)) co_return;
        // Up fast, then down: two beats for a wobbling blocker, one for the tapped vehicle.
        float fade = 1.0f - e / seconds;
        // For a blocker with strength 0.7 over 0.45 seconds, the tint peaks near 0.64 at 0.04
        // seconds and is down to 0.35 halfway.
        float k = strength * fade * std::min(1.0f, e / 0.04f);
        for (const auto& [h, c] : parts)
            if (SceneNode* n = scene.Get(h); n && n->mesh) n->mesh->OverrideColor(glm::mix(c, color, k));
        if (wobble > 0)
            scene.Get(v->visual)->localRotation =
                glm::angleAxis(wobble * fade * float(std::sin(28.0 * double(e))), glm::vec3(0, 1, 0));
        co_await NextFrame{};
        e += clock.DeltaTime();
    }
    if (v->flashSeq == mine) restore();
}

}  // namespace tarvane
