// MeshBatch: the static pieces of the lot and the town gathered by mesh name, one node per name.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "game/TarvaneGame.h"

namespace tarvane {

// Every box and cone added under one name ends up in one mesh with one material, so a town of
// thousands of pieces is drawn in a few dozen calls.
class MeshBatch {
  public:
    // The builder of a name; the first colour given for a name wins.
    MeshBuilder& operator()(const std::string& name, const glm::vec4& color);
    // The same for flat pieces lying on the ground or on a wall, which throw no shadow worth a draw.
    MeshBuilder& Flat(const std::string& name, const glm::vec4& color);
    // The builder of a name drawn with a material of its own (lit windows at night).
    MeshBuilder& With(const std::string& name, MaterialRef material);
    // One node per non-empty name under parent (the level root when none), in the order first used.
    void Flush(TarvaneGame& game, NodeHandle parent = {}, bool castShadows = true);

  private:
    struct Part {
        std::string name;
        glm::vec4 color;
        MaterialRef material;
        MeshBuilder mb;
        bool casts = true;
    };
    Part& Find(const std::string& name);
    std::deque<Part> parts;  // builders handed out stay where they are as parts are added
};

}  // namespace tarvane
