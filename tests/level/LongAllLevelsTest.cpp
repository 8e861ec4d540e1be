// Long test: every level from 1 to 3000 and the daily challenges of a whole year are generated,
// split into shards that ctest runs side by side.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/TarvaneGame.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"

namespace tarvane {
namespace {

constexpr int Shards = 8;
constexpr int LastLevel = 3000;

struct LongAllLevels : ::testing::TestWithParam<int> {};

// Every level of the shard must come out of NewLevel with a solvable plan.
TEST_P(LongAllLevels, EveryLevelAndDailyChallengeIsGenerated) {
    const int shard = GetParam();
    LogSink old = SetLogSink([](const std::string&) {});
    HeadlessPlatform platform;
    TarvaneGame game{platform};
    std::vector<std::string> failed;
    int built = 0;
    for (int level = 1 + shard; level <= LastLevel; level += Shards) {
        game.level = level;
        game.NewLevel(game.EffLevel());
        ++built;
        if (!game.genOk || game.queue.empty() || game.board.plan.size() != game.board.vehicles.size())
            failed.push_back("level " + std::to_string(level));
    }
    // The daily challenges of 2026, every date once over all shards.
    using namespace std::chrono;
    const sys_days first = year(2026) / January / 1;
    for (int d = shard; d < 365; d += Shards) {
        const year_month_day date{first + days(d)};
        const int key =
            int(date.year()) * 10000 + int(unsigned(date.month())) * 100 + int(unsigned(date.day()));
        platform.GetClock().SetLocal(
            {int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())), 9, 0, 0});
        game.daily = true;
        game.dailyEffLevel = DailyEffLevelFor(key);
        game.level = 1;
        game.NewLevel(game.EffLevel());
        ++built;
        if (!game.genOk || game.queue.empty()) failed.push_back("daily " + std::to_string(key));
    }
    SetLogSink(old);
    std::string list;
    for (const auto& f : failed) list += f + "\n";
    RecordProperty("built", built);
    RecordProperty("failed", int(failed.size()));
    EXPECT_TRUE(failed.empty()) << failed.size() << " of " << built << " levels failed:\n" << list;
}

INSTANTIATE_TEST_SUITE_P(Shards, LongAllLevels, ::testing::Range(0, Shards));

}  // namespace
}  // namespace tarvane
