// Board records: cells, vehicles and passengers as the rules, generation and scene share them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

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
};

using VehicleRef = std::shared_ptr<Vehicle>;

// One waiting passenger; its scene node moves with it from the queue into its vehicle.
struct Passenger {
    int color = 0;
    bool vip = false;  // takes two seats
    NodeHandle t, model, gem;
    glm::vec3 last{0.0f};
    glm::vec3 jitter{0.0f};  // small offset from its queue place
    float phase = 0;
    uint32_t dressSeed = 0;  // the seed its looks were drawn from, to dress it again the same way
};

using PassengerRef = std::shared_ptr<Passenger>;

}  // namespace tarvane
