// Traffic at the terminal: over every frame of real levels, no vehicle that has been sent is drawn
// through another one or through the waiting passengers, each measured by the footprint of its model.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>

#include "game/TarvaneGame.h"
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
    if (lo.x > hi.x) return f;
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
      << (v.leaving   ? ", leaving"
          : v.arrived ? ", at its bay"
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

    std::string FirstFault() {
        TarvaneGame& g = *game;
        // The routes as the rules drive them: the drawn pose (a stretch of at most a tenth as a
        // vehicle sets off, a lean in corners) is laid over them and may reach a few hundredths
        // further for a moment.
        g.UnposeVehicles();
        std::vector<std::pair<const Vehicle*, Footprint>> sent;
        std::vector<bool> pulledOut;
        for (const VehicleRef& v : g.board.vehicles)
            if (v->bay >= 0) {
                sent.emplace_back(v.get(), FootprintOf(g.scene, v->root, v->modelT));
                const SceneNode* r = g.scene.Get(v->root);
                pulledOut.push_back(v->leaving && r &&
                                    glm::length(r->localPosition - g.BayPos(v->bay)) > 0.01f);
            }
        for (size_t i = 0; i < sent.size(); ++i)
            for (size_t j = i + 1; j < sent.size(); ++j) {
                // Vehicles driving in share the feeder lanes by the rules' own timing and turn into
                // their bays beside the parked ones; a vehicle pulling out must keep clear of all.
                if (!pulledOut[i] && !pulledOut[j]) continue;
                if (!Drawn(g, sent[i].second) && !Drawn(g, sent[j].second)) continue;
                float o = Overlap(sent[i].second, sent[j].second);
                if (sent[i].second.valid && sent[j].second.valid && o > Slack)
                    return Describe(*sent[i].first) + " runs " + std::to_string(o) + " into " +
                           Describe(*sent[j].first);
            }
        size_t shown = std::min(g.queue.size(), size_t(g.QueueVisible()));
        for (size_t q = 0; q < shown; ++q) {
            Footprint p = FootprintOf(g.scene, g.queue[q]->t, g.queue[q]->model);
            if (!p.valid) continue;
            for (const auto& [v, f] : sent) {
                float o = Overlap(f, p);
                if (f.valid && o > Slack)
                    return Describe(*v) + " runs " + std::to_string(o) + " over waiting passenger " +
                           std::to_string(q);
            }
        }
        return {};
    }

    // Level L played by the automatic player to its end; the first fault with its frame, or empty.
    std::string Play(int L, bool portrait = true) {
        if (!portrait) platform.SetScreenSize(1280, 720);
        TarvaneGame& g = *game;
        Frame();
        for (int lvl = 1; lvl <= 3; ++lvl) g.CompleteTutorial(lvl);
        g.level = L;
        g.NewLevel(g.EffLevel());
        g.inMenu = false;
        g.autoPlay = true;
        for (int f = 0; f < 60 * 60 * 6; ++f) {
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
        EXPECT_EQ(g.state, State::Won) << "level " << L;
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

TEST(Traffic, SentVehiclesKeepClearOfOneAnotherAndTheCrowd) {
    for (int L : {2, 4, 12}) {
        std::string fault = Watched().Play(L);
        EXPECT_TRUE(fault.empty()) << fault;
    }
}

TEST(Traffic, LongSentVehiclesKeepClearInLaterLevelsAndLandscape) {
    for (int L : {6, 23, 37, 58}) {
        std::string fault = Watched().Play(L);
        EXPECT_TRUE(fault.empty()) << fault;
    }
    std::string fault = Watched().Play(12, false);
    EXPECT_TRUE(fault.empty()) << fault;
}

}  // namespace
}  // namespace tarvane
