// TarvaneGame: the main component, holding every piece of the game's state and behaviour.
//
// Sections of TarvaneGame, in order (search for "// ---- <name>"):
//   Shared constants, Shared tables   world units, arrow steps, grid sentinels
//   Life cycle                        Boot, the frame, start-up
//   Level assembly, Board geometry    NewLevel and the lot's cells in world space
//   Platform and shared services      the platform, preferences, random generators
//   Game shell, Board model           screen state, the level's vehicles, bays and queue
//   Calendar                          date keys of the daily challenge
//   Level generation                  the level NewLevel builds and its figures (GenerateBoard: level/)
//   Mechanics at play (mechanics/)    garages, belts, barriers, lights, ice, locks, fog
//   Play rules (game/)                taps, travel, boarding, the end of a level, the automatic player
//   Scene (scene/)                    camera and input; meshes and materials; lot, props and
//                                     themes; vehicles and passengers
//   Progression (meta/)               coins, experience, stars, daily, missions, pass, garage
//   Cloud account and sync (cloud/)   the optional cloud save
//   Interface (ui/)                   HUD, settings, advert, result screen, reward flyers
//   Main menu and meta panels (ui/)   the menu, missions, season pass, garage, level map
//   Hints and help (onboarding/)      hints, mechanic introductions, the in-level help bar
//   Tutorial and intro (onboarding/)  the guided first levels and the intro pages
//   Accessibility (scene/, game/)     colour symbols, keyboard play and its focus ring
//   Replays (game/Replay*.cpp)        recording every play, playing one back exactly
//   Written only by their own part    (private) replay state, start-up, the interface clocks
// Sound is GameAudio (audio/GameAudio.h), not a part of this class.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "cloud/JsonFwd.h"
#include "game/Board.h"
#include "game/Replay.h"
#include "level/Board.h"
#include "level/LevelConfig.h"
#include "level/LotShapes.h"
#include "mechanics/MechanicRecords.h"
#include "meta/PassRewards.h"
#include "meta/Skins.h"
#include "platform/Camera.h"
#include "platform/Platform.h"
#include "platform/Model.h"
#include "platform/Rng.h"
#include "platform/Tasks.h"
#include "scene/MeshBuilder.h"
#include "ui/UiTypes.h"

namespace tarvane {

// State of the level being played.
enum class State : int32_t { Playing = 0, Won = 1, Lost = 2 };

class TarvaneGame {
public:
    // ---- Shared constants (world units; the lot lies in the x-z plane, y up) ----
    static constexpr int QueueRows = 2;
    static constexpr float Cell = 1.2f;
    static constexpr float LotZ0 = 7.4f;
    static constexpr float BayZ = 2.7f;
    static constexpr float QueueZ0 = -0.15f;
    static constexpr float QueueRowGap = 1.1f;
    static constexpr float FeedRightZ = 5.9f;
    static constexpr float FeedLeftZ = 5.0f;
    static constexpr float ExitZ = 0.95f;  // a little nearer the bays than the passengers
    static constexpr float LotLeft = -0.8f;
    static constexpr float LotBottom = 6.6f;
    static constexpr float WheelRadius = 0.2f;
    static constexpr float VehicleMaxWidth = 1.1f;
    // Roof stickers of one-cell vehicles: the seat sticker back, the arrow ahead, apart.
    static constexpr float OneCellArrowScale = 0.36f;
    static constexpr float OneCellStickerD = 0.52f;
    static constexpr float OneCellStickerZ = -0.2f;
    // Vehicles draw the light version of their built-in model while one world unit covers fewer
    // than LightModelBelowPx screen pixels, and the full one again above FullModelAbovePx (apart,
    // so that a zoom resting at the edge does not flicker between them).
    static constexpr float LightModelBelowPx = 34.0f;
    static constexpr float FullModelAbovePx = 37.0f;
    // The dark rim under every arrow, as a multiple of the arrow's size.
    static constexpr float ArrowEdgeScale = 1.4f;
    static constexpr glm::vec4 ArrowEdgeColor{0.1f, 0.12f, 0.2f, 1.0f};
    // The rim round every vehicle's body that parts it from its neighbours on a crowded lot.
    static constexpr glm::vec4 VehicleOutlineColor{0.07f, 0.08f, 0.12f, 1.0f};
    // How far a queued passenger's spot is lightened from its colour, so the shirt stands off it.
    static constexpr float TeamSpotLighten = 0.5f;
    static constexpr float MinZoom = 0.22f;
    static constexpr float CamTilt = 62.0f;
    static constexpr float BeltPeriod = 2.4f;
    static constexpr float BeltSlide = 0.55f;

    // ---- Shared tables ----
    // Dirs, TypeCap, TypeLen and IsTrain are the board's (level/Board.h).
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
    static constexpr std::array<float, 9> TypeWidth{0.5f, 0.96f, 1.0f, 1.0f, 0.95f, 0.95f, 0.9f, 0.9f, 1.0f};
    static constexpr std::array<glm::vec3, 3> LockColors{{{1.0f, 0.8f, 0.2f}, {0.95f, 0.45f, 0.95f}, {0.3f, 0.9f, 0.9f}}};
    static constexpr std::array<glm::vec3, 6> BuildingColors{{{0.93f, 0.78f, 0.62f},
                                                              {0.78f, 0.86f, 0.93f},
                                                              {0.95f, 0.7f, 0.7f},
                                                              {0.8f, 0.9f, 0.76f},
                                                              {0.9f, 0.86f, 0.7f},
                                                              {0.82f, 0.76f, 0.92f}}};
    // 90 degrees about x: lays a quad flat on the ground.
    static const glm::quat FlatRot;

    // ---- Life cycle ----
    // The load-time hook: makes the "TarvaneGame" node and the one main component on it.
    static std::unique_ptr<TarvaneGame> Boot(Platform& platform);
    explicit TarvaneGame(Platform& platform);
    ~TarvaneGame();
    TarvaneGame(const TarvaneGame&) = delete;
    TarvaneGame& operator=(const TarvaneGame&) = delete;

    // One frame of the game: a play step, then the GUI pass.
    void Frame();
    // One play step: the tick, then every resumable task once. Runs the start-up first. A drawn
    // frame may run several (FixedStep), then one GUI pass.
    void Step();
    void Tick();
    void OnPause(bool paused);
    void OnQuit();
    void RefreshScene() { pendingRefresh = true; }
    // A loss first lets its moment be seen (the passenger no bay could take) for LossPause
    // seconds; then the result card pops in. ResultClock is the card's own clock, negative
    // during that pause; the reward flyers leave the card 2.7 s (won) or 1.5 s (lost) into it.
    static constexpr float LossPause = 1.4f;
    float ResultClock() const { return state == State::Lost ? panelClock - LossPause : panelClock; }
    float LaunchTime() const { return state == State::Won ? 2.7f : LossPause + 1.5f; }
    bool ShowDebug() const { return platform.DevTools(); }
    bool Started() const { return started; }

    // ---- Level assembly ----
    // Builds effective level L afresh: its board, then its scene and routines.
    void NewLevel(int L);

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
    Board board;  // the level being played, as generation delivered it and play changed it since
    std::unordered_map<NodeHandle, VehicleRef> byBody;
    std::vector<VehicleRef> bays;
    std::vector<PassengerRef> queue;
    int totalPassengers = 0;
    int planIndex = 0;

    // ---- Calendar ----
    // year * 10000 + month * 100 + day.
    static int DateKey(const LocalDateTime& date) { return date.year * 10000 + date.month * 100 + date.day; }
    // Today's date key from the device's local clock.
    int Today() const { return DateKey(platform.GetClock().LocalNow()); }

    // ---- Level generation (level/) ----
    // Effective level of today's daily challenge, set when the daily challenge starts.
    int dailyEffLevel = 0;
    // The level callers pass to NewLevel: the daily challenge's while it runs, else `level`.
    int EffLevel() const { return daily ? dailyEffLevel : level; }
    // The level's figures: whether the last NewLevel delivered a level, and what its parts took.
    bool genOk = false;    // the last NewLevel delivered a level
    double genMs = 0;      // milliseconds the generation part of the last NewLevel took
    double simMs = 0;      // milliseconds its SimulateQueue runs took, all runs together
    double sceneMs = 0;    // milliseconds its scene steps took (the vehicles' objects apart)
    double vehicleMs = 0;  // milliseconds the vehicles' objects took
    // Builds effective level L of a recipe: its board (GenerateBoard), then its scene and routines.
    void BuildLevel(const LevelCfg& c, int L);

