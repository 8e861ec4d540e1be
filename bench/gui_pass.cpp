// The GUI pass on the headless platform: the level HUD, and the result screen with reward
// flyers and confetti in flight; vertices per frame as counters.
#include <benchmark/benchmark.h>

#include "game/TarvaneGame.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using namespace tarvane;

struct Setup {
    HeadlessPlatform platform;
    std::unique_ptr<TarvaneGame> game;
    Setup() {
        SetLogSink([](const std::string&) {});
        platform.Interface().SetDrawing(true);  // measure the pass as a screen pays for it
        game = TarvaneGame::Boot(platform);
        Frame();
        game->inMenu = false;
        for (int i = 0; i < 60; ++i) Frame();
    }
    void Frame() {
        platform.BeginFrame(1.0 / 60);
        game->Frame();
    }
};

void BM_GuiPassHud(benchmark::State& state) {
    Setup s;
    s.game->levelBannerClock = 99;
    for (auto _ : state) {
        s.platform.BeginFrame(1.0 / 60);
        s.game->GuiPass();
    }
    state.counters["vertices"] = s.platform.Interface().VertexCount();
    state.counters["draws"] = s.platform.Interface().DrawCalls();
}
BENCHMARK(BM_GuiPassHud)->Unit(benchmark::kMillisecond);

void BM_GuiPassResultWithFlyers(benchmark::State& state) {
    Setup s;
    s.game->EndLevel(true);
    for (int i = 0; i < 170; ++i) s.Frame();  // past the launch at 2.7 s
    for (auto _ : state) {
        s.platform.BeginFrame(1.0 / 60);
        s.game->GuiPass();
    }
    state.counters["vertices"] = s.platform.Interface().VertexCount();
    state.counters["draws"] = s.platform.Interface().DrawCalls();
    state.counters["flyers"] = double(s.game->rewardFlyers.size());
    state.counters["confetti"] = double(s.game->confetti.size());
}
BENCHMARK(BM_GuiPassResultWithFlyers)->Unit(benchmark::kMillisecond);

}  // namespace
