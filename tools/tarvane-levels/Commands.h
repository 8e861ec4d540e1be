// Commands: the subcommands of tarvane-levels and the argument helpers they share.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <optional>
#include <vector>

#include "game/Replay.h"

namespace tarvane::levels {

// Exit code for bad arguments; main prints the usage after the command's own message.
inline constexpr int ExitUsage = 2;

// The arguments after the subcommand's name.
using Args = std::vector<std::string>;

// One subcommand: its name, its usage line (after "tarvane-levels ") and what runs it.
struct Command {
    const char* name;
    const char* usage;
    int (*run)(const Args& args);
};

// The table main dispatches on; each command lives in a file of its own.
const std::vector<Command>& AllCommands();
std::string UsageText();

int RunCfg(const Args& args);
int RunDaily(const Args& args);
int RunGen(const Args& args);
int RunDump(const Args& args);
int RunPlay(const Args& args);
int RunStats(const Args& args);
int RunDigest(const Args& args);
int RunReplay(const Args& args);
// Plays a replay on a fresh headless game to the end of its level: how it ended, or nothing with
// `error` saying why it was refused or stopped.
std::optional<ReplayResult> PlayReplay(const Replay& r, std::string& error);

// A whole decimal integer within int32 ("12", "-3"; not "12x", "", "+4" or "99999999999").
bool ParseInt(const std::string& text, int& out);
// Two levels "A B" with 1 <= A <= B; prints what is wrong to stderr when they are not.
bool ParseLevelRange(const Args& args, size_t first, int& from, int& to);
// A real calendar date written YYYYMMDD, as its date key year * 10000 + month * 100 + day.
bool ParseDateKey(const std::string& text, int& dateKey);
// Prints "tarvane-levels: <message>" to stderr and returns ExitUsage.
int BadArguments(const std::string& message);

// A float as its shortest decimal form, so that 0.03f reads 0.03 in the JSON and not 0.0299999993.
double JsonFloat(float value);
// One level's recipe as `cfg` prints it: level, every recipe field, shapeName, difficulty, rating.
nlohmann::ordered_json CfgJson(int level);

}  // namespace tarvane::levels
