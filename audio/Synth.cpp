// Synth: the fourteen effects of the game computed from short formulas, with no recorded sound.
#include <algorithm>
#include <cmath>

#include "audio/GameAudio.h"

namespace tarvane {

namespace {
constexpr float TwoPi = 6.2831855f;
constexpr float Pi = 3.1415927f;

// Transcendentals of a float go through double, so that every machine computes the same samples.
inline float SinF(float x) {
    return float(std::sin(double(x)));
}
inline float ExpF(float x) {
    return float(std::exp(double(x)));
}
inline float Clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float x) {
    return a + (b - a) * x;
}
}  // namespace

float GameAudio::Env(float t, float dur, float attack) {
    float decay = -4.5f * t;
    decay = decay / dur;
    return ExpF(decay) * Clamp01(t / attack);
}

float GameAudio::Sine(float hz, float t) {
    return SinF(TwoPi * hz * t);
}

float GameAudio::Tone(float f0, float f1, float t, float dur) {
    // The phase is the integral of a frequency gliding linearly from f0 to f1.
    float glide = Lerp(f0, f1, Clamp01(t / dur)) - f0;
    float phase = f0 * t + glide * t * 0.5f;
    return SinF(TwoPi * phase);
}

float GameAudio::Noise(float t) {
    return SinF(7777.1f * t) * SinF(12345.678f * t + 40.0f * SinF(987.6f * t));
}

ClipRef GameAudio::Make(std::string name, float seconds, const std::function<float(float)>& f) {
    float exact = seconds * float(Rate);
    size_t count = exact > 0 ? size_t(std::ceil(exact)) : 0;
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        float v = f(float(i) / float(Rate));
        samples[i] = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
    }
    return AudioClip::FromSamples(std::move(name), std::move(samples), Rate, 1);
}

ClipRef GameAudio::Arp(std::string name, const std::vector<float>& notes, float step, float volume) {
    int n = int(notes.size());
    float seconds = float(n) * step + 0.35f;
    return Make(std::move(name), seconds, [&](float t) {
        if (n == 0) return 0.0f;
        int i = std::min(n - 1, int(std::floor(t / step)));
        float tau = t - float(i) * step;
        float f = notes[size_t(i)];
        float partials = SinF(TwoPi * f * tau) + 0.35f * SinF(TwoPi * (2.0f * f) * tau);
        return volume * ExpF(-3.5f * tau) * Clamp01(tau / 0.004f) * partials;
    });
}

ClipRef GameAudio::Synth(Sfx s) {
    const std::string name = size_t(s) < ClipNames.size() ? ClipNames[size_t(s)] : "silence";
    switch (s) {
        case Sfx::Click:
            return Make(name, 0.05f, [](float t) { return Sine(1300, t) * Env(t, 0.05f, 0.004f) * 0.5f; });
        case Sfx::Tap:
            return Make(name, 0.09f,
                        [](float t) { return Tone(420, 700, t, 0.09f) * Env(t, 0.09f, 0.004f) * 0.6f; });
        case Sfx::Bump:
            // A thud: a low sine under a burst of noise that dies in a few milliseconds.
            return Make(name, 0.22f, [](float t) {
                return Env(t, 0.22f, 0.001f) * (0.8f * Sine(85, t) + 0.5f * ExpF(-30.0f * t) * Noise(t));
            });
        case Sfx::Board:
            return Make(name, 0.07f,
                        [](float t) { return Tone(650, 1000, t, 0.07f) * Env(t, 0.07f, 0.004f) * 0.5f; });
        case Sfx::Full:
            // A second tone, a fifth up, enters at 90 ms.
            return Make(name, 0.35f, [](float t) {
                float g = t < 0.09f ? 0.0f : Sine(1320, t - 0.09f);
                return Env(t, 0.35f, 0.004f) * 0.4f * (Sine(880, t) + g);
            });
        case Sfx::Depart:
            // A rising engine note under a half-sine swell with a 38 Hz rumble.
            return Make(name, 0.45f, [](float t) {
                return 0.35f * Tone(110, 260, t, 0.45f) * SinF(Pi * t / 0.45f) * (0.8f + 0.2f * Sine(38, t));
            });
        case Sfx::Horn:
            // Two square waves a third apart with a short attack and a linear release.
            return Make(name, 0.28f, [](float t) {
                auto q = [t](float f) { return Sine(f, t) >= 0 ? 1.0f : -1.0f; };
                float release = t <= 0.22f ? 1.0f : (0.28f - t) / 0.06f;
                return 0.13f * (q(349) + q(440)) * Clamp01(t / 0.01f) * release;
            });
        case Sfx::Coin:
            return Make(name, 0.13f,
                        [](float t) { return Tone(950, 1450, t, 0.13f) * Env(t, 0.13f, 0.004f) * 0.5f; });
        case Sfx::Xp:
            return Make(name, 0.15f, [](float t) {
                return 0.4f * Env(t, 0.15f, 0.004f) * (Tone(600, 1250, t, 0.15f) + 0.3f * Sine(1800, t));
            });
        case Sfx::Win:
            return Arp(name, {523, 659, 784, 1047, 1319}, 0.13f, 0.5f);
        case Sfx::Lose:
            return Arp(name, {440, 392, 330, 262}, 0.2f, 0.45f);
        case Sfx::LevelUp:
            return Arp(name, {659, 784, 988, 1319}, 0.09f, 0.45f);
        case Sfx::Unlock:
            return Arp(name, {523, 784}, 0.12f, 0.5f);
        case Sfx::Hint:
            return Make(name, 0.25f, [](float t) { return Sine(988, t) * Env(t, 0.25f, 0.004f) * 0.35f; });
    }
    return Make(name, 0.0f, [](float) { return 0.0f; });
}

}  // namespace tarvane
