// Mechanic introductions: the first level that holds a mechanic the player has not met shows a
// one-line tip about it once play begins; and the reset of the help state for every level.
#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"

namespace tarvane {

// In the order they are considered; at most one is shown per level.
const std::array<TarvaneGame::Introduction, 14> TarvaneGame::Introductions{{
    {"garage",
     "<color=#FFD54A>NUEVO: GARAJE.</color> Solo ves el primer vehículo; al salir aparece el siguiente."},
    {"ambulance", "<color=#FFD54A>NUEVO: AMBULANCIA.</color> Pequeña, de 1 celda y pocas plazas."},
    {"fog",
     "<color=#FFD54A>NUEVO: NIEBLA.</color> Un vehículo con \"?\" esconde su color y sus plazas hasta que "
     "tiene el camino libre."},
    {"belt",
     "<color=#FFD54A>NUEVO: CINTA.</color> Gira sin parar: toca el vehículo cuando la columna de debajo "
     "esté libre."},
    {"vip",
     "<color=#FFD54A>NUEVO: PASAJERO VIP.</color> Ocupa 2 plazas: necesita un vehículo de su color con al "
     "menos 2 libres."},
    {"ice",
     "<color=#FFD54A>NUEVO: HIELO.</color> Un vehículo congelado se descongela cuando se va uno de sus "
     "vecinos."},
    {"bus12", "<color=#FFD54A>NUEVO: BUS DE DOS PISOS.</color> Largo y con muchas plazas."},
    {"fixedbay",
     "<color=#FFD54A>NUEVO: BAHÍA RESERVADA.</color> Solo admite vehículos del color de su bandera."},
    {"lock",
     "<color=#FFD54A>NUEVO: CANDADO.</color> Un vehículo encadenado no sale hasta que se vaya el de la llave "
     "(misma cadena)."},
    {"limo", "<color=#FFD54A>NUEVO: LIMUSINA.</color> Larga y estrecha: 2 celdas."},
    {"barrier",
     "<color=#FFD54A>NUEVO: SEMÁFORO.</color> Con el semáforo en rojo no se puede cruzar: espera al verde."},
    {"toll",
     "<color=#FFD54A>NUEVO: PEAJE.</color> Se abre cuando han salido tantos vehículos como indica su "
     "contador."},
    {"vbelt",
     "<color=#FFD54A>NUEVO: CINTA VERTICAL.</color> Sus vehículos salen hacia un lado: toca cuando la fila "
     "de "
     "al lado esté libre."},
    {"boss",
     "<color=#FF8A5B>NIVEL JEFE.</color> Más pasajeros, más colores y todas las mecánicas. \xC2\xA1Premio "
     "doble!"},
}};

// Builds the name of the stored flag that says entry i was already shown. The fog entry has one
// key for the whole game, while the boss entry at level 20 gets the prefix plus "boss20". The
// index goes unchecked, so i must be below the table's size.
std::string TarvaneGame::IntroKey(size_t i, int L) {
    std::string key = std::string(KeyIntroPrefix) + Introductions[i].id;
    // Every boss level introduces itself once.
    if (std::string_view(Introductions[i].id) == "boss") key += std::to_string(L);
    return key;
}

// Tells whether the level just built holds mechanic i. The case numbers are positions in
// Introductions, so moving or inserting a row there needs the same change here. The boss row, 13,
// falls to the default, as IntroTip settles it from the level's recipe.
bool TarvaneGame::IntroPresent(size_t i, const VehicleList& specs) const {
    auto anyVehicle = [&](auto pred) {
        for (const VehicleRef& v : specs)
            if (pred(*v)) return true;
        return false;
    };
    auto anyBelt = [&](bool vertical) {
        for (const auto& b : board.belts)
            if (b->vertical == vertical) return true;
        return false;
    };
    // Two entries share the barrier list and need tells them apart: a barrier with need 3 counts
    // for entry 11, one with need 0 for entry 10.
    auto anyBarrier = [&](bool toll) {
        for (const auto& b : board.barriers)
            if ((b->need > 0) == toll) return true;
        return false;
    };
    switch (i) {
        case 0:
            return !board.garages.empty();
        case 1:
            return anyVehicle([](const Vehicle& v) { return v.type == 6; });
        case 2:
            return anyVehicle([](const Vehicle& v) { return v.mystery; });
        case 3:
            return anyBelt(false);
        case 4:
            // VIPs are passengers, not vehicles, so the queue must be filled before this is asked;
            // an empty one gives false.
            for (const PassengerRef& p : queue)
                if (p->vip) return true;
            return false;
        case 5:
            return anyVehicle([](const Vehicle& v) { return v.frozen; });
        case 6:
            return anyVehicle([](const Vehicle& v) { return v.type == 8; });
        case 7:
            return !board.fixedBayColors.empty();
        case 8:
            return anyVehicle([](const Vehicle& v) { return v.lockedBy != nullptr; });
        case 9:
            return anyVehicle([](const Vehicle& v) { return v.type == 7; });
        case 10:
            return anyBarrier(false);
        case 11:
            return anyBarrier(true);
        case 12:
            return anyBelt(true);
        default:
            return false;
    }
}

// Picks the tip for level L but only leaves it pending. With fog and ice both new, fog (row 2)
// wins and ice (row 5) is found at a later build, once fog's flag is stored.
void TarvaneGame::IntroTip(int L, const VehicleList& specs) {
    // Cleared before the daily exit, so a tip left from an earlier level can't appear in a level
    // that has none.
    introPendingKey.clear();
    introPendingText.clear();
    if (daily) return;
    const PrefStore& prefs = platform.Prefs();
    for (size_t i = 0; i < Introductions.size(); ++i) {
        // The boss row is recognised by being last, so new rows must go before it.
        bool present = i == Introductions.size() - 1 ? Cfg(L).boss : IntroPresent(i, specs);
        if (!present) continue;
        std::string key = IntroKey(i, L);
        if (prefs.GetInt(key, 0) == 1) continue;
        introPendingKey = std::move(key);
        introPendingText = Introductions[i].text;
        return;
    }
}

void TarvaneGame::ShowPendingIntro() {
    // Only a level being played shows it: behind the menu it waits, and a rebuild finds it again.
    if (introPendingKey.empty() || inMenu || state != State::Playing || !scene.Alive(cam)) return;
    Tip(introPendingText, IntroSeconds);
    PrefStore& prefs = platform.Prefs();
    // Stored only once the tip is on show: a level left before play begins keeps its introduction
    // for next time. The key is needed here, so it is cleared afterwards, which makes later calls
    // return at once.
    prefs.SetInt(introPendingKey, 1);
    prefs.Flush();
    introPendingKey.clear();
    introPendingText.clear();
}

// Drops the pending tip too, so for one level this has to run before IntroTip. The stored flags
// and tutorial bits stay as they are.
void TarvaneGame::ResetHelp() {
    ++helpBuild;
    hintsLeft = FreeHints;
    hintVehicle.reset();
    // Zero lies in the clock's past, so UpdateTutorial sees no paid hint still running.
    hintUntil = 0;
    hintObj = {};  // destroyed with the old level root
    tutHighlight = HelpButton::None;
    introPendingKey.clear();
    introPendingText.clear();
    ResetTutorial();
}

}  // namespace tarvane
