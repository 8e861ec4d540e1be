// Skins: the cosmetics catalogue (paint, passenger accessories, trails, themes) and its tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvane {

// The category of a cosmetic; its value is also the number in its equipped key.
enum class SkinCat : int32_t { Paint = 0, Passenger = 1, Trail = 2, Theme = 3 };

inline constexpr int SkinCatCount = 4;

// One cosmetic. A price of 0 means it cannot be bought; free ones are everybody's from the start.
struct Skin {
    std::string id;
    std::string name;
    std::string desc;
    SkinCat cat = SkinCat::Paint;
    int32_t price = 0;
    bool free = false;

    static Skin S(std::string id, SkinCat cat, std::string name, std::string desc, int32_t price, bool free) {
        return Skin{std::move(id), std::move(name), std::move(desc), cat, price, free};
    }
};

// Every cosmetic, in the order the garage shows them.
const std::vector<Skin>& Catalog();

// What each category wears until the player picks something else.
inline constexpr std::array<std::string_view, SkinCatCount> DefaultSkin{"paint_classic", "acc_none",
                                                                        "trail_none", "theme_day"};

// Garage tab names.
inline constexpr std::array<std::string_view, SkinCatCount> CatName{"PINTURA", "PASAJEROS", "ESTELAS",
                                                                    "TEMAS"};

// The cosmetics that only the season pass gives, in the order its premium tiers draw them.
inline constexpr std::array<std::string_view, 7> PassSkinPool{
    "paint_neon", "paint_ice", "acc_crown", "acc_santa", "trail_gold", "trail_rainbow", "theme_night"};

// The catalogue entry with this id, or null.
const Skin* FindSkin(std::string_view id);

// Whether the ";"-joined owned list holds exactly this id (not merely an id it is a prefix of).
bool OwnedListHas(std::string_view ownedList, std::string_view id);

}  // namespace tarvane
