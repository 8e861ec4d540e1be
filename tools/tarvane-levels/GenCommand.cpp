// GenCommand: `gen A B [--daily YYYYMMDD]`, builds each level and prints its summary or failure line.
#include <iostream>

#include "platform/Log.h"
#include "tools/tarvane-levels/LevelBuild.h"
#include "tools/tarvane-levels/Progress.h"

namespace tarvane::levels {

int RunGen(const Args& args) {
    int from = 0, to = 0, dateKey = 0;
    if (!ParseLevelRange(args, 0, from, to) || !ParseDailyOption(args, 2, dateKey)) return ExitUsage;
    // The generation writes its summary or failure line to the log; here the log is the output.
    Progress progress("gen", int64_t(to) - from + 1);
    LogSink old = SetLogSink([&progress](const std::string& line) {
        progress.Hide();
        std::cout << line << '\n';
    });
    LevelBuilder builder(dateKey);
    int failed = 0;
    for (int64_t L = from; L <= to; L++) {
        builder.Build(int(L));
        failed += !builder.game->genOk;
        progress.Step();
    }
    SetLogSink(old);
    progress.Finish();
    std::cout.flush();
    if (!std::cout) return 1;
    return failed > 0 ? 1 : 0;
}

}  // namespace tarvane::levels
