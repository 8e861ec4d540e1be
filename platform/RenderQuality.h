// RenderQuality: the scene's quality steps (samples, then resolution) and the governor that steps down.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tarvane {

// One step of the scene's quality: samples a pixel (1 draws at one sample) and the share of the
// window's width and height the 3D scene is drawn at (below 1 it is drawn into a framebuffer of
// that size and stretched over the window with linear filtering). The interface is always drawn
// at one sample and the window's full size: its shapes carry their own soft edges.
struct QualityStep {
    int samples = 1;
    float scale = 1.0f;
    // What the preference and --msaa call the step: samples a pixel, 0 below one sample.
    int code = 1;
};

// Best first; the last step is for a GPU too weak even for one sample at the window's size.
constexpr QualityStep QualitySteps[] = {{4, 1.0f, 4}, {2, 1.0f, 2}, {1, 1.0f, 1}, {1, 0.75f, 0}};
constexpr int QualityStepCount = int(sizeof(QualitySteps) / sizeof(QualitySteps[0]));

// The stored preference: the code of the step the last run stepped down to.
constexpr const char* KeySceneSamples = "vrk.msaa";

// The step of a code: the one whose samples are nearest at or below it at the window's size,
// 0 or below the reduced resolution.
int QualityStepFor(int code);
// The code --msaa names: "4", "2", "0" (one sample at the window's size) or "low" (one sample at
// the reduced resolution); -1 for anything else.
int QualityCodeOfFlag(std::string_view flag);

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
    const QualityStep& Current() const { return QualitySteps[step]; }
    int Samples() const { return QualitySteps[step].samples; }
    void SetBudget(double ms) { budgetMs = ms; }

  private:
    int step;
    double budgetMs;
    std::vector<bool> slow;  // the run's measured frames, oldest first (a ring of WindowFrames)
    size_t next = 0;
    int slowCount = 0;
};

}  // namespace tarvane
