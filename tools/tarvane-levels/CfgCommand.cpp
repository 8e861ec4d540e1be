// CfgCommand: `cfg A B`, the recipe of each level as one JSON object per line.
#include <iostream>

#include "game/TarvaneGame.h"
#include "tools/tarvane-levels/Commands.h"

namespace tarvane::levels {

// Prints level recipes as JSON, one object per line. A recipe is looked up by level number alone,
// and the ordered JSON type keeps the keys in the order they are assigned, so moving an assignment
// changes the output. Difficulty is computed once, and the rating comes from that raw float rather
// than from its shortened JSON form. The command checks the range before it looks for extra
// arguments.
nlohmann::ordered_json CfgJson(int level) {
    const LevelCfg c = Cfg(level);
    const float difficulty = DifficultyOf(c);
    nlohmann::ordered_json j;
    j["level"] = level;
    j["target"] = c.target;
    j["colors"] = c.colors;
    j["maxBays"] = c.maxBays;
    j["shape"] = c.shape;
    j["capMult"] = c.capMult;
    j["obstacles"] = c.obstacles;
    j["obsKind"] = c.obsKind;
    j["garages"] = c.garages;
    j["garageDepth"] = c.garageDepth;
    j["belts"] = c.belts;
    j["ice"] = c.ice;
    j["locks"] = c.locks;
    j["barriers"] = c.barriers;
    j["fixedBays"] = c.fixedBays;
    j["tolls"] = c.tolls;
    j["fog"] = c.fog;
    j["arch"] = c.arch;
    j["mix"] = c.mix;
    j["boss"] = c.boss;
    j["vip"] = JsonFloat(c.vip);
    j["mixing"] = JsonFloat(c.mixing);
    j["shapeName"] = ShapeNameOf(c.shape);
    j["difficulty"] = JsonFloat(difficulty);
    j["rating"] = RatingOf(difficulty);
    return j;
}

int RunCfg(const Args& args) {
    int from = 0, to = 0;
    if (!ParseLevelRange(args, 0, from, to)) return ExitUsage;
    if (args.size() > 2) return BadArguments("unexpected argument '" + args[2] + "'");
    // Counted in 64 bits so that B = 2147483647 ends the loop.
    for (int64_t L = from; L <= to; L++) std::cout << CfgJson(int(L)).dump() << '\n';
    std::cout.flush();
    // The stream is tested after the flush, so a write that fails only when the buffer empties
    // still gives exit code 1.
    return std::cout ? 0 : 1;
}

}  // namespace tarvane::levels
