// DailyCommand: `daily YYYYMMDD`, the effective level of that date's daily challenge.
#include <iostream>

#include "game/TarvaneGame.h"
#include "tools/tarvane-levels/Commands.h"

namespace tarvane::levels {

int RunDaily(const Args& args) {
    if (args.size() != 1) return BadArguments("expected one date YYYYMMDD");
    int dateKey = 0;
    if (!ParseDateKey(args[0], dateKey)) return BadArguments("not a calendar date YYYYMMDD: '" + args[0] + "'");
    nlohmann::ordered_json j;
    j["date"] = dateKey;
    j["dailyEffLevel"] = TarvaneGame::DailyEffLevelFor(dateKey);
    std::cout << j.dump() << '\n';
    return 0;
}

}  // namespace tarvane::levels
