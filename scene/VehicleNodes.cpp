// Vehicle and passenger nodes: the root, visual and hit box of a vehicle, the passenger's node, and
// the walk of the queue towards its places.
#include <algorithm>
#include <cmath>

#include "game/TarvaneGame.h"

namespace tarvane {

void TarvaneGame::CreateVehicleObject(const VehicleRef& v) {
    glm::vec3 centre(0.0f);
    for (Int2 c : v->cells) centre += CellPos(c);
    if (!v->cells.empty()) centre /= float(v->cells.size());
    v->root = scene.Create(std::string("Vehicle_") + TypeModel[size_t(v->type)], root);
    SceneNode* r = scene.Get(v->root);
    r->localPosition = centre;
    // The root's +z points along the arrow.
    r->localRotation = FaceDir(DirVec(v->dir));
    v->visual = scene.Create("Visual", v->root);
    float length = Cell * float(v->len) - 0.15f;
    v->hit = scene.Create("Hit", v->visual);
    scene.Get(v->hit)->collider = BoxCollider{{0.0f, 0.5f, 0.0f}, {1.08f, 1.0f, length}};
    // The scale at which the vehicle fits its bay.
    v->bayScale = std::min({1.0f, 2.8f / length, 0.9f * BayGap() / (TypeWidth[size_t(v->type)] + 0.05f)});
    if (v->frozen) AddIce(*v, length);
    v->lastPos = centre;
    vehicles.push_back(v);
    byBody[v->hit] = v;
}

void TarvaneGame::EnsurePassenger(const PassengerRef& p, glm::vec3 pos) {
    if (scene.Alive(p->t)) return;
    p->t = scene.Create("Passenger", root);
    // Identity faces +z, towards the bays.
    scene.Get(p->t)->localPosition = pos;
    p->last = pos;
}

void TarvaneGame::AnimateQueue() {
    const float dt = platform.GetClock().DeltaTime();
    size_t n = std::min(queue.size(), size_t(QueueVisible()));
    float turn = 1.0f - float(std::exp(-12.0 * double(dt)));
    for (size_t i = 0; i < n; ++i) {
        const PassengerRef& p = queue[i];
        EnsurePassenger(p, QueuePos(int(i)));
        SceneNode* node = scene.Get(p->t);
        if (!node) continue;
        // Walk towards the place at 4 units per second.
        glm::vec3 target = QueuePos(int(i)) + p->jitter;
        glm::vec3 pos = node->localPosition;
        glm::vec3 to = target - pos;
        float dist = glm::length(to);
        float stepLen = 4.0f * dt;
        pos = dist <= stepLen || dist < 1e-6f ? target : pos + to / dist * stepLen;
        node->localPosition = pos;
        glm::vec3 moved = pos - p->last;
        moved.y = 0;
        bool walking = glm::length(moved) > 0.001f;
        // Walkers face where they go; standing passengers face the one ahead (the first faces +z).
        glm::vec3 face =
            walking ? moved : (i == 0 ? glm::vec3(0.0f, 0.0f, 1.0f) : QueuePos(int(i) - 1) - pos);
        face.y = 0;
        if (glm::dot(face, face) > 1e-8f)
            node->localRotation = glm::slerp(node->localRotation, FaceDir(face), turn);
        p->last = pos;
    }
}

}  // namespace tarvane
