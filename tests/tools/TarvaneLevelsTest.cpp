// Tests of the tarvane-levels tool: argument errors, and that cfg and daily print what the game computes.
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/TarvaneGame.h"
#include "meta/Missions.h"
#include "tests/tools/RunTool.h"
#include "tests/TestPaths.h"

#ifdef TARVANE_LEVELS_EXE

namespace tarvane {
namespace {

// Runs the tool with the given arguments; stderr joins stdout when asked.
ToolRun Tool(const std::string& args, bool withErrors) {
    // Dropping standard error leaves exactly what the tool printed as its result, which the daily
    // test compares character by character.
    return RunTool(std::string(TARVANE_LEVELS_EXE) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null"));
}

TEST(TarvaneLevelsTool, BadArgumentsPrintTheUsageAndExit2) {
    // The dates fail for different reasons: month 13, 30 February, 29 February in a year that is
    // not a leap year, day 0, and seven or nine digits instead of eight. Among the levels,
    // 99999999999 does not fit in a 32-bit int and 1.5 is not a whole number.
    const char* cases[] = {
        "",                  "bogus",          "cfg",           "cfg 1",        "cfg 0 3",
        "cfg 5 3",           "cfg 1 x",        "cfg 1 2 3",     "cfg 1.5 2",    "cfg 1 99999999999",
        "daily",             "daily 20261301", "daily 20260230", "daily 20230229", "daily 2026123",
        "daily 202612231",   "daily 2026-1-1", "daily 20261200", "daily 20261223 x",
        "digest",            "digest 1",       "digest 3 2",     "digest 1 2 3",   "digest --dailies",
        "digest --dailies x", "digest --dailies 2026 1",
    };
    for (const char* args : cases) {
        const ToolRun r = Tool(args, true);
        EXPECT_EQ(r.code, 2) << "'" << args << "'";
        EXPECT_NE(r.out.find("usage:"), std::string::npos) << "'" << args << "'";
    }
    // Help that was asked for is a success and belongs on standard output: standard error is
    // discarded here, so text printed there would not be found.
    const ToolRun help = Tool("--help", false);
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("tarvane-levels cfg A B"), std::string::npos);
}

TEST(TarvaneLevelsTool, CfgPrintsEachRecipeOnItsOwnLine) {
    const ToolRun r = Tool("cfg 19 21", false);
    ASSERT_EQ(r.code, 0);
    std::istringstream lines(r.out);
    std::string line;
    int L = 19;
    for (; std::getline(lines, line); L++) {
        const auto j = nlohmann::ordered_json::parse(line);
        // The expected recipe is computed in this process for the same level, so the test holds no
        // copied values that would need updating when the recipes change.
        const LevelCfg c = Cfg(L);
        std::vector<std::string> keys;
        for (const auto& item : j.items()) keys.push_back(item.key());
        // Compares names and order together, so adding, removing or moving a key in the tool's
        // output means changing this list too.
        EXPECT_EQ(keys, (std::vector<std::string>{"level", "target", "colors", "maxBays", "shape", "capMult",
                                                  "obstacles", "obsKind", "garages", "garageDepth", "belts", "ice",
                                                  "locks", "barriers", "fixedBays", "tolls", "fog", "arch", "mix",
                                                  "boss", "vip", "mixing", "shapeName", "difficulty", "rating"}));
        EXPECT_EQ(j["level"], L);
        EXPECT_EQ(j["target"], c.target);
        EXPECT_EQ(j["garages"], c.garages);
        EXPECT_EQ(j["fog"], c.fog);
        EXPECT_EQ(j["boss"], c.boss);
        // The printed decimal is parsed as a double, and 0.025 is not equal to the float 0.025
        // widened to double. Narrowing it to float first and allowing a few units in the last
        // place avoids a false mismatch.
        EXPECT_FLOAT_EQ(j["vip"].get<float>(), c.vip);
        EXPECT_EQ(j["shapeName"], ShapeName[size_t(c.shape)]);
        EXPECT_FLOAT_EQ(j["difficulty"].get<float>(), DifficultyOf(c));
        EXPECT_EQ(j["rating"], RatingOf(DifficultyOf(c)));
    }
    // Reaching 22 from 19 proves that exactly three lines were read.
    EXPECT_EQ(L, 22);
    // Short decimals stay short: 0.025 and not 0.02500000037252903.
    EXPECT_NE(r.out.find("\"vip\":0.025,"), std::string::npos);
}

TEST(TarvaneLevelsTool, DailyPrintsTheDatesEffectiveLevelAndMissions) {
    // Dates are year * 10000 + month * 100 + day. 20240229 is a real leap day, the counterpart of
    // the rejected 20230229, and 20270101 is the first day of a year.
    for (int key : {20261223, 20240229, 20270101}) {
        const ToolRun r = Tool("daily " + std::to_string(key), false);
        ASSERT_EQ(r.code, 0) << key;
        std::string missions;
        for (const MissionDraw& m : DrawMissions(key))
            missions += std::string(missions.empty() ? "" : ",") + "{\"type\":" + std::to_string(m.type) +
                        ",\"goal\":" + std::to_string(m.goal) + "}";
        // Compared as text and not as parsed JSON, so the key order, the lack of spaces and the
        // single final newline are all fixed. The missions are drawn here from the date key alone,
        // so the tool has to reach the same draw in its own process.
        EXPECT_EQ(r.out, "{\"date\":" + std::to_string(key) + ",\"dailyEffLevel\":" +
                             std::to_string(DailyEffLevelFor(key)) + ",\"missions\":[" + missions + "]}\n");
    }
}

}  // namespace
}  // namespace tarvane

#endif
