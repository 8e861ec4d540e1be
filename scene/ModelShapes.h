// ModelShapes: rounded and curved pieces for the built-in models, added to a mesh builder.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "scene/MeshBuilder.h"

namespace tarvane::shapes {

// A flat polygon (3 or more points, convex) with one normal, wound so it faces `outward`.
void Face(MeshBuilder& mb, const std::vector<glm::vec3>& pts, glm::vec3 outward);
// A convex side profile in the z-y plane (z forward, y up) extruded across x from -halfW to halfW,
// every edge along x chamfered by `bevel`.
void Prism(MeshBuilder& mb, const std::vector<glm::vec2>& zy, float x, float halfW, float bevel);
// The inside-out extrusion of a convex profile (z-y) grown by `grow` all round and across x to
// halfW + grow: only its far side faces the camera, so it shows as a rim round the piece within.
void Shell(MeshBuilder& mb, const std::vector<glm::vec2>& zy, float x, float halfW, float grow);
// A box with chamfered edges, centred at c.
void RoundBox(MeshBuilder& mb, glm::vec3 c, glm::vec3 size, float bevel);
// A closed cylinder along the x axis (wheels, axles) or the y axis (posts), smooth round its side.
void CylinderX(MeshBuilder& mb, glm::vec3 c, float radius, float halfLen, int sides);
void CylinderY(MeshBuilder& mb, glm::vec3 c, float radius, float halfLen, int sides);
// A corner-rounded outline: each point of a convex polygon (z-y) replaced by an arc of its radius
// in `segments` steps (a radius of 0 keeps the corner sharp). The result is convex. A radius
// too large for the corner's edges shrinks to fit; `smallest`, when given, receives the smallest
// radius used.
std::vector<glm::vec2> RoundCorners(const std::vector<glm::vec2>& pts, const std::vector<float>& radii,
                                    int segments, float* smallest = nullptr);
// A convex side profile (z-y) extruded across x from -halfW to halfW, its edges along x rounded
// with radius `round` in `steps` facets under smooth normals, so that it shades as one soft body.
// Corners of the profile whose neighbouring edges meet at more than 35 degrees stay hard; a
// rounded corner needs a radius of at least `round`, or the shoulder folds over itself there.
void SmoothPrism(MeshBuilder& mb, const std::vector<glm::vec2>& zy, float x, float halfW, float round, int steps);
// An ellipsoid with smooth normals.
void Ellipsoid(MeshBuilder& mb, glm::vec3 c, glm::vec3 radii, int rings, int segments);

}  // namespace tarvane::shapes
