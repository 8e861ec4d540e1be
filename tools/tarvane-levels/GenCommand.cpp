// GenCommand: `gen A B [--daily YYYYMMDD]`, builds each level and prints its summary or failure line.
#include <iostream>

#include "tools/tarvane-levels/LevelBuild.h"
#include "tools/tarvane-levels/Progress.h"

namespace tarvane::levels {

int RunGen(const Args& args) {
    int from = 0, to = 0, dateKey = 0;
    if (!ParseLevelRange(args, 0, from, to) || !ParseDailyOption(args, 2, dateKey)) return ExitUsage;
    // Each level's summary or failure line, as the game logs it.
    Progress progress("gen", int64_t(to) - from + 1);
    int failed = 0;
    for (int64_t L = from; L <= to; L++) {
        const LevelData d = GenerateLevelData(int(L), dateKey);
        progress.Hide();
        std::cout << GenerationSummary(d.level, Cfg(d.effLevel), d.generated.ok, d.generated.board, d.stats.genMs)
                  << '\n';
        failed += !d.generated.ok;
        progress.Step();
    }
    progress.Finish();
    std::cout.flush();
    if (!std::cout) return 1;
    return failed > 0 ? 1 : 0;
}

}  // namespace tarvane::levels
