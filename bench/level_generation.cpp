// Benchmark of level generation: GenerateBoard and its simulated player, over
// levels 1 to 2000 and the daily challenges of 60 dates, as median, 99th percentile and maximum.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/BenchSupport.h"
#include "game/TarvaneGame.h"
#include "level/GenerateBoard.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using namespace tarvane;

// Generates every level of the set once per iteration, without a game, and reports the spread of
// the times GenerateBoard measures (the whole generation, and all SimulateQueue runs together).
void BM_GenerationSpread(benchmark::State& state) {
    std::vector<double> gen, sim;
    int failed = 0;
    for (auto _ : state) {
        gen.clear();
        sim.clear();
        auto count = [&](const GenResult& r, const GenStats& stats) {
            gen.push_back(stats.genMs);
            sim.push_back(stats.simMs);
            failed += !r.ok;
        };
        for (int level = 1; level <= 2000; ++level) {
            GenStats stats;
            const GenResult r = GenerateLevelBoard(level, &stats);
            count(r, stats);
        }
        using namespace std::chrono;
        const sys_days first = year(2026) / January / 1;
        for (int d = 0; d < 60; ++d) {
            const year_month_day date{first + days(d * 6)};
            const int key =
                int(date.year()) * 10000 + int(unsigned(date.month())) * 100 + int(unsigned(date.day()));
            GenStats stats;
            const DailyBoard daily = GenerateDailyBoard(key, &stats);
            count(daily.result, stats);
        }
    }
    state.counters["levels"] = double(gen.size());
    state.counters["failed"] = failed;
    state.counters["gen_median_ms"] = Percentile(gen, 0.5);
    state.counters["gen_p99_ms"] = Percentile(gen, 0.99);
    state.counters["gen_max_ms"] = Percentile(gen, 1.0);
    state.counters["sim_median_ms"] = Percentile(sim, 0.5);
    state.counters["sim_p99_ms"] = Percentile(sim, 0.99);
    state.counters["sim_max_ms"] = Percentile(sim, 1.0);
}
BENCHMARK(BM_GenerationSpread)->Iterations(1)->Unit(benchmark::kMillisecond);

// One whole NewLevel of a few typical levels: early, with mechanics, boss, late.
void BM_NewLevel(benchmark::State& state) {
    Silence quiet;
    HeadlessPlatform platform;
    TarvaneGame game{platform};
    game.level = int(state.range(0));
    for (auto _ : state) {
        game.NewLevel(game.EffLevel());
        benchmark::DoNotOptimize(game.queue.size());
    }
}
BENCHMARK(BM_NewLevel)
    ->Arg(1)
    ->Arg(17)
    ->Arg(60)
    ->Arg(250)
    ->Arg(510)
    ->Arg(1999)
    ->Unit(benchmark::kMillisecond);

}  // namespace
