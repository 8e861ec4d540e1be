// DailyCommand: `daily YYYYMMDD`, the effective level of that date's daily challenge and its missions.
#include <iostream>

#include "game/TarvaneGame.h"
#include "meta/Missions.h"
#include "tools/tarvane-levels/Commands.h"

namespace tarvane::levels {

int RunDaily(const Args& args) {
    if (args.size() != 1) return BadArguments("expected one date YYYYMMDD");
    int dateKey = 0;
    if (!ParseDateKey(args[0], dateKey)) return BadArguments("not a calendar date YYYYMMDD: '" + args[0] + "'");
    nlohmann::ordered_json j;
    j["date"] = dateKey;
    j["dailyEffLevel"] = DailyEffLevelFor(dateKey);
    // The three missions every player draws that day, so that coming days can be previewed.
    j["missions"] = nlohmann::ordered_json::array();
    for (const MissionDraw& m : DrawMissions(dateKey)) j["missions"].push_back({{"type", m.type}, {"goal", m.goal}});
    std::cout << j.dump() << '\n';
    return 0;
}

}  // namespace tarvane::levels
