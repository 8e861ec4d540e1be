// Cosmetics: the catalogue, what the player owns and wears, buying and granting.
#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/Log.h"

namespace tarvane {

// Holds the fixed list of cosmetics and runs ownership, equipping, granting and buying on top of
// it. Owned ids sit in the preference store as one string joined with semicolons, and the worn id
// of each category under its own key. A purchase passes through the same grant as a reward, then
// equips the item and saves the profile.
const std::vector<Skin>& Catalog() {
    using C = SkinCat;
    static const std::vector<Skin> catalog{
        Skin::S("paint_classic", C::Paint, "Clásica", "La pintura de siempre.", 0, true),
        Skin::S("paint_gloss", C::Paint, "Brillante", "Barniz brillante que refleja la luz.", 400, false),
        Skin::S("paint_two", C::Paint, "Bicolor", "Bajos en gris oscuro y techo del color del equipo.", 600,
                false),
        Skin::S("paint_neon", C::Paint, "Neón", "La carrocería brilla con luz propia.", 0, false),
        Skin::S("paint_ice", C::Paint, "Hielo", "Acabado escarchado, claro y muy brillante.", 0, false),
        Skin::S("acc_none", C::Passenger, "Sin accesorio", "Pasajeros normales.", 0, true),
        Skin::S("acc_cap", C::Passenger, "Gorra", "Todos con gorra del color de su equipo.", 300, false),
        Skin::S("acc_shades", C::Passenger, "Gafas de sol", "Todos con gafas oscuras.", 350, false),
        Skin::S("acc_party", C::Passenger, "Sombrero de fiesta", "Cono de fiesta con pompón amarillo.", 500,
                false),
        Skin::S("acc_crown", C::Passenger, "Corona", "Corona dorada con gema roja.", 0, false),
        Skin::S("acc_santa", C::Passenger, "Gorro navideño", "Gorro rojo con pompón blanco.", 0, false),
        Skin::S("trail_none", C::Trail, "Sin estela", "Los vehículos no dejan rastro.", 0, true),
        Skin::S("trail_team", C::Trail, "Estela de equipo", "Rastro del color de cada vehículo.", 450, false),
        Skin::S("trail_gold", C::Trail, "Estela dorada", "Rastro dorado reluciente.", 0, false),
        Skin::S("trail_rainbow", C::Trail, "Estela arcoíris", "Rastro con todos los colores.", 0, false),
        Skin::S("theme_day", C::Theme, "Día", "La terminal a plena luz del día.", 0, true),
        Skin::S("theme_winter", C::Theme, "Invierno", "Nieve por todas partes.", 800, false),
        Skin::S("theme_sunset", C::Theme, "Atardecer", "Luz naranja y sombras largas.", 800, false),
        Skin::S("theme_night", C::Theme, "Noche", "De noche, con farolas encendidas.", 0, false),
    };
    return catalog;
}

// The pointer goes into the static, unchanging catalogue, so it stays valid after the call; null
// means an unknown id.
const Skin* FindSkin(std::string_view id) {
    for (const Skin& s : Catalog())
        if (s.id == id) return &s;
    return nullptr;
}

bool OwnedListHas(std::string_view ownedList, std::string_view id) {
    // Whole ids only: with "acc_cap" owned, "acc_c" is not.
    std::string list = ";" + std::string(ownedList) + ";";
    // Both sides are wrapped in semicolons, so the first and last ids match like those in the
    // middle.
    return list.find(";" + std::string(id) + ";") != std::string::npos;
}

// Free items count as owned without being in the stored list, and an id missing from the catalogue
// is never owned, even if the list names it.
bool TarvaneGame::Owns(std::string_view id) const {
    const Skin* skin = FindSkin(id);
    if (!skin) return false;
    if (skin->free) return true;
    return OwnedListHas(platform.Prefs().GetString(std::string(KeyOwned), ""), id);
}

std::string TarvaneGame::Equipped(SkinCat c) const {
    int cat = int(c);
    if (cat < 0 || cat >= SkinCatCount) return std::string(DefaultSkin[0]);
    if (dressingStage) {
        auto it = skinPreview.find(cat);
        // A preview is returned without an ownership check, so items not yet owned can be tried
        // on.
        if (it != skinPreview.end()) return it->second;
    }
    std::string def(DefaultSkin[size_t(cat)]);
    std::string id = platform.Prefs().GetString(KeyWith(KeyEquippedPrefix, cat), def);
    // A cosmetic no longer owned (a cloud restore without it) falls back to the default; the
    // stored choice is left as it is.
    return Owns(id) ? id : def;
}

void TarvaneGame::EquipSkin(const Skin& s) {
    platform.Prefs().SetString(KeyWith(KeyEquippedPrefix, int(s.cat)), s.id);
    // A preview left here would keep hiding the new choice in Equipped while dressingStage is set.
    skinPreview.erase(int(s.cat));
    RestyleLevel(s.cat);
}

std::string TarvaneGame::GrantSkin(std::string_view id) {
    const Skin* skin = FindSkin(id);
    if (!skin) {
        // Only catalogue ids may enter the owned list.
        LogLine("GrantSkin: unknown cosmetic id \"" + std::string(id) + "\"");
        return "";
    }
    if (Owns(id)) {
        // GrantCoins saves the profile itself; the path for a new item below only writes the
        // store, and BuySkin saves afterwards.
        GrantCoins(PassDupCoins);
        return "Ya la tenías: +200 monedas";
    }
    PrefStore& prefs = platform.Prefs();
    std::string owned = prefs.GetString(std::string(KeyOwned), "");
    // The first id is stored bare and later ones follow a semicolon: "acc_cap", then
    // "acc_cap;trail_team".
    prefs.SetString(std::string(KeyOwned), owned.empty() ? skin->id : owned + ";" + skin->id);
    return "Nueva skin: " + skin->name;
}

void TarvaneGame::BuySkin(const Skin& s) {
    // Price 0 means not for sale, as with paint_neon, which only a grant can give. Owned items
    // must stop here, or GrantSkin would pay duplicate coins after the charge.
    if (!FindSkin(s.id) || s.price <= 0 || Owns(s.id) || coins < s.price) return;
    coins -= s.price;
    // Both balances drop by the price, so a counter still catching up keeps its gap: 1000 and 900
    // become 600 and 500 after a 400 purchase.
    shownCoins -= s.price;
    GrantSkin(s.id);
    // Worn at once; equipped before the save so that the choice is flushed with the purchase.
    EquipSkin(s);
    SaveProfile();
    GameAudio::Play(Sfx::Unlock);
}

}  // namespace tarvane
