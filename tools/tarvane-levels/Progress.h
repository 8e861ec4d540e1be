// Progress: the line on a terminal that tells how far a long run over many levels has got.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace tarvane::levels {

// Redraws one line on standard error ("gen  1200/10000 levels  850.3 levels/s  0:10 left") while
// standard error is a terminal, and writes nothing at all otherwise, so piped and redirected output
// stays exactly what scripts and tests expect. While standard output is the same terminal, the line
// steps aside for each line of output and comes back under it.
class Progress {
  public:
    Progress(const char* command, int64_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    bool Shown() const { return enabled; }
    // Call before writing a line to standard output.
    void Hide();
    // One more level finished.
    void Step();
    // Clears the line for good; the destructor calls it too.
    void Finish();

    // The text of the line: done of total levels, the rate and the time left once there is a rate.
    static std::string Line(const char* command, int64_t done, int64_t total, double seconds);

  private:
    void Draw();

    const char* command;
    int64_t total;
    int64_t done = 0;
    bool enabled = false;
    bool outputIsTerminal = false;
    bool visible = false;
    std::chrono::steady_clock::time_point start, lastDraw;
};

}  // namespace tarvane::levels
