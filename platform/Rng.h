// Rng: the seeded pseudo-random generator behind every random draw of the game.
#pragma once

#include <cstdint>
#include <pcg_random.hpp>

// Draws feed float steps that must round the same on every device (see CMakeLists.txt).
#if defined(__FAST_MATH__) || defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error "Tarvane must not be built with fast-math: levels and sounds would differ between devices"
#endif

namespace tarvane {

// pcg32 seeded from a 32-bit signed seed with stream 54, so that a seed gives the same draws on
// every build and standard library. Draw helpers never use <random> distributions.
class Rng {
  public:
    explicit Rng(int32_t seed = 0) { Seed(seed); }

    void Seed(int32_t seed) { engine = pcg32(uint64_t(uint32_t(seed)), 54); }

    // One raw 32-bit output.
    uint32_t NextU32() { return engine(); }

    // Unbiased draw in [0, n); n <= 0 gives 0 without drawing.
    int32_t Next(int32_t n);

    // a + Next(b - a) when b > a (difference in 64 bits), else a without drawing.
    int32_t Next(int32_t a, int32_t b);

    // The level generator's integer range draw: same as Next(a, b).
    int32_t Range(int32_t a, int32_t b) { return Next(a, b); }

    // output * 2^-32, in [0, 1).
    double NextDouble() { return double(NextU32()) * (1.0 / 4294967296.0); }

    // The level generator's float draw, in [0, 1] with both ends.
    float Value() { return float(double(NextU32()) / 4294967295.0); }

  private:
    pcg32 engine;
};

}  // namespace tarvane
