// Counts: the limits of the profile's counts, and bringing a value read from outside into range.
#include "meta/Counts.h"

#include <string>

#include "platform/Log.h"

namespace tarvane {

int32_t CountMax(std::string_view key) {
    const PrefKeyInfo* row = FindPrefKey(key);
    if (!row) return 0;
    for (const CountLimit& c : CountLimits)
        if (c.key == row->name) return c.max;
    return 0;
}

int32_t CountInRange(std::string_view key, int64_t value, int32_t max, std::string_view from) {
    if (value >= 0 && value <= max) return int32_t(value);
    const int32_t kept = value < 0 ? 0 : max;
    LogLine("Profile: " + std::string(key) + " of " + std::to_string(value) + " from " + std::string(from) +
            " is outside 0 to " + std::to_string(max) + "; kept as " + std::to_string(kept));
    return kept;
}

}  // namespace tarvane
