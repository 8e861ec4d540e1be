// Golden record of levels: every level 1..10000 and every daily challenge of 2026 and 2027 must
// generate exactly as recorded, on every build and CPU; a change that moves one names it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "tests/tools/RunTool.h"
#include "tools/tarvane-levels/LevelBuild.h"
#include "tests/TestPaths.h"

namespace tarvane {
namespace {

constexpr int RecordLevels = 10000;
constexpr int Shards = 8;

// The record as key ("level 12", "daily 20260301") → digest; empty when the file cannot be read.
const std::map<std::string, std::string>& Record() {
    static const std::map<std::string, std::string> record = [] {
        std::map<std::string, std::string> r;
        std::ifstream in(TARVANE_GOLDEN_LEVELS);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            const size_t space = line.rfind(' ');
            r[line.substr(0, space)] = line.substr(space + 1);
        }
        return r;
    }();
    return record;
}

std::vector<int> DatesOf(int year) {
    using namespace std::chrono;
    std::vector<int> keys;
    for (sys_days d = std::chrono::year(year) / January / 1; d < std::chrono::year(year + 1) / January / 1;
         d += days(1)) {
        const year_month_day date{d};
        keys.push_back(int(date.year()) * 10000 + int(unsigned(date.month())) * 100 +
                       int(unsigned(date.day())));
    }
    return keys;
}

// Builds the levels and dailies asked for and returns a message naming each one whose dump moved
// (or that the record lacks); empty when all match.
std::string MovedLevels(const std::vector<int>& levels, const std::vector<int>& dates) {
    LogSink old = SetLogSink([](const std::string&) {});
    std::vector<std::string> moved;
    auto check = [&](const std::string& key, const std::string& digest) {
        const auto it = Record().find(key);
        if (it == Record().end() || it->second != digest) moved.push_back(key);
    };
    for (int L : levels) check("level " + std::to_string(L), levels::LevelDigest(levels::GenerateLevelData(L)));
    for (int key : dates)
        check("daily " + std::to_string(key), levels::LevelDigest(levels::GenerateLevelData(1, key)));
    SetLogSink(old);
    if (moved.empty()) return {};
    std::string text = std::to_string(moved.size()) + " of " + std::to_string(levels.size() + dates.size()) +
                       " moved from the golden record (scripts/golden-levels.sh rewrites it on purpose):";
    for (size_t i = 0; i < moved.size() && i < 200; ++i) text += "\n  " + moved[i];
    if (moved.size() > 200) text += "\n  …";
    return text;
}

TEST(GoldenLevels, RecordHoldsEveryLevelAndDailyOnce) {
    const auto& r = Record();
    ASSERT_FALSE(r.empty()) << "cannot read " << TARVANE_GOLDEN_LEVELS;
    for (int L = 1; L <= RecordLevels; ++L) ASSERT_EQ(r.count("level " + std::to_string(L)), 1u) << L;
    for (int year : {2026, 2027})
        for (int key : DatesOf(year)) ASSERT_EQ(r.count("daily " + std::to_string(key)), 1u) << key;
    EXPECT_EQ(r.size(), size_t(RecordLevels + 365 + 365));
    for (const auto& [key, digest] : r) EXPECT_EQ(digest.size(), 16u) << key;
}

// A quick sample for every run; the long test below covers the whole record.
TEST(GoldenLevels, FirstLevelsAndSomeDailiesMatch) {
    std::vector<int> levels;
    for (int L = 1; L <= 40; ++L) levels.push_back(L);
    for (int L : {61, 148, 510, 9999}) levels.push_back(L);
    const std::string moved = MovedLevels(levels, {20260101, 20260704, 20271231});
    EXPECT_TRUE(moved.empty()) << moved;
}

// The level data of the game, once NewLevel has built the level with its scene and routines.
levels::LevelData DataOfGame(const TarvaneGame& g) {
    levels::LevelData d;
    d.level = g.level;
    d.effLevel = g.EffLevel();
    d.daily = g.daily;
    d.generated.ok = g.genOk;
    d.generated.board = g.board;
    return d;
}

// The record is checked on boards generated alone; the game builds them with their scene. Both
// must leave the same level, mechanics of every kind and a daily challenge included.
TEST(GoldenLevels, ALevelBuiltWithItsSceneIsTheLevelOfTheRecord) {
    LogSink old = SetLogSink([](const std::string&) {});
    levels::LevelBuilder full;
    for (int L : {1, 10, 16, 29, 40, 50, 58, 510, 8260}) {
        full.Build(L);
        const std::string digest = levels::LevelDigest(DataOfGame(*full.game));
        EXPECT_EQ(digest, levels::LevelDigest(levels::GenerateLevelData(L))) << "level " << L;
        EXPECT_EQ(digest, Record().at("level " + std::to_string(L))) << "level " << L;
    }
    levels::LevelBuilder fullDaily(20261224);
    fullDaily.Build(1);
    EXPECT_EQ(levels::LevelDigest(DataOfGame(*fullDaily.game)), levels::LevelDigest(levels::GenerateLevelData(1, 20261224)));
    SetLogSink(old);
}

#ifdef TARVANE_LEVELS_EXE
// The record holds the digest of exactly what `tarvane-levels dump` prints.
TEST(GoldenLevels, DigestIsThatOfTheDumpLine) {
    for (const std::string& args : {std::string("5"), std::string("1 --daily 20260301")}) {
        const ToolRun dump = RunTool(std::string(TARVANE_LEVELS_EXE) + " dump " + args + " 2>/dev/null");
        ASSERT_EQ(dump.code, 0);
        ASSERT_FALSE(dump.out.empty());
        ASSERT_EQ(dump.out.back(), '\n');
        const std::string key = args == "5" ? "level 5" : "daily 20260301";
        EXPECT_EQ(levels::DigestOf(std::string_view(dump.out).substr(0, dump.out.size() - 1)),
                  Record().at(key));
    }
}
#endif

struct LongGoldenLevels : ::testing::TestWithParam<int> {};

TEST_P(LongGoldenLevels, EveryRecordedLevelAndDailyGeneratesAsRecorded) {
    const int shard = GetParam();
    ASSERT_FALSE(Record().empty()) << "cannot read " << TARVANE_GOLDEN_LEVELS;
    std::vector<int> levels, dates;
    for (int L = 1 + shard; L <= RecordLevels; L += Shards) levels.push_back(L);
    std::vector<int> all = DatesOf(2026);
    const std::vector<int> next = DatesOf(2027);
    all.insert(all.end(), next.begin(), next.end());
    for (size_t i = size_t(shard); i < all.size(); i += Shards) dates.push_back(all[i]);
    const std::string moved = MovedLevels(levels, dates);
    EXPECT_TRUE(moved.empty()) << moved;
}

INSTANTIATE_TEST_SUITE_P(Shards, LongGoldenLevels, ::testing::Range(0, Shards));

}  // namespace
}  // namespace tarvane
