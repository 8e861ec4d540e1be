// Hints on the headless platform: choosing the vehicle on levels of growing size, and the help
// tick with the GUI pass while a hint shows.
#include <benchmark/benchmark.h>

#include "game/TarvaneGame.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using namespace tarvane;

struct Setup {
    HeadlessPlatform platform;
    std::unique_ptr<TarvaneGame> game;
    explicit Setup(int level) {
        SetLogSink([](const std::string&) {});
        platform.Interface().SetDrawing(true);
        game = TarvaneGame::Boot(platform);
        Frame();
        game->level = level;
        game->NewLevel(game->EffLevel());
        game->inMenu = false;
        game->SetLevelBannerClock(99);
        for (int i = 0; i < 10; ++i) Frame();
    }
    void Frame() {
        platform.BeginFrame(1.0 / 60);
        game->Frame();
    }
};

// Off the plan, so the greedy choice looks at every vehicle of the lot.
void BM_PickHintGreedy(benchmark::State& state) {
    Setup s(int(state.range(0)));
    s.game->board.plan.clear();
    for (auto _ : state) benchmark::DoNotOptimize(s.game->PickHint());
    state.counters["vehicles"] = double(s.game->board.vehicles.size());
}
BENCHMARK(BM_PickHintGreedy)->Arg(5)->Arg(40)->Arg(510)->Unit(benchmark::kMicrosecond);

// The help tick and the GUI pass of one frame, with and without a hint on the lot.
void BM_HelpFrame(benchmark::State& state) {
    Setup s(40);
    bool hint = state.range(0) != 0;
    for (auto _ : state) {
        if (hint) s.game->ShowHintFor(s.game->PickHint(), 7);
        s.platform.BeginFrame(1.0 / 60);
        s.game->UpdateHelp();
        s.game->GuiPass();
    }
    state.counters["shown"] = s.game->HintShowing() ? 1 : 0;
}
BENCHMARK(BM_HelpFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
