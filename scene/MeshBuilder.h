// MeshBuilder: MeshBuilder, the procedural mesh builder that gathers flat-shaded boxes and cones into one mesh.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/Render.h"

namespace tarvane {

struct MeshBuilder {
    std::vector<glm::vec3> v;  // positions
    std::vector<glm::vec3> n;  // one normal per position
    std::vector<int> t;        // three indices per triangle

    // The six face normals: up, down, left, right, forward, back.
    static constexpr std::array<glm::vec3, 6> Normals{
        {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}}};

    bool Empty() const { return v.empty(); }
    // An axis-aligned box centred at c with edge lengths s: 24 vertices, 12 triangles.
    void Box(glm::vec3 c, glm::vec3 s);
    // The side of a cone standing on baseCenter and pointing up, visible from both faces; no base.
    void Cone(glm::vec3 baseCenter, float radius, float height, int sides);
    // A new mesh of everything added so far (32-bit indices beyond 60 000 vertices).
    MeshRef Build(const std::string& name) const;
};

}  // namespace tarvane
