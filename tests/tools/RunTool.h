// Runs one of the game's command-line tools from a test and captures what it printed.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace tarvane {

struct ToolRun {
    int code = -1;  // exit status, -1 when it did not exit normally
    std::string out;
};

// Runs a shell command line (the tool, its arguments and any redirections) and reads its stdout.
inline ToolRun RunTool(const std::string& command) {
    ToolRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace tarvane
