// TarvaneGame: the main component, holding every piece of the game's state and behaviour.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/Board.h"
#include "mechanics/MechanicRecords.h"
#include "platform/Platform.h"
#include "platform/Rng.h"
#include "platform/Tasks.h"

namespace tarvane {

// State of the level being played.
enum class State : int32_t { Playing = 0, Won = 1, Lost = 2 };

class TarvaneGame {
public:
    // ---- Shared constants (world units; the lot lies in the x-z plane, y up) ----
    static constexpr int QueueRows = 2;
    static constexpr int ExtraBays = 3;
    static constexpr int MaxGrid = 34;
    static constexpr int FitGrid = 12;
    static constexpr float Cell = 1.2f;
    static constexpr float LotZ0 = 7.4f;
    static constexpr float BayZ = 2.7f;
    static constexpr float QueueZ0 = -0.15f;
    static constexpr float QueueRowGap = 1.1f;
    static constexpr float FeedRightZ = 5.9f;
    static constexpr float FeedLeftZ = 5.0f;
    static constexpr float ExitZ = 0.85f;
    static constexpr float LotLeft = -0.8f;
    static constexpr float LotBottom = 6.6f;
    static constexpr float WheelRadius = 0.2f;
    static constexpr float VehicleMaxWidth = 1.1f;
    static constexpr float MinZoom = 0.22f;
    static constexpr float CamTilt = 62.0f;
    static constexpr float BeltPeriod = 2.4f;
    static constexpr float BeltSlide = 0.55f;

