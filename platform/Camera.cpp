// Camera: view and projection matrices of a camera node, screen projection and the ray pick.
#include "platform/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/SameBits.h"

namespace tarvane {

namespace {
// The view of a camera lens at a world position and rotation.
CameraView ViewFrom(const CameraPart& c, const glm::vec3& position, const glm::quat& rot, int width, int height) {
    CameraView v;
    // The size is kept at 1 or more, so a minimised window of 0 x 0 still gives a finite aspect.
    // KeptView::Of compares against the same clamped numbers.
    v.width = std::max(1, width);
    v.height = std::max(1, height);
    v.position = position;
    v.forward = glm::normalize(rot * glm::vec3(0, 0, 1));
    // The node looks along +z; GL's view space looks along -z, so the view flips z.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), v.position) * glm::mat4_cast(rot);
    // The flip is applied after the inverse: a point 5 units ahead has z = 5 in the node's space
    // and z = -5 in view space, where the GL projections expect it.
    v.view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
    float aspect = v.Aspect();
    if (c.orthographic) {
        // The orthographic size is half the visible height, so a size of 5 shows 10 units
        // vertically, and the aspect sets the width.
        float h = c.orthographicSize;
        v.projection = glm::ortho(-h * aspect, h * aspect, -h, h, c.nearClip, c.farClip);
    } else {
        v.projection = glm::perspective(glm::radians(c.fieldOfView), aspect, c.nearClip, c.farClip);
    }
    v.viewProjection = v.projection * v.view;
    return v;
}

// Must compare every lens field that ViewFrom reads. A field used there but left out here would
// let KeptView return an outdated projection.
bool SameLens(const CameraPart& a, const CameraPart& b) {
    return a.orthographic == b.orthographic && SameBits(a.orthographicSize, b.orthographicSize) &&
           SameBits(a.fieldOfView, b.fieldOfView) && SameBits(a.nearClip, b.nearClip) &&
           SameBits(a.farClip, b.farClip);
}
}  // namespace

CameraView ViewOf(const SceneGraph& scene, NodeHandle camera, int width, int height) {
    const SceneNode* n = scene.Get(camera);
    if (!n || !n->camera) {
        CameraView v;
        v.width = std::max(1, width);
        v.height = std::max(1, height);
        return v;
    }
    return ViewFrom(*n->camera, scene.WorldPosition(camera), scene.WorldRotation(camera), width, height);
}

const CameraView& KeptView::Of(const SceneGraph& scene, NodeHandle node, int width, int height) {
    const SceneNode* n = scene.Get(node);
    if (!n || !n->camera) {
        // The view is about to be replaced by the identity one while the saved pose and lens stay.
        // Without this reset, a camera part put back unmoved would match them and get the identity
        // view.
        valid = false;
        view = ViewOf(scene, node, width, height);
        return view;
    }
    // The world pose is read on each call, so a moved parent node also causes a rebuild.
    const glm::vec3 p = scene.WorldPosition(node);
    const glm::quat q = scene.WorldRotation(node);
    if (!valid || node != camera || view.width != std::max(1, width) || view.height != std::max(1, height) ||
        !SameBits(p, position) || !SameBits(q, rotation) || !SameLens(*n->camera, lens)) {
        view = ViewFrom(*n->camera, p, q, width, height);
        valid = true;
        camera = node;
        position = p;
        rotation = q;
        lens = *n->camera;
    }
    // The reference points at the member, so the next call may overwrite what an earlier caller
    // still holds.
    return view;
}

glm::vec3 CameraView::WorldToScreen(const glm::vec3& world) const {
    glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    glm::vec3 ndc = glm::vec3(clip) / w;
    float x = (ndc.x * 0.5f + 0.5f) * float(width);
    // Screen y runs downwards: ndc y = 1 gives 0, the top row, and -1 gives height.
    float y = (0.5f - ndc.y * 0.5f) * float(height);
    return {x, y, glm::dot(world - position, forward)};
}

Ray CameraView::ScreenRay(glm::vec2 pixel) const {
    float nx = pixel.x / float(width) * 2.0f - 1.0f;
    float ny = 1.0f - pixel.y / float(height) * 2.0f;
    glm::mat4 inv = glm::inverse(viewProjection);
    // The pixel is unprojected at both ends of GL's depth range. The ray therefore starts on the
    // near plane, not at the camera's position, and the same code serves both projections.
    glm::vec4 a = inv * glm::vec4(nx, ny, -1.0f, 1.0f);
    glm::vec4 b = inv * glm::vec4(nx, ny, 1.0f, 1.0f);
    glm::vec3 p0 = glm::vec3(a) / a.w, p1 = glm::vec3(b) / b.w;
    Ray r;
    r.origin = p0;
    glm::vec3 d = p1 - p0;
    float len = glm::length(d);
    r.direction = len > 1e-12f ? d / len : forward;
    return r;
}

namespace {
// Slab test of a ray in the box's space; the entry distance along the ray, or none.
std::optional<float> HitBox(glm::vec3 o, glm::vec3 d, glm::vec3 lo, glm::vec3 hi) {
    float t0 = -1e30f, t1 = 1e30f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
        // and is otherwise limited by the other axes alone.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        // A ray going down an axis meets the high face first: from 5 with d = -1 and a box of -1
        // to 1, a = 6 and b = 4 are swapped.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return std::nullopt;
    }
    // A box wholly behind the origin is no hit, while a ray that starts inside one enters at 0.
    if (t1 < 0) return std::nullopt;
    return std::max(t0, 0.0f);
}
}  // namespace

std::optional<PickHit> Pick(const SceneGraph& scene, const Ray& ray, float maxDistance) {
    std::optional<PickHit> best;
    scene.ForEach([&](NodeHandle h, const SceneNode& n) {
        if (!n.collider || !scene.ActiveInHierarchy(h)) return;
        glm::mat4 world = scene.WorldMatrix(h);
        glm::mat4 inv = glm::inverse(world);
        glm::vec3 o = glm::vec3(inv * glm::vec4(ray.origin, 1.0f));
        // With w = 0 the node's translation leaves the direction alone. It isn't normalised again,
        // as HitBox takes any length.
        glm::vec3 d = glm::vec3(inv * glm::vec4(ray.direction, 0.0f));
        glm::vec3 half = n.collider->size * 0.5f;
        auto t = HitBox(o, d, n.collider->center - half, n.collider->center + half);
        if (!t) return;
        // The box's space may be scaled: measure the distance in the world.
        glm::vec3 local = o + d * *t;
        glm::vec3 point = glm::vec3(world * glm::vec4(local, 1.0f));
        float dist = glm::dot(point - ray.origin, ray.direction);
        if (dist > maxDistance) return;
        // On equal distances the node visited first stays.
        if (!best || dist < best->distance) best = PickHit{h, dist, point};
    });
    return best;
}

}  // namespace tarvane
