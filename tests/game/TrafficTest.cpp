// Traffic at the terminal: over every frame of real levels, no vehicle on the move (driving in to
// its bay or out of it) is drawn through another vehicle, on the lot or off it, or through the
// waiting passengers, each measured by the footprint of its model.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "game/TarvaneGame.h"
#include "level/LevelConfig.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/VehicleModels.h"

namespace tarvane {
namespace {

constexpr double Dt = 1.0 / 60.0;
// Footprints may touch; they may not sink into one another by more than this.
constexpr float Slack = 0.02f;

// An oriented rectangle on the ground.
struct Footprint {
    glm::vec2 centre{0.0f}, axis{1.0f, 0.0f};  // axis: the frame's x direction; its z is the perpendicular
    glm::vec2 half{0.0f};
    bool valid = false;
};

glm::vec2 Flat(glm::vec3 v) {
    return {v.x, v.z};
}

// The ground rectangle of every mesh under `model`, in the axes of node `frame`.
Footprint FootprintOf(const SceneGraph& scene, NodeHandle frame, NodeHandle model) {
    Footprint f;
    if (!scene.Alive(frame) || !scene.Alive(model)) return f;
    glm::mat4 fw = scene.WorldMatrix(frame);
    glm::vec2 ax = Flat(glm::vec3(fw[0])), az = Flat(glm::vec3(fw[2]));
    if (glm::length(ax) < 1e-6f || glm::length(az) < 1e-6f) return f;
    ax = glm::normalize(ax);
    az = glm::vec2(-ax.y, ax.x);
    glm::vec2 o = Flat(glm::vec3(fw[3]));
    glm::vec2 lo(1e9f), hi(-1e9f);
    std::vector<NodeHandle> open{model};
    while (!open.empty()) {
        NodeHandle h = open.back();
        open.pop_back();
        const SceneNode* n = scene.Get(h);
        if (!n || !n->active) continue;
        // A passenger's body, not the arms it swings and waves out beside it; a vehicle's body, not
        // the dark line drawn round it.
        if (n->name == "ArmL" || n->name == "ArmR" || n->name == OutlineNode) continue;
        for (NodeHandle c : n->children) open.push_back(c);
        if (!n->mesh || !n->mesh->mesh) continue;
        const Mesh& m = *n->mesh->mesh;
        glm::mat4 w = scene.WorldMatrix(h);
        for (int k = 0; k < 8; ++k) {
            glm::vec3 c((k & 1) ? m.boundsMax.x : m.boundsMin.x, (k & 2) ? m.boundsMax.y : m.boundsMin.y,
                        (k & 4) ? m.boundsMax.z : m.boundsMin.z);
            glm::vec2 p = Flat(glm::vec3(w * glm::vec4(c, 1.0f))) - o;
            glm::vec2 local(glm::dot(p, ax), glm::dot(p, az));
            lo = glm::min(lo, local);
            hi = glm::max(hi, local);
        }
    }
    // Nothing drawn, or shrunk to nothing (a garage's next vehicle before it pops out).
    if (hi.x - lo.x < 0.01f || hi.y - lo.y < 0.01f) return f;
    glm::vec2 mid = (lo + hi) * 0.5f;
    f.centre = o + ax * mid.x + az * mid.y;
    f.axis = ax;
    f.half = (hi - lo) * 0.5f;
    f.valid = true;
    return f;
}

// How far two rectangles sink into one another along their least separating axis (≤ 0: apart).
float Overlap(const Footprint& a, const Footprint& b) {
    auto axes = [](const Footprint& f) {
        return std::array<glm::vec2, 2>{f.axis, glm::vec2(-f.axis.y, f.axis.x)};
    };
    auto extent = [&](const Footprint& f, glm::vec2 n) {
        auto [x, z] = axes(f);
        return f.half.x * std::abs(glm::dot(x, n)) + f.half.y * std::abs(glm::dot(z, n));
    };
    // Far apart: the distance between their centres is more than both half diagonals.
    float reach = glm::length(a.half) + glm::length(b.half);
    glm::vec2 d = b.centre - a.centre;
    if (glm::dot(d, d) > reach * reach) return reach - glm::length(d);
    float least = 1e9f;
    for (const Footprint* f : {&a, &b})
        for (glm::vec2 n : axes(*f)) {
            float gap = std::abs(glm::dot(b.centre - a.centre, n));
            least = std::min(least, extent(a, n) + extent(b, n) - gap);
        }
    return least;
}

// Whether the rectangle's centre is on the screen or near it (departures end far to its right).
bool Drawn(const TarvaneGame& g, const Footprint& f) {
    glm::vec3 at = g.guiView.WorldToScreen({f.centre.x, 0.0f, f.centre.y});
    return at.x > -100.0f && at.x < float(g.guiView.width) + 100.0f;
}

std::string Describe(const Vehicle& v) {
    std::ostringstream s;
    s << "vehicle " << v.id << " (type " << v.type << ", bay " << v.bay
      << (v.bay < 0     ? ", on the lot"
          : v.leaving   ? ", leaving"
          : v.arrived   ? ", at its bay"
                        : ", driving in")
      << ")";
    return s.str();
}

// Plays a level to its end, checking every frame; the first fault found, or empty.
struct Watched {
    HeadlessPlatform platform;
    std::unique_ptr<TarvaneGame> game;
    LogSink oldSink = SetLogSink([](const std::string&) {});
    Watched() { game = TarvaneGame::Boot(platform); }
    ~Watched() { SetLogSink(oldSink); }

