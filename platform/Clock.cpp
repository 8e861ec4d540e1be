// Clock: the operating system's local date and UTC time.
#include "platform/Clock.h"

#include <ctime>

namespace tarvane {

LocalDateTime SystemClock::LocalNow() const {
    if (pinnedDate) return *pinnedDate;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int64_t SystemClock::UtcSeconds() const { return int64_t(std::time(nullptr)); }

}  // namespace tarvane
