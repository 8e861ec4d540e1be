// BoardGenerator: one run of generation: the board being packed, the random draws and the steps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "level/Board.h"
#include "level/LevelConfig.h"
#include "level/LotShapes.h"
#include "platform/Rng.h"

namespace tarvane {

// The steps GenerateBoard runs, on a board of its own; tests run single steps on hand-made lots.
class BoardGenerator {
public:
    static constexpr int GenAttempts = 14;
    static constexpr int SimStepLimit = 100000;

    // Generates effective level `level` (its vehicle types and barrier tolls), drawing from rng.
    BoardGenerator(int level, Rng& rng) : level(level), rng(rng) {}

    Board board;
    const int level;
    Rng& rng;
    int capMult = 1;    // every vehicle seats TypeCap times this
    float vipRate = 0;  // chance that a planned passenger is a VIP
    int vehMix = 0;     // the recipe's vehicle mix, 0 to 4
    double simMs = 0;   // milliseconds the SimulateQueue runs took, all runs together

    // Every attempt of packing the lot, carrying the recipe's mechanics and proving the queue;
    // true when one succeeded. Then the bays are counted and the reserved ones placed.
    bool GenerateLevel(const LevelCfg& c);
    // SimulateQueue, then relieving ice, chains and reserved bays step by step until a plan is found.
    std::optional<std::vector<int>> SimulateWithRelief(const VehicleList& specs, const LevelCfg& c);
    // The shape stored into shapeId, cols, rows and mask of the board (see ChooseShape).
    bool ChooseShape(int preferred, int need) {
        return tarvane::ChooseShape(preferred, need, board.shapeId, board.cols, board.rows, board.mask);
    }
    void PlaceObstacles(int n);
    bool ObstaclesKeepRays();
    std::optional<VehicleList> FillShape(const std::vector<bool>& shapeMask);
    // Runs inside FillShape, which keeps packBits in step with occ and the free cells.
    bool TryPlace(int cellIndex, std::vector<bool>& free, const std::array<int, 9>& weights, VehicleList& specs);
    bool HasClearRay(Int2 c) const;
    // The packing's copy of occ and of its free cells as one bit per cell, by row and by column,
    // so that the straight-line tests of a placement are a few bit operations.
    struct PackBits {
        std::array<uint64_t, MaxGrid> rowOcc{}, colOcc{}, rowFree{}, colFree{};
        void Set(std::array<uint64_t, MaxGrid>& rowBits, std::array<uint64_t, MaxGrid>& colBits, Int2 c, bool on);
        bool ClearRay(Int2 c) const;
    };
    PackBits packBits;
    // The placement weights of the vehicle types at effective level L, before the mix.
    static std::array<int, 9> TypeWeights(int L);
    static int Wt(const std::array<int, 9>& w, int t);
    void ApplyMix(std::array<int, 9>& w) const;
    void PlaceBelts(int n, bool allowVertical);
    void PlaceBarriers(int timed, int tolls);
    void ConvertBelts(VehicleList& specs);
    void ConvertGarages(VehicleList& specs, int count, int depth);
    void ConvertIce(VehicleList& specs, int n);
    void ConvertLocks(VehicleList& specs, int n);
    void ConvertFog(VehicleList& specs, int n);
    void PickFixedColors(const VehicleList& specs, int n, int colors);
    void AssignFixedBays();
    // The passenger queue of a simulated game (colour, plus 100 for a VIP), or nothing when the
    // simulated player gets stuck. Fills plan, peakBays and the vehicles' planAt, openSeq, simFixed.
    // Every vehicle's id must be its index in specs.
    std::optional<std::vector<int>> SimulateQueue(const VehicleList& specs, const LevelCfg& cfg);
    std::optional<std::vector<int>> SimulateQueueCore(const VehicleList& specs, LevelCfg cfg);
};

}  // namespace tarvane
