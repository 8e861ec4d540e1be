// LevelBuild: the headless game behind gen and dump, and their "--daily YYYYMMDD" option.
#include "tools/tarvane-levels/LevelBuild.h"

namespace tarvane::levels {

// Prepares a headless game, generates levels in it and advances it frame by frame. A daily date
// has to be applied before a build, because the build asks the game for its effective level.
// Playing to the end needs a level already built, and stops when the state leaves Playing or the
// frame limit is reached.
LevelBuilder::LevelBuilder(int dateKey, bool dataOnly) {
    game->levelDataOnly = dataOnly;
    if (dateKey > 0) {
        platform.GetClock().SetLocal({dateKey / 10000, dateKey / 100 % 100, dateKey % 100, 12, 0, 0});
        game->daily = true;
        game->dailyEffLevel = DailyEffLevelFor(dateKey);
    }
}

void LevelBuilder::Build(int level) {
    game->level = level;
    game->NewLevel(game->EffLevel());
}

void StepFrame(LevelBuilder& b) {
    b.platform.BeginFrame(FrameTime);
    b.game->Frame();
}

int PlayToEnd(LevelBuilder& b) {
    TarvaneGame& game = *b.game;
    game.autoPlay = true;
    game.inMenu = false;
    int frames = 0;
    while (game.state == State::Playing && frames < MaxPlayFrames) {
        StepFrame(b);
        ++frames;
    }
    return frames;
}

bool ParseDailyOption(const Args& args, size_t at, int& dateKey) {
    dateKey = 0;
    // Callers must have checked that at least `at` arguments exist; with fewer, the args[at] below
    // would read past the end.
    if (args.size() == at) return true;
    if (args[at] != "--daily") {
        BadArguments("unexpected argument '" + args[at] + "'");
        return false;
    }
    if (args.size() != at + 2) {
        BadArguments("--daily takes one date YYYYMMDD");
        return false;
    }
    if (!ParseDateKey(args[at + 1], dateKey)) {
        BadArguments("not a calendar date YYYYMMDD: '" + args[at + 1] + "'");
        return false;
    }
    return true;
}

}  // namespace tarvane::levels
