// GenerateBoard: a level's board from its recipe, level number and seed, touching nothing else.
#pragma once

#include <cstdint>
#include <string>

#include "level/Board.h"
#include "level/LevelConfig.h"
#include "platform/Rng.h"

namespace tarvane {

// What one generation took.
struct GenStats {
    double genMs = 0;  // the whole generation
    double simMs = 0;  // its SimulateQueue runs, all together
};

// The outcome of GenerateBoard: the level's board, or (ok false) the empty lot of the last
// attempt: its shape, grid and mask with nothing on it, and the attempts made. rng is the
// generator as generation left it; the game goes on drawing the level's effects from it.
struct GenResult {
    bool ok = false;
    Board board;
    Rng rng;
};

// The seed of effective level L; a daily challenge (dateKey > 0) mixes in its date.
uint32_t LevelSeed(int L, int dateKey);

// Generates effective level L of recipe c from seed; fills stats when given.
GenResult GenerateBoard(const LevelCfg& c, int L, uint32_t seed, GenStats* stats = nullptr);

// The level of recipe Cfg(L) with the seed of L: what the game builds for level L.
GenResult GenerateLevelBoard(int L, GenStats* stats = nullptr);

// The line the game logs for a built level (level is the number the player sees): its lot,
// vehicles, mechanics and passengers, or that it could not be generated.
std::string GenerationSummary(int level, const LevelCfg& c, bool ok, const Board& b, double genMs);

// The daily challenge of a date key (year * 10000 + month * 100 + day): its effective level and board.
struct DailyBoard {
    int effLevel = 0;
    GenResult result;
};
DailyBoard GenerateDailyBoard(int dateKey, GenStats* stats = nullptr);

}  // namespace tarvane
