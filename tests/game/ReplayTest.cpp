// Replays: a play recorded headless plays back to the same end, damaged files are clear errors,
// and replays of another version or another build of the level are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game/TarvaneGame.h"
#include "platform/Log.h"
#include "platform/Rng.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/RunTool.h"
#include "tools/tarvane-levels/Commands.h"
#include "tests/TestPaths.h"

namespace tarvane {
namespace {

namespace fs = std::filesystem;

constexpr double Dt = 1.0 / 60.0;

// A headless game whose level is played by the automatic player, with taps of its own on random
// vehicles, hints and the extra bay now and then, and a continue after a loss.
struct RecordedPlay {
    HeadlessPlatform platform;
    std::unique_ptr<TarvaneGame> game;
    LogSink oldSink = SetLogSink([](const std::string&) {});

    explicit RecordedPlay(const std::string& store = ":memory:") : platform(store) {
        game = TarvaneGame::Boot(platform);
    }
    ~RecordedPlay() { SetLogSink(oldSink); }

    void Frame() {
        platform.BeginFrame(Dt);
        game->Frame();
    }

    // Plays level L to its end; what was recorded.
    Replay Play(int L, uint32_t seed, bool daily = false) {
        TarvaneGame& g = *game;
        Frame();
        if (daily) {
            platform.GetClock().SetLocal({2026, 12, 24, 12, 0, 0});
            g.daily = true;
            g.dailyEffLevel = DailyEffLevelFor(20261224);
        }
        g.level = L;
        g.NewLevel(g.EffLevel());
        g.inMenu = false;
        g.autoPlay = true;
        Rng rng{int32_t(seed)};
        bool continued = false;
        for (int f = 0; f < 60 * 60 * 10; ++f) {
            Frame();
            if (g.state == State::Lost && !g.adActive) {
                if (continued) break;
                continued = true;
                g.ContinueWithExtraBay();
                // The automatic player would play the level again before the advert pays.
                g.autoPlay = false;
            }
            if (g.state == State::Playing) g.autoPlay = true;
            if (g.state == State::Won) break;
            if (g.state != State::Playing) continue;
            // Now and then a tap of the player's own on any vehicle, sent or not.
            if (rng.Next(40) == 0 && !g.board.vehicles.empty())
                g.Tap(g.board.vehicles[size_t(rng.Next(int(g.board.vehicles.size())))]);
            if (rng.Next(900) == 0) g.UseExtraBay();
            if (rng.Next(300) == 0) g.UseHint();
        }
        EXPECT_TRUE(g.replayRec.result.has_value()) << "level " << L << " did not end";
        return g.replayRec;
    }
};

std::optional<ReplayResult> PlayBack(const Replay& r, std::string& error) {
    LogSink old = SetLogSink([](const std::string&) {});
    std::optional<ReplayResult> res = levels::PlayReplay(r, error);
    SetLogSink(old);
    return res;
}

// Recorded, written, read back and played again: the same end to the bit of the state hash.
void ExpectReplaysExactly(int L, uint32_t seed, bool daily = false) {
    SCOPED_TRACE("level " + std::to_string(L) + (daily ? " daily" : ""));
    Replay rec = RecordedPlay().Play(L, seed, daily);
    ASSERT_TRUE(rec.result);
    std::string error;
    std::optional<Replay> back = ParseReplay(ReplayToJson(rec), error);
    ASSERT_TRUE(back) << error;
    std::optional<ReplayResult> res = PlayBack(*back, error);
    ASSERT_TRUE(res) << error;
    EXPECT_EQ(ReplayResultLine(L, rec.daily, *res), ReplayResultLine(L, rec.daily, *rec.result));
}

TEST(Replay, PlaysBackToTheSameEnd) {
    ExpectReplaysExactly(4, 7);
    ExpectReplaysExactly(23, 11);
    ExpectReplaysExactly(3, 5, true);
}

// Thirty levels over the first few hundred, with their mechanics, in three shards.
class LongReplayLevels : public ::testing::TestWithParam<int> {};

TEST_P(LongReplayLevels, PlayBackToTheSameEnd) {
    for (int i = GetParam(); i < 30; i += 3) ExpectReplaysExactly(5 + 11 * i, uint32_t(1000 + i));
}

INSTANTIATE_TEST_SUITE_P(Shards, LongReplayLevels, ::testing::Values(0, 1, 2));

// One recorded play of a short level, shared by the tests that spoil it.
const Replay& Recorded() {
    static const Replay r = RecordedPlay().Play(4, 7);
    return r;
}

TEST(Replay, OneMissingTapChangesTheEnd) {
    Replay r = Recorded();
    ASSERT_GT(r.events.size(), 3u);
    r.events.erase(r.events.begin() + 2);
    std::string error;
    std::optional<ReplayResult> res = PlayBack(r, error);
    // Either a later tap finds no vehicle where it was made, or the game ends otherwise.
    if (res)
        EXPECT_NE(res->state, r.result->state);
    else
        EXPECT_NE(error.find("no vehicle stands"), std::string::npos) << error;
}

TEST(Replay, AnotherVersionOrAnotherLevelIsRefused) {
    std::string error;
    Replay r = Recorded();
    r.version = "0.0.9";
    EXPECT_FALSE(PlayBack(r, error));
    EXPECT_NE(error.find("version 0.0.9"), std::string::npos) << error;

    r = Recorded();
    r.levelDigest = "0123456789abcdef";
    EXPECT_FALSE(PlayBack(r, error));
    EXPECT_NE(error.find("built differently"), std::string::npos) << error;

    // The same actions on the next level: its lot is another.
    r = Recorded();
    r.level += 1;
    EXPECT_FALSE(PlayBack(r, error));
    EXPECT_NE(error.find("built differently"), std::string::npos) << error;
}

// A small hand-made replay whose text the table below spoils one way at a time.
Replay Small() {
    Replay r;
    r.version = "0.1.0";
    r.level = 12;
    r.levelDigest = "00112233445566ff";
    r.built = r.start = {1.5, 1.5, 90};
    r.events = {{0, ReplayAt::Stepped, ReplayAct::Tap, {2, 3}},
                {40, ReplayAt::Begin, ReplayAct::ExtraBay, {}},
                {40, ReplayAt::Pointer, ReplayAct::Hint, {}},
                {300, ReplayAt::Stepped, ReplayAct::Continue, {}}};
    r.result = ReplayResult{true, 2, 1, 900, "fedcba9876543210"};
    return r;
}

TEST(ReplayFile, ReadsBackWhatItWrites) {
    Replay r = Small();
    r.daily = 20240229;
    r.built.time = 0.1 + 0.2;  // a double that needs all 17 digits
    std::string error;
    std::optional<Replay> back = ParseReplay(ReplayToJson(r), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->events, r.events);
    EXPECT_EQ(back->result, r.result);
    EXPECT_EQ(back->built, r.built);
    EXPECT_EQ(back->daily, r.daily);
}

TEST(ReplayFile, DamagedFilesSayWhatIsWrong) {
    const std::string good = ReplayToJson(Small());
    struct Case {
        std::string from, to, says;
    };
    const Case cases[] = {
        {"\"replay\":1", "\"replay\":2", "format 2"},
        {"\"levelDigest\":\"00112233445566ff\",", "", "\"levelDigest\" is missing"},
        {"00112233445566ff", "0011223344556", "16 hexadecimal digits"},
        {"\"frame\":40,", "\"frame\":-4,", "action 2: \"frame\" is -4"},
        {"\"tap\":[2,3]", "\"tap\":[99,3]", "off any lot"},
        {"\"tap\":[2,3]", "\"tap\":[2]", "not a cell"},
        {"\"act\":\"hint\"", "\"act\":\"jump\"", "unknown action 'jump'"},
        {"\"frame\":300", "\"frame\":30", "action 4 comes before"},
        {"\"stars\":2", "\"stars\":7", "\"stars\" is 7"},
        {"\"level\":12", "\"level\":\"12\"", "\"level\" is not a whole number"},
        {"\"built\":", "\"bilt\":", "\"built\" is missing"},
        {"\"frameTime\":0.016666666666666666", "\"frameTime\":0", "\"frameTime\" is out of range"},
        {"\"won\":true", "\"won\":1", "not true or false"},
        {"\"level\":12,", "\"level\":12,\"daily\":20230229,", "not a calendar date"},
        {"\"replay\":1", "\"replay\":1x", "not valid JSON: parse error at line 1, column 12"},
        {"\"level\":12", "\"level\":1e999", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " -> " + c.to);
        std::string text = good;
        size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(ParseReplay(text, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(ReplayFile, EveryCutIsCaught) {
    const std::string good = ReplayToJson(Small());
    // The text ends with "}\n": only the newline may go.
    for (size_t n = 0; n + 1 < good.size(); ++n) {
        std::string error;
        ASSERT_FALSE(ParseReplay(std::string_view(good).substr(0, n), error)) << "cut at " << n;
        EXPECT_NE(error.find("cut short"), std::string::npos) << "cut at " << n << ": " << error;
    }
}

TEST(ReplayFile, AFileThatIsNotThereOrNoReplay) {
    std::string error;
    EXPECT_FALSE(ReadReplayFile("/nonexistent/replay.json", error));
    EXPECT_NE(error.find("cannot read /nonexistent/replay.json"), std::string::npos) << error;
}

// The replay of level 12 shown in the documentation still plays to the line shown there.
TEST(Replay, TheDocumentedReplayEndsAsShown) {
    const fs::path file = fs::path(TARVANE_SOURCE_DIR) / "docs/replays/level-12.json";
    const std::string line =
        "[Repeticion] Nivel 12 GANADO: 3 estrellas, 45 toques, 4220 fotogramas, estado 17f8b5c10884320f";
#ifdef TARVANE_LEVELS_EXE
    ToolRun run = RunTool(std::string(TARVANE_LEVELS_EXE) + " replay '" + file.string() + "' 2>&1");
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out, line + "\n");
#else
    std::string error;
    std::optional<Replay> r = ReadReplayFile(file.string(), error);
    ASSERT_TRUE(r) << error;
    std::optional<ReplayResult> res = PlayBack(*r, error);
    ASSERT_TRUE(res) << error;
    EXPECT_EQ(ReplayResultLine(12, 0, *res), line);
#endif
}

TEST(Replay, ADevelopmentBuildKeepsTheLastLostLevels) {
    fs::path dir = fs::temp_directory_path() / ("tarvane-replays-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "replays");
    // Older losses than the one to come, one more than are kept, and a file that is not one.
    for (int i = 0; i < TarvaneGame::KeptLostReplays; ++i)
        std::ofstream(dir / "replays" / ("lost-20000101-0000" + std::to_string(10 + i) + "-level-1.json"))
            << "{}";
    std::ofstream(dir / "replays" / "notes.txt") << "mine";
    Replay rec;
    {
        RecordedPlay play((dir / "prefs.db").string());
        play.platform.SetDevFlag(true);
        rec = play.Play(4, 1);
    }
    ASSERT_TRUE(rec.result);
    ASSERT_FALSE(rec.result->won) << "this play is meant to end lost";
    std::vector<fs::path> lost;
    for (const auto& e : fs::directory_iterator(dir / "replays"))
        if (e.path().filename().string().rfind("lost-", 0) == 0) lost.push_back(e.path());
    std::sort(lost.begin(), lost.end());
    EXPECT_EQ(lost.size(), size_t(TarvaneGame::KeptLostReplays));
    EXPECT_TRUE(fs::exists(dir / "replays" / "notes.txt"));
    EXPECT_EQ(lost.front().filename().string(), "lost-20000101-000011-level-1.json");
    // The newest is this loss, and it plays back to the same end.
    std::string error;
    std::optional<Replay> back = ReadReplayFile(lost.back().string(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_NE(lost.back().filename().string().find("-level-4"), std::string::npos);
    std::optional<ReplayResult> res = PlayBack(*back, error);
    ASSERT_TRUE(res) << error;
    EXPECT_EQ(*res, *rec.result);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tarvane
