// ScrollArea: the one way every list of the menu's windows scrolls (finger drag and wheel), and
// the toast shown over the menu.
#include <algorithm>

#include "game/TarvaneGame.h"

namespace tarvane {

float TarvaneGame::ScrollInput(const Rect& area, const void* owner) {
    Gui& g = Interface();
    float y = g.PointerScreen().y;
    float change = 0;
    // A drag belongs to the list it started in, and the content follows the finger. Buttons in
    // the list never fire for it: a click must stay within the drag distance.
    if (g.PointerPressed() && g.Hover(area)) {
        scrollOwner = owner;
        scrollLastY = y;
    }
    if (scrollOwner == owner) {
        if (g.PointerHeld() || g.PointerReleased()) {
            // Screen pixels to the list's own, through the window's entrance scale.
            float k = std::max(0.05f, g.ToScreen({0, 0, 1, 1}).h);
            change -= (y - scrollLastY) / k;
            scrollLastY = y;
        }
        if (!g.PointerHeld()) scrollOwner = nullptr;
    }
    float wheel = platform.Pointer().scroll;
    if (wheel != 0 && !wheelTaken && g.Hover(area)) {
        // A step away from the player shows what lies above.
        change -= wheel * WheelStep * Ui();
        wheelTaken = true;
    }
    return change;
}

void TarvaneGame::ScrollArea(const Rect& area, float& scroll, float contentHeight) {
    scroll += ScrollInput(area, &scroll);
    scroll = std::clamp(scroll, 0.0f, std::max(0.0f, contentHeight - area.h));
}

void TarvaneGame::ShowToast(const std::string& msg) {
    if (msg.empty()) return;
    toast = msg;
    toastUntil = platform.GetClock().UnscaledTime() + ToastSeconds;
}

void TarvaneGame::FlushProfile() {
    if (flushHold > 0) return;
    platform.Prefs().Flush();
}

}  // namespace tarvane
