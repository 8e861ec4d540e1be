// Mechanic placement: belts and barriers before the packing, conversions and reserved bays after.
#include <algorithm>
#include <cstdlib>

#include "game/TarvaneGame.h"

namespace tarvane {

namespace {

// Takes entry i out of a candidate list, keeping the others in order (draws index into it).
template <typename T>
T TakeAt(std::vector<T>& list, int i) {
    // The entry is copied out first because the erase shifts later ones into its place; i must be
    // a valid index, so callers check that the list isn't empty.
    T v = list[size_t(i)];
    list.erase(list.begin() + i);
    return v;
}

}  // namespace

// Each belt gets up to 60 random tries and is dropped if none fits, so the lot may end up with
// fewer than n. The draws come from the seeded levelRng, so adding, removing or reordering one
// changes everything generated after it.
void TarvaneGame::PlaceBelts(int n, bool allowVertical) {
    board.belts.clear();
    if (n < 1) return;
    for (int k = 0; k < n; ++k) {
        for (int tryNo = 0; tryNo < 60; ++tryNo) {
            bool vertical = false;
            if (allowVertical && board.rows >= 6) vertical = levelRng.Value() < 0.5f;
            int m, xa, y, exitDir;
            if (vertical) {
                // Range leaves out its upper end, so lengths run from 4 to 6 and stay below the
                // row count: 6 rows give 4 or 5, 7 rows or more give 4 to 6.
                m = levelRng.Range(4, board.rows - 1 < 6 ? board.rows : 7);
                if (m < 4) continue;
                // Columns 1 to cols - 2, which keeps a vertical belt off the two side columns.
                xa = levelRng.Range(1, std::max(board.cols - 1, 2));
                y = levelRng.Range(0, board.rows - m + 1);
                exitDir = levelRng.Value() < 0.5f ? 1 : 3;
            } else {
                m = levelRng.Range(4, board.cols - 1 < 6 ? board.cols : 7);
                if (m < 4) continue;
                y = levelRng.Range(2, std::max(board.rows - 1, 3));
                exitDir = 2;
                xa = levelRng.Range(0, board.cols - m + 1);
            }
            Belt probe;
            probe.y = y;
            probe.xa = xa;
            probe.vertical = vertical;
            std::vector<Int2> cells;
            bool fits = true;
            for (int s = 0; s < m && fits; ++s) {
                const Int2 c = BeltCell(probe, s);
                fits = board.InMask(c.x, c.y) && std::find(board.reserved.begin(), board.reserved.end(), c) == board.reserved.end();
                // Belts never touch side by side; diagonal contact is allowed.
                for (const auto& b : board.belts)
                    for (int t = 0; t < b->m && fits; ++t) {
                        const Int2 o = BeltCell(*b, t);
                        // The distance is counted in steps along the grid: 1 is a shared side and
                        // is refused, 2 covers a diagonal neighbour and passes.
                        fits = std::abs(o.x - c.x) + std::abs(o.y - c.y) >= 2;
                    }
                cells.push_back(c);
            }
            if (!fits) continue;
            // The cells go in before the ray check so that it sees the belt; on failure the resize
            // cuts exactly these entries off the tail again.
            board.reserved.insert(board.reserved.end(), cells.begin(), cells.end());
            if (!ObstaclesKeepRays()) {
                board.reserved.resize(board.reserved.size() - cells.size());
                continue;
            }
            auto belt = std::make_shared<Belt>(probe);
            belt->m = m;
            belt->exitDir = exitDir;
            belt->step = levelRng.Value() < 0.5f ? 1 : -1;
            // Slots start out empty; ConvertBelts fills them once the packing is done.
            belt->slots.assign(size_t(m), nullptr);
            board.belts.push_back(std::move(belt));
            break;
        }
    }
}

// Timed barriers are placed first, then tolls, each with up to 60 tries, so a crowded lot may get
// fewer. board.barriers owns them, while barrierAt holds plain pointers keyed by cell index.
void TarvaneGame::PlaceBarriers(int timed, int tolls) {
    board.barriers.clear();
    board.barrierAt.clear();
    const int total = timed + tolls;
    if (total <= 0) return;
    std::vector<int> lotCells;
    for (int i = 0; i < int(board.mask.size()); ++i)
        if (board.mask[size_t(i)]) lotCells.push_back(i);
    if (lotCells.empty()) return;
    const int L = EffLevel();
    for (int k = 0; k < total; ++k) {
        for (int tryNo = 0; tryNo < 60; ++tryNo) {
            const int index = lotCells[size_t(levelRng.Range(0, int(lotCells.size())))];
            // Undoes x + y * cols: with 7 columns, index 17 is x 3, y 2.
            const Int2 c{index % board.cols, index / board.cols};
            if (std::find(board.reserved.begin(), board.reserved.end(), c) != board.reserved.end()) continue;
            bool near = false;
            for (const auto& b : board.barriers)
                if (std::abs(b->cell.x - c.x) + std::abs(b->cell.y - c.y) < 3) near = true;
            if (near) continue;
            // The outermost rows and columns of the grid never take a barrier.
            if (c.x == 0 || c.y == 0 || c.x == board.cols - 1 || c.y == board.rows - 1) continue;
            auto b = std::make_shared<Barrier>();
            b->cell = c;
            b->phase = 5.0f * levelRng.Value();
            // Timed barriers get 0. A toll draws from 4 up to a limit that grows with the level:
            // below level 12 it is 4 to 8, at level 24 it is 4 to 10, and from level 72 on 4 to
            // 14.
            b->need = k < timed ? 0 : levelRng.Range(4, std::min(L / 12, 6) + 9);
            // The pointer is taken before the move below, which leaves b empty.
            board.barrierAt[c.x + c.y * board.cols] = b.get();
            board.barriers.push_back(std::move(b));
            break;
        }
    }
}

// Puts one-cell vehicles on the belts and appends them to specs, which shares ownership; slots and
// board.occ only point at them.
void TarvaneGame::ConvertBelts(VehicleList& specs) {
    for (const auto& belt : board.belts) {
        Belt& b = *belt;
        // Two slots start empty, so the belt has room to turn.
        const int fill = std::max(b.m - 2, 2);
        std::vector<int> order(size_t(b.m));
        for (int s = 0; s < b.m; ++s) order[size_t(s)] = s;
        // A Fisher-Yates shuffle of the slot numbers, so the first `fill` entries are distinct
        // random slots; a belt of 6 gets 4 vehicles.
        for (int i = b.m; i >= 2; --i) std::swap(order[size_t(levelRng.Range(0, i))], order[size_t(i - 1)]);
        for (int i = 0; i < fill && i < b.m; ++i) {
            const int s = order[size_t(i)];
            auto v = std::make_shared<Vehicle>();
            v->type = levelRng.Value() < 0.35f ? 0 : 1;
            v->cap = TypeCap[size_t(v->type)] * capMult;
            v->len = 1;
            v->dir = b.exitDir;
            v->cells = {BeltCell(b, s)};
            v->belt = &b;
            v->slot = s;
            b.slots[size_t(s)] = v.get();
            board.occ[size_t(board.Idx(v->cells[0]))] = v.get();
            specs.push_back(std::move(v));
        }
        // The packing kept belt cells as reserved; the empty ones are now open road.
        for (int s = 0; s < b.m; ++s)
            if (!b.slots[size_t(s)]) board.occ[size_t(board.Idx(BeltCell(b, s)))] = nullptr;
    }
}

// Turns random one-cell vehicles into garage fronts and queues hidden ones behind them. The filter
// ignores frozen and lockedBy, whereas ConvertIce and ConvertLocks skip garage vehicles, so the
// mechanics stay apart only if garages are made first.
void TarvaneGame::ConvertGarages(VehicleList& specs, int count, int depth) {
    board.garages.clear();
    if (count <= 0) return;
    std::vector<Vehicle*> cands;
    for (const auto& v : specs)
        if (v->len == 1 && !v->belt && !v->garage && !v->hidden) cands.push_back(v.get());
    while (int(board.garages.size()) < count && !cands.empty()) {
        Vehicle* front = TakeAt(cands, levelRng.Range(0, int(cands.size())));
        auto g = std::make_shared<Garage>();
        g->cell = front->cells[0];
        g->dir = front->dir;
        g->items = {front};
        front->garage = g.get();
        // The size includes the front: a depth of 4 gives 2 to 4 vehicles, so 1 to 3 hidden ones.
        const int size = levelRng.Range(2, depth + 1);
        for (int i = 1; i < size; ++i) {
            auto v = std::make_shared<Vehicle>();
            v->type = levelRng.Value() < 0.4f ? 0 : 1;
            v->cap = TypeCap[size_t(v->type)] * capMult;
            v->len = 1;
            v->dir = front->dir;
            // Hidden vehicles share the front's cell but are not written to board.occ; the
            // simulation puts the next item on its grid when the one before it is sent.
            v->cells = {g->cell};
            v->garage = g.get();
            v->hidden = true;
            g->items.push_back(v.get());
            specs.push_back(std::move(v));
        }
        board.garages.push_back(std::move(g));
    }
}

void TarvaneGame::ConvertIce(VehicleList& specs, int n) {
    if (n <= 0) return;
    std::vector<Int2> beltCells;
    for (const auto& b : board.belts)
        for (int s = 0; s < b->m; ++s) beltCells.push_back(BeltCell(*b, s));
    std::vector<Vehicle*> cands;
    for (const auto& v : specs) {
        // Vehicles of four or more cells are never frozen, nor are those on belts or in garages.
        if (v->belt || v->garage || v->hidden || v->len >= 4) continue;
        // Ice never touches a belt, not even at a corner.
        bool nearBelt = false;
        for (const Int2& c : v->cells)
            for (const Int2& b : beltCells)
                if (std::abs(c.x - b.x) <= 1 && std::abs(c.y - b.y) <= 1) nearBelt = true;
        if (!nearBelt) cands.push_back(v.get());
    }
    for (int i = 0; i < n && !cands.empty(); ++i)
        TakeAt(cands, levelRng.Range(0, int(cands.size())))->frozen = true;
}

// Chains pairs of vehicles: in the simulation, one with lockedBy set can't leave until its key has
// been sent.
void TarvaneGame::ConvertLocks(VehicleList& specs, int n) {
    if (n <= 0) return;
    std::vector<Vehicle*> cands;
    for (const auto& v : specs)
        if (!v->belt && !v->garage && !v->hidden && !v->lockedBy) cands.push_back(v.get());
    std::vector<Vehicle*> used;
    int chains = 0;
    while (cands.size() > 1 && chains < n) {
        Vehicle* a = cands[size_t(levelRng.Range(0, int(cands.size())))];
        // The key is the farthest of twelve random picks, so that a chain spans the lot.
        Vehicle* key = nullptr;
        // Starting below zero lets the first valid pick win at any distance; after that only a
        // strictly farther one replaces it.
        int64_t best = -1;
        for (int i = 0; i < 12; ++i) {
            Vehicle* b = cands[size_t(levelRng.Range(0, int(cands.size())))];
            if (b == a || std::find(used.begin(), used.end(), b) != used.end()) continue;
            const int64_t dx = b->cells[0].x - a->cells[0].x, dy = b->cells[0].y - a->cells[0].y;
            const int64_t d2 = dx * dx + dy * dy;
            if (d2 > best) {
                best = d2;
                key = b;
            }
        }
        // All twelve picks may hit the chained vehicle itself, most likely when few candidates are
        // left; the chaining then stops short of n.
        if (!key) break;
        a->lockedBy = key;
        used.push_back(a);
        used.push_back(key);
        // Both leave the list, so a key is never itself chained and no circle of locks can form.
        std::erase(cands, a);
        std::erase(cands, key);
        ++chains;
    }
}

// Only hidden garage vehicles are left out, so a belt, frozen, chained or garage front vehicle can
// be fogged too.
void TarvaneGame::ConvertFog(VehicleList& specs, int n) {
    if (n <= 0) return;
    std::vector<Vehicle*> cands;
    for (const auto& v : specs)
        if (!v->hidden) cands.push_back(v.get());
    for (int i = 0; i < n && !cands.empty(); ++i)
        TakeAt(cands, levelRng.Range(0, int(cands.size())))->mystery = true;
}

// Needs the vehicles' colours already set. A colour qualifies with at least three vehicles and is
// taken once at most, so fewer than n may be picked; the simulation subtracts the number picked
// from maxBays.
void TarvaneGame::PickFixedColors(const VehicleList& specs, int n, int colors) {
    board.fixedBayColors.clear();
    if (n <= 0) return;
    std::vector<int> count(size_t(std::max(colors, 0)), 0);
    for (const auto& v : specs)
        if (v->color >= 0 && v->color < colors) ++count[size_t(v->color)];
    std::vector<int> cands;
    for (int c = 0; c < colors; ++c)
        if (count[size_t(c)] >= 3) cands.push_back(c);
    for (int i = 0; i < n && !cands.empty(); ++i)
        board.fixedBayColors.push_back(TakeAt(cands, levelRng.Range(0, int(cands.size()))));
}

// Runs after bays and board.unlocked are set, as it draws only from unlocked bays; -1 marks an
// ordinary bay, and the extra bays keep it. With a peak of 3 and 2 reserved colours, 6 bays are
// unlocked and 4 stay ordinary.
void TarvaneGame::AssignFixedBays() {
    board.bayFixed.assign(bays.size(), -1);
    std::vector<int> cands;
    for (int i = 0; i < board.unlocked && i < int(bays.size()); ++i) cands.push_back(i);
    for (int color : board.fixedBayColors) {
        if (cands.empty()) break;
        board.bayFixed[size_t(TakeAt(cands, levelRng.Range(0, int(cands.size()))))] = color;
    }
}

}  // namespace tarvane
