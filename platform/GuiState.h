// GuiState: the part of the interface layer that needs no drawing library: the pass's input, the
// clicks, the transformation, the tint and the clipping groups.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/Input.h"

namespace tarvane {

struct GuiRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

struct GuiState {
    int width = 720, height = 1280;
    float scale = 1;
    double time = 0, lastTime = 0;
    PointerState pointer;
    KeyboardState keys;
    // The press being followed across frames, and the click it made in this pass.
    bool pressActive = false;
    glm::vec2 pressAt{0}, releaseAt{0};
    float pressMoved = 0;
    bool clickPending = false;
    bool inputEnabled = true;
    // Transformation (local to screen), its inverse, the tint and the clip on screen.
    glm::mat3 matrix{1.0f}, inverse{1.0f};
    bool identity = true;
    glm::vec4 tint{1.0f};
    GuiRect clip;
    struct Group {
        glm::mat3 matrix;
        GuiRect clip;
    };
    std::vector<Group> groups;

    // Starts a pass over this frame's input: the screen, and the clicks that completed.
    void Begin(const ScreenState& screen, const PointerState& p, const KeyboardState& k, double t);
    float DragDistance() const { return 14.0f * scale; }
    glm::vec2 ToScreen(glm::vec2 p) const { return identity ? p : glm::vec2(matrix * glm::vec3(p, 1.0f)); }
    glm::vec2 ToLocal(glm::vec2 p) const { return identity ? p : glm::vec2(inverse * glm::vec3(p, 1.0f)); }
    GuiRect ScreenBox(const GuiRect& r) const;
    // How much the transformation enlarges lengths.
    float MatrixScale() const;
    void SetMatrix(const glm::mat3& m);
    bool Hover(const GuiRect& r) const;
    bool Clicked(const GuiRect& r);
    // Enters a group: the clip narrows to r and the origin moves to its corner; returns the clip.
    GuiRect PushGroup(const GuiRect& r);
    // Leaves it; false when no group was open.
    bool PopGroup();
};

}  // namespace tarvane
