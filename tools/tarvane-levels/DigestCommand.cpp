// DigestCommand: `digest A B` and `digest --dailies YYYY`, the lines of the golden record of levels.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "tools/tarvane-levels/LevelBuild.h"

namespace tarvane::levels {

namespace {

// Reduces a level's JSON text to a 64-bit hash and prints one such digest per level or per
// calendar day. The hash takes bytes as unsigned, so characters above 127 are not sign-extended,
// and its multiplication wraps modulo 2^64. Because the text itself is hashed, a change in key
// order or number formatting changes the digest just as a change in the level does.
uint64_t Fnv1a64(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::string DigestOf(std::string_view dumpText) {
    char hex[17];
    // Zero padding keeps the width at 16 digits for small hashes; the seventeenth byte holds the
    // terminator.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a64(dumpText)));
    return hex;
}

std::string LevelDigest(const LevelData& d) {
    return DigestOf(LevelJson(d).dump());
}

int RunDigest(const Args& args) {
    int year = 0, from = 0, to = 0;
    const bool dailies = !args.empty() && args[0] == "--dailies";
    if (dailies) {
        if (args.size() != 2 || !ParseInt(args[1], year) || year < 1 || year > 9999)
            return BadArguments("--dailies takes one year YYYY");
    } else {
        if (!ParseLevelRange(args, 0, from, to)) return ExitUsage;
        // ParseLevelRange has already ensured two arguments, so any other count here means args[2]
        // exists.
        if (args.size() != 2) return BadArguments("unexpected argument '" + args[2] + "'");
    }
    if (dailies) {
        using namespace std::chrono;
        // The end is exclusive: stepping by days up to 1 January of the next year covers 365 or
        // 366 dates.
        const sys_days end = std::chrono::year(year + 1) / January / 1;
        for (sys_days d = std::chrono::year(year) / January / 1; d < end; d += days(1)) {
            const year_month_day date{d};
            const int key =
                int(date.year()) * 10000 + int(unsigned(date.month())) * 100 + int(unsigned(date.day()));
            // The daily challenge does not depend on the player's level: the record builds it as level 1.
            std::cout << "daily " << key << ' ' << LevelDigest(GenerateLevelData(1, key)) << '\n';
        }
    } else {
        for (int64_t L = from; L <= to; L++)
            std::cout << "level " << L << ' ' << LevelDigest(GenerateLevelData(int(L))) << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace tarvane::levels
