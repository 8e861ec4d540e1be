// FixedStep: how many play steps of one fixed length a drawn frame runs.
#pragma once

#include <algorithm>
#include <cmath>

namespace tarvane {

// The play rules advance in steps of one fixed length, so that a game is decided by frame numbers
// alone and a recorded play repeats exactly. A drawn frame runs as many steps as the real time it
// covered; the slack lets a 60 Hz loop that wakes a little early or late still run exactly one step
// per frame, and the cap keeps a stall (a dragged window, a breakpoint) from sending the game on
// for minutes.
class FixedStep {
  public:
    static constexpr double DefaultStep = 1.0 / 60.0;
    static constexpr double MaxFrame = 1.0 / 3.0;  // longest real frame that counts in full
    static constexpr double Slack = 0.25;          // of a step

    explicit FixedStep(double step = DefaultStep) : step(step) {}

    double Step() const { return step; }
    // Real time not yet run (negative: run ahead by at most a step).
    double Backlog() const { return backlog; }

    // The steps to run for a frame that took realSeconds. atLeastOne asks for a step even when the
    // frame came early: the first frame, or input that only a step can take in.
    int Advance(double realSeconds, bool atLeastOne) {
        backlog += std::clamp(realSeconds, 0.0, MaxFrame);
        int steps = int(std::floor((backlog + Slack * step) / step));
        if (steps < 1 && atLeastOne) steps = 1;
        steps = std::max(steps, 0);
        backlog = std::max(backlog - double(steps) * step, -step);
        return steps;
    }

  private:
    double step;
    double backlog = 0;
};

}  // namespace tarvane
