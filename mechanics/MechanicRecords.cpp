// Pure line tests over the mechanic records: belt cells, belt and toll tests, garage reset, contact.
#include "mechanics/MechanicRecords.h"

#include <cstdlib>

#include "game/TarvaneGame.h"

namespace tarvane {

namespace {

bool Inside(const LineGrid& g, Int2 c) {
    return c.x >= 0 && c.x < g.cols && c.y >= 0 && c.y < g.rows;
}

// A toll on cell c that still needs more than departedCount sends.
bool TollAt(const LineGrid& g, Int2 c, int departedCount) {
    // Traffic lights have need <= 0 and so never count while departedCount is 0 or more. A toll
    // with need 3 blocks at 2 sends and is open at 3.
    if (!g.barrierAt || g.barrierAt->empty()) return false;
    auto it = g.barrierAt->find(c.x + c.y * g.cols);
    return it != g.barrierAt->end() && it->second && it->second->need > departedCount;
}

}  // namespace

Int2 BeltCell(const Belt& b, int s) {
    return b.vertical ? Int2{b.xa, b.y + s} : Int2{b.xa + s, b.y};
}

// A null grid.occ leaves only tolls to block the way. A belt of length 0 gives false.
bool BeltAnyClear(const Belt& b, const LineGrid& grid, int departedCount) {
    const Int2 d = Dirs[size_t(b.exitDir & 3)];
    for (int s = 0; s < b.m; ++s) {
        bool clear = true;
        for (Int2 c = BeltCell(b, s) + d; Inside(grid, c); c = c + d) {
            if ((grid.occ && (*grid.occ)[size_t(c.y * grid.cols + c.x)]) || TollAt(grid, c, departedCount)) {
                clear = false;
                break;
            }
        }
        if (clear) return true;
    }
    return false;
}

bool TollBlocks(const Vehicle& v, const LineGrid& grid, int departedCount) {
    if (v.cells.empty() || !grid.barrierAt || grid.barrierAt->empty()) return false;
    const Int2 d = Dirs[size_t(v.dir & 3)];
    // Starts one cell ahead of the head, so a toll under the vehicle itself does not count.
    for (Int2 c = v.cells[0] + d; Inside(grid, c); c = c + d)
        if (TollAt(grid, c, departedCount)) return true;
    return false;
}

void ResetGarages(const std::vector<std::shared_ptr<Garage>>& garages) {
    // Only the index goes back; hidden flags and the grid are left as they are.
    for (const auto& g : garages) g->idx = 0;
}

// The distance must be exactly 1: (2, 3) and (3, 3) touch, while (2, 3) and (3, 4) are 2 apart,
// and a shared cell gives 0.
bool Adjacent(const std::vector<Int2>& a, const std::vector<Int2>& b) {
    for (const Int2& p : a)
        for (const Int2& q : b)
            if (std::abs(p.x - q.x) + std::abs(p.y - q.y) == 1) return true;
    return false;
}

}  // namespace tarvane
