// Passenger records: the waiting passengers of the queue, on top of the board records.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "level/BoardRecords.h"
#include "platform/SceneGraph.h"

namespace tarvane {

// One waiting passenger; its scene node moves with it from the queue into its vehicle.
struct Passenger {
    int color = 0;
    bool vip = false;  // takes two seats
    NodeHandle t, model, gem;
    glm::vec3 last{0.0f};
    glm::vec3 jitter{0.0f};  // small offset from its queue place
    float phase = 0;
    uint32_t dressSeed = 0;  // the seed its looks were drawn from, to dress it again the same way
    // The built-in figure's arms and legs (left arm, right arm, left leg, right leg), which swing
    // as it walks and stands; none for a model read from a file.
    std::array<NodeHandle, 4> limbs;
};

using PassengerRef = std::shared_ptr<Passenger>;

}  // namespace tarvane
