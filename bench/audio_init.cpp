// Audio benchmarks: Init (the synthesis of every effect), the synthesis alone, Play with its
// allocation count, and the mix of one audio-device buffer.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "audio/GameAudio.h"
#include "platform/AudioMixer.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// Counts every allocation made while counting is on; the rest of the program allocates as usual.
// GCC takes the replaced operators' malloc and free for a mismatched pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tarvane {
namespace {

// A platform with the desktop's plain mixer and no recording, so Play costs what it costs in the game.
class QuietPlatform : public Platform {
  public:
    QuietPlatform() {
        std::string error;
        prefs = PrefStore::Open(":memory:", error);
    }
    Clock& GetClock() override { return clock; }
    PrefStore& Prefs() override { return *prefs; }
    AudioOut& Audio() override { return mixer; }
    Haptics& Vibrator() override { return haptics; }
    const ScreenState& Screen() const override { return screen; }
    const PointerState& Pointer() const override { return pointer; }
    void SetRunInBackground(bool) override {}
    void SetFrameRate(int, bool) override {}
    void LockPortrait() override {}
    AudioMixer mixer{48000};

  private:
    SteppedClock clock;
    std::unique_ptr<PrefStore> prefs;
    HeadlessHaptics haptics;
    ScreenState screen;
    PointerState pointer;
};

void BM_Init(benchmark::State& state) {
    QuietPlatform p;
    NodeHandle host = p.Scene().Create("TarvaneGame");
    for (auto _ : state) {
        state.PauseTiming();
        p.mixer.DestroyVoices();  // so that the next Init rebuilds everything
        state.ResumeTiming();
        GameAudio::Init(p, host);
        benchmark::DoNotOptimize(GameAudio::ClipOf(Sfx::Win));
    }
}
BENCHMARK(BM_Init)->Unit(benchmark::kMillisecond);

void BM_SynthAll(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < GameAudio::SfxCount; ++i) benchmark::DoNotOptimize(GameAudio::Synth(Sfx(i)));
}
BENCHMARK(BM_SynthAll)->Unit(benchmark::kMillisecond);

void BM_Play(benchmark::State& state) {
    QuietPlatform p;
    GameAudio::Init(p, p.Scene().Create("TarvaneGame"));
    long before = allocations.load();
    counting = true;
    for (auto _ : state) GameAudio::Play(Sfx(state.iterations() % GameAudio::SfxCount), 0.7f, 1.1f);
    counting = false;
    state.counters["allocs_per_play"] = double(allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_Play);

// One 1024-frame device buffer with six voices each sounding a one-shot and looping music.
void BM_MixBuffer(benchmark::State& state) {
    QuietPlatform p;
    GameAudio::Init(p, p.Scene().Create("TarvaneGame"));
    std::vector<float> music(48000 * 2, 0.1f);
    auto m = GameAudio::MusicVoice();
    m->SetClip(AudioClip::FromSamples("music", music, 44100, 2));
    m->SetVolume(0.45f);
    m->Play();
    std::vector<float> out(2 * 1024);
    long before = allocations.load();
    counting = true;
    for (auto _ : state) {
        if (state.iterations() % 8 == 0)
            for (int i = 0; i < GameAudio::VoiceCount; ++i) GameAudio::Play(Sfx::Win, 0.5f, 1.3f);
        p.mixer.Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    counting = false;
    state.counters["allocs_per_buffer"] = double(allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_MixBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvane
