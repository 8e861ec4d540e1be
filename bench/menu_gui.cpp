// Benchmark of the GUI pass over the main menu and its windows: the menu itself, the level map at
// level 57 and at a stored level of 100 000, and the pass window right after "RECLAMAR TODO",
// with its flyers and confetti in flight.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using namespace tarvane;

struct Silence {
    LogSink old = SetLogSink([](const std::string&) {});
    ~Silence() { SetLogSink(old); }
};

// A game on its menu, past the entrance animations, with `panel` open.
struct MenuGame {
    HeadlessPlatform p;
    std::unique_ptr<TarvaneGame> game = TarvaneGame::Boot(p);
    explicit MenuGame(int maxLevel) {
        p.Interface().SetDrawing(true);  // measure the pass as a screen pays for it
        p.GetClock().SetLocal(LocalDateTime{2026, 6, 15, 12, 0, 0});
        p.Prefs().SetInt(std::string(KeyMax), maxLevel);
        for (int i = 0; i < 90; ++i) Frame();
    }
    void Frame() {
        p.BeginFrame(1.0 / 60);
        game->Frame();
    }
    // One GUI pass of a new frame, without the tick.
    void Pass() {
        p.BeginFrame(1.0 / 60);
        game->GuiPass();
    }
};

void BM_GuiMenu(benchmark::State& state) {
    Silence quiet;
    MenuGame m(1);
    for (auto _ : state) m.Pass();
}
BENCHMARK(BM_GuiMenu)->Unit(benchmark::kMicrosecond);

void BM_GuiMap(benchmark::State& state) {
    Silence quiet;
    MenuGame m(int(state.range(0)));
    m.game->OpenMap();
    // The star total of the information box is summed over the first frames after opening.
    for (int i = 0; i < 120; ++i) m.Frame();
    for (auto _ : state) m.Pass();
}
BENCHMARK(BM_GuiMap)->Arg(57)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The first frames after opening a map of 100 000 levels, while the star total is summed.
void BM_GuiMapOpening(benchmark::State& state) {
    Silence quiet;
    MenuGame m(100000);
    for (auto _ : state) {
        state.PauseTiming();
        m.game->OpenMap();
        state.ResumeTiming();
        for (int i = 0; i < 10; ++i) m.Pass();
    }
    state.counters["passes"] = 10;
}
BENCHMARK(BM_GuiMapOpening)->Unit(benchmark::kMicrosecond);

void BM_GuiPassAfterClaimAll(benchmark::State& state) {
    Silence quiet;
    MenuGame m(1);
    m.game->panel = Panel::Pass;
    for (int i = 0; i < 60; ++i) m.Frame();
    int frame = 0;
    for (auto _ : state) {
        if (frame % 60 == 0) {
            // A fresh season of 30 tiers, every reward claimable, then all of them at once.
            state.PauseTiming();
            int season = m.game->SeasonId();
            m.p.Prefs().SetInt(KeyWith(KeySeasonPointsPrefix, season), 3000);
            m.p.Prefs().SetInt(KeyWith(KeyPremiumPrefix, season), 1);
            m.p.Prefs().SetInt(KeyWith(KeyPassFreePrefix, season), 0);
            m.p.Prefs().SetInt(KeyWith(KeyPassPremiumPrefix, season), 0);
            m.game->ClaimAllPass();
            m.game->passBurstT = float(m.p.GetClock().UnscaledTime());
            state.ResumeTiming();
        }
        ++frame;
        // The flyers move with the tick; the pass draws them, the burst and the window.
        m.game->UpdateFlyers();
        m.Pass();
    }
}
BENCHMARK(BM_GuiPassAfterClaimAll)->Unit(benchmark::kMicrosecond);

}  // namespace
