// Args: parsing of the levels, numbers and dates the subcommands take.
#include <charconv>
#include <chrono>
#include <iostream>

#include "tools/tarvane-levels/Commands.h"

namespace tarvane::levels {

// Turns argument text into checked numbers, levels and dates, and reports bad usage. Integer
// parsing must consume the whole text, so "12x" fails at the leftover letter. The range and date
// checks build on it and return false on failure. The range check prints its own message, while a
// failed date is left for the caller to report.
bool ParseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseLevelRange(const Args& args, size_t first, int& from, int& to) {
    if (args.size() < first + 2) {
        BadArguments("expected two levels A B");
        return false;
    }
    if (!ParseInt(args[first], from) || !ParseInt(args[first + 1], to)) {
        BadArguments("levels must be whole numbers: '" + args[first] + "' '" + args[first + 1] + "'");
        return false;
    }
    if (from < 1 || to < from) {
        BadArguments("levels must satisfy 1 <= A <= B");
        return false;
    }
    return true;
}

bool ParseDateKey(const std::string& text, int& dateKey) {
    if (text.size() != 8) return false;
    // ParseInt alone would accept a sign, so an eight-character text such as "-1234567" has to be
    // stopped here.
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    int key = 0;
    if (!ParseInt(text, key)) return false;
    const int y = key / 10000, m = key / 100 % 100, d = key % 100;
    using namespace std::chrono;
    // 20240229 splits into 2024, 2 and 29 and passes as a leap day; 20230229 fails ok().
    const year_month_day date{year(y), month(unsigned(m)), day(unsigned(d))};
    if (y < 1 || !date.ok()) return false;
    dateKey = key;
    return true;
}

int BadArguments(const std::string& message) {
    std::cerr << "tarvane-levels: " << message << "\n";
    return ExitUsage;
}

double JsonFloat(float value) {
    char buf[32];
    // For 0.03f the buffer holds "0.03", which is then reparsed as the double nearest to 0.03.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return double(value);
    double shortest = 0;
    std::from_chars(buf, ptr, shortest);
    return shortest;
}

}  // namespace tarvane::levels
