// The GUI pass on the headless platform: the level HUD, and the result screen with reward
// flyers and confetti in flight; vertices, draw commands and heap allocations per pass as counters.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"

// Every heap allocation of this program is counted, so a steady screen shows what it allocates.
// (GCC sees delete of inlined callers reach free() and cannot tell that new came from malloc.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t align = std::size_t(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return operator new(n, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using namespace tarvane;

struct Setup {
    HeadlessPlatform platform;
    std::unique_ptr<TarvaneGame> game;
    Setup() {
        SetLogSink([](const std::string&) {});
        platform.Interface().SetDrawing(true);  // measure the pass as a screen pays for it
        // A player past the tutorial and the intro pages: the plain HUD.
        platform.Prefs().SetInt(std::string(KeyTutorial), 7);
        platform.Prefs().SetInt(std::string(KeyIntroPages), 1);
        game = TarvaneGame::Boot(platform);
        Frame();
        game->inMenu = false;
        for (int i = 0; i < 60; ++i) Frame();
    }
    void Frame() {
        platform.BeginFrame(1.0 / 60);
        game->Frame();
    }
    void Counters(benchmark::State& state, long long allocs) {
        state.counters["vertices"] = platform.Interface().VertexCount();
        state.counters["draws"] = platform.Interface().DrawCalls();
        state.counters["allocs/pass"] = double(allocs) / double(state.iterations());
    }
};

void BM_GuiPassHud(benchmark::State& state) {
    Setup s;
    s.game->SetLevelBannerClock(99);
    s.Frame();
    long long before = allocations.load();
    for (auto _ : state) {
        s.platform.BeginFrame(1.0 / 60);
        s.game->GuiPass();
    }
    s.Counters(state, allocations.load() - before);
}
BENCHMARK(BM_GuiPassHud)->Unit(benchmark::kMillisecond);

// Whole frames (tick, tasks and pass) of the level HUD while nothing moves.
void BM_FrameHudSteady(benchmark::State& state) {
    Setup s;
    s.game->SetLevelBannerClock(99);
    s.Frame();
    long long before = allocations.load();
    for (auto _ : state) s.Frame();
    s.Counters(state, allocations.load() - before);
}
BENCHMARK(BM_FrameHudSteady)->Unit(benchmark::kMillisecond);

void BM_GuiPassResultWithFlyers(benchmark::State& state) {
    Setup s;
    s.game->EndLevel(true);
    for (int i = 0; i < 170; ++i) s.Frame();  // past the launch at 2.7 s
    long long before = allocations.load();
    for (auto _ : state) {
        s.platform.BeginFrame(1.0 / 60);
        s.game->GuiPass();
    }
    s.Counters(state, allocations.load() - before);
    state.counters["flyers"] = double(s.game->rewardFlyers.size());
    state.counters["confetti"] = double(s.game->confetti.size());
}
BENCHMARK(BM_GuiPassResultWithFlyers)->Unit(benchmark::kMillisecond);

// Whole frames of the won result screen while its flyers fly and its confetti falls (the first
// 1.4 s after the launch; the benchmark starts again from the launch every 84 frames).
void BM_FrameResultWithFlyers(benchmark::State& state) {
    Setup s;
    s.game->EndLevel(true);
    for (int i = 0; i < 163; ++i) s.Frame();
    s.game->launched = false;
    int frames = 0;
    long long allocs = 0;
    for (auto _ : state) {
        if (frames % 84 == 0) {
            state.PauseTiming();
            // Back to just before the launch, with the confetti gone, as at the level's end.
            s.game->rewardFlyers.clear();
            s.game->confetti.clear();
            s.game->popups.clear();
            s.game->ripples.clear();
            s.game->launched = false;
            s.game->panelClock = 2.69f;
            s.Frame();  // the launch itself fills the lists: counted apart
            state.ResumeTiming();
        }
        long long before = allocations.load();
        s.Frame();
        allocs += allocations.load() - before;
        ++frames;
    }
    s.Counters(state, allocs);
}
BENCHMARK(BM_FrameResultWithFlyers)->Unit(benchmark::kMillisecond);

}  // namespace