    // ---- Mechanics at play (mechanics/) ----
    // Garages and belts: a sent vehicle leaves its belt slot or its garage, which brings out the next.
    void LeaveMechanics(Vehicle& v);
    void RevealNext(Garage& g);
    Task PopIn(VehicleRef w);
    // The belt's motor: a step every BeltPeriod seconds while nothing on it is held.
    Task BeltLoop(std::shared_ptr<Belt> b);
    Task Slide(VehicleRef v, Int2 to, bool wrap, std::shared_ptr<Belt> b);
    // Barriers: tolls open for good after enough sends; traffic lights cycle every 5 s.
    bool BarrierOpen(const Barrier& b) const;
    // The nearest closed barrier on v's way out, or null.
    const Barrier* BarrierClosedOnRay(const Vehicle& v) const;
    // The tip of a tap refused by a closed barrier: what opens it.
    std::string BarrierTip(const Barrier& b) const;
    // Ice, locks and fog.
    void ThawNeighbors(const Vehicle& left);
    Task Thaw(VehicleRef f);
    void UnlockLinked(Vehicle& key);
    Task UnlockFx(NodeHandle lockT);
    void RevealMystery(const VehicleRef& v);
    // Per frame: belt chevrons; then fog reveal and the lock and key props.
    void AnimateBeltChevrons();
    void AnimateLocksFogAndBarriers();

    // ---- Play rules (game/) ----
    // Taps and travel.
    int moves = 0;        // vehicles sent to a bay in this level
    int bumps = 0;        // taps that ended against something in the way
    int openCounter = 0;  // next Vehicle::openSeq
    std::string tipMsg;
    double tipUntil = 0;  // unscaled time
    void Tap(const VehicleRef& v);
    bool PathClear(const Vehicle& v) const;
    int ChooseBay(const Vehicle& v) const;
    // Whether ChooseBay would find a bay, without building the routes (the loss check runs often).
    bool HasBayFor(const Vehicle& v) const;
    bool BayTakes(const Vehicle& v, int bay) const;
    // The route to a bay along the feeder lanes at these z (the rules' lanes unless given).
    std::vector<glm::vec3> BuildRoute(const Vehicle& v, glm::vec3 bayPos, float rightZ = FeedRightZ,
                                      float leftZ = FeedLeftZ) const;
    static float PathLength(const std::vector<glm::vec3>& pts);
    static std::vector<glm::vec3> RoundPath(const std::vector<glm::vec3>& w, float radius);
    static glm::vec3 Sample(const std::vector<glm::vec3>& pts, const std::vector<float>& cum, float dist);
    // How long a trip of this length takes at this speed: 0.7 to 4.5 seconds.
    static float TripTime(float length, float speed);
    static float ArrowZ(const Vehicle& v, float length);
    // Yaw that turns a node's +z along a horizontal direction.
    static glm::quat FaceDir(glm::vec3 dir);
    glm::vec3 DirVec(int dir) const;
    // The shared record of a vehicle the grid, a belt or a garage points at (null for sentinels).
    VehicleRef RefOf(const Vehicle* v) const;
    // Drives a planned trip (PlanTrip, PlanArrival), starting now; it is v's trip while it lasts.
    Task FollowPath(VehicleRef v, Vehicle::Trip trip);
    Task Send(VehicleRef v);
    // Where a vehicle stands, faces and how large it is at a game time, looking ahead along the
    // trip it drives (standing still without one); none once its departure has taken it away.
    struct Pose {
        glm::vec3 pos, facing;
        float scale;
        bool alongPath = false;  // facing is the route's way ahead (not the one it stood with)
    };
    std::optional<Pose> PoseAt(const Vehicle& v, double time) const;
    static Pose PoseOnTrip(const Vehicle::Trip& trip, float elapsed, glm::vec3 facingNow);
    // How far along its path a trip has driven after `elapsed` seconds, and when it has driven shrinkTo.
    static float DistanceOnTrip(const Vehicle::Trip& trip, float elapsed);
    static float ShrunkBy(const Vehicle::Trip& trip);
    static Vehicle::Trip PlanTrip(const std::vector<glm::vec3>& way, float corner, float speed, float scale);
    Task MoveTo(NodeHandle t, glm::vec3 to, float dur, std::optional<glm::quat> rot = std::nullopt,
                std::function<void()> done = nullptr);
    Task Bump(VehicleRef v);
    Task Shake(VehicleRef v, glm::vec3 axis);
    Task Pulse(VehicleRef v);
    // Tints the vehicle's model towards color (by strength at its height, fading out over seconds),
    // wobbling it about its vertical axis by up to wobble radians; a blocked tap's feedback.
    Task Flash(VehicleRef v, glm::vec4 color, float strength, float seconds, float wobble);
    static constexpr glm::vec4 BumpTint{1.0f, 0.22f, 0.18f, 1.0f};
    static constexpr glm::vec4 BlockerFlash{1.0f, 1.0f, 0.92f, 1.0f};
    void Tip(const std::string& msg, float seconds);

    // Boarding, departure, the end of a level and the extra bays.
    int boardStreak = 0;
    double lastBoard = 0;  // game time
    int extraUsed = 0;
    bool adActive = false;
    double adEnd = 0;  // unscaled time
    std::function<void()> adReward;
    std::string adPlacement;
    Task BoardLoop();
    void BoardStep();
    Task Hop(PassengerRef p, VehicleRef v);
    Task Depart(VehicleRef v);
    // Traffic at the terminal: the departure's way (a pull-out curve from the bay onto the exit
    // road, then off to the right), and whether a departure started now keeps clear of every
    // vehicle on the move; a leaving vehicle waits at its bay until it does, unless the vehicle
    // sent to its bay plans when it pulls out.
    static constexpr float DepartSpeed = 13.0f;
    static constexpr float MaxDepartWait = 3.0f;  // seconds a departure waits for a clear road
    static constexpr float HornSeconds = 0.25f;   // from the horn to the earliest pull-out
    std::vector<glm::vec3> DepartureWay(glm::vec3 from) const;
    // The run along a departure's way: it reaches its speed within PullOutAccel seconds and keeps
    // it (a slow run trails the traffic ahead yet leaves its bay at once).
    static Vehicle::Trip PlanDeparture(const std::vector<glm::vec3>& way, float speed, float scale);
    static constexpr float PullOutAccel = 0.35f;
    // With delay, the run starts that many seconds from now and the vehicle stands at its bay till then.
    bool RunClear(const Vehicle& v, const Vehicle::Trip& run, float delay = 0, float clearance = TrafficClearance) const;
    // How deep v, driving run from now (standing for delay seconds first, facing `facing` until
    // it moves), sinks at worst into the vehicles on the move but `ignore`; it stops looking once
    // it is past `enough`; it looks every `step` seconds.
    float RunSink(const Vehicle& v, const Vehicle::Trip& run, float delay, glm::vec3 facing, float enough,
                  float step, const Vehicle* ignore = nullptr) const;
    // The trip of a vehicle sent to its bay: the rules' route and time, held at its start while
    // that keeps it clear of the traffic already on the move.
    static constexpr float ArriveSpeed = 15.0f;
    // The feeder lanes as driven: 1.1 apart, so that two vehicles at their bays' size pass side by
    // side, about the same middle line; a trip still takes the time of the rules' lanes.
    static constexpr float DrivenFeedRightZ = 6.0f;
    static constexpr float DrivenFeedLeftZ = 4.9f;
    // The route a vehicle drives to its bay: the rules' route on the driven lanes, drifting across
    // in one S to a bay just beside its column.
    std::vector<glm::vec3> DrivenRoute(const Vehicle& v, glm::vec3 bayPos) const;
    // When the vehicle that left v's bay still stands in it, its pull-out is planned with v's trip
    // (the earliest start and speed that keep both clear) and given to it as its trip.
    Vehicle::Trip PlanArrival(const Vehicle& v);
    // The departing vehicle still standing in bay `bay`, or null.
    Vehicle* LeaverIn(int bay) const;
    // Whether v stands on a belt or at a garage's mouth, where the next vehicle slides or pops in
    // soon after it has gone: it waits for the traffic only a moment.
    bool CellRefilled(const Vehicle& v) const;
    // A departure made to go before its road is clear (it waited its longest): the fastest speed
    // whose run trails the traffic ahead; none while a start a few frames later at full speed
    // keeps clear of every vehicle (it waits a frame more); else, or when `now` is set, DepartSpeed.
    std::optional<float> PressedDepartSpeed(const Vehicle& v, const std::vector<glm::vec3>& way, bool now) const;
    static constexpr float MaxPressedWait = 0.5f;
    // The gap a departure keeps from the vehicles it sees coming, which covers the turn a follower
    // makes a little later than the route it looks ahead on.
    static constexpr float TrafficClearance = 0.25f;
    void CheckLose(const Passenger& front);
    bool ColorPending(int color) const;
    // Nothing on the lot can ever move again: no vehicle is under way or about to leave, no tap
    // could send any vehicle, and no clock, belt or advert can change that.
    bool Deadlocked() const;
    void EndLevel(bool won);
    void UnlockBay();
    void UseExtraBay();
    void ContinueWithExtraBay();
    void RequestRewarded(const std::string& placement, std::function<void()> onReward);
    // The help tick: pays out a finished advert, runs the tutorial and keeps the hint frame.
    void UpdateHelp();

