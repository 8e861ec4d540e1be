// Packing the lot: obstacles, the straight-line tests and vehicle placement.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "game/TarvaneGame.h"

namespace tarvane {

namespace {

// Weight of each vehicle type by the effective level from which it may appear.
constexpr std::array<int, 9> BaseWeight{3, 7, 6, 1, 1, 1, 3, 3, 1};
constexpr std::array<int, 9> FromLevel{0, 0, 0, 0, 30, 14, 12, 32, 22};

}  // namespace

// A type stays at weight 0 until L reaches its entry level, and TryPlace skips types with weight
// 0. At L = 12 the result is {3, 7, 6, 1, 0, 0, 3, 0, 0}.
std::array<int, 9> TarvaneGame::TypeWeights(int L) {
    std::array<int, 9> w{};
    for (size_t t = 0; t < w.size(); ++t) w[t] = L >= FromLevel[t] ? BaseWeight[t] : 0;
    return w;
}

// Multiplying leaves a type that its level holds at 0 still at 0. The std::max lines of mix 3
// differ: they lift 0 to 1, so types 4 and 5 can be drawn there below their entry level.
void TarvaneGame::ApplyMix(std::array<int, 9>& w) const {
    switch (vehMix) {
        case 1:
            w[2] *= 2;
            w[3] *= 2;
            break;
        case 2:
            w[4] *= 3;
            w[5] *= 3;
            break;
        case 3:
            // Small vehicles: more motos, cars and ambulances, fewer (but never no) buses and trains.
            w[0] *= 3;
            w[1] *= 2;
            w[2] = std::max(w[2] / 2, 1);
            w[3] = std::max(w[3] / 2, 1);
            w[4] = std::max(w[4] / 3, 1);
            w[5] = std::max(w[5] / 3, 1);
            w[6] *= 3;
            break;
        case 4:
            w[4] *= 2;
            w[5] *= 2;
            w[7] *= 3;
            w[8] *= 2;
            break;
        default:
            break;
    }
}

// Weights act per cell rather than per vehicle, so long vehicles are drawn proportionally less.
int TarvaneGame::Wt(const std::array<int, 9>& w, int t) {
    const int weight = w[size_t(t)];
    if (weight <= 0) return 0;
    // A type of length len can offer up to 4 * len candidates through one cell, and the division
    // by length offsets that number. The factor 60 keeps precision in the integer division: weight
    // 1 gives 30 at length 2 and 20 at length 3.
    return std::max(1, weight * 60 / TypeLen[size_t(t)]);
}

bool TarvaneGame::HasClearRay(Int2 c) const {
    for (const Int2& d : Dirs) {
        bool blocked = false;
        for (Int2 p = c + d; board.InBounds(p); p = p + d) {
            if (board.occ[size_t(board.Idx(p))]) {
                blocked = true;
                break;
            }
        }
        if (!blocked) return true;
    }
    return false;
}

// Uses board.occ as scratch space and leaves it empty, so it must run before vehicles stand on the
// grid. Fails as soon as one unreserved lot cell has no free line to the edge.
bool TarvaneGame::ObstaclesKeepRays() {
    std::fill(board.occ.begin(), board.occ.end(), nullptr);
    for (const Int2& c : board.reserved) board.occ[size_t(board.Idx(c))] = &ObstacleMark;
    bool ok = true;
    for (int y = 0; y < board.rows && ok; ++y)
        for (int x = 0; x < board.cols && ok; ++x) {
            const Int2 c{x, y};
            if (board.mask[size_t(board.Idx(c))] && !board.occ[size_t(board.Idx(c))] && !HasClearRay(c)) ok = false;
        }
    std::fill(board.occ.begin(), board.occ.end(), nullptr);
    return ok;
}

// n is an upper limit: an obstacle that finds no spot in 60 tries is left out.
void TarvaneGame::PlaceObstacles(int n) {
    board.obstacleCells.clear();
    if (n <= 0) return;
    std::vector<int> lotCells;
    for (int i = 0; i < int(board.mask.size()); ++i)
        if (board.mask[size_t(i)]) lotCells.push_back(i);
    if (lotCells.empty()) return;
    for (int k = 0; k < n; ++k) {
        for (int tryNo = 0; tryNo < 60; ++tryNo) {
            const int index = lotCells[size_t(levelRng.Range(0, int(lotCells.size())))];
            const Int2 c{index % board.cols, index / board.cols};
            // Obstacles keep apart (Manhattan distance 3 or more), which also rules out a repeat.
            bool near = false;
            for (const Int2& o : board.obstacleCells)
                if (std::abs(o.x - c.x) + std::abs(o.y - c.y) < 3) near = true;
            if (near) continue;
            // The cell goes into both lists first because ObstaclesKeepRays reads board.reserved.
            // On failure it is the last entry of each, so pop_back undoes exactly this try.
            board.obstacleCells.push_back(c);
            board.reserved.push_back(c);
            if (ObstaclesKeepRays()) break;
            board.obstacleCells.pop_back();
            board.reserved.pop_back();
        }
    }
}

// Each cell is stored twice, by row and by column, so that a line along either axis is one shift
// or mask. Cell (3, 5) is bit 3 of rowBits[5] and bit 5 of colBits[3]. Coordinates must stay below
// 64, the width of a word.
void TarvaneGame::PackBits::Set(std::array<uint64_t, MaxGrid>& rowBits,
                                std::array<uint64_t, MaxGrid>& colBits, Int2 c, bool on) {
    if (on) {
        rowBits[size_t(c.y)] |= uint64_t(1) << c.x;
        colBits[size_t(c.x)] |= uint64_t(1) << c.y;
    } else {
        rowBits[size_t(c.y)] &= ~(uint64_t(1) << c.x);
        colBits[size_t(c.x)] &= ~(uint64_t(1) << c.y);
    }
}

namespace {

constexpr uint64_t Below(int n) {
    return (uint64_t(1) << n) - 1;
}

// No occupied cell on the straight line from c (exclusive) towards direction d.
bool LineFree(const TarvaneGame::PackBits& b, Int2 c, int d) {
    // Directions 0 and 1 look towards higher y and x, 2 and 3 towards lower ones. With x = 1 and 4
    // occupied the row is binary 10010: from x = 2 towards higher x, shifting by 3 leaves binary
    // 10, so the line is blocked.
    switch (d) {
        case 0:
            return (b.colOcc[size_t(c.x)] >> (c.y + 1)) == 0;
        case 1:
            return (b.rowOcc[size_t(c.y)] >> (c.x + 1)) == 0;
        case 2:
            return (b.colOcc[size_t(c.x)] & Below(c.y)) == 0;
        default:
            return (b.rowOcc[size_t(c.y)] & Below(c.x)) == 0;
    }
}

}  // namespace

// HasClearRay on the bit rows: true when one of the four lines from c to the edge is free.
bool TarvaneGame::PackBits::ClearRay(Int2 c) const {
    return LineFree(*this, c, 0) || LineFree(*this, c, 1) || LineFree(*this, c, 2) || LineFree(*this, c, 3);
}

// Covers every free cell with vehicles, or returns nullopt once no free cell can take one; earlier
// placements are not taken back. A failed attempt leaves board.occ filled, which the first line
// clears on the next call.
std::optional<TarvaneGame::VehicleList> TarvaneGame::FillShape(const std::vector<bool>& shapeMask) {
    std::fill(board.occ.begin(), board.occ.end(), nullptr);
    std::vector<bool> free = shapeMask;
    for (const Int2& c : board.reserved) {
        free[size_t(board.Idx(c))] = false;
        board.occ[size_t(board.Idx(c))] = &ObstacleMark;
    }
    // Barrier cells stay free of vehicles but do not block straight lines.
    for (const auto& b : board.barriers) free[size_t(board.Idx(b->cell))] = false;

    std::vector<int> cells;
    packBits = PackBits{};
    for (int i = 0; i < int(free.size()); ++i) {
        const Int2 c{i % board.cols, i / board.cols};
        if (free[size_t(i)]) {
            cells.push_back(i);
            packBits.Set(packBits.rowFree, packBits.colFree, c, true);
        }
        if (board.occ[size_t(i)]) packBits.Set(packBits.rowOcc, packBits.colOcc, c, true);
    }

    std::array<int, 9> weights = TypeWeights(EffLevel());
    ApplyMix(weights);

    VehicleList specs;
    while (!cells.empty()) {
        const int s = int(cells.size());
        const int k = std::min(s, 40);
        bool placed = false;
        for (int i = 0; i < k && !placed; ++i)
            placed = TryPlace(cells[size_t(levelRng.Range(0, s))], free, weights, specs);
        // The random picks may repeat or miss cells, so this sweep tries each one before giving
        // up.
        for (int i = 0; i < s && !placed; ++i) placed = TryPlace(cells[size_t(i)], free, weights, specs);
        if (!placed) return std::nullopt;
        std::erase_if(cells, [&](int c) { return !free[size_t(c)]; });
    }
    // Ids follow placement order. Each vehicle had a clear way out past those placed before it, so
    // sending them from the highest id down meets no vehicle or obstacle in the way.
    for (size_t i = 0; i < specs.size(); ++i) specs[i]->id = int(i);
    return specs;
}

bool TarvaneGame::TryPlace(int cellIndex, std::vector<bool>& free, const std::array<int, 9>& weights,
                           VehicleList& specs) {
    const Int2 c{cellIndex % board.cols, cellIndex / board.cols};
    struct Candidate {
        int type, dir;
        Int2 front;
    };
    // Room for 9 types, 4 directions and up to 5 positions along the body, so no TypeLen may
    // exceed 5.
    std::array<Candidate, 9 * 4 * 5> cands;
    size_t count = 0;
    for (int t = 0; t < 9; ++t) {
        if (weights[size_t(t)] <= 0) continue;
        const int len = TypeLen[size_t(t)];
        for (int d = 0; d < 4; ++d) {
            const Int2 step = Dirs[size_t(d)];
            for (int k = 0; k < len; ++k) {
                // k is how far the front lies ahead of c, so each candidate covers c. For length 3
                // towards higher x and c.x = 4, the fronts are at x = 4, 5 and 6.
                const Int2 f = c + step * k;
                bool fits = true;
                for (int i = 0; i < len && fits; ++i) {
                    const Int2 p = f - step * i;
                    fits = board.InBounds(p) && free[size_t(board.Idx(p))];
                }
                // The way out in front of it must be free at the moment it is placed.
                if (fits && LineFree(packBits, f, d)) cands[count++] = {t, d, f};
            }
        }
    }

    PackBits& b = packBits;
    // Every free cell of a row (or column) still has a way out.
    auto rowOk = [&](int y) {
        // bits &= bits - 1 drops the lowest set bit, so only free cells are visited: binary 10100
        // gives x = 2, then 4.
        for (uint64_t bits = b.rowFree[size_t(y)]; bits; bits &= bits - 1)
            if (!b.ClearRay({std::countr_zero(bits), y})) return false;
        return true;
    };
    auto colOk = [&](int x) {
        for (uint64_t bits = b.colFree[size_t(x)]; bits; bits &= bits - 1)
            if (!b.ClearRay({x, std::countr_zero(bits)})) return false;
        return true;
    };

    while (count > 0) {
        int total = 0;
        for (size_t i = 0; i < count; ++i) total += Wt(weights, cands[i].type);
        // Weighted draw: with weights 90, 180 and 30, r = 100 passes the first, becomes 10 and
        // stops at the second. A rejected candidate is not drawn again.
        int r = levelRng.Range(0, total);
        size_t pick = 0;
        while (pick + 1 < count && r >= Wt(weights, cands[pick].type)) {
            r -= Wt(weights, cands[pick].type);
            ++pick;
        }
        const Candidate cand = cands[pick];
        std::copy(cands.begin() + std::ptrdiff_t(pick) + 1, cands.begin() + std::ptrdiff_t(count),
                  cands.begin() + std::ptrdiff_t(pick));
        --count;

        const int len = TypeLen[size_t(cand.type)];
        const Int2 step = Dirs[size_t(cand.dir)];
        std::array<Int2, 5> body;
        for (int i = 0; i < len; ++i) body[size_t(i)] = cand.front - step * i;
        // The grid, the free list and all four bit tables change together, so mark(false) restores
        // the state before the try; every body cell was free then. Marker fills the grid until a
        // Vehicle exists.
        auto mark = [&](bool on) {
            for (int i = 0; i < len; ++i) {
                const Int2 p = body[size_t(i)];
                board.occ[size_t(board.Idx(p))] = on ? &Marker : nullptr;
                free[size_t(board.Idx(p))] = !on;
                b.Set(b.rowOcc, b.colOcc, p, on);
                b.Set(b.rowFree, b.colFree, p, !on);
            }
        };
        mark(true);

        // Only free cells in the rows and columns the vehicle covers can lose a way out through it.
        bool ok = true;
        if (step.y == 0) {
            ok = rowOk(cand.front.y);
            for (int i = 0; i < len && ok; ++i) ok = colOk(body[size_t(i)].x);
        } else {
            for (int i = 0; i < len && ok; ++i) ok = rowOk(body[size_t(i)].y);
            ok = ok && colOk(cand.front.x);
        }

        if (ok) {
            auto v = std::make_shared<Vehicle>();
            v->type = cand.type;
            v->cap = TypeCap[size_t(cand.type)] * capMult;
            v->len = len;
            v->dir = cand.dir;
            v->cells.assign(body.begin(), body.begin() + len);
            for (const Int2& p : v->cells) board.occ[size_t(board.Idx(p))] = v.get();
            specs.push_back(std::move(v));
            return true;
        }
        mark(false);
    }
    return false;
}

}  // namespace tarvane
