// Level assembly: the attempts that pack a lot, carry the recipe's mechanics and prove the queue.
#include <cmath>

#include "game/TarvaneGame.h"

namespace tarvane {

bool TarvaneGame::GenerateLevel(const LevelCfg& c, int L) {
    // The packing reads the vehicle mix, so it is in place before the first attempt.
    vipRate = c.vip;
    vehMix = c.mix;
    board.plannedQueue.clear();
    board.genAttempts = 0;
    float ratio = 3.0f * float(c.capMult);  // seats one lot cell is expected to carry

    for (int a = 0; a < GenAttempts; ++a) {
        board.genAttempts = a + 1;
        // Later attempts drop the features that make packing and solving hardest.
        const int beltsA = a <= 7 ? c.belts : 0;
        const int obstaclesA = a <= 10 ? c.obstacles : 0;
        const int barriersA = a <= 5 ? c.barriers : 0;
        const int tollsA = a <= 5 ? c.tolls : 0;

        int need = int(std::ceil(float(c.target) / ratio)) + obstaclesA + barriersA + tollsA + 3 * beltsA -
                   int(std::nearbyint(double(1.5f * float(c.garages))));
        need = std::max(need, 8);
        ChooseShape(c.shape, need);
        board.occ.assign(size_t(board.cols * board.rows), nullptr);
        board.reserved.clear();
        board.belts.clear();
        board.garages.clear();
        board.barriers.clear();
        board.barrierAt.clear();
        board.fixedBayColors.clear();

        PlaceObstacles(obstaclesA);
        PlaceBelts(beltsA, L > 47);
        PlaceBarriers(barriersA, tollsA);

        auto packed = FillShape(board.mask);
        if (!packed) continue;
        VehicleList specs = std::move(*packed);
        ConvertBelts(specs);
        ConvertGarages(specs, c.garages, c.garageDepth);
        for (size_t i = 0; i < specs.size(); ++i) specs[i]->id = int(i);
        ConvertIce(specs, c.ice);
        ConvertLocks(specs, c.locks);
        ConvertFog(specs, c.fog);

        int seats = 0, cells = 0;
        for (const auto& v : specs) {
            seats += v->cap;
            cells += v->len;
        }
        if (a <= 8 && (float(seats) < 0.85f * float(c.target) || float(seats) > 1.2f * float(c.target))) {
            // Ask the next attempt for a better number of cells.
            if (cells > 0) ratio = float(seats) / float(cells);
            continue;
        }

        for (const auto& v : specs) v->color = levelRng.Range(0, c.colors);
        PickFixedColors(specs, a <= 5 ? c.fixedBays : 0, c.colors);
        vipRate = c.vip;
        vehMix = c.mix;

        auto result = SimulateWithRelief(specs, c);
        if (!result) continue;

        board.plannedQueue = std::move(*result);
        board.vehicles = std::move(specs);
        return true;
    }
    return false;
}

std::optional<std::vector<int>> TarvaneGame::SimulateWithRelief(const VehicleList& specs, const LevelCfg& c) {
    auto result = SimulateQueue(specs, c);
    // Relief, simulating again after each step: thaw the frozen vehicles one at a time from the
    // last, then unchain the chained ones the same way, then give up the reserved bays.
    if (!result) {
        std::vector<Vehicle*> frozen;
        for (const auto& v : specs)
            if (v->frozen) frozen.push_back(v.get());
        for (size_t i = frozen.size(); i-- > 0 && !result;) {
            frozen[i]->frozen = false;
            result = SimulateQueue(specs, c);
        }
    }
    if (!result) {
        std::vector<Vehicle*> chained;
        for (const auto& v : specs)
            if (v->lockedBy) chained.push_back(v.get());
        for (size_t i = chained.size(); i-- > 0 && !result;) {
            chained[i]->lockedBy = nullptr;
            result = SimulateQueue(specs, c);
        }
    }
    if (!result && !board.fixedBayColors.empty()) {
        board.fixedBayColors.clear();
        result = SimulateQueue(specs, c);
    }
    return result;
}

}  // namespace tarvane
