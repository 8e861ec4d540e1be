// Missions: the six daily mission types, their texts and goals, and the draw of a day's three.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvane {

// What a mission counts; also the events the game raises (MissionEvent).
enum class Mission : int32_t {
    WinLevels = 0,
    CarryPassengers = 1,
    FillVehicles = 2,
    WinWithoutBumps = 3,
    WinThreeStars = 4,
    BeatDaily = 5,
};

inline constexpr int MissionTypeCount = 6;
inline constexpr int MissionCount = 3;
// Every mission pays the same.
inline constexpr int32_t MissionCoins = 60;
inline constexpr int32_t MissionXp = 40;
inline constexpr int32_t MissionSp = 25;

// Shown text of each type; "{0}" is replaced by the goal.
inline constexpr std::array<std::string_view, MissionTypeCount> MissionText{
    "Gana {0} niveles",          "Transporta {0} pasajeros",      "Llena {0} vehículos",
    "Gana un nivel sin choques", "Gana un nivel con 3 estrellas", "Supera el reto diario"};

// The goals a draw picks from, by type.
const std::array<std::vector<int32_t>, MissionTypeCount>& MissionTargets();

struct MissionDraw {
    int32_t type = 0;
    int32_t goal = 1;
    friend bool operator==(const MissionDraw&, const MissionDraw&) = default;
};

// The three missions of a date: the same for every player, and always of three different types.
std::array<MissionDraw, MissionCount> DrawMissions(int32_t dateKey);

}  // namespace tarvane
