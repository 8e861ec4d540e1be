// tarvane-levels: command-line look at the generated levels (recipes, daily challenges).
#include <iostream>

#include "platform/Version.h"
#include "tools/tarvane-levels/Commands.h"

namespace tarvane::levels {

// Turns the first command-line argument into a call of one of the tool's commands. One table pairs
// each name with its usage line and its function, and both the help text and the lookup in main
// read it, so an entry added there is found and documented together. The command receives the
// arguments after its own name, and what it returns becomes the exit code of the process.
const std::vector<Command>& AllCommands() {
    static const std::vector<Command> commands{
        {"cfg", "cfg A B            the recipe of each level A to B, one JSON object per line", RunCfg},
        {"daily", "daily YYYYMMDD     that date's daily effective level and its three missions", RunDaily},
        {"gen", "gen A B [--daily YYYYMMDD]  builds each level A to B, printing its summary or failure line",
         RunGen},
        {"dump", "dump N [--daily YYYYMMDD]   one generated level as a JSON object", RunDump},
        {"digest",
         "digest A B | digest --dailies YYYY  one line per level or daily challenge: the digest of its dump",
         RunDigest},
        {"play",
         "play A B [--daily YYYYMMDD]  plays each level A to B with the automatic player, printing its "
         "result line",
         RunPlay},
        {"stats",
         "stats A B [--csv FILE] [--svg FILE]  per level: lot, vehicles, passengers, bays, mechanics, the "
         "automatic player's taps and frames, difficulty",
         RunStats},
        {"replay",
         "replay FILE        plays a recorded game headless, printing the result line it ended with", RunReplay},
    };
    return commands;
}

std::string UsageText() {
    std::string text = "usage:\n";
    for (const Command& c : AllCommands()) text += std::string("  tarvane-levels ") + c.usage + "\n";
    text += "  tarvane-levels --help | --version\n";
    return text;
}

}  // namespace tarvane::levels

int main(int argc, char** argv) {
    using namespace tarvane::levels;
    if (argc < 2) {
        std::cerr << UsageText();
        return ExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        std::cout << UsageText();
        return 0;
    }
    if (name == "--version") {
        std::cout << "tarvane-levels " << tarvane::TarvaneVersion() << "\n";
        return 0;
    }
    for (const Command& c : AllCommands()) {
        if (name != c.name) continue;
        // argc is at least 2 here, so a command given alone gets an empty range, never a reversed
        // one.
        const int rc = c.run(Args(argv + 2, argv + argc));
        // A command reports bad arguments by returning ExitUsage and need not print the usage
        // itself. It goes to stderr, which keeps stdout for results.
        if (rc == ExitUsage) std::cerr << UsageText();
        return rc;
    }
    BadArguments("unknown command '" + name + "'");
    std::cerr << UsageText();
    return ExitUsage;
}
