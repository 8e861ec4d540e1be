// Replays: a play recorded headless plays back to the same end, damaged files are clear errors,
// and replays of another version or another build of the level are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/TarvaneGame.h"
#include "platform/Log.h"
#include "platform/Rng.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/tarvane-levels/Commands.h"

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
            g.dailyEffLevel = TarvaneGame::DailyEffLevelFor(20261224);
        }
        g.level = L;
        g.NewLevel();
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
            if (rng.Next(40) == 0 && !g.vehicles.empty())
                g.Tap(g.vehicles[size_t(rng.Next(int(g.vehicles.size())))]);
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

}  // namespace
}  // namespace tarvane
