// Packing the lot: obstacles, the straight-line tests and vehicle placement.
#include <algorithm>
#include <cstdlib>

#include "game/TarvaneGame.h"

namespace tarvane {

namespace {

// Weight of each vehicle type by the effective level from which it may appear.
constexpr std::array<int, 9> BaseWeight{3, 7, 6, 1, 1, 1, 3, 3, 1};
constexpr std::array<int, 9> FromLevel{0, 0, 0, 0, 30, 14, 12, 32, 22};

}  // namespace

std::array<int, 9> TarvaneGame::TypeWeights(int L) {
    std::array<int, 9> w{};
    for (size_t t = 0; t < w.size(); ++t) w[t] = L >= FromLevel[t] ? BaseWeight[t] : 0;
    return w;
}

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
    return std::max(1, weight * 60 / TypeLen[size_t(t)]);
}

bool TarvaneGame::HasClearRay(Int2 c) const {
    for (const Int2& d : Dirs) {
        bool blocked = false;
        for (Int2 p = c + d; InBounds(p); p = p + d) {
            if (occ[size_t(Idx(p))]) {
                blocked = true;
                break;
            }
        }
        if (!blocked) return true;
    }
    return false;
}

bool TarvaneGame::ObstaclesKeepRays() {
    std::fill(occ.begin(), occ.end(), nullptr);
    for (const Int2& c : reserved) occ[size_t(Idx(c))] = &ObstacleMark;
    bool ok = true;
    for (int y = 0; y < rows && ok; ++y)
        for (int x = 0; x < cols && ok; ++x) {
            const Int2 c{x, y};
            if (mask[size_t(Idx(c))] && !occ[size_t(Idx(c))] && !HasClearRay(c)) ok = false;
        }
    std::fill(occ.begin(), occ.end(), nullptr);
    return ok;
}

void TarvaneGame::PlaceObstacles(int n) {
    obstacleCells.clear();
    if (n <= 0) return;
    std::vector<int> lotCells;
    for (int i = 0; i < int(mask.size()); ++i)
        if (mask[size_t(i)]) lotCells.push_back(i);
    if (lotCells.empty()) return;
    for (int k = 0; k < n; ++k) {
        for (int tryNo = 0; tryNo < 60; ++tryNo) {
            const int index = lotCells[size_t(levelRng.Range(0, int(lotCells.size())))];
            const Int2 c{index % cols, index / cols};
            // Obstacles keep apart (Manhattan distance 3 or more), which also rules out a repeat.
            bool near = false;
            for (const Int2& o : obstacleCells)
                if (std::abs(o.x - c.x) + std::abs(o.y - c.y) < 3) near = true;
            if (near) continue;
            obstacleCells.push_back(c);
            reserved.push_back(c);
            if (ObstaclesKeepRays()) break;
            obstacleCells.pop_back();
            reserved.pop_back();
        }
    }
}

std::optional<TarvaneGame::VehicleList> TarvaneGame::FillShape(const std::vector<bool>& shapeMask) {
    std::fill(occ.begin(), occ.end(), nullptr);
    std::vector<bool> free = shapeMask;
    for (const Int2& c : reserved) {
        free[size_t(Idx(c))] = false;
        occ[size_t(Idx(c))] = &ObstacleMark;
    }
    // Barrier cells stay free of vehicles but do not block straight lines.
    for (const auto& b : barriers) free[size_t(Idx(b->cell))] = false;

    std::vector<int> cells;
    for (int i = 0; i < int(free.size()); ++i)
        if (free[size_t(i)]) cells.push_back(i);

    std::array<int, 9> weights = TypeWeights(EffLevel());
    ApplyMix(weights);

    VehicleList specs;
    while (!cells.empty()) {
        const int s = int(cells.size());
        const int k = std::min(s, 40);
        bool placed = false;
        for (int i = 0; i < k && !placed; ++i) placed = TryPlace(cells[size_t(levelRng.Range(0, s))], free, weights, specs);
        for (int i = 0; i < s && !placed; ++i) placed = TryPlace(cells[size_t(i)], free, weights, specs);
        if (!placed) return std::nullopt;
        std::erase_if(cells, [&](int c) { return !free[size_t(c)]; });
    }
    for (size_t i = 0; i < specs.size(); ++i) specs[i]->id = int(i);
    return specs;
}

bool TarvaneGame::TryPlace(int cellIndex, std::vector<bool>& free, const std::array<int, 9>& weights,
                           VehicleList& specs) {
    const Int2 c{cellIndex % cols, cellIndex / cols};
    struct Candidate {
        int type, dir;
        Int2 front;
    };
    std::vector<Candidate> cands;
    for (int t = 0; t < 9; ++t) {
        if (weights[size_t(t)] <= 0) continue;
        const int len = TypeLen[size_t(t)];
        for (int d = 0; d < 4; ++d) {
            const Int2 step = Dirs[size_t(d)];
            for (int k = 0; k < len; ++k) {
                const Int2 f = c + step * k;
                bool fits = true;
                for (int i = 0; i < len && fits; ++i) {
                    const Int2 p = f - step * i;
                    fits = InBounds(p) && free[size_t(Idx(p))];
                }
                // The way out in front of it must be free at the moment it is placed.
                for (Int2 p = f + step; fits && InBounds(p); p = p + step) fits = !occ[size_t(Idx(p))];
                if (fits) cands.push_back({t, d, f});
            }
        }
    }

    while (!cands.empty()) {
        int total = 0;
        for (const Candidate& k : cands) total += Wt(weights, k.type);
        int r = levelRng.Range(0, total);
        size_t pick = 0;
        while (pick + 1 < cands.size() && r >= Wt(weights, cands[pick].type)) {
            r -= Wt(weights, cands[pick].type);
            ++pick;
        }
        const Candidate cand = cands[pick];
        cands.erase(cands.begin() + std::ptrdiff_t(pick));

        const int len = TypeLen[size_t(cand.type)];
        const Int2 step = Dirs[size_t(cand.dir)];
        std::vector<Int2> body;
        for (int i = 0; i < len; ++i) body.push_back(cand.front - step * i);
        for (const Int2& p : body) {
            occ[size_t(Idx(p))] = &Marker;
            free[size_t(Idx(p))] = false;
        }

        // Only free cells in the rows and columns the vehicle covers can lose a way out through it.
        bool ok = true;
        auto rowOk = [&](int y) {
            for (int x = 0; x < cols; ++x)
                if (free[size_t(Idx({x, y}))] && !HasClearRay({x, y})) return false;
            return true;
        };
        auto colOk = [&](int x) {
            for (int y = 0; y < rows; ++y)
                if (free[size_t(Idx({x, y}))] && !HasClearRay({x, y})) return false;
            return true;
        };
        if (step.y == 0) {
            ok = rowOk(cand.front.y);
            for (const Int2& p : body) ok = ok && colOk(p.x);
        } else {
            for (const Int2& p : body) ok = ok && rowOk(p.y);
            ok = ok && colOk(cand.front.x);
        }

        if (ok) {
            auto v = std::make_shared<Vehicle>();
            v->type = cand.type;
            v->cap = TypeCap[size_t(cand.type)] * capMult;
            v->len = len;
            v->dir = cand.dir;
            v->cells = body;
            for (const Int2& p : body) occ[size_t(Idx(p))] = v.get();
            specs.push_back(std::move(v));
            return true;
        }
        for (const Int2& p : body) {
            occ[size_t(Idx(p))] = nullptr;
            free[size_t(Idx(p))] = true;
        }
    }
    return false;
}

}  // namespace tarvane