    void Frame() {
        platform.BeginFrame(Dt);
        game->Frame();
    }

    // Where each vehicle stood on the frame before, to tell the ones on the move.
    std::map<const Vehicle*, glm::vec3> lastAt;
    // A footprint with the placing it was measured at: most vehicles stand still and the queue
    // shuffles forward now and then, and measuring every mesh of every one on every frame was
    // most of this test's time.
    struct Measured {
        std::array<float, 17> placing;
        Footprint f;
    };
    std::map<const void*, Measured> measured;

    Footprint FootprintNow(const void* key, NodeHandle frame, NodeHandle model) {
        const SceneGraph& s = game->scene;
        const SceneNode* r = s.Get(frame);
        const SceneNode* m = s.Get(model);
        if (!r || !m) return FootprintOf(s, frame, model);
        std::array<float, 17> placing{r->localPosition.x, r->localPosition.y, r->localPosition.z,
                                      r->localRotation.w, r->localRotation.x, r->localRotation.y,
                                      r->localRotation.z, m->localPosition.x, m->localPosition.z,
                                      m->localRotation.w, m->localRotation.x, m->localRotation.y,
                                      m->localRotation.z, m->localScale.x,    m->localScale.y,
                                      m->localScale.z,    float(m->active)};
        auto it = measured.find(key);
        if (it != measured.end() && it->second.placing == placing) return it->second.f;
        Footprint f = FootprintOf(s, frame, model);
        measured[key] = {placing, f};
        return f;
    }

    std::string FirstFault() {
        TarvaneGame& g = *game;
        // The routes as the rules drive them: the drawn pose (a stretch of at most a tenth as a
        // vehicle sets off, a lean in corners) is laid over them and may reach a few hundredths
        // further for a moment.
        g.UnposeVehicles();
        struct Seen {
            const Vehicle* v;
            Footprint f;
            bool moving;
            glm::vec2 at;  // the frame's place on the ground, to skip what is far from anything moving
        };
        std::vector<Seen> seen;
        std::vector<Footprint> movingNow;
        std::map<const Vehicle*, glm::vec3> at;
        for (const VehicleRef& v : g.board.vehicles) {
            const SceneNode* r = g.scene.Get(v->root);
            // Not drawn: gone, or waiting inside its garage.
            if (!r || !r->active || v->hidden) continue;
            at[v.get()] = r->localPosition;
            auto before = lastAt.find(v.get());
            // On a trip to its bay or out of it; a vehicle bumping or shaking on the lot stays in its cell.
            bool moving = v->bay >= 0 && before != lastAt.end() &&
                          glm::length(r->localPosition - before->second) > 1e-5f;
            Seen one{v.get(), {}, moving, Flat(g.scene.WorldPosition(v->root))};
            if (moving) movingNow.push_back(one.f = FootprintOf(g.scene, v->root, v->modelT));
            seen.push_back(one);
        }
        lastAt = std::move(at);
        // Whether a place lies within reach of a moving vehicle: FarReach is more than half the
        // longest vehicle or passenger, so anything farther cannot touch it.
        constexpr float FarReach = 4.0f;
        auto nearMoving = [&](glm::vec2 p) {
            return std::any_of(movingNow.begin(), movingNow.end(), [&](const Footprint& m) {
                return m.valid && glm::length(p - m.centre) < glm::length(m.half) + FarReach;
            });
        };
        // What stands still is measured only where something moving comes near it, or, parked at
        // its bay, beside the waiting passengers.
        for (Seen& one : seen)
            if (!one.moving && (one.v->bay >= 0 || nearMoving(one.at)))
                one.f = FootprintNow(one.v, one.v->root, one.v->modelT);
        std::vector<bool> drawn(seen.size());
        for (size_t i = 0; i < seen.size(); ++i) drawn[i] = seen[i].f.valid && Drawn(g, seen[i].f);
        for (size_t i = 0; i < seen.size(); ++i)
            for (size_t j = i + 1; j < seen.size(); ++j) {
                const Seen &a = seen[i], &b = seen[j];
                if (!a.moving && !b.moving) continue;
                if (!a.f.valid || !b.f.valid || (!drawn[i] && !drawn[j])) continue;
                float o = Overlap(a.f, b.f);
                if (o > Slack) return Describe(*a.v) + " runs " + std::to_string(o) + " into " + Describe(*b.v);
            }
        size_t shown = std::min(g.queue.size(), size_t(g.QueueVisible()));
        for (size_t q = 0; q < shown; ++q) {
            glm::vec2 stands = Flat(g.scene.WorldPosition(g.queue[q]->t));
            bool nearVehicle = std::any_of(seen.begin(), seen.end(), [&](const Seen& s) {
                return s.f.valid && s.v->bay >= 0 && glm::length(stands - s.f.centre) < glm::length(s.f.half) + FarReach;
            });
            if (!nearVehicle) continue;
            Footprint p = FootprintNow(g.queue[q].get(), g.queue[q]->t, g.queue[q]->model);
            if (!p.valid) continue;
            for (const Seen& s : seen) {
                float o = Overlap(s.f, p);
                if (s.f.valid && s.v->bay >= 0 && o > Slack)
                    return Describe(*s.v) + " runs " + std::to_string(o) + " over waiting passenger " +
                           std::to_string(q);
            }
        }
        return {};
    }

