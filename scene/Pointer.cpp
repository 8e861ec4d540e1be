// Screen layout and pointer: the HUD's places within the safe area, taps, drags, pan and zoom.
#include <algorithm>
#include <cmath>

#include "game/TarvaneGame.h"

namespace tarvane {

// The safe area counts from the top left, like every screen position of the platform.
float TarvaneGame::SafeLeft() const {
    return std::max(0.0f, platform.Screen().safeArea.x);
}

float TarvaneGame::SafeRight() const {
    const ScreenState& s = platform.Screen();
    return std::max(0.0f, float(s.width) - (s.safeArea.x + s.safeArea.width));
}

float TarvaneGame::SafeTop() const {
    return std::max(0.0f, platform.Screen().safeArea.y);
}

float TarvaneGame::SafeBottom() const {
    const ScreenState& s = platform.Screen();
    return std::max(0.0f, float(s.height) - (s.safeArea.y + s.safeArea.height));
}

void TarvaneGame::LayoutHud() {
    const ScreenState& s = platform.Screen();
    const float u = Ui();
    const float W = float(s.width);
    const float left = SafeLeft() + 12 * u;
    // In a very small window the usable width and the shrink factors stop at 0.
    const float e = std::max(0.0f, W - SafeRight() - 12 * u - left);
    const float top = SafeTop() + 8 * u;
    const float pill = 40 * u, gap = 8 * u;
    if (s.width < s.height) {
        float k = std::clamp((e - 16 * u) / (580 * u), 0.0f, 1.0f);
        hLevel = {left, top, 140 * u * k, pill};
        hQueue = {hLevel.x + hLevel.width + gap, top, 250 * u * k, pill};
        hBays = {hQueue.x + hQueue.width + gap, top, 190 * u * k, pill};
        hMoves = {};
        float y2 = top + 48 * u;
        hGear = {left, y2 - 2 * u, 124 * u, 44 * u};
        float k2 = std::clamp((e - 16 * u - 124 * u) / (470 * u), 0.0f, 1.0f);
        hXp = {left + 132 * u, y2, 290 * u * k2, pill};
        hCoin = {hXp.x + hXp.width + gap, y2, 180 * u * k2, pill};
        hudTopPx = y2 + 50 * u;
        hudBottomPx = SafeBottom() + 90 * u;
    } else {
        hLevel = {left, top, 140 * u, pill};
        hQueue = {hLevel.x + hLevel.width + gap, top, 250 * u, pill};
        hMoves = {hQueue.x + hQueue.width + gap, top, 150 * u, pill};
        hBays = {hMoves.x + hMoves.width + gap, top, 190 * u, pill};
        hCoin = {W - SafeRight() - 12 * u - 180 * u, top, 180 * u, pill};
        hXp = {hCoin.x - gap - 290 * u, top, 290 * u, pill};
        hGear = {left, top + 48 * u, 124 * u, 44 * u};
        hudTopPx = top + 50 * u;
        hudBottomPx = SafeBottom() + 8 * u;
    }
    // In landscape the strip shares its row with the menu button: it starts to the button's right.
    const float nextX = s.width < s.height ? left : left + 132 * u;
    hNext = {nextX, hudTopPx - 6 * u, std::max(0.0f, e - (nextX - left)), 44 * u};
    hudTopPx += 44 * u;
}

bool TarvaneGame::PointerOverUi(glm::vec2 p) const {
    if (settingsOpen || adActive) return true;
    for (const ScreenRect& r : uiRects)
        if (p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height) return true;
    return false;
}

void TarvaneGame::HandlePointer() {
    if (inMenu) return;
    const PointerState& ptr = platform.Pointer();
    const glm::vec2 p = ptr.position;
    // The wheel zooms wherever the pointer is: away from the player zooms in.
    if (ptr.scroll > 0.01f)
        ZoomBy(0.88f);
    else if (ptr.scroll < -0.01f)
        ZoomBy(1.12f);
    // Fingers moving apart zoom in as far as they spread; a pinch is never a tap.
    if (ptr.pinch != 1.0f && ptr.pinch > 0.0f) {
        ZoomBy(1.0f / ptr.pinch);
        pDragged = true;
    }
    if (ptr.pressed && !PointerOverUi(p)) {
        pDown = pLast = p;
        pActive = true;
        pDragged = false;
    }
    if (pActive && ptr.held) {
        if (!pDragged && glm::length(p - pDown) > TapSlop * Ui()) pDragged = true;
        if (pDragged && zoom < 0.999f) {
            // The ground follows the finger. Screen y grows downwards, ground z away from the
            // terminal, which is up the screen.
            const SceneNode* n = scene.Get(cam);
            float size = n && n->camera ? n->camera->orthographicSize : fitSize * zoom;
            float perPixel = 2.0f * size / float(std::max(1, platform.Screen().height));
            pan.x -= (p.x - pLast.x) * perPixel;
            pan.y += (p.y - pLast.y) * perPixel / SinTilt;
        }
        pLast = p;
    }
    if (ptr.released && pActive) {
        pActive = false;
        if (pDragged || state != State::Playing) return;
        auto hit = Pick(scene, View().ScreenRay(p));
        if (!hit) return;
        auto it = byBody.find(hit->node);
        if (it != byBody.end()) Tap(it->second);
    }
}

}  // namespace tarvane