    // Level flow and the automatic player. Every way into a level goes through PlayLevel and every
    // way back to the menu through GoMenu, so a level start or a return to the menu is alike from
    // any button, the command line or a replay.
    void Retry();
    void NextLevel();
    // Back to the menu from a level: its rewards are settled, a won campaign level moves on, the
    // daily challenge ends, and the player's level is stored and built afresh behind the menu.
    void GoMenu(bool openMapAfter);
    // The menu over the level as it stands (the pause window's way out), which JUGAR resumes.
    void ShowMenu();
    // Which levels a start may ask for: those the player has reached (the menu, the map, the result
    // screen), or any level of the game (the development buttons and --level).
    enum class LevelChoice : int32_t { Reached = 0, Any = 1 };
    // Plays level n of the campaign afresh: the daily challenge and any window end, n is stored as
    // the player's level and built, and its banner greets.
    void PlayLevel(int n, LevelChoice choice = LevelChoice::Reached);
    // --level: the game opens on level n, with no menu seen before it to fade from.
    void OpenOnLevel(int n);
    // Back from the menu to the level behind it, as it stands.
    void LeaveMenu();
    void AutoStep();
    // The bay flagged for v's colour is held by a vehicle about to leave, while v would take `bay`.
    bool ReservedBayClearing(const Vehicle& v, int bay) const;
    void AutoPlayTick();  // tick step 6

    // Vehicle and passenger nodes: the skeleton the rules move (models and stickers hang below).
    void CreateVehicleObject(const VehicleRef& v);
    // A vehicle at its bay is at most this long and takes at most this share of the bays' spacing,
    // so that a neighbour leaves between it and the passengers without touching either.
    static constexpr float BayFitLength = 1.9f;
    static constexpr float BayFitShare = 0.8f;
    // Measures the ground rectangle of v's model (footHalf, footCentre) in its root's axes.
    void MeasureFootprint(Vehicle& v);
    void EnsurePassenger(const PassengerRef& p, glm::vec3 pos);
    void AnimateQueue();

    // ---- Scene: camera and input (scene/) ----
    // The orthographic camera looking down at the lot, its fit between the HUD bands, the
    // player's zoom and pan, the HUD's places and the pointer that tells taps from drags.
    static constexpr float SinTilt = 0.88294756f;  // sin of CamTilt
    static constexpr float TapSlop = 14.0f;        // interface units a press may move and still tap
    NodeHandle cam;
    float zoom = 1;
    float fitSize = 8;
    float zCenter = 0;
    glm::vec2 pan{0.0f};
    glm::vec2 pDown{0.0f}, pLast{0.0f};
    bool pActive = false;
    bool pDragged = false;
    ScreenRect hLevel, hQueue, hMoves, hBays, hXp, hCoin, hGear, hNext;
    float hudTopPx = 60, hudBottomPx = 10;
    // Rectangles the interface covered at its last repaint (top-left pixels); the GUI pass fills it.
    std::vector<ScreenRect> uiRects;
    bool settingsOpen = false;  // the settings panel shields the lot
    // The interface scale unit: min(width, height) / 720, within 0.6 to 3.4.
    float Ui() const;
    void SetupCamera();
    void ApplyCamera();
    float ComputeFit() const;
    float ContentLeft() const;
    float ContentRight() const;
    float ContentWidth() const { return ContentLeft() + ContentRight(); }
    float ContentShift() const { return (ContentRight() - ContentLeft()) * 0.5f; }
    void ZoomBy(float factor);
    // The interface's FIT button: the whole level in view and centred again.
    void ResetView();
    float CellPixels() const;
    // The camera as this screen sees it (projection, rays); an identity view without a camera.
    // Kept until the camera or the screen changes; the next call may replace it.
    const CameraView& View() const;
    mutable KeptView keptView;
    float SafeLeft() const;
    float SafeRight() const;
    float SafeTop() const;
    float SafeBottom() const;
    void LayoutHud();
    void HandlePointer();
    bool PointerOverUi(glm::vec2 p) const;
    bool PointerHeld() const { return platform.Pointer().held; }
    // The interface rectangle spanned by two screen points (top-left pixels, as WorldToScreen gives).
    static ScreenRect ScreenRectFrom(glm::vec3 a, glm::vec3 b);

    // ---- Scene: meshes and materials (scene/) ----
    // Caches for the whole run, never emptied: shared materials by key, cone meshes by size, the
    // cache key of every cached material by its id, and the textures found in resource folders.
    std::unordered_map<std::string, MaterialRef> matCache;
    std::unordered_map<uint64_t, std::string> matKeys;
    std::unordered_map<std::string, MeshRef> coneMeshes;
    std::unordered_map<std::string, TextureRef> folderTextures;
    MaterialRef baseMat;  // the lit template MakeMat copies
    // The fixed meshes: a flat arrowhead along +z, the gem and the gem turned inside out.
    static MeshRef ArrowMesh();
    static MeshRef GemMesh();
    static MeshRef GemInvMesh();
    // An n x n white texture whose alpha is the coverage (u, v in 0..1, v up) averaged over nine
    // samples per texel.
    static TextureRef BakeTexture(int n, const std::function<float(float, float)>& coverage);
    static TextureRef DiscTex();    // a white disc, 64 x 64
    static TextureRef ShadowTex();  // a soft round blob, 32 x 32
    static TextureRef RingTex();    // a rounded-square outline, 64 x 64
    // A node under the level root showing the builder's mesh in EnvMat(color); none when empty.
    NodeHandle AddMesh(const MeshBuilder& mb, const glm::vec4& color, const std::string& name);
    void AttachMesh(NodeHandle parent, const MeshBuilder& mb, const glm::vec4& color, const std::string& name);
    // Gives node a mesh part with one material; shadows switches casting and receiving together.
    MeshPart& ShowMesh(NodeHandle node, MeshRef mesh, MaterialRef mat, bool shadows = true);
    // A cached 8-sided cone at pos under parent, casting no shadow.
    NodeHandle ConeObj(NodeHandle parent, glm::vec3 pos, float radius, float height, const glm::vec4& color);
    // A square quad of this diameter, facing along the parent's z axis, lift units towards -z.
    NodeHandle FlatDisc(const std::string& name, NodeHandle parent, float diameter, MaterialRef mat, float lift);
    // The gold ring on the ground under a VIP passenger.
    void AddVipRing(const Passenger& p, const glm::vec4& gold);
    // Material factories; every one but MakeMat and an uncached GreyMat copy is shared by key.
    MaterialRef MakeMat(const glm::vec4& color);
    static void SetColor(Material& m, const glm::vec4& color);
    MaterialRef SharedMat(const std::string& key, const glm::vec4& color);
    MaterialRef EnvMat(const glm::vec4& color);
    MaterialRef TintMat(const std::string& name, int color);
    // The colour of a model's material slot by the parts of its name (Body, Accent, Glass, ...).
    static glm::vec4 SlotColor(std::string_view name, int color);
    MaterialRef UnlitCol(const std::string& key, const glm::vec4& color);
    MaterialRef SpriteMat(const std::string& key, const glm::vec4& color);
    MaterialRef ShadowMat();
    MaterialRef TrailMat();
    MaterialRef GreyMat(const MaterialRef& src);
    MaterialRef PropMat(const std::string& name);
    // The first picture of a resource folder whose name ends in "_texture", or null.
    TextureRef FolderTexture(const std::string& folder);
    // Six upper-case hex digits of a colour's RGB.
    static std::string HexRGB(const glm::vec4& c);
    MaterialRef Cached(const std::string& key) const;
    MaterialRef Store(const std::string& key, MaterialRef m);
    // ---- Scene: lot, props and themes (scene/) ----
    // The theme picks the colours of the lot and the scenery, the sun, the ambient light and the
    // background. The environment is merged into a few meshes per colour, so the whole town costs
    // a few dozen draws.
    std::string themeId = "theme_day";
    glm::vec4 themeBg{0.4f, 0.65f, 0.4f, 1.0f};
    glm::vec4 BayOpen{0.4f, 0.43f, 0.49f, 1.0f};
    glm::vec4 BayLocked{0.45f, 0.24f, 0.24f, 1.0f};
    glm::vec4 GrassCol, AsphaltCol, TileA, TileB, CurbCol, PaintCol, YellowCol, SidewalkA, SidewalkB, SteelCol,
        RopeCol, TrunkCol, Leaf1Col, Leaf2Col;
    // The scene's light as first found, which every theme starts from.
    NodeHandle sunLight;
    bool sunRemembered = false;
    glm::vec3 sunColor0{1.0f};
    float sunIntensity0 = 1;
    glm::quat sunRot0{1.0f, 0.0f, 0.0f, 0.0f};
    AmbientMode ambientMode0 = AmbientMode::Gradient;
    glm::vec3 ambientLight0{0.55f, 0.6f, 0.7f};
    glm::vec3 ambientGround0{0.35f, 0.33f, 0.3f};
    float ambientIntensity0 = 1;
    std::vector<NodeHandle> baySlabs;     // one slab per bay
    std::vector<NodeHandle> bayBarriers;  // one gate per bay, shown while the bay is closed
    // Start-up: a sun with soft-edged shadows and a sky light when the scene brings none.
    void EnsureSun();
    static std::string DistrictThemeOf(int level, bool daily);
    std::string DistrictTheme() const { return DistrictThemeOf(level, daily); }
    void ApplyTheme();
    // A box without collider under the level root at world position pos, scaled to size.
    NodeHandle Plate(const glm::vec4& c, glm::vec3 pos, glm::vec3 size, MaterialRef shared = nullptr);
    void BuildEnvironment();
    void BuildScenery(float pl, float pr, float pz0, float pz1);
    bool SpawnThemeTree(float x, float z, float sc);
    bool SpawnProp(const std::string& name, glm::vec3 pos, float height, float yaw);
    void BuildObstacles(int kind);
    void BuildWaitingArea();
    void AddLampLight(glm::vec3 pos);
    void AddBayFlag(int i, glm::vec3 bp, float bw);
    void OnBayUnlocked(int i);
    void BuildMechanicProps();
    void BuildBarrierProps();
    void BuildLocks(const std::vector<VehicleRef>& specs);
    NodeHandle MakePadlock(NodeHandle parent, float y, const glm::vec4& c);
    NodeHandle MakeKey(NodeHandle parent, float y, const glm::vec4& c);
    void AddIce(Vehicle& v, float length);
    // Per frame: each barrier's tile and lamps show whether it is open.
    void AnimateBarriers();

    // ---- Scene: vehicles and passengers (scene/) ----
    static constexpr std::array<const char*, 4> PassengerVariants{"passenger_A", "passenger_B", "passenger_C",
                                                                  "passenger_D"};
    // Models by name for the whole run: "Models/" files or the built-in models, and the optional
    // "Models/Meshy/" ones; null when absent. A missing model is reported once per name.
    std::unordered_map<std::string, ModelRef> models;
    std::unordered_map<std::string, ModelRef> meshyModels;
    std::unordered_set<std::string> missingModels;
    MaterialRef numTextMat;  // the seat numbers' material, made on first use
    std::vector<std::string> passengerModels;
    bool passengerModelsKnown = false;
    uint32_t passengerSeed = 0;  // passengers decorated since start-up; wraps, never reset
    glm::vec3 lastMeshySize{0.0f};
    static glm::vec4 PaletteColor(int color);
    NodeHandle SpawnVehicleModel(Vehicle& v, float length);
    NodeHandle SpawnTrain(Vehicle& v, float length, const Model& loco, const Model& wagon);
    // The equipped paint's finish on the body slots of a model tinted by Spawn.
    void PaintBody(NodeHandle model, const std::string& name, int color, float length);
    static MeshRef CouplingMesh();
    // The model under parent with every material slot tinted by TintMat; a missing model shows as a
    // box of fallbackSize standing on the ground.
    NodeHandle Spawn(const std::string& modelName, NodeHandle parent, int color,
                     glm::vec3 fallbackSize = {0.8f, 0.5f, 1.0f});
    ModelRef LoadModel(const std::string& name);
    static std::string MeshyPath(const std::string& name);
    static float MeshyYaw(const std::string& name);
    ModelRef LoadMeshy(const std::string& name);
    NodeHandle SpawnMeshy(const std::string& name, const Model& source, NodeHandle parent, int color,
                          float targetLength, float targetHeight, float maxWidth, float forcedScale,
                          MaterialRef overrideMat);
    MaterialRef MeshyMat(const std::string& name, int color, const Model& source);
    void ApplyPaint(Material& m, const std::string& paint, const Model& source);
    // The finish properties of a paint (gloss, two-tone, neon, frost).
    static void PaintFinish(Material& m, const std::string& paint);
    bool IsBelow(NodeHandle node, NodeHandle ancestor) const;
    void ForEachBelow(NodeHandle top, const std::function<void(SceneNode&)>& f);
    float RoofHeightAt(NodeHandle visual, float z) const;
    void AddArrow(Vehicle& v, float length);
    void AddNumberSticker(Vehicle& v, float length);
    MaterialRef NumTextMat();
    void SyncNumberFont();
    void AddTrail(Vehicle& v);
    void AnimateVehicles();
    // The radius a wheel rolls on as drawn, in world units.
    float DrawnWheelRadius(NodeHandle wheel) const;
    // The drawn pose of vehicles on the move (squash and stretch, corner lean, the crouch before
    // a departure): PoseVehicles lays it over the visuals once the frame's tasks have run,
    // UnposeVehicles gives the visuals back as the rules left them.
    void PoseVehicles();
    void UnposeVehicles();
    // Screen pixels one world unit covers at the camera's zoom (the view is orthographic).
    float PixelsPerUnit() const;
    // The same, as a 720-wide screen would count them: what the vehicles' detail follows.
    float DetailPixelsPerUnit() const;
    // Whether vehicles draw light at this many pixels a unit, given what they drew until now.
    static bool LightModels(float pixelsPerUnit, bool wasLight);
    // Puts the light or the full version of each built-in mesh on v's model.
    void SetModelDetail(Vehicle& v, bool light);
    bool vehiclesLight = false;  // the detail the vehicles draw at now
    NodeHandle SpawnPassengerModel(NodeHandle parent, int color);
    void DecoratePassenger(Passenger& p);
    void AddTeamDisc(Passenger& p);
    void AddPassengerSkin(Passenger& p, Rng& rnd);
    // A VIP's gold crown, on its head.
    void AddVipCrown(Passenger& p);
    // The built-in figure's skin and hair tones, from its dressing seed.
    void DressFigure(Passenger& p);
    NodeHandle AccessoryPrim(PrimitiveKind kind, NodeHandle parent, glm::vec3 pos, glm::vec3 scale,
                             const glm::vec4& color);
    void AnimatePassengerIdle(Passenger& p, int index, bool walking);
    // The figure's arms and legs: a stride in step with the walk's hops, or the standing pose.
    void PoseLimbs(const Passenger& p, int index, bool walking, double t);
    // Fog's look: the model in grey copies of its materials, "?" on the sticker, grey ring and
    // arrow; ShowTrueLook gives back the real ones.
    void HideMystery(Vehicle& v);
    void ShowTrueLook(Vehicle& v);
    // The equipped cosmetics put on a level already built, in place: the vehicles' models are
    // made again under their own nodes and the passengers dressed again, so nothing of the play
    // (places, bays, moves, tasks) changes. A theme shows from the next level built.
    void RestyleLevel(SkinCat changed);
    void RestyleVehicle(Vehicle& v);
    void RestylePassenger(Passenger& p);

    // ---- Progression (meta/) ----
    // Profile: the coin balance, total experience (only grows) and what the HUD counters show;
    // the shown values trail the real ones only while reward flyers are in flight.
    int coins = 0;
    int xp = 0;
    int shownCoins = 0;
    int shownXp = 0;
    // The campaign's last level. The --level flag, the stored levels, a received cloud profile,
    // a replay and the map all stop here, so arithmetic on levels stays far inside 32 bits.
    static constexpr int32_t MaxLevelNumber = 100000;
    // The level that follows n; the last level is followed by itself.
    static int LevelAfter(int n) { return n < MaxLevelNumber ? n + 1 : MaxLevelNumber; }
    void LoadProfile();
    // Writes coins, xp and level, raises the highest level reached, and flushes at once.
    void SaveProfile();
    int MaxLevel() const;
    int BestStars(int lvl) const;
    static int XpNeeded(int playerLevel) { return playerLevel * 100 + 50; }
    static void XpToLevel(int total, int& playerLevel, int& into, int& need);
    void GrantCoins(int n);
    // A stored count (meta/Counts.h) within its range: one outside it is logged and stored back
    // clamped. AddToCount adds n to one, stopping at its limit.
    int ReadCount(std::string_view key);
    void AddToCount(std::string_view key, int64_t n);

    // Level rewards. EndLevel calls RewardLevel(won) once, right after it has set the level
    // state: it computes stars, rewardCoins, rewardXp and replayHalf, counts the mission events
    // and season points of the result, applies the daily bonus and streak, credits the pay and
    // saves the profile (with the best stars and, after a normal win, the next level stored).
    int stars = 0;
    int rewardCoins = 0;
    int rewardXp = 0;
    bool replayHalf = false;
    void RewardLevel(bool won);
    static int StarsFor(int bumpCount, int extraBays);
    void MissionEvent(int type, int amount);
    void AddSeasonPoints(int n);
    void ApplyDailyResult(bool won);
    int StreakShown() const;
    // Ends any reward display: the HUD jumps to the true balance.
    void SettleRewards();

    // Calendar (local date): seasons are calendar months.
    int Yesterday() const;
    int SeasonId() const;
    int DaysLeftInSeason() const;

    // Daily challenge.
    bool DailyDoneToday() const;
    void StartDaily();

    // Daily missions, three slots redrawn on the first query of each day.
    void EnsureMissions();
    // The slot's type; -1 when absent or unknown, so that it matches no event.
    int MissionType(int i) const;
    int MissionGoal(int i) const;
    int MissionProgress(int i) const;
    bool MissionDone(int i) const;
    bool MissionClaimed(int i) const;
    bool AnyMissionClaimable();
    void ClaimMission(int i);

    // Season pass: 100 points a tier, 30 tiers, a free and a premium track per month.
    int SeasonPoints() const;
    bool Premium() const;
    void SetPremium(bool on);
    int TierReached() const;
    PassReward PremiumReward(int t) const;
    std::string PassSkinForTier(int tier) const;
    std::string ClaimKey(bool premium) const;
    bool PassClaimed(bool premium, int t) const;
    bool PassClaimable(bool premium, int t) const;
    // Pays one tier; returns the message the menu shows as a toast (empty when none or refused).
    std::string ClaimPass(bool premium, int t);
    bool AnyPassClaimable() const;
    int NextBigTier() const;

    // Cosmetics. While the garage is open, skinPreview (category -> id) is what it tries on; only
    // its stage wears them: Equipped answers with them while dressingStage is set.
    std::unordered_map<int, std::string> skinPreview;
    bool garageOpen = false;
    bool dressingStage = false;
    bool Owns(std::string_view id) const;
    std::string Equipped(SkinCat c) const;
    void EquipSkin(const Skin& s);
    // Adds a cosmetic to the owned list, or pays 200 coins when it is owned already; returns the
    // message to show. Does not flush: its callers do.
    std::string GrantSkin(std::string_view id);
    void BuySkin(const Skin& s);


    // ---- Cloud account and sync (cloud/) ----
    using MiniJson = tarvane::MiniJson;
    // The 24 integer keys that travel in the profile, in the order they are sent.
    static const std::array<std::string_view, 24> CloudIntKeys;
    static constexpr double CloudQuietSeconds = 8;   // a save goes out this long after the last change
    static constexpr double CloudRetrySeconds = 30;  // extra wait after a failed save
    static constexpr double CloudMaxDelay = 60;    // a steady stream of changes is saved at least this often
    static constexpr int CloudStarChunk = 1500;    // levels per packed star field
    static constexpr int CloudStarLevels = 15000;  // levels above this never travel
    static constexpr glm::vec3 CloudOkColor{0.5f, 1.0f, 0.6f};
    static constexpr glm::vec3 CloudErrorColor{1.0f, 0.6f, 0.55f};
    using CloudDone = std::function<void(int64_t code, const Json& response)>;

    bool cloudBusy = false;
    bool cloudDirty = false;
    double cloudDirtyAt = 0;     // unscaled time of the last change, or from which a retry waits
    double cloudDirtySince = 0;  // unscaled time of the first change not yet sent
    int64_t cloudLastSave = 0;   // Unix seconds of the last successful register or save in this run
    std::optional<std::string> cloudMsg;
    glm::vec3 cloudMsgCol = CloudOkColor;
    HttpId cloudRequest = 0;
    double cloudTimeoutSeconds = 20;
    bool cloudApplying = false;              // ApplyProfile is writing: its writes are the account's own
    PrefStore* cloudWatchedStore = nullptr;  // the store whose changes mark the copy dirty

    std::string ApiBase() const { return platform.ApiBase(); }
    std::string CloudId() const;
    std::string CloudToken() const;
    std::string CloudVerify() const;
    bool CloudLinked() const { return !CloudToken().empty(); }
    // Start-up: watch the store and pick up a dirty mark left by the last run.
    void CloudStart();
    // One request; `done` runs on the game thread when it completes (code -1: no connection).
    void CloudCall(const std::string& method, const std::string& ep, const Json& body, bool auth,
                   CloudDone done);
    void CloudDirty();
    void CloudTick();
    void CloudSaveNow(bool manual);
    Json BuildProfile() const;
    void ApplyProfile(const Json& d);
    void CloudMsg(const std::string& m, bool ok);
    static std::string Str(const Json& d, const std::string& k);
    static std::string ErrOf(int64_t code, const Json& r);
    // Every write of a key that travels marks the copy dirty.
    static bool CloudTravels(std::string_view key);

    // Account operations.
    AccountView accMode = AccountView::Account;
    std::string inKey;
    std::string tkId, tkContact, tkCode, tkLevel, tkCreated, tkMsg;
    bool confirmRegen = false, confirmUnlink = false;
    std::optional<std::string> revealKey;  // shown until the player confirms; never stored
    static constexpr size_t KeyFieldMax = 40;
    void OpenAccount();
    void CloudRegister();
    void CloudRecover(const std::string& key);
    void CloudRegenerate();
    void CloudUnlink();
    // Keeps the token, code and id of a register or recover answer; the device and the account
    // hold the same progress from here on.
    void CloudStoreLink(const Json& r);
    void CloudTicket();
    std::string SecondsAgo(int64_t unix) const;
    // The recovery key to the clipboard, and the clipboard into the key field (cut to its limit).
    void CopyRevealKey();
    void PasteKey();
    // Forget the key just shown, once the player saved it.
    void ConfirmKeySaved();
    // The debug reset: unlinks first, so a blank profile never overwrites the account, then wipes.
    void DebugReset();
    // The account window (ui/AccountWindow.cpp), drawn while `panel` is Account.
    void DrawAccountPanel();
    // Wrapped text from (x, y) in a column of width w; returns the height it took. Plain text
    // (from the server or the player) is never read as tags.
    float AccountText(float x, float y, float w, std::string_view s, float size, const glm::vec4& c,
                      bool centred = false, bool plain = false);
    // The window's picture: a cloud with a rising arrow, or with a tick once linked.
    void DrawCloudBadge(glm::vec2 c, float s, bool linked);
    // The status line: cloudMsg in its colour, when there is one; returns its height.
    float AccountStatus(float x, float y, float w);
    // To another mode of the window, with the message and both confirmations cleared.
    void AccountMode(AccountView mode);
    // "CERRAR": back to the settings window the account window was opened from.
    void CloseAccount();
    // Escape over the window: "ATRÁS" in the recover and ticket modes, "CERRAR" in the main one.
    void AccountBack();
    // ---- Interface (ui/) ----
    // The GUI pass of a frame: runs after the tick and the tasks and draws every layer.
    void GuiPass();
    Gui& Interface() { return platform.Interface(); }

    // Toolkit: styles, baked textures, shapes, text and controls. Sizes are pixels (units x Ui).
    TextStyle textStyle, wrapStyle, msgStyle;
    bool textStyleMade = false;
    TextureRef rounded, circleTex, starTex;
    static inline TextureRef gradTex, wedgeTex, vignetteTex, triTex, circRingTex;
    void EnsureGui();
    void EnsureRampTextures();
    // The toolkit's named shapes: "rounded", "circle", "star", "grad", "wedge", "vignette", "tri",
    // "ring", "outline"; null for any other name.
    static TextureRef BakeUiShape(std::string_view name);
    static float EaseOutBack(float t);
    static float EaseOutCubic(float t);
    float MenuIn(float delay) const;
    // DrawLabel's font size: max(8, size rounded to the nearest, halves to even).
    static float LabelFontSize(float size);
    // The size tags of a rich-text label scaled by k.
    static std::string ScaleSizeTags(std::string_view s, float k);
    static constexpr float LabelRoom = 0.94f;
    static constexpr float LabelMinScale = 0.62f;
    // Single-line labels as drawn: their box, their measured width and their text; filled only
    // while recordLabels is set (the interface tests).
    struct LabelFit {
        Rect box;
        float width = 0;
        std::string text;
        Rect ink;  // the text as laid out in its box, on screen
    };
    bool recordLabels = false;
    std::vector<LabelFit> labelFits;
    // Pieces that must keep clear of labels, bays and stickers, on screen; recorded with the labels.
    enum class LayoutPiece : int32_t { TutorialBubble = 0, TutorialHand = 1, HintBadge = 2, ButtonIcon = 3 };
    struct DrawnPiece {
        LayoutPiece piece;
        Rect box;
    };
    std::vector<DrawnPiece> drawnPieces;
    void RecordPiece(LayoutPiece piece, const Rect& r);
    void DrawLabel(const Rect& r, std::string_view s, float size, const glm::vec4& c = glm::vec4(1.0f),
             TextAnchor2D anchor = TextAnchor2D::MiddleCenter);
    void DrawWrappedLabel(const Rect& r, std::string_view s, float size, const glm::vec4& c = glm::vec4(1.0f),
              TextAnchor2D anchor = TextAnchor2D::MiddleCenter);
    // Text that comes from outside the game (server messages, pasted text): never read as tags.
    void DrawPlainLabel(const Rect& r, std::string_view s, float size, const glm::vec4& c = glm::vec4(1.0f),
                  TextAnchor2D anchor = TextAnchor2D::MiddleCenter, bool wrap = false);
    void Fill(const Rect& r, const glm::vec4& c);
    void FillRound(const Rect& r, const glm::vec4& c, float radius);
    void FillRoundCorners(const Rect& r, const glm::vec4& c, const Corners& radii);
    void GradientRound(const Rect& r, const glm::vec4& top, const glm::vec4& bottom, float radius);
    void GradientRoundCorners(const Rect& r, const glm::vec4& top, const glm::vec4& bottom, const Corners& radii);
    void Disc(glm::vec2 center, float radius, const glm::vec4& c);
    void StarIcon(glm::vec2 center, float size, const glm::vec4& c);
    void CoinIcon(glm::vec2 center, float radius);
    bool Button(const Rect& r, std::string_view label, const glm::vec4& col, float fontSize);
    bool IconButton(const Rect& r, Icon ico, std::string_view label, const glm::vec4& col, float fs);
    // faceShown: its face (NavButtonFace: disc, icon and name) is already on the screen, in a
    // still picture; only the hover, the dot and the click remain.
    void NavButtonFace(const Rect& r, Icon ico, std::string_view label, const glm::vec4& tint);
    bool NavButton(const Rect& r, Icon ico, std::string_view label, const glm::vec4& tint, bool dot,
                   bool faceShown = false);
    bool Toggle(const Rect& r, std::string_view label, bool value);
    std::string Field(const Rect& r, const std::string& value, std::string_view hint, int max, bool multi);
    void PillAt(const Rect& r, std::string_view label, std::string_view value, std::optional<Icon> icon = std::nullopt);
    // symbol: a palette colour whose symbol the chip carries, or -1.
    // Returns the badge's box, empty when it is not drawn; shift moves it on screen.
    Rect Badge(glm::vec3 world, std::string_view txt, std::optional<glm::vec4> chip, float scale,
               std::optional<glm::vec4> bg, bool compact, int symbol = -1, glm::vec2 shift = glm::vec2(0.0f));
    glm::vec2 BadgeSize(std::string_view txt, bool chip, float scale, bool compact, int symbol = -1);
    // A badge's chip beside its text, as a share of its height: larger with a symbol, so it reads.
    static constexpr float BadgeChipK(int symbol) { return symbol >= 0 ? 0.8f : 0.55f; }
    void DrawIcon(Icon id, const Rect& r, const glm::vec4& c);
    // Records a button's rectangle (on screen) for the pointer handling of the next frame.
    void AddUiRect(const Rect& r);
    CameraView guiView;    // the camera as this GUI pass sees it, for the scene badges
    std::string pillText;  // reused so that a steady HUD does not allocate
    std::string walletText, archText;
    std::string bannerInfo, bannerMechs;  // the level banner's lines, made once per level build
    int bannerInfoBuild = -1;

