// Benchmarks of the level recipe and the lot shape choice, the pure steps every level build starts with.
#include <benchmark/benchmark.h>

#include "game/TarvaneGame.h"

namespace tarvane {
namespace {

// One recipe, cycling through the first 3000 levels (bosses, reliefs and archetypes alike).
void BM_Cfg(benchmark::State& state) {
    int L = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Cfg(L));
        L = L % 3000 + 1;
    }
}
BENCHMARK(BM_Cfg);

// ChooseShape for each level's preferred shape and a need of about what a level asks for.
void BM_ChooseShape(benchmark::State& state) {
    const int need = int(state.range(0));
    int L = 1, shape = 0, W = 0, H = 0;
    std::vector<bool> m;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChooseShape(ShapeFor(L), need, shape, W, H, m));
        L = L % 3000 + 1;
    }
}
BENCHMARK(BM_ChooseShape)->Arg(30)->Arg(80)->Arg(140);

}  // namespace
}  // namespace tarvane
