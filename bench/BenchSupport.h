// BenchSupport: what several benchmarks share: a quiet log while they run, and percentiles.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace tarvane {

// The game's diagnostic lines (the generation summary of every level) silenced for a scope.
struct Silence {
    LogSink old = SetLogSink([](const std::string&) {});
    ~Silence() { SetLogSink(old); }
};

// The value at fraction p (0 to 1) of the sorted values, to the nearest rank.
inline double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace tarvane
