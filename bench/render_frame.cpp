// Benchmark of the renderer's CPU side of a frame: the scene walk, culling, batching, ribbons and
// labels (BuildDrawList), on the headless platform, for level 1, a boss level and the largest lot.
#include <benchmark/benchmark.h>

#include "game/TarvaneGame.h"
#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using namespace tarvane;

void BM_BuildDrawList(benchmark::State& state) {
    LogSink old = SetLogSink([](const std::string&) {});
    HeadlessPlatform platform;
    platform.SetScreenSize(720, 1280);
    TarvaneGame game{platform};
    // The first frame starts the game behind the menu; then the level asked for is built.
    platform.BeginFrame(1.0 / 60.0);
    game.Frame();
    game.level = int(state.range(0));
    game.NewLevel(game.EffLevel());
    game.inMenu = false;
    // A few frames so that the camera is fitted and the queue has walked in.
    for (int i = 0; i < 30; ++i) {
        platform.BeginFrame(1.0 / 60.0);
        game.Frame();
    }
    DrawList list;
    for (auto _ : state) {
        BuildDrawList(platform.Scene(), 720, 1280, platform.ClearColor(), list);
        benchmark::DoNotOptimize(list.instances.data());
    }
    state.counters["draw_calls"] = list.stats.drawCalls;
    state.counters["shadow_calls"] = list.stats.shadowDrawCalls;
    state.counters["triangles"] = double(list.stats.triangles);
    state.counters["instances"] = double(list.stats.instances);
    state.counters["nodes"] = list.stats.nodesVisited;
    SetLogSink(old);
}
BENCHMARK(BM_BuildDrawList)->Arg(1)->Arg(40)->Arg(8260)->Unit(benchmark::kMillisecond);

}  // namespace
