// Tutorial: the script of the first three levels, its stored bits, skipping, and the typewriter
// that types Quibo's messages out.
#include <algorithm>
#include <string>

#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"

namespace tarvane {

namespace {

// What level 1 says at each step, and the single messages of levels 2 and 3.
constexpr std::string_view Step0 =
    "¡Hola! Soy Quibo. Esta es la cola de pasajeros: cada uno espera un vehículo de su mismo color.";
constexpr std::string_view Step1 = "Toca el vehículo señalado para sacarlo del aparcamiento.";
constexpr std::string_view Step2 =
    "¡Muy bien! Sale por donde apunta su flecha y espera en una bahía a que suban los de su color.";
constexpr std::string_view Step3 =
    "Mira cómo suben los pasajeros. ¡Ahora toca otro vehículo que tenga el paso libre!";
constexpr std::string_view Step4 =
    "Si se llenan todas las bahías, pierdes: llena vehículos para liberarlas. Si te atascas, usa PISTA.";
constexpr std::string_view Level2 =
    "Unos vehículos tapan a otros: saca primero los que tienen el paso libre. Si te atascas, pulsa PISTA.";
constexpr std::string_view Level3 =
    "¿Sin bahías libres? Pulsa + BAHÍA, mira un anuncio y ganarás una bahía extra.";

}  // namespace

bool TarvaneGame::TutorialDone(int lvl) const {
    if (lvl < 1 || lvl > 31) return false;
    return (platform.Prefs().GetInt(std::string(KeyTutorial), 0) >> (lvl - 1) & 1) != 0;
}

void TarvaneGame::CompleteTutorial(int lvl) {
    if (lvl >= 1 && lvl <= 31) {
        PrefStore& prefs = platform.Prefs();
        int bits = prefs.GetInt(std::string(KeyTutorial), 0);
        prefs.SetInt(std::string(KeyTutorial), int(uint32_t(bits) | (1u << (lvl - 1))));
        prefs.Flush();
    }
    tutText = {};
    tutHighlight = HelpButton::None;
    tutSpot = TutorialSpot::None;
    tutButton = false;
}

void TarvaneGame::ResetTutorial() {
    tutStep = 0;
    tutTimer = 0;
    tutText = {};
    tutSpot = TutorialSpot::None;
    tutHighlight = HelpButton::None;
    tutButton = false;
    tutNext = false;
    tutVehicle.reset();
}

void TarvaneGame::UpdateTutorial() {
    // 1. Nothing is shown unless this frame's script says so.
    tutText = {};
    tutHighlight = HelpButton::None;
    tutButton = false;
    tutSpot = TutorialSpot::None;
    tutVehicle.reset();
    // 2. Only in levels 1 to 3 of the campaign, once their banner has gone.
    if (inMenu || state != State::Playing || daily || level < 1 || level > 3 || TutorialDone(level) ||
        levelBannerClock < 2.2f)
        return;
    // 3. The step's clock and the confirmation button.
    tutTimer += platform.GetClock().DeltaTime();
    bool next = tutNext;
    tutNext = false;
    // 4. The script.
    auto say = [&](std::string_view text, TutorialSpot spot, HelpButton highlight, std::string_view button) {
        tutText = text;
        tutSpot = spot;
        tutHighlight = highlight;
        tutButton = !button.empty();
        if (tutButton) tutButtonLabel = button;
    };
    auto go = [&](int step) {
        tutStep = step;
        tutTimer = 0;
    };
    // The vehicle to tap is framed on the lot as a hint is.
    auto pointAtVehicle = [&] {
        tutVehicle = TutorialPick();
        // A hint the player paid for keeps its own, longer time.
        bool paidHint = HintVehicle() && hintUntil > platform.GetClock().UnscaledTime() + 0.4;
        if (tutVehicle && !paidHint) ShowHintFor(tutVehicle, 0.4f);
    };
    if (level == 1) {
        switch (tutStep) {
            case 0:
                say(Step0, TutorialSpot::Queue, HelpButton::None, "SIGUIENTE");
                if (next) go(1);
                break;
            case 1:
                say(Step1, TutorialSpot::Vehicle, HelpButton::None, {});
                pointAtVehicle();
                if (moves > 0) go(2);
                break;
            case 2:
                say(Step2, TutorialSpot::OpenBays, HelpButton::None, "SIGUIENTE");
                if (next || tutTimer > 10) go(3);
                break;
            case 3:
                say(Step3, TutorialSpot::Vehicle, HelpButton::None, {});
                pointAtVehicle();
                if (moves > 2 || tutTimer > 25) go(4);
                break;
            default:
                say(Step4, TutorialSpot::OpenBays, HelpButton::None, "¡A JUGAR!");
                if (next || tutTimer > 14) CompleteTutorial(1);
                break;
        }
    } else if (level == 2) {
        say(Level2, TutorialSpot::HintButton, HelpButton::Hint, "ENTENDIDO");
        if (next || tutTimer > 16) CompleteTutorial(2);
    } else {
        say(Level3, TutorialSpot::BayButton, HelpButton::ExtraBay, "ENTENDIDO");
        if (next || tutTimer > 16) CompleteTutorial(3);
    }
}

VehicleRef TarvaneGame::TutorialPick() const {
    // "Mira cómo suben los pasajeros" must come true: the vehicle is one the queue boards at
    // once. Of those, the plan's earliest keeps the player closest to the proven solution.
    const int wanted = UnservedColor();
    if (wanted >= 0)
        for (const VehicleRef& v : board.plan)
            if (v->color == wanted && HintSendable(*v)) return v;
    return PickHint();
}

void TarvaneGame::Typewriter(std::string_view s, int visibleChars, std::string& out) {
    out.clear();
    int shown = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            size_t end = s.find('>', i + 1);
            if (end != std::string_view::npos) {
                // Tags come whole, even past the cut, so a colour opened is also closed.
                out.append(s.substr(i, end - i + 1));
                i = end + 1;
                continue;
            }
        }
        // One UTF-8 letter: its lead byte and the continuation bytes after it.
        size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
        if (shown < visibleChars) {
            out.append(s.substr(i, n));
            ++shown;
        }
        i += n;
    }
}

std::string TarvaneGame::Typewriter(std::string_view s, int visibleChars) {
    std::string out;
    Typewriter(s, visibleChars, out);
    return out;
}

float TarvaneGame::BubbleTop(float centerY, float height, float lo, float hi) {
    return std::clamp(centerY - height / 2, lo, std::max(lo, hi));
}

}  // namespace tarvane