    // Panel frame, modal and painters.
    bool modalActive = false;
    glm::mat3 modalOldMatrix{1.0f};
    static inline bool uiTexLoaded = false;
    static inline TextureRef uiBgTex, chestClosedTex, chestOpenTex, passRibbonTex;
    void PanelFrame(const Rect& pr, std::string_view title, const glm::vec4& header, Icon icon, float headerH,
                    float titleSize);
    Rect Modal(std::string_view title, float height, const glm::vec4& header);
    void EndModal();
    // festive adds the sunburst, the rising motes and the flakes: every window but a lost level's.
    void DrawModalBackdrop(float fade, const glm::vec4& theme, bool festive);
    void LoadUiTex();
    void DrawCover(const Rect& r, const TextureRef& tex, const glm::vec4& tint);
    // A fan of n light rays; with onStill, laid on that still (Gui::DrawRayFan).
    void DrawRays(glm::vec2 c, float len, float deg, const glm::vec4& col, int n, int onStill = -1);
    void DrawSkyline(float w, float baseY, int seed, const glm::vec4& c, float hMin, float hMax, bool lit,
                     float scroll);
    void DrawFloaters(const Rect& area, float t, int n, const glm::vec4& tint, int seed);
    void DrawVignette(const Rect& r, const glm::vec4& col);
    void DrawShine(const Rect& r);
    void DrawGlow(glm::vec2 c, float r, const glm::vec4& col);
    void DrawSparkle(glm::vec2 c, float size, const glm::vec4& col, float phase);
    void DrawRingOnce(glm::vec2 c, float maxR, float k, const glm::vec4& col);
    void DrawArrowTri(glm::vec2 c, float size, float deg, const glm::vec4& col);
    void DrawChip(glm::vec2 c, std::string_view text, const glm::vec4& bg, float pop);
    // How far the bunting of a PanelFrame hangs below its header, in units.
    static constexpr float BuntingDrop = 23;
    // A chip's full width at rest.
    float ChipWidth(std::string_view text) const;

    // Screen root: the layers, their clocks, the HUD, settings, advert and veil.
    Panel panel = Panel::None;
    std::string toast;
    double toastUntil = 0;
    static constexpr double ToastSeconds = 3.5;
    // The interface clocks, which only the screen root and the level flow move: seconds since the
    // menu came in or went (its entrance and the veil) and since the level's banner started.
    float MenuClock() const { return menuClock; }
    float LevelBannerClock() const { return levelBannerClock; }
    // Tests and benchmarks: the banner as it stands this many seconds into the level (past 2.6 s
    // it has gone).
    void SetLevelBannerClock(float seconds) { levelBannerClock = seconds; }
    float lvlBanner = 0;
    int bannerLevel = 0;
    float coinPulse = 0, xpPulse = 0;
    UiLayer TopLayer() const;
    void UpdateScreens();
    // Restarts the clocks of a configuration that changed since the tick, within the pass.
    void SyncScreens();
    void DrawScreens();
    bool resultEnter = false;  // Enter pressed the result screen's main button
    LevelCfg playedCfg;
    int playedCfgLevel = 0;
    bool playedCfgValid = false;
    // The recipe of the level being played, worked out once per level.
    const LevelCfg& PlayedCfg();
    void DrawHudPills();
    void DrawWallet();
    void DrawNextUp();
    void DrawZoomButtons();
    void DrawDevButtons();
    // The development buttons stay folded behind one small "DEV" button under the zoom buttons
    // until it is clicked, so that they hide none of the lot.
    bool devButtonsOpen = false;
    void DrawSceneBadges();
    void DrawGarageBadges();
    void DrawBarrierBadges();
    void DrawTip();
    // The tip box's place and width (its height follows its text): centred under the top band.
    Rect TipFrame();
    void DrawLevelBanner();
    void DrawMetaPanels();
    void DrawHelpUi();
    void DrawSettings();
    void DrawAdOverlay();
    void DrawFadeOverlay();
    // Escape and Enter, as desktop players expect.
    void HandleKeys();

    // Result screen.
    Rect PanelRect() const;
    void DrawResultPanel();
    // The card's layout in units below its top: where its content starts (under the header's
    // bunting) and where the reward box starts.
    float ResultContentTop() const;
    float ResultRewardTop() const;
    // The pause before a lost level's card: the front passenger marked "¡SIN BAHÍA!".
    void DrawLossMoment();

    // Reward animations and particles.
    std::vector<RewardFlyer> rewardFlyers;
    std::vector<Ripple> ripples;
    std::vector<Popup> popups;
    std::vector<Confetto> confetti;
    float accCoins = 0, accXp = 0, accTimer = 0;
    bool launched = false;
    // Where the flyers in flight started from, so landings count up from there and never past
    // the true balance.
    int flyCoinBase = 0, flyXpBase = 0;
    double flyCoinLanded = 0, flyXpLanded = 0;
    Rng uiRng{20240611};  // the interface's own random values (flyer bursts, confetti)
    void SpawnRewardFlyers(glm::vec2 fromCoin, int coinAmount, glm::vec2 fromXp, int xpAmount, float delay0);
    void NewFlyer(bool coin, glm::vec2 from, glm::vec2 to, float value, float wait);
    void SpawnConfetti();
    void UpdateFlyers();
    void UpdateRewards();
    void DrawRewards();
    glm::vec2 RewardCoinPos() const;
    glm::vec2 RewardXpPos() const;
    void DrawConfettiBurst(glm::vec2 c, float t, int n, float spread, int seed);
    void DrawRingPulses(glm::vec2 c, float baseR, const glm::vec4& col, int rings);
    // Ends every reward animation (SettleRewards).
    void ClearRewardAnimations();
    // Flyers still on their way to the wallet, or its counters and the level-up banner still
    // answering their landing.
    bool RewardsLanding() const {
        return !rewardFlyers.empty() || coinPulse > 0 || xpPulse > 0 || lvlBanner > 0;
    }

    // ---- Main menu and meta panels (ui/) ----
    // The main menu over its street scene, and the windows it opens: missions, season pass,
    // garage and level map. Every list scrolls through ScrollArea.
    void DrawMenuBackdrop();
    void DrawMenu();
    // Resumes the level behind the menu when it is the highest reached, else plays that level.
    void PlayFromMenu();
    // Illustration painters shared with the intro pages (GUI pixels; s is pixels per drawing unit).
    void DrawCloud(float x, float y, float s, const glm::vec4& c);
    void DrawCloudsAnim(float w, float h, float t, float alpha);
    void DrawCoachIllus(float cx, float baseY, float s, const glm::vec4& body, int dir);
    void DrawCarIllus(float cx, float baseY, float s, const glm::vec4& body, int dir);
    void DrawPassengerIllus(glm::vec2 foot, float s, const glm::vec4& team, float bob, int variant, bool gem,
                            float wave);
    void DrawGemIllus(glm::vec2 c, float size, const glm::vec4& col);
    void DrawVehicleTop(const Rect& r, const glm::vec4& body, float deg, float arrowDeg, std::string_view num);

