// Benchmark of the end of a level: the reward settlement with its flush to a store on disk, which
// runs inside the frame in which the level ends, and the mission draw of a new day.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "game/TarvaneGame.h"
#include "meta/Missions.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using namespace tarvane;

void BM_RewardLevelWithFlush(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tarvane-bench-rewards-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        HeadlessPlatform p((dir / "prefs.db").string());
        auto game = TarvaneGame::Boot(p);
        game->totalPassengers = 120;
        int lvl = 1;
        for (auto _ : state) {
            game->level = lvl++;
            game->state = State::Won;
            game->RewardLevel(true);
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_RewardLevelWithFlush)->Unit(benchmark::kMicrosecond);

void BM_DrawMissions(benchmark::State& state) {
    int key = 20260101;
    for (auto _ : state) benchmark::DoNotOptimize(DrawMissions(key++));
}
BENCHMARK(BM_DrawMissions);

}  // namespace
