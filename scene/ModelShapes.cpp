// ModelShapes: faces, chamfered prisms and boxes, cylinders and ellipsoids for the built-in models.
#include "scene/ModelShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvane::shapes {

void Face(MeshBuilder& mb, const std::vector<glm::vec3>& pts, glm::vec3 outward) {
    if (pts.size() < 3) return;
    glm::vec3 nrm(0.0f);
    for (size_t i = 1; i + 1 < pts.size(); ++i) nrm += glm::cross(pts[i] - pts[0], pts[i + 1] - pts[0]);
    float len = glm::length(nrm);
    if (len < 1e-9f) return;
    nrm /= len;
    bool flip = glm::dot(nrm, outward) < 0;
    if (flip) nrm = -nrm;
    int base = int(mb.v.size());
    for (const glm::vec3& p : pts) {
        mb.v.push_back(p);
        mb.n.push_back(nrm);
    }
    for (int i = 1; i + 1 < int(pts.size()); ++i) {
        if (flip)
            mb.t.insert(mb.t.end(), {base, base + i + 1, base + i});
        else
            mb.t.insert(mb.t.end(), {base, base + i, base + i + 1});
    }
}

namespace {
// The profile moved inwards by d along its edges (the profile must be convex).
std::vector<glm::vec2> Inset(const std::vector<glm::vec2>& p, float d) {
    glm::vec2 centre(0.0f);
    for (glm::vec2 q : p) centre += q;
    centre /= float(p.size());
    std::vector<glm::vec2> out;
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
        auto inward = [&](glm::vec2 from, glm::vec2 to) {
            glm::vec2 e = glm::normalize(to - from);
            glm::vec2 m(-e.y, e.x);
            return glm::dot(m, centre - from) < 0 ? -m : m;
        };
        glm::vec2 n1 = inward(a, b), n2 = inward(b, c);
        float k = 1.0f + glm::dot(n1, n2);
        out.push_back(k > 1e-4f ? b + (n1 + n2) * (d / k) : b + n1 * d);
    }
    return out;
}
}  // namespace

void Prism(MeshBuilder& mb, const std::vector<glm::vec2>& zy, float x, float halfW, float bevel) {
    size_t n = zy.size();
    if (n < 3) return;
    glm::vec2 c2(0.0f);
    for (glm::vec2 q : zy) c2 += q;
    c2 /= float(n);
    const glm::vec3 centre(x, c2.y, c2.x);
    std::vector<glm::vec2> in = bevel > 0 ? Inset(zy, bevel) : zy;
    const float xo = halfW - bevel;
    auto P = [&](glm::vec2 q, float px) { return glm::vec3(x + px, q.y, q.x); };
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        glm::vec3 mid = (P(zy[i], 0) + P(zy[j], 0)) * 0.5f;
        Face(mb, {P(zy[i], -xo), P(zy[j], -xo), P(zy[j], xo), P(zy[i], xo)}, mid - centre);
        if (bevel > 0) {
            for (float s : {-1.0f, 1.0f}) {
                glm::vec3 out = mid - centre + glm::vec3(s * halfW, 0, 0);
                Face(mb, {P(zy[i], s * xo), P(zy[j], s * xo), P(in[j], s * halfW), P(in[i], s * halfW)}, out);
            }
        }
    }
    for (float s : {-1.0f, 1.0f}) {
        std::vector<glm::vec3> cap;
        for (glm::vec2 q : in) cap.push_back(P(q, s * halfW));
        Face(mb, cap, glm::vec3(s, 0, 0));
    }
}

void RoundBox(MeshBuilder& mb, glm::vec3 c, glm::vec3 size, float bevel) {
    glm::vec3 h = size * 0.5f;
    // Beyond 0.7 of a half size the inset end caps would turn inside out.
    bevel = std::min(std::min(bevel, h.x * 0.7f), std::min(h.y * 0.7f, h.z * 0.7f));
    float b = bevel;
    // An octagon in z-y: the box's side with its four edges cut.
    std::vector<glm::vec2> zy = {{c.z - h.z + b, c.y - h.y}, {c.z + h.z - b, c.y - h.y},
                                 {c.z + h.z, c.y - h.y + b}, {c.z + h.z, c.y + h.y - b},
                                 {c.z + h.z - b, c.y + h.y}, {c.z - h.z + b, c.y + h.y},
                                 {c.z - h.z, c.y + h.y - b}, {c.z - h.z, c.y - h.y + b}};
    Prism(mb, zy, c.x, h.x, b);
}