    // Level L played by the automatic player to its end (or for `frames` frames); the first fault
    // with its frame, or empty. With a date (YYYYMMDD), that day's challenge in place of level L.
    std::string Play(int L, bool portrait = true, int dailyDate = 0, int frames = 0) {
        if (!portrait) platform.SetScreenSize(1280, 720);
        TarvaneGame& g = *game;
        Frame();
        for (int lvl = 1; lvl <= 3; ++lvl) g.CompleteTutorial(lvl);
        g.level = L;
        if (dailyDate) {
            g.daily = true;
            g.dailyEffLevel = DailyEffLevelFor(dailyDate);
        }
        g.NewLevel(g.EffLevel());
        g.inMenu = false;
        g.autoPlay = true;
        for (int f = 0; f < (frames ? frames : 60 * 60 * 6); ++f) {
            Frame();
            std::string fault = FirstFault();
            if (!fault.empty())
                return "level " + std::to_string(L) + ", frame " + std::to_string(f) + ": " + fault;
            // Played to the last departure, staying on this level.
            if (g.state != State::Playing) g.autoPlay = false;
            if (g.state != State::Playing && std::none_of(g.board.vehicles.begin(), g.board.vehicles.end(),
                                                          [](const VehicleRef& v) { return v->bay >= 0; }))
                break;
        }
        if (!frames) {
            EXPECT_EQ(g.state, State::Won) << "level " << L;
        }
        return {};
    }
};

TEST(Traffic, FootprintsMeasureTheModels) {
    // The first vehicle of the first level: its footprint is as long as its cells and no wider than
    // a vehicle may be, and two copies side by side sink into one another by what they share.
    Watched w;
    w.Frame();
    TarvaneGame& g = *w.game;
    ASSERT_FALSE(g.board.vehicles.empty());
    const VehicleRef v = g.board.vehicles.front();
    Footprint f = FootprintOf(g.scene, v->root, v->modelT);
    ASSERT_TRUE(f.valid);
    float length = TarvaneGame::Cell * float(v->len) - 0.15f;
    EXPECT_NEAR(f.half.y * 2, length, 0.25f);
    EXPECT_GT(f.half.x * 2, 0.3f);
    EXPECT_LE(f.half.x * 2, TarvaneGame::VehicleMaxWidth + 0.01f);
    Footprint moved = f;
    moved.centre = f.centre + f.axis * (f.half.x * 2 + 0.1f);
    EXPECT_LT(Overlap(f, moved), 0.0f);
    moved.centre = f.centre + f.axis * (f.half.x * 2 - 0.1f);
    EXPECT_NEAR(Overlap(f, moved), 0.1f, 1e-4f);
}

// Levels played by the automatic player (a daily challenge by its date); none may show a fault.
struct Played {
    int level;
    bool portrait = true;
    int daily = 0;
    int frames = 0;  // played only this far (past the busy moment that matters), else to the end
};

void ExpectClear(std::initializer_list<Played> table) {
    for (Played c : table) {
        std::string fault = Watched().Play(c.level, c.portrait, c.daily, c.frames);
        EXPECT_TRUE(fault.empty()) << fault;
    }
}

TEST(Traffic, VehiclesOnTheMoveKeepClearInEarlyLevelsAndLandscape) {
    ExpectClear({{2}, {4}, {6}, {12}, {12, false}});
}

TEST(Traffic, VehiclesOnTheMoveKeepClearInLongGamesOnBossesLargeLotsAndTheDaily) {
    // Long trains and buses, garages and belts; a boss, a large lot and a daily challenge.
    ExpectClear({{23}, {37}, {58}, {40}, {150}, {400}, {1, true, 20261227}});
}

TEST(Traffic, DeparturesPressedByTheVehicleComingInKeepClearInLongGames) {
    // A vehicle sent on a short trip to a bay whose last one has not pulled out yet, while another
    // departure passes in front of the bay (20, 50, the dailies of the 25th and 26th), and one sent
    // to a bay just beside its column past a long vehicle on the lot's first row (30); each played
    // a little past that moment.
    ExpectClear({{20, true, 0, 4200}, {30, true, 0, 1800}, {50, true, 0, 1800}, {1, true, 20261225, 2300},
                 {1, true, 20261226, 1300}});
}

}  // namespace
}  // namespace tarvane
