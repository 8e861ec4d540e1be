// RateLimit: the in-memory token buckets.
#include "RateLimit.h"

#include <algorithm>

namespace tarvane::cloudserver {

bool MemoryBuckets::Take(const std::string& name, int perMinute, int cost) {
    if (perMinute <= 0) return true;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex);
    // Full buckets carry no information: drop them now and then, so the map stays small.
    if (++sinceSweep >= 10000) {
        sinceSweep = 0;
        for (auto it = buckets.begin(); it != buckets.end();)
            it = now - it->second.at > std::chrono::minutes(2) ? buckets.erase(it) : std::next(it);
    }
    auto [it, fresh] = buckets.try_emplace(name);
    Bucket& b = it->second;
    if (fresh) {
        b.tokens = perMinute;
    } else {
        double minutes = std::chrono::duration<double>(now - b.at).count() / 60.0;
        b.tokens = std::min(double(perMinute), b.tokens + minutes * perMinute);
    }
    b.at = now;
    if (b.tokens < cost) return false;
    b.tokens -= cost;
    return true;
}

}  // namespace tarvane::cloudserver
