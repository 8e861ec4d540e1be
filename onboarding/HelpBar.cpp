// The in-level help bar: the hint and extra-bay buttons with their glows, and the badge over the
// hinted vehicle.
#include <cmath>
#include <string>

#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"

namespace tarvane {

void TarvaneGame::DrawHelpBar() {
    Gui& g = Interface();
    float u = Ui();
    float W = float(g.Width()), H = float(g.Height());
    const double now = platform.GetClock().UnscaledTime();
    if (Portrait()) {
        float w = (W - SafeLeft() - SafeRight() - 36 * u) / 2;
        float y = H - SafeBottom() - 76 * u;
        helpBayRect = {SafeLeft() + 12 * u, y, w, 64 * u};
        helpHintRect = {helpBayRect.x + w + 12 * u, y, w, 64 * u};
    } else {
        helpHintRect = {SafeLeft() + 12 * u, H - SafeBottom() - 68 * u, 170 * u, 56 * u};
        helpBayRect = {helpHintRect.x, helpHintRect.y - 64 * u, 170 * u, 56 * u};
    }

    // Glows that call the eye to a button: the tutorial's, or the extra bay when every open bay
    // is taken.
    float glow = 0.25f + 0.25f * float(std::sin(6.0 * now));
    if (tutHighlight == HelpButton::Hint) FillRound(helpHintRect.Grown(6 * u), {0.35f, 1, 0.5f, glow + 0.35f}, 22 * u);
    if (tutHighlight == HelpButton::ExtraBay || FreeBay() == -1)
        FillRound(helpBayRect.Grown(6 * u), {1, 0.75f, 0.2f, glow + 0.3f}, 22 * u);

    const PrefStore& prefs = platform.Prefs();
    int hints = hintsLeft + prefs.GetInt(std::string(KeyHintsBank), 0);
    helpLabel = hints > 0 ? "PISTA  x" + std::to_string(hints) : "PISTA (ANUNCIO)";
    if (IconButton(helpHintRect, Icon::Hint, helpLabel, {0.2f, 0.6f, 0.38f, 1}, 22)) UseHint();

    if (board.unlocked >= int(bays.size())) {
        // Every extra bay is open: the button stays, grey and deaf.
        bool input = g.InputEnabled();
        g.SetInputEnabled(false);
        IconButton(helpBayRect, Icon::Bay, "SIN EXTRA", {0.3f, 0.32f, 0.38f, 1}, 20);
        g.SetInputEnabled(input);
    } else {
        int tokens = prefs.GetInt(std::string(KeyBayTokens), 0);
        helpLabel = tokens > 0 ? "BAHÍA  x" + std::to_string(tokens) : "BAHÍA (ANUNCIO)";
        if (IconButton(helpBayRect, Icon::Bay, helpLabel, {0.88f, 0.55f, 0.12f, 1}, 20)) UseExtraBay();
    }

    if (HintShowing()) {
        VehicleRef v = HintVehicle();
        glm::vec3 at = scene.WorldPosition(v->root);
        at.y += v->roofY + 1 + 0.15f * std::abs(float(std::sin(5.0 * now)));
        Badge(at, "TOCA AQUÍ", glm::vec4(0.3f, 1, 0.5f, 1), 1, glm::vec4(0.08f, 0.35f, 0.18f, 0.95f), false);
    }
}

}  // namespace tarvane
