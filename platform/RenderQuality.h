// RenderQuality: the scene's multisampling steps and the governor that steps down on slow frames.
#pragma once

#include <cstddef>
#include <vector>

namespace tarvane {

// Samples a pixel of the 3D scene, best first; 1 draws straight into the window. The interface
// is always drawn at one sample: its shapes carry their own soft edges.
constexpr int QualitySteps[] = {4, 2, 1};
constexpr int QualityStepCount = int(sizeof(QualitySteps) / sizeof(QualitySteps[0]));

// The stored preference: the scene's samples a pixel that the last run stepped down to.
constexpr const char* KeySceneSamples = "vrk.msaa";

// The step whose samples are nearest at or below samples (0 or 1: the last step).
int QualityStepFor(int samples);

// Chooses the quality from measured frame costs. A frame is slow when its cost is over the
// budget; once at least SlowShare of a run of WindowFrames measured frames were slow, the
// quality drops a step and the run starts again. Frames marked loading (uploads of a new level's
// meshes and textures) are not measured, so one hitch or a level's first frames never count.
class QualityGovernor {
  public:
    static constexpr int WindowFrames = 90;
    static constexpr double SlowShare = 0.75;

    // step: where to begin (the stored preference); budgetMs: the cost a frame may have.
    QualityGovernor(int step, double budgetMs);

    // One drawn frame; true when the quality dropped a step with it.
    bool AddFrame(double costMs, bool loading);
    int Step() const { return step; }
    int Samples() const { return QualitySteps[step]; }
    void SetBudget(double ms) { budgetMs = ms; }

  private:
    int step;
    double budgetMs;
    std::vector<bool> slow;  // the run's measured frames, oldest first (a ring of WindowFrames)
    size_t next = 0;
    int slowCount = 0;
};

}  // namespace tarvane
