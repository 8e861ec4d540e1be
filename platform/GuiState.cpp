// GuiState: clicks from press and release, hit tests through the transformation and the clip.
#include "platform/GuiState.h"

#include <algorithm>
#include <cmath>

namespace tarvane {

// Turns the frame's pointer into at most one click, then answers hit tests against rectangles
// given in local coordinates. Begin has to run first in every pass, because it resets the
// transformation, tint, groups and clip. A press is remembered from pass to pass, while a click
// lasts only for the pass that completed it, and the first Clicked that accepts it uses it up.
// PushGroup and PopGroup change matrix and clip together, so they must be paired.
void GuiState::Begin(const ScreenState& screen, const PointerState& p, const KeyboardState& k, double t) {
    width = std::max(1, screen.width);
    height = std::max(1, screen.height);
    // The shorter side over 720: a 1080 by 1920 screen gives 1.5, and so a drag distance of 21
    // pixels. The clamp takes hold below 432 and above 2448 pixels.
    scale = std::clamp(float(std::min(width, height)) / 720.0f, 0.6f, 3.4f);
    lastTime = time;
    time = t;
    pointer = p;
    keys = k;
    SetMatrix(glm::mat3(1.0f));
    tint = glm::vec4(1.0f);
    groups.clear();
    clip = {0, 0, float(width), float(height)};
    inputEnabled = true;
    // A click is a press and then a release, the press never having moved farther than the drag
    // distance; both may arrive in one frame.
    clickPending = false;
    if (p.pressed) {
        pressActive = true;
        pressAt = p.pressPosition;
        pressMoved = 0;
    }
    if (pressActive) {
        if (p.held) pressMoved = std::max(pressMoved, glm::distance(p.position, pressAt));
        // Down, up and down again in one frame leaves the new press held: no click.
        if (p.released && !(p.pressed && p.held)) {
            releaseAt = p.releasePosition;
            // A press and release within one frame never pass through the held branch, so the
            // distance is measured here too.
            pressMoved = std::max(pressMoved, glm::distance(releaseAt, pressAt));
            clickPending = pressMoved <= DragDistance();
            pressActive = false;
        }
    }
}

GuiRect GuiState::ScreenBox(const GuiRect& r) const {
    if (identity) return r;
    glm::vec2 a = ToScreen({r.x, r.y}), b = ToScreen({r.x + r.w, r.y}), c = ToScreen({r.x, r.y + r.h}),
              d = ToScreen({r.x + r.w, r.y + r.h});
    // A rotation or mirroring can put any corner outermost, so all four are compared; the result
    // is the upright box around them.
    glm::vec2 lo = glm::min(glm::min(a, b), glm::min(c, d)), hi = glm::max(glm::max(a, b), glm::max(c, d));
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float GuiState::MatrixScale() const {
    if (identity) return 1.0f;
    // The root of the determinant's size: scales of 2 and 8 give 4, and mirroring does not make it
    // negative.
    return std::sqrt(std::abs(matrix[0][0] * matrix[1][1] - matrix[1][0] * matrix[0][1]));
}

void GuiState::SetMatrix(const glm::mat3& m) {
    matrix = m;
    identity = m == glm::mat3(1.0f);
    inverse = identity ? glm::mat3(1.0f) : glm::inverse(m);
}

bool GuiState::Hover(const GuiRect& r) const {
    if (!inputEnabled) return false;
    return clip.Contains(pointer.position) && r.Contains(ToLocal(pointer.position));
}

bool GuiState::Clicked(const GuiRect& r) {
    if (!inputEnabled || !clickPending) return false;
    if (!clip.Contains(pressAt) || !clip.Contains(releaseAt)) return false;
    if (!r.Contains(ToLocal(pressAt)) || !r.Contains(ToLocal(releaseAt))) return false;
    clickPending = false;
    return true;
}

GuiRect GuiState::PushGroup(const GuiRect& r) {
    groups.push_back({matrix, clip});
    GuiRect box = ScreenBox(r);
    float x0 = std::max(box.x, clip.x), y0 = std::max(box.y, clip.y);
    float x1 = std::min(box.x + box.w, clip.x + clip.w), y1 = std::min(box.y + box.h, clip.y + clip.h);
    // When the boxes do not overlap, the size becomes zero instead of negative, and Contains is
    // then false for every point.
    clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    glm::mat3 t(1.0f);
    t[2] = glm::vec3(r.x, r.y, 1.0f);
    // Multiplying on the right moves the origin in local units: under a scale of 2, an r.x of 10
    // shifts it by 20 pixels.
    SetMatrix(matrix * t);
    return clip;
}

bool GuiState::PopGroup() {
    if (groups.empty()) return false;
    SetMatrix(groups.back().matrix);
    clip = groups.back().clip;
    groups.pop_back();
    return true;
}

}  // namespace tarvane
