// NewLevel: builds the current level afresh: the reset, the generation, the bays and the queue.
#include <cmath>
#include <cstdio>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "platform/Log.h"

namespace tarvane {

void TarvaneGame::NewLevel() {
    BuildLevel(Cfg(EffLevel()));
}

void TarvaneGame::BuildLevel(const LevelCfg& c) {
    // Reset: every routine of the old level ends, its scene goes, and the level state starts over.
    tasks.StopAll();
    ReplayLevelBuilt();
    scene.Destroy(root);
    root = scene.Create("Level");
    board.vehicles.clear();
    queue.clear();
    byBody.clear();
    baySlabs.clear();
    bayBarriers.clear();
    board.plan.clear();
    state = State::Playing;
    planIndex = 0;
    openCounter = 0;
    moves = 0;
    bumps = 0;
    extraUsed = 0;
    tipMsg.clear();
    levelTime = 0;
    panelClock = 0;
    // Every level start is greeted by its banner, also one chained from the result screen; in
    // the menu the clock waits, and leaving the menu starts it again.
    levelBannerClock = 0;
    shownCoins = coins;
    shownXp = xp;
    // A build that fails still starts the help afresh: no hint, tutorial or introduction of the
    // old level survives it.
    ResetHelp();

    // The lot is generated from the effective level alone (and the date for a daily challenge).
    const int L = EffLevel();
    uint32_t seed = uint32_t(L) * 7919u + 17u;
    if (daily) seed += uint32_t(Today());
    levelRng.Seed(int32_t(seed));
    capMult = c.capMult;

    Stopwatch watch;
    simMs = 0;
    genOk = GenerateLevel(c, L);
    if (!genOk) {
        // Nothing of the failed attempts survives: an empty lot with no routines running.
        genMs = watch.ElapsedMs();
        std::fill(board.occ.begin(), board.occ.end(), nullptr);
        board.obstacleCells.clear();
        board.reserved.clear();
        board.belts.clear();
        board.garages.clear();
        board.barriers.clear();
        board.barrierAt.clear();
        board.fixedBayColors.clear();
        board.bayFixed.clear();
        bays.clear();
        board.plan.clear();
        board.unlocked = 0;
        board.peakBays = 0;
        totalPassengers = 0;
        LogLine("No se pudo generar el nivel " + std::to_string(level));
        SetupCamera();
        return;
    }

    // One bay more than the simulated player needed, plus the extra bays that can be opened later.
    totalPassengers = int(board.plannedQueue.size());
    board.unlocked = board.peakBays + int(board.fixedBayColors.size()) + 1;
    bays.assign(size_t(board.unlocked + ExtraBays), nullptr);
    AssignFixedBays();
    genMs = watch.ElapsedMs();
    ApplyTheme();
    // The district music follows the level number: ten levels a district, the daily challenge in
    // the first.
    GameAudio::SetZone(GameAudio::ZoneFor(level, daily));

    int frozen = 0, chained = 0, fogged = 0, vips = 0;
    for (const auto& v : board.vehicles) {
        frozen += v->frozen;
        chained += v->lockedBy != nullptr;
        fogged += v->mystery;
    }
    for (int p : board.plannedQueue) vips += p >= 100;
    char line[512];
    std::snprintf(line, sizeof line,
                  "Nivel %d [%s %dx%d]: %d vehiculos, %d pasajeros, %d colores, %d obstaculos, %d garajes, "
                  "%d cintas, %d hielos, %d candados, %d semaforos, %d reservadas, %d VIP, %d niebla, "
                  "bahias minimas <= %d (%d intentos, %lld ms)",
                  level, ShapeNameOf(board.shapeId), board.cols, board.rows, int(board.vehicles.size()), totalPassengers, c.colors,
                  int(board.obstacleCells.size()), int(board.garages.size()), int(board.belts.size()), frozen, chained,
                  int(board.barriers.size()), int(board.fixedBayColors.size()), vips, fogged, board.peakBays, board.genAttempts,
                  static_cast<long long>(genMs));
    LogLine(line);
    for (int p : board.plannedQueue) {
        auto passenger = std::make_shared<Passenger>();
        passenger->color = p % 100;
        passenger->vip = p >= 100;
        queue.push_back(std::move(passenger));
    }
    if (levelDataOnly) return;

    // The world around the puzzle.
    Stopwatch sceneWatch;
    SetupCamera();
    BuildEnvironment();
    BuildObstacles(c.obsKind);
    BuildWaitingArea();
    sceneMs = sceneWatch.ElapsedMs();

    // The vehicles' scene objects; a garage's waiting vehicles stay out of sight until they come out.
    VehicleList specs = std::move(board.vehicles);
    board.vehicles.clear();
    Stopwatch vehicleWatch;
    for (const auto& v : specs) CreateVehicleObject(v);
    for (const auto& v : specs)
        if (v->hidden)
            if (SceneNode* n = scene.Get(v->root)) n->active = false;
    for (const auto& v : specs)
        if (v->mystery) HideMystery(*v);
    vehicleMs = vehicleWatch.ElapsedMs();
    sceneWatch = Stopwatch();
    BuildMechanicProps();
    BuildBarrierProps();
    BuildLocks(specs);
    sceneMs += sceneWatch.ElapsedMs();
    IntroTip(L, specs);

    // The level's routines: the boarding loop, then one motor per belt.
    tasks.Start(BoardLoop());
    for (const auto& b : board.belts) tasks.Start(BeltLoop(b));
}

}  // namespace tarvane
