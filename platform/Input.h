// Input: the primary pointer, scroll and the screen's size and safe area, as one frame sees them.
#pragma once

#include <glm/glm.hpp>

namespace tarvane {

// The primary pointer: the left mouse button or the first touch. Positions are pixels with the
// origin at the top left of the screen.
struct PointerState {
    glm::vec2 position{0.0f};
    bool pressed = false;   // went down this frame
    bool held = false;      // is down now
    bool released = false;  // went up this frame
    float scroll = 0.0f;    // wheel steps this frame, positive away from the player
};

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct ScreenState {
    int width = 720;
    int height = 1280;
    ScreenRect safeArea{0, 0, 720, 1280};  // pixels from the top left, like the pointer
    bool Portrait() const { return height > width; }
};

}  // namespace tarvane
