// ReplayCommand: `replay FILE`, plays a recorded game on the headless platform and prints the
// result line it ended with.
#include <algorithm>
#include <iostream>

#include "game/TarvaneGame.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/tarvane-levels/Commands.h"

namespace tarvane::levels {

std::optional<ReplayResult> PlayReplay(const Replay& r, std::string& error) {
    HeadlessPlatform platform;
    std::unique_ptr<TarvaneGame> game = TarvaneGame::Boot(platform);
    if (!game->StartPlayback(r, error)) return std::nullopt;
    // Every action, then the end of the level; a play that goes on this long after its last
    // action (or after its recorded end) has left the recorded game.
    int64_t last = r.events.empty() ? 0 : r.events.back().frame;
    if (r.result) last = std::max<int64_t>(last, r.result->frames);
    const int64_t limit = last + 60 * 60 * 15;
    LogSink old = SetLogSink([](const std::string&) {});
    int64_t steps = 0;
    while (!game->PlaybackDone() && steps++ < limit + 2) {
        platform.BeginFrame(r.frameTime);
        game->Frame();
    }
    SetLogSink(old);
    if (!game->replayError.empty()) {
        error = game->replayError;
        return std::nullopt;
    }
    if (!game->PlaybackDone()) {
        error = "the level had not ended " + std::to_string(limit) + " steps after the start";
        return std::nullopt;
    }
    return game->replayLast;
}

int RunReplay(const Args& args) {
    if (args.size() != 1) return BadArguments("replay takes one replay file");
    std::string error;
    std::optional<Replay> file = ReadReplayFile(args[0], error);
    if (!file) {
        std::cerr << "tarvane-levels: " << error << "\n";
        return 1;
    }
    const Replay& r = *file;
    std::optional<ReplayResult> res = PlayReplay(r, error);
    if (!res) {
        std::cerr << "tarvane-levels: " << args[0] << ": " << error << "\n";
        return 1;
    }
    std::cout << ReplayResultLine(r.level, r.daily, *res) << std::endl;
    if (r.result && !(*r.result == *res)) {
        std::cerr << "tarvane-levels: " << args[0]
                  << ": the game ended differently from the recording, which ended\n"
                  << ReplayResultLine(r.level, r.daily, *r.result) << "\n";
        return 1;
    }
    return std::cout ? 0 : 1;
}

}  // namespace tarvane::levels
