// Board records: the grid cell and the vehicle, as the rules, generation and scene share them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/SceneGraph.h"

namespace tarvane {

// A grid cell: x is the column, y the row (row 0 is nearest the terminal).
struct Int2 {
    int32_t x = 0, y = 0;
    friend bool operator==(const Int2&, const Int2&) = default;
    Int2 operator+(const Int2& o) const { return {x + o.x, y + o.y}; }
    Int2 operator-(const Int2& o) const { return {x - o.x, y - o.y}; }
    Int2 operator*(int32_t k) const { return {x * k, y * k}; }
};

struct Garage;
struct Belt;
struct Barrier;

// How a vehicle on the move is drawn: a squash-and-stretch spring and a lean into corners, fed by
// the motion its trip gives it. Only the picture carries the pose: it is laid over the visual
// after the frame's tasks and taken off again before the next frame's rules run.
struct VehiclePose {
    float squash = 0, squashVel = 0;  // above 0 stretched along the vehicle, below 0 squashed
    float lean = 0, leanVel = 0;      // roll about the forward axis, in radians
    float speed = 0;                  // forward speed seen on the last frame
    glm::vec3 pos{0.0f}, fwd{0.0f, 0.0f, 1.0f};
    bool tracking = false;  // pos, fwd and speed hold the last frame's motion
    bool applied = false;   // the visual carries the pose now
    glm::vec3 baseScale{1.0f}, posedScale{1.0f};
    glm::quat baseRot{1.0f, 0.0f, 0.0f, 0.0f}, posedRot{1.0f, 0.0f, 0.0f, 0.0f};
};

// One vehicle of the level. Shared by reference between the vehicle list, the grid, the bays,
// the plan, the collider map, belts and garages.
struct Vehicle {
    int id = 0;
    int type = 0;
    int color = 0;
    int cap = 0;
    int len = 0;
    int dir = 0;
    int bay = -1;
    int reserved = 0;  // seats promised to passengers on their way in
    int filled = 0;    // seats taken by passengers who have boarded
    int planAt = 0;
    int openSeq = 0;
    float roofY = 0;
    bool arrived = false;
    bool leaving = false;
    bool busy = false;
    bool shaking = false;
    // Counts the flashes started on this vehicle; the latest one owns its look.
    int flashSeq = 0;
    bool hidden = false;
    bool settling = false;
    Garage* garage = nullptr;
    Belt* belt = nullptr;
    int slot = 0;
    bool frozen = false;
    NodeHandle ice;
    Vehicle* lockedBy = nullptr;
    NodeHandle lockObj, keyObj, chainObj;
    int simFixed = 0;
    bool mystery = false;
    NodeHandle modelT;
    std::vector<NodeHandle> mysR;                // drawn mesh parts whose materials fog replaces
    std::vector<std::vector<MaterialRef>> mysM;  // and their real materials, part by part
    float scale = 1;
    float bayScale = 1;
    std::vector<Int2> cells;  // head cell first, then one step back along the arrow each
    std::vector<NodeHandle> wheels;
    bool light = false;  // its model draws the light version (small on screen)
    NodeHandle root, visual, hit, arrow, num;
    glm::vec3 lastPos{0.0f};
    VehiclePose pose;
    // The ground rectangle of its model at scale 1, in the root's axes: half width, half length
    // and the centre's offset along +z (measured once its model is built).
    glm::vec2 footHalf{0.5f}, footCentre{0.0f};
    // The trip it is driving, so that traffic at the terminal can look ahead along it: the rounded
    // points, their path lengths, its duration, the game time it began, its scales and, for a trip
    // to a bay, the direction it ends facing. Empty while it stands.
    struct Trip {
        std::vector<glm::vec3> pts;
        std::vector<float> cum;
        float dur = 0, startScale = 1, endScale = 1;
        double start = 0;
        // Seconds it stands before it sets off and seconds it stands at the end before the trip is
        // over (it drives faster between, and the trip still ends at start + dur), and the path
        // length by which it has its end scale (0: over the last 45 % of the time).
        float hold = 0, early = 0, shrinkTo = 0;
        // A trip to a bay may stop on the way, `pauseAt` along its path, for `pause` seconds (it
        // yields to the vehicle pulling out of its bay), and drives the rest faster.
        float pauseAt = 0, pause = 0;
        // The seconds into the trip by which it has driven shrinkTo (0: not worked out).
        float shrinkBy = 0;
        bool faceRoute = false;  // turns with the route exactly, as the look-ahead sees it
        // A departure: the seconds it takes to reach its speed, which it keeps to the end (0: eased
        // in and out over the whole trip).
        float accel = 0;
        std::optional<glm::vec3> endDir;
        std::optional<glm::quat> endRot;  // the turn it is given at the end, facing endDir
    } trip;
    // Leaving: the game time its horn is over, from which it may pull out of its bay.
    double setOff = 0;
};

using VehicleRef = std::shared_ptr<Vehicle>;
using VehicleList = std::vector<VehicleRef>;

}  // namespace tarvane
