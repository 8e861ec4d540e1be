// Rng: bounded draws on top of pcg32.
#include "platform/Rng.h"

namespace tarvane {

int32_t Rng::Next(int32_t n) {
    if (n <= 0) return 0;
    uint32_t bound = uint32_t(n);
    uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        uint32_t r = engine();
        if (r >= threshold) return int32_t(r % bound);
    }
}

int32_t Rng::Next(int32_t a, int32_t b) {
    if (b <= a) return a;
    int64_t span = int64_t(b) - int64_t(a);
    // The span of two int32 values fits in uint32; draw on it without narrowing to int32.
    uint32_t bound = uint32_t(span);
    uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        uint32_t r = engine();
        if (r >= threshold) return int32_t(uint32_t(a) + r % bound);
    }
}

}  // namespace tarvane
