// Progress: drawing and pacing the progress line on standard error.
#include "tools/tarvane-levels/Progress.h"

#include <unistd.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace tarvane::levels {

namespace {
// A terminal needs no more than ten redraws a second; more would only slow a fast run.
constexpr auto RedrawEvery = std::chrono::milliseconds(100);
}  // namespace

Progress::Progress(const char* command, int64_t total)
    : command(command), total(total), start(std::chrono::steady_clock::now()), lastDraw(start) {
    enabled = isatty(STDERR_FILENO) == 1;
    outputIsTerminal = isatty(STDOUT_FILENO) == 1;
    if (enabled) Draw();
}

Progress::~Progress() {
    Finish();
}

std::string Progress::Line(const char* command, int64_t done, int64_t total, double seconds) {
    char buf[160];
    int n = std::snprintf(buf, sizeof buf, "%s  %" PRId64 "/%" PRId64 " levels", command, done, total);
    if (done > 0 && seconds > 0) {
        const double rate = double(done) / seconds;
        const int64_t left = int64_t(std::ceil(double(total - done) / rate));
        n += std::snprintf(buf + n, sizeof buf - size_t(n), "  %.1f levels/s  ", rate);
        if (left >= 3600)
            std::snprintf(buf + n, sizeof buf - size_t(n), "%" PRId64 ":%02d:%02d left", left / 3600,
                          int(left / 60 % 60), int(left % 60));
        else
            std::snprintf(buf + n, sizeof buf - size_t(n), "%d:%02d left", int(left / 60), int(left % 60));
    }
    return buf;
}

void Progress::Draw() {
    lastDraw = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(lastDraw - start).count();
    // Carriage return, the line, then erase whatever a longer earlier line left to its right.
    std::fprintf(stderr, "\r%s\033[K", Line(command, done, total, seconds).c_str());
    std::fflush(stderr);
    visible = true;
}

void Progress::Hide() {
    if (!visible || !outputIsTerminal) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    visible = false;
}

void Progress::Step() {
    ++done;
    if (!enabled) return;
    // Output to the same terminal took the line away; bring it back at once under that output.
    if (!visible || done == total || std::chrono::steady_clock::now() - lastDraw >= RedrawEvery) {
        std::cout.flush();
        Draw();
    }
}

void Progress::Finish() {
    if (!visible) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    visible = false;
}

}  // namespace tarvane::levels
