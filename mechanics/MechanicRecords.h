// Mechanic records (garages, conveyor belts, barriers) and the pure line tests generation uses.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "level/BoardRecords.h"
#include "platform/SceneGraph.h"

namespace tarvane {

// One grid cell from which several vehicles come out one after the other. Only items[idx] stands
// on the lot; the ones after it are hidden (in the vehicle list, not in the grid).
struct Garage {
    std::vector<Vehicle*> items;  // in the order they come out; the first is placed on the lot
    int idx = 0;                  // the vehicle now standing at the cell
    Int2 cell;
    int dir = 0;  // every vehicle of the garage faces this way (index into Dirs)
};

// A straight run of cells along a row or a column that carries one-cell vehicles, stepping them
// all one cell every BeltPeriod seconds and wrapping from one end to the other.
struct Belt {
    int y = 0;     // row of a horizontal belt; first row of a vertical one
    int xa = 0;    // first column of a horizontal belt; column of a vertical one
    int m = 0;     // length in cells
    int step = 1;  // +1 moves towards higher columns or rows, -1 towards lower
    bool vertical = false;
    int exitDir = 2;              // the way every vehicle on the belt faces (index into Dirs)
    std::vector<Vehicle*> slots;  // m entries: the vehicle on each belt cell, or null
    float phase = 0;              // steps made so far; drives the chevron marks
    std::vector<NodeHandle> chevrons;
    float slideT = -1;  // seconds since the running step began; -1 while the belt stands still
};

// A barrier on a grid cell. A toll (need > 0) opens for good once enough vehicles were sent; with
// need <= 0 it is a traffic light, green for 2.6 s of every 5 s, offset by phase.
struct Barrier {
    Int2 cell;
    float phase = 0;  // seconds
    int need = 0;
    NodeHandle tile;  // the coloured road tile under the barrier
    // The barrier's own materials of its tile and of its red and green lamps; a barrier without
    // them is not animated.
    MaterialRef tileMat, redMat, greenMat;
    int last = -1;  // the open state last shown: 1 open, 0 closed, -1 not yet shown
};

using BarrierMap = std::unordered_map<int, Barrier*>;

// The grid a line test walks: its size, an occupancy (the game's or a simulation's copy) and the
// barriers by cell index x + y * cols.
struct LineGrid {
    int cols = 0;
    int rows = 0;
    const std::vector<Vehicle*>* occ = nullptr;
    const BarrierMap* barrierAt = nullptr;
};

// The grid cell of belt slot s.
Int2 BeltCell(const Belt& b, int s);

// True when some cell of the belt, occupied or not, has a clear way out towards exitDir: no
// vehicle in the grid's occupancy and no toll still needing more than departedCount sends.
bool BeltAnyClear(const Belt& b, const LineGrid& grid, int departedCount);

// True when a toll barrier that needs more than departedCount sends stands on v's way out from
// its head cell. Vehicles and traffic lights on the way do not count.
bool TollBlocks(const Vehicle& v, const LineGrid& grid, int departedCount);

// Every garage back to its front vehicle (idx 0).
void ResetGarages(const std::vector<std::shared_ptr<Garage>>& garages);

// Some cell of a and some cell of b share a side.
bool Adjacent(const std::vector<Int2>& a, const std::vector<Int2>& b);

}  // namespace tarvane
