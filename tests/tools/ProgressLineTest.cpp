// Tests of the progress line of tarvane-levels gen, play and stats: shown on a terminal (a
// pseudo-terminal here), absent when standard error is piped, and out of the way of the output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/RunTool.h"
#include "tools/tarvane-levels/Progress.h"
#include "tests/TestPaths.h"

extern char** environ;

namespace tarvane::levels {
namespace {

TEST(ProgressLine, TellsLevelsDoneRateAndTimeLeft) {
    struct Case {
        int64_t done, total;
        double seconds;
        const char* line;
    };
    const Case cases[] = {
        {0, 10, 0.0, "gen  0/10 levels"},
        {0, 10, 3.0, "gen  0/10 levels"},
        {5, 10, 2.0, "gen  5/10 levels  2.5 levels/s  0:02 left"},
        {1, 100, 1.5, "gen  1/100 levels  0.7 levels/s  2:29 left"},
        {10, 10, 4.0, "gen  10/10 levels  2.5 levels/s  0:00 left"},
        {1, 10001, 1.0, "gen  1/10001 levels  1.0 levels/s  2:46:40 left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Progress::Line("gen", c.done, c.total, c.seconds), c.line) << c.done << " " << c.seconds;
}

#ifdef TARVANE_LEVELS_EXE

struct TerminalRun {
    int code = -1;
    std::string out;       // standard output (a pipe, unless it shares the terminal)
    std::string terminal;  // what reached the pseudo-terminal
};

// Runs tarvane-levels with standard error on a pseudo-terminal, and standard output on a pipe or,
// with outputOnTerminal, on the same terminal.
TerminalRun RunOnTerminal(const std::vector<std::string>& args, bool outputOnTerminal) {
    TerminalRun r;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return r;
    int out[2] = {-1, -1};
    if (!outputOnTerminal && pipe(out) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputOnTerminal ? slave : out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, master);
    // The tool's command line: its path, after an emulator and its options in a cross build.
    std::vector<std::string> argv;
    std::istringstream words(TARVANE_LEVELS_EXE);
    for (std::string w; words >> w;) argv.push_back(w);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(slave);
    if (!outputOnTerminal) close(out[1]);
    std::vector<pollfd> fds{{master, POLLIN, 0}};
    if (!outputOnTerminal) fds.push_back({out[0], POLLIN, 0});
    char buf[4096];
    while (spawned == 0 && !fds.empty()) {
        if (poll(fds.data(), fds.size(), -1) < 0) break;
        for (size_t i = 0; i < fds.size();) {
            if (fds[i].revents == 0) {
                ++i;
                continue;
            }
            // Linux reports EIO on the terminal's master once the last writer has gone: its end.
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (fds[i].fd == master ? r.terminal : r.out).append(buf, size_t(n));
                ++i;
            } else {
                close(fds[i].fd);
                fds.erase(fds.begin() + long(i));
            }
        }
    }
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
    if (outputOnTerminal) r.out = r.terminal;
    return r;
}

// The output with the build times of gen's summary lines ("(1 intentos, 9 ms)") taken out: they
// are the only part that differs from run to run.
std::string WithoutTimes(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t j = i + 2;
        if (text.compare(i, 2, ", ") == 0 && j < text.size() && std::isdigit((unsigned char)text[j])) {
            while (j < text.size() && std::isdigit((unsigned char)text[j])) ++j;
            if (text.compare(j, 4, " ms)") == 0) {
                i = j + 3;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::string Piped(const std::string& args, const char* err) {
    return RunTool(std::string(TARVANE_LEVELS_EXE) + " " + args + " " + err).out;
}

TEST(ProgressLine, OnATerminalOnlyAndNeverInThePipedOutput) {
    const struct {
        std::vector<std::string> args;
        const char* final;
    } cases[] = {
        {{"gen", "1", "4"}, "gen  4/4 levels"},
        {{"play", "2", "3"}, "play  2/2 levels"},
        {{"stats", "1", "2"}, "stats  2/2 levels"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        const TerminalRun t = RunOnTerminal(c.args, false);
        ASSERT_EQ(t.code, 0) << joined;
        // Standard output is what it is without a terminal.
        EXPECT_EQ(WithoutTimes(t.out), WithoutTimes(Piped(joined, "2>/dev/null"))) << joined;
        EXPECT_NE(t.terminal.find("\r" + std::string(c.args[0]) + "  0/"), std::string::npos) << joined;
        EXPECT_NE(t.terminal.find(c.final), std::string::npos) << joined << t.terminal;
        EXPECT_NE(t.terminal.find("levels/s"), std::string::npos) << joined;
        // Gone at the end: the last drawn line is wiped before anything that follows it.
        const size_t last = t.terminal.rfind(c.final);
        EXPECT_NE(t.terminal.find("\r\033[K", last), std::string::npos) << joined;
        // Piped, standard error carries no progress line, only what the command always said.
        const std::string err =
            RunTool(std::string(TARVANE_LEVELS_EXE) + " " + joined + " 2>&1 >/dev/null").out;
        EXPECT_EQ(err.find('\r'), std::string::npos) << joined << err;
        EXPECT_EQ(err.find("levels/s"), std::string::npos) << joined << err;
        EXPECT_EQ(err.find('\033'), std::string::npos) << joined << err;
    }
}

TEST(ProgressLine, StepsAsideForOutputOnTheSameTerminal) {
    const TerminalRun t = RunOnTerminal({"gen", "1", "3"}, true);
    ASSERT_EQ(t.code, 0);
    const std::string piped = WithoutTimes(Piped("gen 1 3", "2>/dev/null"));
    const std::string terminal = WithoutTimes(t.terminal);
    size_t from = 0, lines = 0;
    for (size_t end; (end = piped.find('\n', from)) != std::string::npos; from = end + 1, ++lines) {
        const std::string line = piped.substr(from, end - from);
        const size_t at = terminal.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        // Each line starts on a wiped line, never after the progress text.
        EXPECT_TRUE(at == 0 || terminal.compare(at - 4, 4, "\r\033[K") == 0 || terminal[at - 1] == '\n')
            << line;
    }
    EXPECT_EQ(lines, 3u);
}

#endif

}  // namespace
}  // namespace tarvane::levels
