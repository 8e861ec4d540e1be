// PlayCommand: `play A B [--daily YYYYMMDD]`, plays each level with the automatic player on the
// headless platform at 60 frames per second and prints its result line.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <vector>

#include "platform/Log.h"
#include "tools/tarvane-levels/LevelBuild.h"
#include "tools/tarvane-levels/Progress.h"

namespace tarvane::levels {

int RunPlay(const Args& args) {
    int from = 0, to = 0, dateKey = 0;
    if (!ParseLevelRange(args, 0, from, to) || !ParseDailyOption(args, 2, dateKey)) return ExitUsage;
    // The end of each level writes its result line to the log; only those lines are the output.
    Progress progress("play", int64_t(to) - from + 1);
    LogSink old = SetLogSink([&progress](const std::string& line) {
        if (line.rfind("[Resultado]", 0) != 0) return;
        progress.Hide();
        std::cout << line << '\n';
    });
    LevelBuilder builder(dateKey);
    TarvaneGame& game = *builder.game;
    StepFrame(builder);  // start-up
    std::vector<double> frameMs;
    int notWon = 0;
    for (int64_t L = from; L <= to; L++) {
        builder.Build(int(L));
        game.autoPlay = true;
        game.inMenu = false;
        int frames = 0;
        while (game.state == State::Playing && frames < MaxPlayFrames) {
            Stopwatch watch;
            StepFrame(builder);
            frameMs.push_back(watch.ElapsedMs());
            ++frames;
        }
        if (game.state != State::Won) ++notWon;
        if (game.state == State::Playing) {
            progress.Hide();
            std::cout << "[Resultado] Nivel " << L << " SIN TERMINAR tras " << frames << " fotogramas\n";
        }
        progress.Step();
    }
    SetLogSink(old);
    progress.Finish();
    if (!frameMs.empty()) {
        std::vector<double> sorted = frameMs;
        std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
        double median = sorted[sorted.size() / 2];
        double worst = *std::max_element(frameMs.begin(), frameMs.end());
        std::fprintf(stderr, "%lld levels, %d not won, %zu frames, frame ms median %.4f max %.3f\n",
                     static_cast<long long>(to - from + 1), notWon, frameMs.size(), median, worst);
    }
    std::cout.flush();
    if (!std::cout) return 1;
    return notWon > 0 ? 1 : 0;
}

}  // namespace tarvane::levels
