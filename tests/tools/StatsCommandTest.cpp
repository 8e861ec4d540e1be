// Tests of tarvane-levels stats: argument errors, and that its table, CSV and chart describe the
// levels the game builds and the automatic player's game on them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/TarvaneGame.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/RunTool.h"
#include "tests/TestPaths.h"

#ifdef TARVANE_LEVELS_EXE

namespace tarvane {
namespace {

namespace fs = std::filesystem;

// Standard error is always merged in, so usage and write errors can be searched in out. The shell
// parses args, which is why paths with special characters need quotes from the caller.
ToolRun Stats(const std::string& args) {
    return RunTool(std::string(TARVANE_LEVELS_EXE) + " stats " + args + " 2>&1");
}

// Keeps empty fields in the middle but yields none after a final separator: "a,,b" gives three
// fields, "a,b," only two. A text ending in a newline therefore adds no empty row.
std::vector<std::string> Split(const std::string& line, char sep) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, sep)) out.push_back(field);
    return out;
}

// A file that cannot be opened reads as an empty string, so a missing output shows up in the
// caller's checks on the content.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StatsCommand, BadArgumentsExit2AndAnUnwritableFileExits1) {
    for (const char* args : {"", "1", "0 3", "3 2", "1 2 --csv", "1 2 --svg", "1 2 --pdf x", "1 2 x"}) {
        ToolRun r = Stats(args);
        EXPECT_EQ(r.code, 2) << "'" << args << "'";
        EXPECT_NE(r.out.find("usage:"), std::string::npos) << "'" << args << "'";
    }
    // The arguments are well formed here and only the writing fails, hence exit code 1 instead of
    // 2.
    ToolRun r = Stats("1 1 --csv /nonexistent-dir/x.csv");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("cannot write '/nonexistent-dir/x.csv'"), std::string::npos) << r.out;
}

TEST(StatsCommand, CsvAndChartDescribeTheBuiltLevelsAndTheirPlay) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("tarvane-stats-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ToolRun r =
        Stats("19 21 --csv '" + (dir / "s.csv").string() + "' --svg '" + (dir / "s.svg").string() + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("3 levels in "), std::string::npos);

    std::vector<std::string> rows = Split(Slurp(dir / "s.csv"), '\n');
    // The header and one row for each of the levels 19, 20 and 21.
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::string> header = Split(rows[0], ',');
    // Finds a field by its header name, so the checks do not depend on the order of the columns.
    auto column = [&](const std::string& name) {
        return size_t(std::find(header.begin(), header.end(), name) - header.begin());
    };
    LogSink old = SetLogSink([](const std::string&) {});
    HeadlessPlatform platform;
    auto game = TarvaneGame::Boot(platform);
    for (int i = 1; i <= 3; ++i) {
        std::vector<std::string> f = Split(rows[size_t(i)], ',');
        // Split drops an empty last field, so a row ending in a comma counts one more: "a,b,"
        // splits into 2 and stands for 3 columns.
        ASSERT_EQ(f.size() + (rows[size_t(i)].back() == ',' ? 1 : 0), header.size()) << rows[size_t(i)];
        const int level = 18 + i;
        game->level = level;
        // Builds the same level in this process for comparison. The level is not played here, so
        // the result, taps and frames below are checked against fixed expectations or bounds.
        game->NewLevel(game->EffLevel());
        EXPECT_EQ(f[column("level")], std::to_string(level));
        EXPECT_EQ(f[column("vehicles")], std::to_string(game->board.vehicles.size()));
        EXPECT_EQ(f[column("passengers")], std::to_string(game->queue.size()));
        EXPECT_EQ(f[column("open_bays")], std::to_string(game->board.unlocked));
        EXPECT_EQ(f[column("plan_bays")], std::to_string(game->board.peakBays));
        EXPECT_EQ(f[column("garages")], std::to_string(game->board.garages.size()));
        EXPECT_EQ(f[column("result")], "won");
        // Every vehicle leaves the lot by a tap, so a won level took at least one tap each.
        EXPECT_GE(std::stoi(f[column("taps")]), int(game->board.vehicles.size()));
        EXPECT_GT(std::stoi(f[column("frames")]), 0);
        // The range is chosen so that both flags are seen set and unset: 20 is the boss level, 21
        // the relief level.
        EXPECT_EQ(f[column("boss")], level == 20 ? "1" : "0");
        EXPECT_EQ(f[column("relief")], level == 21 ? "1" : "0");
    }
    SetLogSink(old);

    // Four curves of three points each; the boss level is marked.
    std::string svg = Slurp(dir / "s.svg");
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    size_t curves = 0;
    // Searching on from at + 1 moves past the current match; without it the loop would find the
    // same curve for ever.
    for (size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) {
        ++curves;
        // The 8 is the length of points=" including its quote, so p is the first character of the
        // list, which runs to the closing quote.
        size_t p = svg.find("points=\"", at) + 8;
        std::string points = svg.substr(p, svg.find('"', p) - p);
        // Points are separated by spaces, so three pieces mean one point per level.
        EXPECT_EQ(Split(points, ' ').size(), 3u) << points;
    }
    EXPECT_EQ(curves, 4u);
    EXPECT_NE(svg.find("fill=\"#e0443c\"/>"), std::string::npos);
    EXPECT_NE(svg.rfind("</svg>"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tarvane

#endif
