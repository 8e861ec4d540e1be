// A small hand-made lot for the play rules: the grid, vehicles, bays and queue filled directly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"

namespace tarvane {

struct PlayLot : ::testing::Test {
    static constexpr double Dt = 1.0 / 60.0;
    HeadlessPlatform platform;
    std::unique_ptr<TarvaneGame> game = TarvaneGame::Boot(platform);
    std::vector<std::string> log;

    PlayLot() {
        SetLogSink([this](const std::string& line) { log.push_back(line); });
        platform.BeginFrame(Dt);
        game->Frame();  // start-up builds a real level; each test replaces it with its own lot
        Lot(5, 5, 2);
    }
    ~PlayLot() override { SetLogSink(nullptr); }

    // An empty cols x rows lot, every cell inside the shape, with `open` open bays and 3 locked ones.
    void Lot(int cols, int rows, int open) {
        TarvaneGame& g = *game;
        g.tasks.StopAll();
        g.scene.Destroy(g.root);
        g.root = g.scene.Create("Level");
        g.board.vehicles.clear();
        g.queue.clear();
        g.byBody.clear();
        g.board.plan.clear();
        g.board.belts.clear();
        g.board.garages.clear();
        g.board.barriers.clear();
        g.board.barrierAt.clear();
        g.board.cols = cols;
        g.board.rows = rows;
        g.board.mask.assign(size_t(cols * rows), true);
        g.board.occ.assign(size_t(cols * rows), nullptr);
        g.bays.assign(size_t(open + ExtraBays), nullptr);
        g.board.bayFixed.assign(g.bays.size(), -1);
        g.board.unlocked = open;
        g.state = State::Playing;
        g.inMenu = false;
        g.moves = g.bumps = g.openCounter = g.extraUsed = g.planIndex = 0;
        g.totalPassengers = 0;
        g.tipMsg.clear();
    }

    // A vehicle of this type whose head is at `head`, facing `dir`, its other cells behind it.
    VehicleRef Add(int type, int color, Int2 head, int dir, bool place = true) {
        auto v = std::make_shared<Vehicle>();
        v->id = int(game->board.vehicles.size());
        v->type = type;
        v->color = color;
        v->cap = TypeCap[size_t(type)];
        v->len = TypeLen[size_t(type)];
        v->dir = dir;
        Int2 d = Dirs[size_t(dir)];
        for (int k = 0; k < v->len; ++k) v->cells.push_back(head - d * k);
        if (place)
            for (Int2 c : v->cells) game->board.occ[size_t(game->board.Idx(c))] = v.get();
        game->CreateVehicleObject(v);
        return v;
    }

    void Obstacle(Int2 c) { game->board.occ[size_t(game->board.Idx(c))] = &ObstacleMark; }

    // Passengers by colour; a negative entry -c - 1 is a VIP of colour c.
    void Queue(std::vector<int> colors) {
        for (int c : colors) {
            auto p = std::make_shared<Passenger>();
            p->color = c < 0 ? -c - 1 : c;
            p->vip = c < 0;
            game->queue.push_back(p);
        }
        game->totalPassengers = int(game->queue.size());
    }

    void StartBoarding() { game->tasks.Start(game->BoardLoop()); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform.BeginFrame(Dt);
            game->Frame();
        }
    }
    void Run(double seconds) { Frames(int(seconds * 60.0 + 0.5)); }
    // Frames until pred holds, at most maxSeconds of them; true when it came to hold.
    template <class Pred>
    bool RunUntil(Pred pred, double maxSeconds) {
        for (int i = 0; i < int(maxSeconds * 60.0) && !pred(); ++i) Frames(1);
        return pred();
    }

    // The effects played since ClearSounds, in order: the game hands them to its voices in turn.
    struct Heard {
        std::string clip;
        float volume, pitch;
    };
    int soundStart = 0;
    void ClearSounds() {
        platform.Audio().ClearCalls();
        platform.Vibrator().pulses.clear();
        soundStart = GameAudio::NextVoice();
    }
    std::vector<Heard> Sounds() {
        std::vector<std::vector<VoiceCall>> shots;
        size_t total = 0;
        for (int i = 0; i < GameAudio::VoiceCount; ++i) {
            RecordingVoice* v = platform.Audio().Voice(size_t(i));
            shots.push_back(v ? v->OneShots() : std::vector<VoiceCall>{});
            total += shots.back().size();
        }
        std::vector<Heard> out;
        std::vector<size_t> next(shots.size(), 0);
        for (size_t k = 0; out.size() < total; ++k) {
            size_t i = (size_t(soundStart) + k) % shots.size();
            if (next[i] >= shots[i].size()) break;
            const VoiceCall& c = shots[i][next[i]++];
            out.push_back({c.clip, c.volume, c.pitch});
        }
        return out;
    }
    const std::vector<int>& Pulses() { return platform.Vibrator().pulses; }

    glm::vec3 Pos(const VehicleRef& v) { return game->scene.Get(v->root)->localPosition; }
    Vehicle* At(Int2 c) { return game->board.occ[size_t(game->board.Idx(c))]; }
};

}  // namespace tarvane
