// Benchmark of level generation: the generation part of NewLevel and the simulated player, over
// levels 1 to 2000 and the daily challenges of 60 dates, as median, 99th percentile and maximum.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game/TarvaneGame.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using namespace tarvane;

struct Silence {
    LogSink old = SetLogSink([](const std::string&) {});
    ~Silence() { SetLogSink(old); }
};

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// Builds every level of the set once per iteration and reports the spread of the times measured
// inside NewLevel (the generation part, and all SimulateQueue runs together).
void BM_GenerationSpread(benchmark::State& state) {
    Silence quiet;
    HeadlessPlatform platform;
    TarvaneGame game{platform};
    std::vector<double> gen, sim;
    int failed = 0;
    for (auto _ : state) {
        gen.clear();
        sim.clear();
        auto build = [&] {
            game.NewLevel(game.EffLevel());
            gen.push_back(game.genMs);
            sim.push_back(game.simMs);
            failed += !game.genOk;
        };
        game.daily = false;
        for (int level = 1; level <= 2000; ++level) {
            game.level = level;
            build();
        }
        using namespace std::chrono;
        const sys_days first = year(2026) / January / 1;
        for (int d = 0; d < 60; ++d) {
            const year_month_day date{first + days(d * 6)};
            const int key =
                int(date.year()) * 10000 + int(unsigned(date.month())) * 100 + int(unsigned(date.day()));
            platform.GetClock().SetLocal(
                {int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())), 9, 0, 0});
            game.daily = true;
            game.dailyEffLevel = DailyEffLevelFor(key);
            build();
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
