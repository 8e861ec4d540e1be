// Input: the primary pointer, scroll and the screen's size and safe area, as one frame sees them.
#pragma once

#include <cstdint>
#include <string>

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
    // Two fingers' distance now over their distance at the frame before: above 1 they moved apart.
    // 1 without a pinch.
    float pinch = 1.0f;
    // Where it went down and up this frame (valid with pressed / released), so that a press and a
    // release that arrive in the same frame still make a click where they happened.
    glm::vec2 pressPosition{0.0f};
    glm::vec2 releasePosition{0.0f};
};

// Keys the game and its text fields listen to.
enum class Key : int32_t {
    Escape = 0,
    Enter = 1,
    Backspace = 2,
    Delete = 3,
    Left = 4,
    Right = 5,
    Up = 6,
    Down = 7,
    Home = 8,
    End = 9,
    Tab = 10,
    A = 11,
    C = 12,
    V = 13,
    X = 14,
    Z = 15,
    Y = 16,
    H = 17,      // a hint
    B = 18,      // the extra bay
    F = 19,      // fit the whole lot in view
    Plus = 20,   // zoom in
    Minus = 21,  // zoom out
};
constexpr int KeyCount = 22;

// The keyboard as one frame sees it: keys that went down this frame, keys held, the modifiers and
// the text typed (UTF-8).
struct KeyboardState {
    uint32_t pressed = 0;
    uint32_t held = 0;
    bool ctrl = false, shift = false;
    std::string text;
    bool Pressed(Key k) const { return (pressed >> uint32_t(k)) & 1u; }
    bool Held(Key k) const { return (held >> uint32_t(k)) & 1u; }
    static uint32_t Bit(Key k) { return 1u << uint32_t(k); }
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
