// RenderQuality: a sliding run of slow and fast frames; a step down when most of it was slow.
#include "platform/RenderQuality.h"

#include <algorithm>

namespace tarvane {

int QualityStepFor(int code) {
    for (int i = 0; i < QualityStepCount; ++i)
        if (QualitySteps[i].code <= std::max(code, 0)) return i;
    return QualityStepCount - 1;
}

int QualityCodeOfFlag(std::string_view flag) {
    if (flag == "4") return 4;
    if (flag == "2") return 2;
    if (flag == "0") return 1;
    if (flag == "low") return 0;
    return -1;
}

QualityGovernor::QualityGovernor(int step, double budgetMs)
    : step(std::clamp(step, 0, QualityStepCount - 1)), budgetMs(budgetMs) {}

bool QualityGovernor::AddFrame(double costMs, bool loading) {
    if (loading || step == QualityStepCount - 1) return false;
    bool isSlow = costMs > budgetMs;
    if (slow.size() < size_t(WindowFrames)) {
        slow.push_back(isSlow);
    } else {
        slowCount -= slow[next] ? 1 : 0;
        slow[next] = isSlow;
        next = (next + 1) % slow.size();
    }
    slowCount += isSlow ? 1 : 0;
    if (slow.size() < size_t(WindowFrames) || double(slowCount) < SlowShare * double(WindowFrames))
        return false;
    // The frames measured at the old quality say nothing of the new one.
    ++step;
    slow.clear();
    next = 0;
    slowCount = 0;
    return true;
}

}  // namespace tarvane
