// LevelConfig: the recipe of one level (LevelCfg), the curves that make it and the level archetypes.
#pragma once

#include <array>
#include <cstdint>

namespace tarvane {

// Vehicle and passenger colours there are (the palette's entries); a level uses the first few.
inline constexpr int32_t ColorCount = 9;

// The complete recipe of one level, worked out from its effective level alone.
struct LevelCfg {
    int32_t target = 0;   // seats the lot aims at
    int32_t colors = 0;   // colours in play: Palette indices 0 .. colors-1
    int32_t maxBays = 0;  // bays the solver may use, reserved bays included
    int32_t shape = 0;    // preferred lot shape (ShapeName index)
    int32_t capMult = 1;  // every vehicle seats TypeCap times this
    int32_t obstacles = 0;
    int32_t obsKind = 0;  // which of the two obstacle models the lot shows
    int32_t garages = 0;
    int32_t garageDepth = 0;  // most vehicles one garage holds, the front one included
    int32_t belts = 0;
    int32_t ice = 0;
    int32_t locks = 0;      // chained vehicles, each with its own key vehicle
    int32_t barriers = 0;   // traffic lights
    int32_t fixedBays = 0;  // bays reserved for one colour
    int32_t tolls = 0;
    int32_t fog = 0;    // vehicles whose colour is hidden
    int32_t arch = -1;  // an Arch value, or -1 for none
    int32_t mix = 0;    // vehicle mix 0..4, reweights the vehicle types
    bool boss = false;
    float vip = 0;        // chance that a planned passenger is a VIP (two seats)
    float mixing = 0.3f;  // chance that the queue planner serves a random open vehicle

    friend bool operator==(const LevelCfg&, const LevelCfg&) = default;
};

// Level archetypes: the theme a level leans on from level 24 on.
enum class Arch : int32_t {
    Despejado = 0,
    Garajes = 1,
    Cintas = 2,
    Hielo = 3,
    Candados = 4,
    Trafico = 5,
    Vip = 6,
    Niebla = 7,
    Mixto = 8,
    Maraton = 9,
    Pocos = 10,
};

inline constexpr int ArchCount = 11;

// Names the banner and the level map show for each archetype.
inline constexpr std::array<const char*, ArchCount> ArchName{
    "Despejado", "Garajes", "Cintas", "Congelado", "Encadenado",   "Tráfico",
    "Cola VIP",  "Niebla",  "Mixto",  "Maratón",   "Pocos colores"};

// How often each archetype is picked, out of their sum (18).
inline constexpr std::array<int32_t, ArchCount> ArchWeight{1, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1};

// The lowest level at which each archetype may appear (1: any level).
inline constexpr std::array<int32_t, ArchCount> ArchMinLevel{1, 10, 16, 22, 29, 34, 20, 14, 1, 1, 1};

// The archetype's name, or an empty text for -1 or any other value outside the table.
inline const char* ArchNameOf(int32_t arch) {
    return arch >= 0 && arch < ArchCount ? ArchName[size_t(arch)] : "";
}

// The passenger wave of levels 10 on, indexed by (L - 10) mod 10.
inline constexpr std::array<float, 10> TargetWave{0.05f, 0.35f, 0.15f, 0.55f, 0.3f,
                                                  0.75f, 0.45f, 1.0f,  0.6f,  0.9f};

// The daily challenge's effective level for a date key: 6 to 29, the same for every player.
int DailyEffLevelFor(int dateKey);

// The recipe of effective level L (L below 1 is read as 1).
LevelCfg Cfg(int L);
// Base curves of the mechanics by level.
int ObstacleCount(int L);
int ObstacleKind(int L);
int GarageCount(int L);
int GarageDepth(int L);
int BeltCount(int L);
int IceCount(int L);
int LockCount(int L);
int BarrierCount(int L);
int FixedBayCount(int L);
int TollCount(int L);
int FogCount(int L);
float VipRate(int L);
// A reproducible number in [0, 1) for a level and a salt.
float Hash01(int L, int salt);
// The vehicle mix of a level, 0 to 4.
int MixFor(int L);
// Archetype choice and its effect on a recipe.
int ArchPick(int L);
bool ArchFeasible(int a, int L);
int ArchetypeOf(int L);
void ApplyArchetype(LevelCfg& c, int L);
// Difficulty value of a recipe and its rating of 1 to 5.
float DifficultyOf(const LevelCfg& c);
int RatingOf(float d);

}  // namespace tarvane
