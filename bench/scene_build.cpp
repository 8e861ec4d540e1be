// Benchmark of the scene steps of NewLevel (theme, lot, town, props) and of NewLevel as a whole over
// levels 1 to 2000, and what the scene of a few levels asks of the renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "game/TarvaneGame.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using namespace tarvane;

void BM_SceneSpread(benchmark::State& state) {
    Silence quiet;
    HeadlessPlatform platform;
    TarvaneGame game{platform};
    std::vector<double> sceneMs, wholeMs, vehicleMs;
    for (auto _ : state) {
        sceneMs.clear();
        wholeMs.clear();
        vehicleMs.clear();
        for (int level = 1; level <= 2000; ++level) {
            game.level = level;
            Stopwatch watch;
            game.NewLevel(game.EffLevel());
            wholeMs.push_back(watch.ElapsedMs());
            sceneMs.push_back(game.sceneMs);
            vehicleMs.push_back(game.vehicleMs);
        }
    }
    // The vehicles' objects next to the rest of the scene steps, over all the levels.
    double scene = 0, vehicles = 0;
    for (size_t i = 0; i < sceneMs.size(); ++i) scene += sceneMs[i], vehicles += vehicleMs[i];
    state.counters["vehicles_median_ms"] = Percentile(vehicleMs, 0.5);
    state.counters["vehicles_max_ms"] = Percentile(vehicleMs, 1.0);
    state.counters["vehicles_share"] = scene + vehicles > 0 ? vehicles / (scene + vehicles) : 0;
    state.counters["scene_median_ms"] = Percentile(sceneMs, 0.5);
    state.counters["scene_max_ms"] = Percentile(sceneMs, 1.0);
    state.counters["newlevel_median_ms"] = Percentile(wholeMs, 0.5);
    state.counters["newlevel_max_ms"] = Percentile(wholeMs, 1.0);
}
BENCHMARK(BM_SceneSpread)->Iterations(1)->Unit(benchmark::kMillisecond);

// Nodes, drawn meshes, distinct mesh and material pairs (what an instancing renderer draws at
// most, shadow pass apart) and triangles of one level's scene.
void BM_SceneStats(benchmark::State& state) {
    Silence quiet;
    HeadlessPlatform platform;
    TarvaneGame game{platform};
    game.level = int(state.range(0));
    for (auto _ : state) game.NewLevel(game.EffLevel());
    size_t drawn = 0, triangles = 0;
    std::set<std::pair<uint64_t, uint64_t>> batches;
    game.scene.ForEach([&](NodeHandle h, const SceneNode& n) {
        if (!n.mesh || !n.mesh->mesh || !game.scene.ActiveInHierarchy(h)) return;
        ++drawn;
        triangles += n.mesh->mesh->TriangleCount();
        for (const MaterialRef& m : n.mesh->materials) batches.insert({n.mesh->mesh->id, m ? m->id : 0});
    });
    state.counters["nodes"] = double(game.scene.Count());
    state.counters["mesh_nodes"] = double(drawn);
    state.counters["batches"] = double(batches.size());
    state.counters["triangles"] = double(triangles);
    state.counters["materials_cached"] = double(game.matCache.size());
}
BENCHMARK(BM_SceneStats)->Arg(1)->Arg(40)->Arg(8260)->Unit(benchmark::kMillisecond);

}  // namespace
