// GenerateBoard: seeds a generation, runs its attempts and hands back the board or the empty lot.
#include "level/GenerateBoard.h"

#include <chrono>
#include <cstdio>

#include "level/BoardGenerator.h"
#include "level/LotShapes.h"

namespace tarvane {

uint32_t LevelSeed(int L, int dateKey) {
    // Unsigned arithmetic wraps instead of overflowing. Level 12 gives 12 * 7919 + 17 = 95045, and
    // a dateKey of 0 or less leaves that seed as it is.
    uint32_t seed = uint32_t(L) * 7919u + 17u;
    if (dateKey > 0) seed += uint32_t(dateKey);
    return seed;
}

GenResult GenerateBoard(const LevelCfg& c, int L, uint32_t seed, GenStats* stats) {
    const auto start = std::chrono::steady_clock::now();
    GenResult out;
    // Seeded before the generator is built, which draws from this same object by reference. The
    // result therefore carries the random state exactly as generation left it.
    out.rng.Seed(int32_t(seed));
    BoardGenerator gen(L, out.rng);
    gen.capMult = c.capMult;
    out.ok = gen.GenerateLevel(c);
    if (out.ok) {
        // The grid points at the vehicles by raw pointer while the board's lists own them, so the
        // board moves as a whole and those pointers stay valid.
        out.board = std::move(gen.board);
    } else {
        // Nothing of the failed attempts survives but the lot itself, empty.
        Board& last = gen.board;
        out.board.shapeId = last.shapeId;
        out.board.cols = last.cols;
        out.board.rows = last.rows;
        out.board.mask = std::move(last.mask);
        // Only the size of the old grid is taken. Its pointers may lead to vehicles that die with
        // the failed attempt.
        out.board.occ.assign(last.occ.size(), nullptr);
        out.board.genAttempts = last.genAttempts;
    }
    if (stats) {
        stats->genMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        stats->simMs = gen.simMs;
    }
    return out;
}

GenResult GenerateLevelBoard(int L, GenStats* stats) {
    return GenerateBoard(Cfg(L), L, LevelSeed(L, 0), stats);
}

std::string GenerationSummary(int level, const LevelCfg& c, bool ok, const Board& b, double genMs) {
    if (!ok) return "No se pudo generar el nivel " + std::to_string(level);
    int frozen = 0, chained = 0, fogged = 0, vips = 0;
    for (const auto& v : b.vehicles) {
        // The flags add as 0 or 1.
        frozen += v->frozen;
        chained += v->lockedBy != nullptr;
        fogged += v->mystery;
    }
    // A VIP is stored as colour plus 100, so 103 is a VIP of colour 3.
    for (int p : b.plannedQueue) vips += p >= 100;
    char line[512];
    // snprintf cuts the line to fit the buffer, terminator included. The arguments must keep the
    // order and types of the placeholders.
    std::snprintf(line, sizeof line,
                  "Nivel %d [%s %dx%d]: %d vehículos, %d pasajeros, %d colores, %d obstáculos, %d garajes, "
                  "%d cintas, %d hielos, %d candados, %d semáforos, %d reservadas, %d VIP, %d niebla, "
                  "bahías mínimas <= %d (%d intentos, %lld ms)",
                  level, ShapeNameOf(b.shapeId), b.cols, b.rows, int(b.vehicles.size()), int(b.plannedQueue.size()),
                  c.colors, int(b.obstacleCells.size()), int(b.garages.size()), int(b.belts.size()), frozen,
                  chained, int(b.barriers.size()), int(b.fixedBayColors.size()), vips, fogged, b.peakBays,
                  b.genAttempts, static_cast<long long>(genMs));
    return line;
}

DailyBoard GenerateDailyBoard(int dateKey, GenStats* stats) {
    DailyBoard daily;
    daily.effLevel = DailyEffLevelFor(dateKey);
    // The effective level picks both recipe and seed, so it is set first. The date then separates
    // the seeds of days that share a level.
    daily.result = GenerateBoard(Cfg(daily.effLevel), daily.effLevel, LevelSeed(daily.effLevel, dateKey), stats);
    return daily;
}

}  // namespace tarvane