    // One scroll area for every list: a drag inside `area` moves `scroll` with the finger, the
    // wheel over it scrolls it, and `scroll` is clamped to what `contentHeight` allows.
    const void* scrollOwner = nullptr;  // the scroll offset of the list a drag started in
    float scrollLastY = 0;
    bool wheelTaken = false;  // the wheel of this pass moved a list already
    static constexpr float WheelStep = 90.0f;  // interface units per wheel step
    void ScrollArea(const Rect& area, float& scroll, float contentHeight);
    // The change of a list's offset by this pass's drag and wheel; owner is its offset.
    float ScrollInput(const Rect& area, const void* owner);
    // A toast over the menu for a couple of seconds.
    void ShowToast(const std::string& msg);

    // Missions and season pass.
    float passScroll = 0;
    float passLastDraw = -10;
    glm::vec2 passBurstPos{0.0f};
    float passBurstT = -10;
    int passBurstSeed = 0;
    int flushHold = 0;  // above 0, profile writes wait for one flush at the end of a batch
    void FlushProfile();
    void DrawMissionsPanel();
    void DrawPassPanel();
    void PassCard(const Rect& r, bool premium, int t, glm::vec2 origin);
    void DrawRewardIcon(glm::vec2 c, float size, const PassReward& rw, int t, bool muted);
    void DrawChest(glm::vec2 c, float s, float open, float glow);
    Rect DrawPassRibbon(glm::vec2 topCenter, float width);
    static glm::vec4 RewardAccent(int kind);
    // "RECLAMAR TODO": every claimable reward of both tracks, stored with one flush.
    void ClaimAllPass();

    // Garage.
    SkinCat garageTab = SkinCat::Paint;
    float garageScroll = 0;
    TextStyle descStyle;
    bool descStyleMade = false;
    void DrawGaragePanel();
    void OpenGarage();
    void CloseGarage();
    // The garage's turning stage (ui/GarageStage.cpp): an inactive subtree of its own, left out
    // of the play picture and drawn into the window as a scene view, wearing what is tried on
    // (Equipped answers with the previews while it is dressed), else what is worn.
    struct GarageStage {
        NodeHandle root, camera, sun, turn, item;
        std::string dressed;  // category and cosmetic it wears, "" before the first
        std::vector<PassengerRef> passengers;
        VehicleRef car;
    };
    GarageStage garageStage;
    void DrawGarageStage(const Rect& r);
    void DressGarageStage(SkinCat cat, const std::string& id);
    void ClearGarageStage();
    void DrawSkinIcon(const Rect& r, const Skin& s);
    void ThemeSwatch(const Rect& r, const glm::vec3& grass, const glm::vec3& asphalt, const glm::vec3& tile,
                     const glm::vec3& sky);

    // Level map. Its positions are doubles: a stored highest level may be in the billions.
    double mapScroll = 0;
    LevelCfg mapCfg;  // the recipe of mapSel, worked out when the selection changes
    int mapCfgLevel = 0;
    // The star total of the info box, summed a slice of levels per frame from the map's opening.
    int64_t mapStarSum = 0;
    int mapStarsUpTo = 0;
    bool mapInit = false;
    int mapSel = 1;
    static const std::array<const char*, 5> ZoneNames;
    static const std::array<glm::vec3, 5> ZoneTop;
    static const std::array<glm::vec3, 5> ZoneBot;
    void OpenMap();
    static float MapNodeX(int i, float w);
    void DrawMapPanel();
    void MapDecor(int i, float W, float cy, float spacing, int zone);

    // ---- Hints and help (onboarding/) ----
    // A hint marks one vehicle the player may send now with a pulsing frame on the lot and a
    // badge. Two are free in every level, then banked tokens pay, then a simulated advert gives
    // two more. The first level with a mechanic the player has not met introduces it with a tip.
    static constexpr int FreeHints = 2;
    static constexpr float HintSeconds = 7;
    static constexpr float IntroSeconds = 7;
    int hintsLeft = FreeHints;  // free hints left in this level
    // Held weakly and checked against its node, so a hint never outlives its vehicle or level.
    std::weak_ptr<Vehicle> hintVehicle;
    double hintUntil = 0;  // unscaled time
    NodeHandle hintObj;    // the frame on the lot, under the level root; made on first need
    MaterialRef hintMat;
    // Level builds since start-up: a hint advert pays only into the build it was asked on.
    int helpBuild = 0;
    // The help bar's hint and extra-bay buttons as last laid out (the tutorial points at them).
    Rect helpHintRect, helpBayRect;
    // The in-level button the tutorial pulses.
    HelpButton tutHighlight = HelpButton::None;
    // The introduction found for the level being played; it is shown, and only then counts as
    // seen, in the first frame of play. A rebuild of the level finds the same one again.
    std::string introPendingKey, introPendingText;
    std::string helpLabel;  // reused for the buttons' labels
    struct Introduction {
        const char* id;
        const char* text;
    };
    static const std::array<Introduction, 14> Introductions;

    // The hint button: spends a free hint or a banked token on the vehicle PickHint finds, or
    // asks for the advert when none is left. Nothing to show costs nothing.
    void UseHint();
    // The plan's next vehicle while the player has kept to the plan, else the movable vehicle of
    // the wanted colour with the most seats; null when no vehicle can be sent now.
    VehicleRef PickHint() const;
    // The colour of the first of the next 14 waiting passengers that no vehicle at a bay can
    // take, or -1.
    int UnservedColor() const;
    // v could be sent by a tap now: unsent, standing still, free of its mechanics, its way and a
    // bay open to it.
    bool HintSendable(const Vehicle& v) const;
    void ShowHintFor(const VehicleRef& v, float seconds);
    // The hinted vehicle while it lives on the lot, unsent, within its time and the level plays.
    VehicleRef HintVehicle() const;
    // The hint's frame and badge are shown this frame.
    bool HintShowing() const;
    void UpdateHintVisual();
    void ResetHelp();
    // Finds the first introduction the level holds and the player has not seen (none on the
    // daily challenge); L is the level it was generated from.
    void IntroTip(int L, const VehicleList& specs);
    // Whether the level holds introduction i's mechanic.
    bool IntroPresent(size_t i, const VehicleList& specs) const;
    static std::string IntroKey(size_t i, int L);
    void ShowPendingIntro();
    // The hint's badge.
    static constexpr std::string_view HintBadgeText = "TOCA AQUÍ";
    // A vehicle's seat sticker as the camera shows it.
    Rect StickerBox(const Vehicle& v) const;
    // Where the hint's badge, at `at` over the hinted vehicle, moves on screen to leave the other
    // vehicles' stickers readable.
    glm::vec2 HintBadgeShift(const Vehicle& hinted, glm::vec3 at);
    // The hint and extra-bay buttons, their glows and the hint's badge.
    void DrawHelpBar();

    // ---- Tutorial and intro (onboarding/) ----
    // Levels 1 to 3 teach the game: Quibo, a little yellow bus, speaks in a bubble while a
    // spotlight shows what it talks about and a cartoon hand taps at it. "vrk.tut" keeps one bit
    // per level whose tutorial is done; leaving a level mid-way starts its script over next time.
    int tutStep = 0;                  // step of level 1's script, 0 to 4
    float tutTimer = 0;               // game seconds in the current step
    std::string_view tutText;         // this frame's message; empty hides the overlay
    TutorialSpot tutSpot = TutorialSpot::None;
    // tutHighlight, the button to pulse, lives with the help bar that draws it.
    bool tutButton = false;           // the bubble shows tutButtonLabel
    std::string_view tutButtonLabel = "SIGUIENTE";
    bool tutNext = false;             // that button was pressed since the last update
    VehicleRef tutVehicle;            // held, so a rebuilt level never leaves it dangling
    std::string_view tutTypeFor;      // the message being typed out, from tutTypeStart (unscaled)
    double tutTypeStart = 0;
    std::string tutShown;             // the typed part, reused from frame to frame
    static inline TextureRef outlineTex;
    void UpdateTutorial();
    // The vehicle a tutorial step points at: one the queue boards as soon as it stands at its bay
    // (of the unserved colour, the plan's earliest), else the hint's choice.
    VehicleRef TutorialPick() const;
    bool TutorialDone(int lvl) const;
    void CompleteTutorial(int lvl);
    // The tutorial's state at the start of every level, built or not.
    void ResetTutorial();
    // s with only its first visibleChars characters (UTF-8 letters, not bytes) showing; rich-text
    // tags, from a "<" to the next ">", are always kept whole and count for nothing.
    static std::string Typewriter(std::string_view s, int visibleChars);
    static void Typewriter(std::string_view s, int visibleChars, std::string& out);
    // The bubble's top: centred on centerY, kept between lo and hi; on a screen too short for
    // both, the top edge wins.
    static float BubbleTop(float centerY, float height, float lo, float hi);
    // The spotlight's hole for tutSpot, or nothing when its subject is missing.
    std::optional<Rect> TutorialHole(const Rect& rHint, const Rect& rBay) const;
    void DrawTutorialOverlay(const Rect& rHint, const Rect& rBay);
    // Room under the bubble for its skip button.
    static constexpr float SkipBelow = 54;
    // Where the bubble's block (the bubble and its skip button, at x and of w and h) goes, from
    // top, so that it covers neither the bays nor the spotlight.
    float ClearBubbleTop(float top, Rect block, const std::optional<Rect>& hole) const;
    void DrawSpotlight(const Rect& hole, float alpha);
    // Darkens the screen around hole (kept on screen) and returns the hole as drawn.
    Rect DrawVeilAround(const Rect& hole, float alpha);
    // The unlocked bays on screen, or nothing without bays.
    std::optional<Rect> BaysHole() const;
    void DrawBrackets(const Rect& r, const glm::vec4& col);
    // The pointing hand with its fingertip at tip, its arm turned by angle degrees from pointing up.
    // Returns the hand's box on screen.
    Rect DrawHand(glm::vec2 tip, float s, float press, float angle = -16);
    void DrawMascot(const Rect& r, glm::vec2 lookAt);
    // A rounded outline a quarter of its corner radius thick.
    void OutlineR(const Rect& r, const glm::vec4& c, float radius);

