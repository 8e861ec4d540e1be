// Every level from 1 to 500 and the daily challenges of 30 dates are won by the automatic player,
// played by `tarvane-levels play` in chunks that ctest runs side by side.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/tools/RunTool.h"
#include "tests/TestPaths.h"

#ifdef TARVANE_LEVELS_EXE

namespace tarvane {
namespace {

struct Played {
    int code = -1;
    int won = 0;
    std::string notWon;  // the result lines of levels that were not won
};

Played Play(const std::string& args) {
    const std::string cmd = std::string(TARVANE_LEVELS_EXE) + " play " + args + " 2>/dev/null";
    Played r;
    ToolRun run = RunTool(cmd);
    r.code = run.code;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" GANADO: ") != std::string::npos && line.find("cola restante 0/") != std::string::npos)
            ++r.won;
        else
            r.notWon += line + "\n";
    }
    return r;
}

constexpr int Chunk = 25;

class PlayLongLevels : public ::testing::TestWithParam<int> {};

TEST_P(PlayLongLevels, EveryLevelIsWon) {
    const int from = GetParam() * Chunk + 1, to = from + Chunk - 1;
    Played r = Play(std::to_string(from) + " " + std::to_string(to));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.won, Chunk) << r.notWon;
}

INSTANTIATE_TEST_SUITE_P(Levels1To500, PlayLongLevels, ::testing::Range(0, 500 / Chunk));

// Thirty dates, twelve days apart, from the start of 2026 into 2027.
std::vector<std::string> Dates(int first, int count) {
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::vector<std::string> out;
    int y = 2026, m = 1, d = 1;
    for (int i = 0; i < first + count; ++i) {
        if (i >= first) out.push_back(std::to_string(y * 10000 + m * 100 + d));
        d += 12;
        while (d > monthDays[m - 1]) {
            d -= monthDays[m - 1];
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    return out;
}

class PlayLongDaily : public ::testing::TestWithParam<int> {};

TEST_P(PlayLongDaily, EveryDailyChallengeIsWon) {
    for (const std::string& date : Dates(GetParam() * 10, 10)) {
        Played r = Play("1 1 --daily " + date);
        EXPECT_EQ(r.code, 0) << date;
        EXPECT_EQ(r.won, 1) << date << "\n" << r.notWon;
    }
}

INSTANTIATE_TEST_SUITE_P(ThirtyDates, PlayLongDaily, ::testing::Range(0, 3));

}  // namespace
}  // namespace tarvane

#endif
