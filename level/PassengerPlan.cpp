// The passenger plan: a simulated player clears the lot, and the passengers it boards become the queue.
#include <algorithm>

#include "game/TarvaneGame.h"

namespace tarvane {

std::optional<std::vector<int>> TarvaneGame::SimulateQueue(const VehicleList& specs, const LevelCfg& cfg) {
    Stopwatch watch;
    ResetGarages(board.garages);
    auto result = SimulateQueueCore(specs, cfg);
    ResetGarages(board.garages);
    simMs += watch.ElapsedMs();
    return result;
}

std::optional<std::vector<int>> TarvaneGame::SimulateQueueCore(const VehicleList& specs, LevelCfg cfg) {
    // Working state, by vehicle id (ids are list indices at this point).
    const size_t n = specs.size();
    std::vector<Vehicle*> grid = board.occ;
    std::vector<Vehicle*> remaining;
    std::vector<char> iced(n, 0), sent(n, 0);
    std::vector<int> filled(n, 0);
    std::vector<Vehicle*> atBays;
    std::vector<Vehicle*> fixedOcc(board.fixedBayColors.size(), nullptr);
    int sentCount = 0, icedCount = 0, used = 0;
    const int freeBays = cfg.maxBays - int(board.fixedBayColors.size());
    for (const auto& v : specs) {
        v->simFixed = -1;
        if (!v->hidden) remaining.push_back(v.get());
        if (v->frozen) {
            iced[size_t(v->id)] = 1;
            ++icedCount;
        }
    }
    board.plan.clear();
    board.peakBays = 0;
    std::vector<int> result;
    const LineGrid lines = board.Lines(grid);
    const bool anyBarrier = !board.barrierAt.empty();

    auto reservedBayFor = [&](const Vehicle* v) {
        for (size_t i = 0; i < board.fixedBayColors.size(); ++i)
            if (board.fixedBayColors[i] == v->color && !fixedOcc[i]) return int(i);
        return -1;
    };
    // A belt vehicle's way out. The other belts keep turning in step with this one, so a cell of
    // another belt that still carries a vehicle may be taken whenever this belt brings the vehicle
    // level with it: such a cell blocks the way across.
    std::vector<Vehicle*> laneGrid;
    auto BeltClear = [&](const Vehicle& v) {
        bool otherBelts = false;
        for (const auto& b : board.belts)
            if (b.get() != v.belt)
                for (const Vehicle* s : b->slots) otherBelts |= s && !sent[size_t(s->id)];
        if (!otherBelts) return BeltAnyClear(*v.belt, lines, sentCount);
        laneGrid = grid;
        for (const auto& b : board.belts) {
            if (b.get() == v.belt) continue;
            bool carries = false;
            for (const Vehicle* s : b->slots) carries |= s && !sent[size_t(s->id)];
            if (!carries) continue;
            for (int s = 0; s < b->m; ++s) {
                Vehicle*& cell = laneGrid[size_t(board.Idx(BeltCell(*b, s)))];
                if (!cell) cell = &Marker;
            }
        }
        return BeltAnyClear(*v.belt, LineGrid{board.cols, board.rows, &laneGrid, &board.barrierAt}, sentCount);
    };
    // Whether a vehicle could leave the lot now, bays aside. This only changes when a vehicle is
    // sent (the grid, the sent count, the ice and the keys change then), so it is kept between steps.
    auto canLeave = [&](const Vehicle* v) {
        if (iced[size_t(v->id)]) return false;
        if (v->lockedBy && !sent[size_t(v->lockedBy->id)]) return false;
        if (v->belt) return BeltClear(*v);
        const Int2 d = Dirs[size_t(v->dir)];
        for (Int2 p = v->cells[0] + d; board.InBounds(p); p = p + d)
            if (grid[size_t(board.Idx(p))]) return false;
        return !(anyBarrier && TollBlocks(*v, lines, sentCount));
    };
    std::vector<Vehicle*> mobile, cands;
    auto refreshMobile = [&] {
        mobile.clear();
        for (Vehicle* v : remaining)
            if (canLeave(v)) mobile.push_back(v);
    };
    refreshMobile();

    // The vehicle at a bay with the most seats taken, the earliest sent on a tie.
    auto fullest = [&](const std::vector<Vehicle*>& list, auto&& accept) -> Vehicle* {
        Vehicle* best = nullptr;
        for (Vehicle* v : list) {
            if (!accept(v)) continue;
            if (!best || filled[size_t(v->id)] > filled[size_t(best->id)] ||
                (filled[size_t(v->id)] == filled[size_t(best->id)] && v->openSeq < best->openSeq))
                best = v;
        }
        return best;
    };

    int steps = 0;
    while (!remaining.empty() || !atBays.empty()) {
        if (steps >= SimStepLimit) return std::nullopt;
        ++steps;
        // With every ordinary bay taken only a vehicle with a free reserved bay of its colour can go.
        const std::vector<Vehicle*>* candList = &mobile;
        if (used >= freeBays) {
            cands.clear();
            for (Vehicle* v : mobile)
                if (reservedBayFor(v) >= 0) cands.push_back(v);
            candList = &cands;
        }
        // Vehicles leave the bays as soon as they are full, so every vehicle at a bay is open.
        const std::vector<Vehicle*>& open = atBays;
        if (candList->empty() && open.empty()) return std::nullopt;
        bool send = open.empty();
        if (!candList->empty() && !open.empty()) send = levelRng.Value() < 0.5f;

        if (send) {
            Vehicle* v = (*candList)[size_t(levelRng.Range(0, int(candList->size())))];
            for (const Int2& c : v->cells) grid[size_t(board.Idx(c))] = nullptr;
            std::erase(remaining, v);
            sent[size_t(v->id)] = 1;
            ++sentCount;
            if (icedCount > 0)
                for (Vehicle* w : remaining)
                    if (iced[size_t(w->id)] && Adjacent(w->cells, v->cells)) {
                        iced[size_t(w->id)] = 0;
                        --icedCount;
                    }
            if (v->garage) {
                Garage& g = *v->garage;
                ++g.idx;
                if (g.idx < int(g.items.size())) {
                    Vehicle* w = g.items[size_t(g.idx)];
                    grid[size_t(board.Idx(g.cell))] = w;
                    remaining.push_back(w);
                }
            }
            int bay = reservedBayFor(v);
            if (bay >= 0) {
                fixedOcc[size_t(bay)] = v;
            } else {
                ++used;
                bay = -1;
            }
            v->simFixed = bay;
            atBays.push_back(v);
            filled[size_t(v->id)] = 0;
            v->planAt = int(result.size());
            v->openSeq = int(board.plan.size());
            board.plan.push_back(specs[size_t(v->id)]);
            board.peakBays = std::max(board.peakBays, used);
            refreshMobile();
            continue;
        }

        // Board one passenger: a random open vehicle's colour, or the fullest one's.
        Vehicle* h = nullptr;
        if (levelRng.Value() < cfg.mixing)
            h = open[size_t(levelRng.Range(0, int(open.size())))];
        else
            h = fullest(open, [](Vehicle*) { return true; });
        const int color = h->color;
        bool vip = false;
        if (vipRate > 0) vip = levelRng.Value() < vipRate;
        auto seatsFor = [&](int need) {
            return fullest(atBays, [&](Vehicle* v) {
                return v->color == color && v->cap - filled[size_t(v->id)] >= need;
            });
        };
        Vehicle* seat = seatsFor(vip ? 2 : 1);
        if (!seat) {
            vip = false;  // no two free seats anywhere: the VIP travels as an ordinary passenger
            seat = seatsFor(1);
        }
        result.push_back(color + (vip ? 100 : 0));
        filled[size_t(seat->id)] += vip ? 2 : 1;
        if (filled[size_t(seat->id)] >= seat->cap) {
            std::erase(atBays, seat);
            if (seat->simFixed >= 0)
                fixedOcc[size_t(seat->simFixed)] = nullptr;
            else
                --used;
            // A freed bay can change who may be sent, but not who could leave the lot.
        }
    }
    if (steps >= SimStepLimit) return std::nullopt;
    return result;
}

}  // namespace tarvane