    // ---- Shared tables ----
    // Arrow directions as grid steps: away from the terminal, right, towards it, left.
    static constexpr std::array<Int2, 4> Dirs{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
    static constexpr std::array<glm::vec4, 9> Palette{{
        {0.9f, 0.25f, 0.25f, 1.0f},   // red
        {0.25f, 0.55f, 0.95f, 1.0f},  // blue
        {0.35f, 0.8f, 0.4f, 1.0f},    // green
        {0.97f, 0.8f, 0.2f, 1.0f},    // yellow
        {0.7f, 0.4f, 0.9f, 1.0f},     // purple
        {0.98f, 0.52f, 0.1f, 1.0f},   // orange
        {0.2f, 0.82f, 0.82f, 1.0f},   // cyan
        {0.97f, 0.52f, 0.8f, 1.0f},   // pink
        {0.6f, 0.38f, 0.2f, 1.0f},    // brown
    }};
    static constexpr std::array<const char*, 9> TypeModel{"moto", "car",  "bus6",      "bus8", "train10",
                                                          "train12", "ambulance", "limo", "bus12"};
    static constexpr std::array<int, 9> TypeCap{2, 4, 6, 8, 10, 12, 3, 5, 12};
    static constexpr std::array<int, 9> TypeLen{1, 1, 2, 3, 4, 5, 1, 2, 3};
    static constexpr std::array<float, 9> TypeWidth{0.5f, 0.96f, 1.0f, 1.0f, 0.95f, 0.95f, 0.9f, 0.9f, 1.0f};
    static constexpr bool IsTrain(int type) { return type == 4 || type == 5; }
    static constexpr std::array<glm::vec3, 3> LockColors{{{1.0f, 0.8f, 0.2f}, {0.95f, 0.45f, 0.95f}, {0.3f, 0.9f, 0.9f}}};
    static constexpr std::array<glm::vec3, 6> BuildingColors{{{0.93f, 0.78f, 0.62f},
                                                              {0.78f, 0.86f, 0.93f},
                                                              {0.95f, 0.7f, 0.7f},
                                                              {0.8f, 0.9f, 0.76f},
                                                              {0.9f, 0.86f, 0.7f},
                                                              {0.82f, 0.76f, 0.92f}}};
    // 90 degrees about x: lays a quad flat on the ground.
    static const glm::quat FlatRot;

    // Sentinels of the occupancy grid: an obstacle (or a cell reserved during generation), and a
    // cell taken for a moment while vehicles are being placed.
    static Vehicle ObstacleMark;
    static Vehicle Marker;

    // ---- Life cycle ----
    // The load-time hook: makes the "TarvaneGame" node and the one main component on it.
    static std::unique_ptr<TarvaneGame> Boot(Platform& platform);
    explicit TarvaneGame(Platform& platform);
    ~TarvaneGame();
    TarvaneGame(const TarvaneGame&) = delete;
    TarvaneGame& operator=(const TarvaneGame&) = delete;

    // One frame of the game: the tick, then every resumable task once. Runs the start-up first.
    void Frame();
    void Tick();
    void OnPause(bool paused);
    void OnQuit();
    void RefreshScene() { pendingRefresh = true; }
    float LaunchTime() const { return state == State::Won ? 2.7f : 1.5f; }
    bool ShowDebug() const { return platform.DevTools(); }
    bool Started() const { return started; }

    // ---- Level assembly ----
    void NewLevel();

    // ---- Board geometry ----
    bool Portrait() const { return platform.Screen().Portrait(); }
    int QueuePerRow() const { return Portrait() ? 9 : 20; }
    int QueueVisible() const { return Portrait() ? 18 : 40; }
    float QueueGap() const { return Portrait() ? 0.7f : 0.5f; }
    float Cx() const;
    float LotRight() const;
    float LotTop() const;
    float BayGap() const;
    glm::vec3 CellPos(Int2 c) const;
    glm::vec3 BayPos(int i) const;
    glm::vec3 QueuePos(int i) const;
    bool InBounds(Int2 c) const { return c.x >= 0 && c.x < cols && c.y >= 0 && c.y < rows; }
    int Idx(Int2 c) const { return c.y * cols + c.x; }
    glm::vec4 BayColor(int i) const;
    int FreeBay() const;

    // ---- Platform and shared services ----
    Platform& platform;
    SceneGraph& scene;
    Scheduler tasks;
    Rng levelRng;  // the level generator: reseeded by every NewLevel, then drawn by effects
    NodeHandle node;  // the "TarvaneGame" node

    // ---- Game shell ----
    State state = State::Playing;
    int level = 1;
    bool daily = false;
    bool inMenu = true;
    float levelTime = 0;
    float panelClock = 0;
    bool pendingRefresh = false;
    bool lastPortrait = true;
    bool autoPlay = false;
    float nextAuto = 0;
    NodeHandle root;  // the current level's "Level" node

    // ---- Board model ----
    int cols = 9, rows = 8;
    int shapeId = 0;
    std::vector<bool> mask;
    std::vector<Vehicle*> occ;  // the vehicle, a sentinel or null for each cell
    std::vector<Int2> obstacleCells;
    std::vector<Int2> reserved;
    std::vector<std::shared_ptr<Belt>> belts;
    std::vector<std::shared_ptr<Garage>> garages;
    std::vector<std::shared_ptr<Barrier>> barriers;
    std::unordered_map<int, Barrier*> barrierAt;
    std::vector<VehicleRef> vehicles;
    std::unordered_map<NodeHandle, VehicleRef> byBody;
    std::vector<VehicleRef> bays;
    int unlocked = 0;
    std::vector<int> bayFixed;
    std::vector<int> fixedBayColors;
    int peakBays = 0;
    std::vector<PassengerRef> queue;
    int totalPassengers = 0;
    std::vector<VehicleRef> plan;
    int planIndex = 0;
    int capMult = 1;
    float vipRate = 0;
    int vehMix = 0;

    // ---- Theme colours ----
    std::string themeId = "theme_day";
    glm::vec4 themeBg{0.4f, 0.65f, 0.4f, 1.0f};
    glm::vec4 BayOpen{0.4f, 0.43f, 0.49f, 1.0f};
    glm::vec4 BayLocked{0.45f, 0.24f, 0.24f, 1.0f};

    // ---- Calendar ----
    // year * 10000 + month * 100 + day.
    static int DateKey(const LocalDateTime& date) { return date.year * 10000 + date.month * 100 + date.day; }
    // Today's date key from the device's local clock.
    int Today() const { return DateKey(platform.GetClock().LocalNow()); }

    // ---- Level generation (level/) ----

    // ---- Mechanics at play (mechanics/) ----

    // ---- Play rules (game/) ----

    // ---- Progression (meta/) ----

    // ---- Audio (audio/) ----

private:
    void Start();
    bool started = false;
};

}  // namespace tarvane
