// Tests of tarvane-levels gen and dump: argument errors, and that they print the level the game builds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/TarvaneGame.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/RunTool.h"
#include "tests/TestPaths.h"

#ifdef TARVANE_LEVELS_EXE

namespace tarvane {
namespace {

// Runs the tool through a shell. With withErrors, standard error joins the captured text, so a
// usage message is found whichever stream carries it. Without it, standard error is dropped and
// out holds standard output alone, which the line count and the JSON parsing below depend on.
ToolRun Levels(const std::string& args, bool withErrors) {
    return RunTool(std::string(TARVANE_LEVELS_EXE) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null"));
}

// The summary line without its milliseconds, which differ from run to run.
std::string WithoutTime(const std::string& line) {
    // Cuts at the last marker, so "(1 intentos, 9 ms)" ends as "(1" and the attempt count is still
    // compared. A line without the marker comes back whole, because rfind then gives npos.
    return line.substr(0, line.rfind(" intentos, "));
}

TEST(LevelGenTool, BadArgumentsPrintTheUsageAndExit2) {
    // Besides missing and surplus arguments, these cover level 0, a reversed range, a month 13, a
    // misspelt option and a date with dashes.
    for (const char* args :
         {"gen", "gen 1", "gen 0 2", "gen 3 2", "gen 1 2 3", "gen 1 2 --daily", "gen 1 2 --daily 20261301",
          "gen 1 2 --daily 20261223 x", "dump", "dump 0", "dump x", "dump 3 --daily",
          "dump 3 --dialy 20261223", "dump 3 --daily 2026-12-23"}) {
        const ToolRun r = Levels(args, true);
        EXPECT_EQ(r.code, 2) << "'" << args << "'";
        EXPECT_NE(r.out.find("usage:"), std::string::npos) << "'" << args << "'";
    }
}

TEST(LevelGenTool, GenPrintsTheSummaryOfEachLevel) {
    LogSink old = SetLogSink([](const std::string&) {});
    for (const char* daily : {"", " --daily 20261223"}) {
        const ToolRun r = Levels(std::string("gen 19 21") + daily, false);
        ASSERT_EQ(r.code, 0);
        HeadlessPlatform platform;
        TarvaneGame game{platform};
        std::string last;
        // The game reports a built level through the log, so after NewLevel this holds its latest
        // message. The comparison needs the summary to be the last thing NewLevel logs.
        SetLogSink([&](const std::string& l) { last = l; });
        // The empty string is the ordinary run. For the daily run, the clock, the flag and the
        // effective level must all match the date given to the tool before the first level is
        // built.
        if (*daily) {
            platform.GetClock().SetLocal({2026, 12, 23, 12, 0, 0});
            game.daily = true;
            game.dailyEffLevel = DailyEffLevelFor(20261223);
        }
        std::istringstream lines(r.out);
        std::string line;
        int level = 19;
        for (; std::getline(lines, line); ++level) {
            game.level = level;
            // EffLevel takes no arguments and works from the game's fields, so level has to be set
            // first.
            game.NewLevel(game.EffLevel());
            EXPECT_EQ(WithoutTime(line), WithoutTime(last));
            EXPECT_EQ(line.rfind("Nivel " + std::to_string(level) + " [", 0), 0u) << line;
        }
        // One step per printed line: 19, 20 and 21 leave the counter at 22, so a missing or extra
        // line fails here.
        EXPECT_EQ(level, 22);
    }
    SetLogSink(old);
}

TEST(LevelGenTool, DumpDescribesTheGeneratedLevel) {
    const ToolRun r = Levels("dump 28", false);
    ASSERT_EQ(r.code, 0);
    // The ordered variant keeps the keys as printed; plain json would sort them and hide a change
    // of order.
    const auto j = nlohmann::ordered_json::parse(r.out);
    std::vector<std::string> keys;
    for (const auto& item : j.items()) keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"level",          "effLevel",  "daily",    "ok",      "attempts",
                                        "shape",          "shapeName", "cols",     "rows",    "mask",
                                        "obstacles",      "vehicles",  "belts",    "garages", "barriers",
                                        "fixedBayColors", "bayFixed",  "unlocked", "bays",    "peakBays",
                                        "queue",          "plan",      "cfg"}));
    LogSink old = SetLogSink([](const std::string&) {});
    HeadlessPlatform platform;
    TarvaneGame g{platform};
    g.level = 28;
    g.NewLevel(g.EffLevel());
    // Restored before the checks, so an ASSERT that returns early cannot leave the silent sink
    // installed.
    SetLogSink(old);
    EXPECT_EQ(j["ok"], true);
    EXPECT_EQ(j["attempts"], g.board.genAttempts);
    EXPECT_EQ(j["mask"].size(), g.board.mask.size());
    // Stops the test on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(j["vehicles"].size(), g.board.vehicles.size());
    for (size_t i = 0; i < g.board.vehicles.size(); ++i) {
        const auto& v = j["vehicles"][i];
        const Vehicle& w = *g.board.vehicles[i];
        EXPECT_EQ(v["id"], w.id);
        EXPECT_EQ(v["color"], w.color);
        EXPECT_EQ(v["cells"][0], (std::vector<int>{w.cells[0].x, w.cells[0].y}));
        EXPECT_EQ(v["lockedBy"], w.lockedBy ? w.lockedBy->id : -1);
        EXPECT_EQ(v["openSeq"], w.openSeq);
        // Only whether the vehicle sits in a garage is compared: a number from 0 up means it does,
        // a negative one that it does not.
        EXPECT_EQ(v["garage"].get<int>() >= 0, w.garage != nullptr);
    }
    std::vector<int> queue, plan;
    // The dump folds the VIP flag into the colour: colour 3 is 3 for an ordinary passenger and 103
    // for a VIP.
    for (const auto& p : g.queue) queue.push_back(p->color + (p->vip ? 100 : 0));
    for (const auto& v : g.board.plan) plan.push_back(v->id);
    EXPECT_EQ(j["queue"].get<std::vector<int>>(), queue);
    EXPECT_EQ(j["plan"].get<std::vector<int>>(), plan);
    EXPECT_EQ(j["bays"], g.bays.size());
    EXPECT_EQ(j["cfg"]["level"], 28);

    const ToolRun d = Levels("dump 3 --daily 20261223", false);
    ASSERT_EQ(d.code, 0);
    const auto daily = nlohmann::ordered_json::parse(d.out);
    EXPECT_EQ(daily["level"], 3);
    EXPECT_EQ(daily["daily"], true);
    // The effective level follows from the date alone, while "level" still reports the 3 that was
    // asked for.
    EXPECT_EQ(daily["effLevel"], DailyEffLevelFor(20261223));
}

}  // namespace
}  // namespace tarvane

#endif
