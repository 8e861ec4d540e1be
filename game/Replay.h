// Replay: a recorded play of one level (its start, the player's actions, how it ended) and its
// JSON text form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/Board.h"

namespace tarvane {

// Where in a play step an action lands: the last of these points the step passed before it. Each
// point comes right before a part of the step that may act for the player, so an action played
// back at its point meets the game exactly as the recorded one did.
enum class ReplayAt : int32_t {
    Begin = 0,    // the tick begins: its rebuilds (a turned screen, a refreshed scene) follow
    Auto = 1,     // the automatic player follows
    Menu = 2,     // the automatic player's leaving the menu follows
    Pointer = 3,  // the pointer follows
    Stepped = 4,  // the resumable tasks ran: the GUI pass and the program follow
};
inline constexpr int ReplayPoints = 5;

enum class ReplayAct : int32_t {
    Tap = 0,       // a tap on the vehicle standing on `cell`
    Hint = 1,      // the hint button
    ExtraBay = 2,  // the extra-bay button during play
    Continue = 3,  // the continue with an extra bay after a loss
    Play = 4,      // the menu closed over the level
    Menu = 5,      // the menu opened over the level
};

struct ReplayEvent {
    int32_t frame = 0;  // play steps since the start
    ReplayAt at = ReplayAt::Begin;
    ReplayAct act = ReplayAct::Tap;
    Int2 cell;  // taps only
    friend bool operator==(const ReplayEvent&, const ReplayEvent&) = default;
};

// How a play ended: what the result line shows.
struct ReplayResult {
    bool won = false;
    int32_t stars = 0;
    int32_t taps = 0;
    int32_t frames = 0;  // play steps from the start to the end of the level
    std::string state;   // 16 hexadecimal digits: the hash of the rules' state at the end
    friend bool operator==(const ReplayResult&, const ReplayResult&) = default;
};

struct Replay {
    static constexpr int Format = 1;
    std::string version;      // the game's version that recorded it
    int32_t level = 1;        // the level number the player played
    int32_t daily = 0;        // the daily challenge's date key, 0 for a regular level
    std::string levelDigest;  // 16 hexadecimal digits: the hash of the level as built
    double frameTime = 1.0 / 60.0;
    // The clock when the level was built (the routines it started count from there), and at the
    // point the replay starts from.
    struct ClockAt {
        double time = 0, unscaledTime = 0;
        int64_t frame = 0;
        friend bool operator==(const ClockAt&, const ClockAt&) = default;
    };
    ClockAt built, start;
    ReplayAt at = ReplayAt::Begin;
    bool inMenu = false;
    // Stored values the play reads: banked hints, extra-bay tokens and the tutorials seen.
    int32_t hintsBank = 0, bayTokens = 0, tutorial = 0;
    std::vector<ReplayEvent> events;
    std::optional<ReplayResult> result;
};

// The replay as a JSON text of a few lines: a header, then one action per line.
std::string ReplayToJson(const Replay& r);
// The replay a text holds, or nothing with `error` saying what is wrong (bad JSON, a truncated
// file, a missing or out-of-range field, actions out of order).
std::optional<Replay> ParseReplay(std::string_view text, std::string& error);

// The replay in a file; nothing, with `error` naming the file and the problem, when it cannot be
// read or is damaged.
std::optional<Replay> ReadReplayFile(const std::string& path, std::string& error);

// "[Repeticion] Nivel 12 GANADO: 3 estrellas, 14 toques, 1520 fotogramas, estado 0123456789abcdef".
std::string ReplayResultLine(int level, int daily, const ReplayResult& r);

// 16 lower-case hexadecimal digits of a 64-bit hash.
std::string HashHex(uint64_t h);

}  // namespace tarvane