    // The four illustrated intro pages, shown once before the first menu; "vrk.intro2" is 1 once
    // they were finished or skipped.
    static constexpr int IntroPages = 4;
    static const std::array<const char*, IntroPages> IntroTitle;
    static const std::array<const char*, IntroPages> IntroText;
    static const std::array<glm::vec4, IntroPages> IntroHeader;
    static const std::array<Icon, IntroPages> IntroIcon;
    bool introOpen = false;
    bool introChecked = false;  // the first-run check was made
    int introPage = 0;
    float introPageClock = 0;     // unscaled seconds since the page opened
    void CheckIntro();
    void OpenIntro();
    void DrawIntro();
    void IntroArt(int page, float w, float h, float t);
    void IntroStop(float w, float h, float t);
    void IntroLot(float w, float h, float t);
    void IntroBoarding(float w, float h, float t);
    void IntroRewards(float w, float h, float t);
    void FinishIntro(bool play);

    // ---- Accessibility (scene/, game/) ----
    // Colour symbols: with the setting on, every palette colour also carries a shape of its own
    // on the passengers, the seat stickers, the bay badges and the next-passengers strip, so the
    // puzzle never rests on colour alone. A fogged vehicle hides its symbol with its colour.
    enum class Symbol : int32_t {
        Circle = 0,
        Square = 1,
        Triangle = 2,
        Moon = 3,
        Star = 4,
        Diamond = 5,
        Heart = 6,
        Drop = 7,
        Cross = 8,
    };
    // The symbol of each palette colour. The colours most easily mixed up by colour-blind players
    // (red and brown, blue and purple, green and yellow, cyan and pink) get the least alike shapes.
    static constexpr std::array<Symbol, 9> PaletteSymbols{Symbol::Circle, Symbol::Square, Symbol::Triangle,
                                                          Symbol::Moon,   Symbol::Star,   Symbol::Diamond,
                                                          Symbol::Heart,  Symbol::Drop,   Symbol::Cross};
    static constexpr int SymbolTexSize = 64;
    bool symbolsOn = false;  // the setting as this frame read it
    bool SymbolsSetting() const;
    void SetSymbolsSetting(bool on);
    // How much of the point (u, v), both 0..1 with v up, the symbol covers: 0 or 1.
    static float SymbolCoverage(Symbol s, float u, float v);
    static Symbol SymbolOf(int color);
    // The symbol's white mask, baked once for the run.
    static TextureRef SymbolTex(Symbol s);
    // A round tag of this diameter under parent: a white rim, the colour darkened and the white
    // symbol, lying in the parent's x-y plane and lifted towards -z. VIPs get a gold rim.
    NodeHandle AddSymbolTag(NodeHandle parent, int color, float diameter, glm::vec3 at, bool gold);
    void AddVehicleSymbol(Vehicle& v);
    void AddPassengerSymbol(Passenger& p);
    std::vector<NodeHandle> passengerSymbols;  // tags made for passengers, dropped once gone
    bool symbolsDirty = true;                  // fog has lifted: the vehicles' tags are due again
    // A passenger's tag shown in place of its gem, or the gem shown instead.
    void ShowPassengerSymbol(NodeHandle tag, bool on);
    // Every frame: the setting, and each tag shown or hidden by it and by fog.
    void SyncSymbols();
    // The symbol drawn in the interface over a disc or chip of the colour.
    void DrawSymbol(int color, glm::vec2 center, float size, const glm::vec4& tint);

    // Keyboard play: H asks for a hint (as the hint button), B opens the extra bay, + and - zoom, F fits the lot,
    // the arrows pan while zoomed in; Tab shows a focus ring on the vehicles (Tab: the next in
    // reading order, Shift+Tab the one before), the arrows then move it to the nearest vehicle
    // that way and Enter taps it. Nothing fires under a window or while a text field is typed in.
    std::weak_ptr<Vehicle> focused;
    bool focusShown = false;
    NodeHandle focusRing;
    glm::vec3 focusAt{0.0f};  // where the ring stands, for the next pick when its vehicle left
    void HandleKeyboard();
    bool Focusable(const Vehicle& v) const;
    // The lot's focusable vehicles in reading order: rows from the top of the screen, each row
    // from the left.
    std::vector<VehicleRef> FocusOrder() const;
    void FocusStep(int step);
    // The index of the nearest position from `from` (world x-z) within 45 degrees of `dir`, or
    // when none lies there the nearest anywhere on that side; distance along dir counts once,
    // across it twice. -1 when nothing lies that way.
    static int NearestToward(const std::vector<glm::vec2>& positions, glm::vec2 from, glm::vec2 dir);
    void FocusMove(glm::vec2 dir);
    void SetFocus(const VehicleRef& v);
    // Every frame: the ring follows its vehicle, or the nearest one when it left.
    void UpdateFocusRing();
    glm::vec3 VehicleCentre(const Vehicle& v) const;

    // ---- Replays (game/Replay*.cpp) ----
    // Every level is recorded as it is played: where it started (level, clock, stored tokens) and
    // each action with its play step and the point of the step it landed at (ReplayAt), so that a
    // playback that makes the same actions at the same points repeats the game exactly.
    static constexpr int KeptLostReplays = 20;  // lost-level replays a development build keeps
    Replay replayRec;
    std::string replayRecordPath;  // --record: the file every level that ends is written to
    std::optional<ReplayResult> replayLast;  // how the last level ended
    std::string replayError;                 // why the playback stopped short
    // Tick: the rules reached point `at` of this step.
    void ReplayPoint(ReplayAt at);
    // The entry points of the player's actions: taps (pointer, keys and the automatic player all
    // come through Tap), hints, the extra bay and the continue.
    void ReplayAction(ReplayAct act, Int2 cell = {});
    // EndLevel: the result line, and the replay file of a lost level in development builds.
    void ReplayLevelEnded();
    // NewLevel: the clock its routines start from.
    void ReplayLevelBuilt();
    // Plays the replay from the next step on; the version is checked here, the level once built.
    bool StartPlayback(const Replay& r, std::string& error);
    bool PlaybackActive() const { return replayPlay.has_value(); }
    // Every action was played and the level ended, or the playback stopped on an error.
    bool PlaybackDone() const;
    // Hashes of the level as built and of the rules' state, as 16 hexadecimal digits.
    std::string LevelDigestNow() const;
    std::string StateHash() const;
    void WriteReplay(const std::string& path) const;
    // A new file in the data folder for a lost level; the oldest beyond KeptLostReplays go.
    std::string NewLostReplayPath() const;

private:
    // ---- Written only by their own part ----
    // Recording and playback (game/Replay*.cpp).
    void BeginRecording();
    void PlaybackPoint(ReplayAt at);
    void PlayEvent(const ReplayEvent& e);
    bool replayRecording = false;
    NodeHandle replayRoot;  // the level root the recording or playback belongs to
    bool replayMenuSeen = true;
    int64_t replayStartFrame = 0;
    // The last point a play step passed, and the clock there: where an action made now lands.
    bool replayPointSeen = false;
    ReplayAt replayPrevAt = ReplayAt::Begin;
    Replay::ClockAt replayBuiltAt, replayPrevClock;
    int32_t replayTaps = 0;
    std::string replayLostPath;  // the file this recording's loss went to
    std::optional<Replay> replayPlay;
    bool replayStarted = false;
    size_t replayCursor = 0;
    // Start-up (game/TarvaneGame.cpp).
    void Start();
    bool started = false;
    // The interface clocks (ui/ScreenRoot.cpp; the level flow, game/LevelFlow.cpp, and the level
    // build, level/NewLevel.cpp, restart them).
    int lastModalKey = -1;
    float modalClock = 1;
    float menuClock = 0;
    bool lastInMenu = true;
    float levelBannerClock = 99;
};

}  // namespace tarvane
