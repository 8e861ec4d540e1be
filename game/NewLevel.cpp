// NewLevel: builds a level afresh: the reset, its board from GenerateBoard, the queue and the scene.
#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "level/GenerateBoard.h"
#include "platform/Log.h"

namespace tarvane {

void TarvaneGame::NewLevel(int L) {
    BuildLevel(Cfg(L), L);
}

void TarvaneGame::BuildLevel(const LevelCfg& c, int L) {
    // Reset: every routine of the old level ends, its scene goes, and the level state starts over.
    tasks.StopAll();
    ReplayLevelBuilt();
    scene.Destroy(root);
    root = scene.Create("Level");
    board = Board{};
    queue.clear();
    byBody.clear();
    baySlabs.clear();
    bayBarriers.clear();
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

    // The lot is generated from the effective level alone (and the date for a daily challenge);
    // the level's effects then draw on from where generation left the generator.
    GenStats stats;
    GenResult generated = GenerateBoard(c, L, LevelSeed(L, daily ? Today() : 0), &stats);
    genOk = generated.ok;
    board = std::move(generated.board);
    levelRng = generated.rng;
    genMs = stats.genMs;
    simMs = stats.simMs;
    bays.assign(board.bayFixed.size(), nullptr);
    totalPassengers = int(board.plannedQueue.size());
    if (!genOk) {
        // Nothing of the failed attempts survives: an empty lot with no routines running.
        LogLine(GenerationSummary(level, c, genOk, board, genMs));
        SetupCamera();
        return;
    }
    ApplyTheme();
    // The district music follows the level number: ten levels a district, the daily challenge in
    // the first.
    GameAudio::SetZone(GameAudio::ZoneFor(level, daily));
    LogLine(GenerationSummary(level, c, genOk, board, genMs));
    for (int p : board.plannedQueue) {
        auto passenger = std::make_shared<Passenger>();
        passenger->color = p % 100;
        passenger->vip = p >= 100;
        queue.push_back(std::move(passenger));
    }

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
