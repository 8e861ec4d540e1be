// Board: one generated level as a value: the lot, its vehicles and mechanics, the bays and the planned queue.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "level/BoardRecords.h"
#include "mechanics/MechanicRecords.h"

namespace tarvane {

// Arrow directions as grid steps: away from the terminal, right, towards it, left.
inline constexpr std::array<Int2, 4> Dirs{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
// Seats and length in cells of each vehicle type.
inline constexpr std::array<int, 9> TypeCap{2, 4, 6, 8, 10, 12, 3, 5, 12};
inline constexpr std::array<int, 9> TypeLen{1, 1, 2, 3, 4, 5, 1, 2, 3};
constexpr bool IsTrain(int type) {
    return type == 4 || type == 5;
}
// The largest grid side a lot may grow to, and the rows a shaped lot is fitted on.
inline constexpr int MaxGrid = 34;
inline constexpr int FitGrid = 12;
// Bays beyond the unlocked ones that an advert or the extra-bay button can open later.
inline constexpr int ExtraBays = 3;

// Sentinels of the occupancy grid: an obstacle (or a cell reserved during generation), and a
// cell taken for a moment while vehicles are being placed.
extern Vehicle ObstacleMark;
extern Vehicle Marker;

// The level as generation delivers it and play then changes it. Copies share the vehicle and
// mechanic records (the grid, belts, garages and plan point at them), so a board is moved, not copied.
struct Board {
    int cols = 9, rows = 8;
    int shapeId = 0;
    std::vector<bool> mask;
    std::vector<Vehicle*> occ;  // the vehicle, a sentinel or null for each cell
    std::vector<Int2> obstacleCells;
    std::vector<Int2> reserved;
    std::vector<std::shared_ptr<Belt>> belts;
    std::vector<std::shared_ptr<Garage>> garages;
    std::vector<std::shared_ptr<Barrier>> barriers;
    BarrierMap barrierAt;  // by cell index x + y * cols
    std::vector<VehicleRef> vehicles;
    std::vector<int> fixedBayColors;  // the colour each reserved bay keeps
    std::vector<int> bayFixed;        // per bay, unlocked and extra: its reserved colour or -1
    int unlocked = 0;                 // bays open at the start
    int peakBays = 0;                 // most bays the simulated player had in use at once
    std::vector<VehicleRef> plan;     // vehicles in the order the simulated player sent them
    std::vector<int> plannedQueue;    // the passengers, front first: colour, plus 100 for a VIP
    int genAttempts = 0;              // attempts generation made (1 to GenAttempts), 0 before any

    bool InBounds(Int2 c) const { return c.x >= 0 && c.x < cols && c.y >= 0 && c.y < rows; }
    int Idx(Int2 c) const { return c.y * cols + c.x; }
    // True for a cell inside the grid whose mask entry is set.
    bool InMask(int x, int y) const {
        if (x < 0 || y < 0 || x >= cols || y >= rows) return false;
        const size_t i = size_t(x) + size_t(y) * size_t(cols);
        return i < mask.size() && mask[i];
    }
    // The grid as the mechanic line tests see it, over the occupancy o.
    LineGrid Lines(const std::vector<Vehicle*>& o) const { return LineGrid{cols, rows, &o, &barrierAt}; }
};

}  // namespace tarvane
