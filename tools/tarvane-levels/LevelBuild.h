// LevelBuild: one level's generated data for dump, digest and gen; a headless game for play and stats.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/TarvaneGame.h"
#include "level/GenerateBoard.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/tarvane-levels/Commands.h"

namespace tarvane::levels {

// One generated level as the tools read it: the level asked for and what generation made of it.
struct LevelData {
    int level = 0;     // the level number asked for; a daily challenge only carries it along
    int effLevel = 0;  // the level generated
    bool daily = false;
    GenResult generated;
    GenStats stats;
};
// Level `level`, or with dateKey > 0 that date's daily challenge, generated without a game.
LevelData GenerateLevelData(int level, int dateKey = 0);

// A headless game ready to play levels: regular ones, or the daily challenge of one date.
struct LevelBuilder {
    HeadlessPlatform platform;
    std::unique_ptr<TarvaneGame> game = TarvaneGame::Boot(platform);

    // With dateKey > 0 every build is that date's daily challenge: the local date is set to it.
    explicit LevelBuilder(int dateKey = 0);
    void Build(int level);
};

// One frame of the headless game at 60 frames per second.
inline constexpr double FrameTime = 1.0 / 60.0;
void StepFrame(LevelBuilder& b);
// A level still running after this many frames (15 minutes of game time) counts as not won.
inline constexpr int MaxPlayFrames = 60 * 60 * 15;
// Lets the automatic player play the level just built to its end; the frames it took.
int PlayToEnd(LevelBuilder& b);
// The generated level as `dump` prints it: every field of the lot, its mechanics, queue and plan.
nlohmann::ordered_json LevelJson(const LevelData& d);

// 16 hexadecimal digits of the FNV-1a 64 hash of a level's dump (the JSON line without its newline).
std::string DigestOf(std::string_view dumpText);
// The digest of the generated level's dump: what a line of the golden record holds.
std::string LevelDigest(const LevelData& d);

// Reads an optional "--daily YYYYMMDD" at args[at]; dateKey stays 0 without it. False (after
// printing the problem) when the rest of the arguments are not exactly that.
bool ParseDailyOption(const Args& args, size_t at, int& dateKey);

}  // namespace tarvane::levels