namespace {
// A cylinder along one axis: axis picks (x, y, z) of a local (radial a, radial b, along) frame.
void Cylinder(MeshBuilder& mb, glm::vec3 c, float radius, float halfLen, int sides, int axis) {
    auto place = [&](float ra, float rb, float along) {
        if (axis == 0) return c + glm::vec3(along, ra, rb);
        return c + glm::vec3(ra, along, rb);
    };
    auto dir = [&](float ra, float rb, float along) {
        if (axis == 0) return glm::vec3(along, ra, rb);
        return glm::vec3(ra, along, rb);
    };
    const int base = int(mb.v.size());
    for (int i = 0; i <= sides; ++i) {
        double a = 2.0 * std::numbers::pi * i / sides;
        float ca = float(std::cos(a)), sa = float(std::sin(a));
        for (float s : {-1.0f, 1.0f}) {
            mb.v.push_back(place(ca * radius, sa * radius, s * halfLen));
            mb.n.push_back(dir(ca, sa, 0));
        }
    }
    glm::vec3 centre = c;
    for (int i = 0; i < sides; ++i) {
        int a0 = base + 2 * i, a1 = a0 + 1, b0 = a0 + 2, b1 = a0 + 3;
        // Orient by the outward normal of the strip.
        glm::vec3 e = glm::cross(mb.v[size_t(a1)] - mb.v[size_t(a0)], mb.v[size_t(b0)] - mb.v[size_t(a0)]);
        if (glm::dot(e, mb.v[size_t(a0)] - centre) > 0)
            mb.t.insert(mb.t.end(), {a0, a1, b0, b0, a1, b1});
        else
            mb.t.insert(mb.t.end(), {a0, b0, a1, b0, b1, a1});
    }
    for (float s : {-1.0f, 1.0f}) {
        std::vector<glm::vec3> cap;
        for (int i = 0; i < sides; ++i) {
            double a = 2.0 * std::numbers::pi * i / sides;
            cap.push_back(place(float(std::cos(a)) * radius, float(std::sin(a)) * radius, s * halfLen));
        }
        Face(mb, cap, dir(0, 0, s));
    }
}
}  // namespace

void CylinderX(MeshBuilder& mb, glm::vec3 c, float radius, float halfLen, int sides) {
    Cylinder(mb, c, radius, halfLen, sides, 0);
}
void CylinderY(MeshBuilder& mb, glm::vec3 c, float radius, float halfLen, int sides) {
    Cylinder(mb, c, radius, halfLen, sides, 1);
}

void Ellipsoid(MeshBuilder& mb, glm::vec3 c, glm::vec3 radii, int rings, int segments) {
    const int base = int(mb.v.size());
    for (int r = 0; r <= rings; ++r) {
        double phi = std::numbers::pi * r / rings;
        for (int s = 0; s <= segments; ++s) {
            double th = 2.0 * std::numbers::pi * s / segments;
            glm::vec3 u(float(std::sin(phi) * std::cos(th)), float(std::cos(phi)),
                        float(std::sin(phi) * std::sin(th)));
            mb.v.push_back(c + u * radii);
            mb.n.push_back(glm::normalize(u / radii));
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            int a = base + r * (segments + 1) + s, b = a + segments + 1;
            // Counter-clockwise seen from outside (y up at phi = 0, theta turning from x to z).
            if (r != 0) mb.t.insert(mb.t.end(), {a, a + 1, b});
            if (r != rings - 1) mb.t.insert(mb.t.end(), {a + 1, b + 1, b});
        }
    }
}

}  // namespace tarvane::shapes
