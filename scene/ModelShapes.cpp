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

void Shell(MeshBuilder& mb, const std::vector<glm::vec2>& zy, float x, float halfW, float grow) {
    const size_t n = zy.size();
    if (n < 3) return;
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 a = zy[i], b = zy[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    const float turn = area > 0 ? 1.0f : -1.0f;
    // Each point pushed out along its mitre, so every edge moves out by `grow`.
    auto outward = [&](size_t i) {
        const glm::vec2 e = zy[(i + 1) % n] - zy[i];
        return glm::normalize(glm::vec2(e.y, -e.x) * turn);
    };
    std::vector<glm::vec2> grown(n);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 a = outward((i + n - 1) % n), b = outward(i);
        grown[i] = zy[i] + (a + b) * (grow / std::max(1.0f + glm::dot(a, b), 0.2f));
    }
    // The grown piece with its side edges chamfered (its corners seen from above cut, as round
    // as the body inside), then turned inside out: each triangle wound the other way, its normal
    // turned round.
    MeshBuilder out;
    Prism(out, grown, x, halfW + grow, grow * 0.7f);
    const int base = int(mb.v.size());
    mb.v.insert(mb.v.end(), out.v.begin(), out.v.end());
    for (const glm::vec3& nrm : out.n) mb.n.push_back(-nrm);
    for (size_t i = 0; i + 2 < out.t.size(); i += 3)
        mb.t.insert(mb.t.end(), {base + out.t[i], base + out.t[i + 2], base + out.t[i + 1]});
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

std::vector<glm::vec2> RoundCorners(const std::vector<glm::vec2>& pts, const std::vector<float>& radii,
                                    int segments, float* smallest) {
    const size_t n = pts.size();
    if (smallest) *smallest = 1e30f;
    if (n < 3) return pts;
    glm::vec2 centre(0.0f);
    for (glm::vec2 q : pts) centre += q;
    centre /= float(n);
    std::vector<glm::vec2> out;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
        float r = i < radii.size() ? radii[i] : 0.0f;
        const glm::vec2 ea = b - a, ec = c - b;
        const float la = glm::length(ea), lc = glm::length(ec);
        const float turn = la < 1e-6f || lc < 1e-6f ? 0.0f : std::acos(std::clamp(glm::dot(ea / la, ec / lc), -1.0f, 1.0f));
        if (r <= 0 || segments < 1 || turn < 1e-3f) {
            out.push_back(b);
            continue;
        }
        const glm::vec2 da = ea / la, dc = ec / lc;
        // The arc touches both edges at the tangent distance t from the corner, never past the
        // middle of either edge (a shorter t makes the arc tighter).
        const float tanHalf = float(std::tan(double(turn) * 0.5));
        float t = std::min({r * tanHalf, la * 0.5f, lc * 0.5f});
        r = t / tanHalf;
        if (smallest) *smallest = std::min(*smallest, r);
        glm::vec2 in(-da.y, da.x);
        if (glm::dot(in, centre - b) < 0) in = -in;
        const glm::vec2 p0 = b - da * t, mid = p0 + in * r;
        const glm::vec2 u0 = p0 - mid, u1 = b + dc * t - mid;
        const float sweep = std::atan2(u0.x * u1.y - u0.y * u1.x, glm::dot(u0, u1));
        for (int s = 0; s <= segments; ++s) {
            const double ang = double(sweep) * s / segments;
            const float ca = float(std::cos(ang)), sa = float(std::sin(ang));
            out.push_back(mid + glm::vec2(u0.x * ca - u0.y * sa, u0.x * sa + u0.y * ca));
        }
    }
    // Arcs that meet at the middle of an edge share their end point: keep it once.
    std::vector<glm::vec2> unique;
    for (glm::vec2 q : out)
        if (unique.empty() || glm::distance(unique.back(), q) > 1e-5f) unique.push_back(q);
    while (unique.size() > 3 && glm::distance(unique.front(), unique.back()) <= 1e-5f) unique.pop_back();
    return unique;
}

void SmoothPrism(MeshBuilder& mb, const std::vector<glm::vec2>& zy, float x, float halfW, float round, int steps) {
    const size_t n = zy.size();
    if (n < 3) return;
    glm::vec2 centre(0.0f);
    for (glm::vec2 q : zy) centre += q;
    centre /= float(n);
    // Outward normals of the edges; edge i runs from point i to point i + 1.
    std::vector<glm::vec2> en(n);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 e = zy[(i + 1) % n] - zy[i];
        glm::vec2 m = glm::length(e) > 1e-7f ? glm::normalize(glm::vec2(-e.y, e.x)) : glm::vec2(0.0f);
        if (glm::dot(m, (zy[i] + zy[(i + 1) % n]) * 0.5f - centre) < 0) m = -m;
        en[i] = m;
    }
    // Each point once for a soft corner, twice (one normal per edge) for a hard one.
    // Every point moves inwards along its mitre, which keeps both edges at the same distance.
    struct Rim {
        glm::vec2 p, n, mitre;
    };
    std::vector<Rim> rim;
    const float hard = float(std::cos(35.0 * std::numbers::pi / 180.0));
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 before = en[(i + n - 1) % n], after = en[i];
        const float k = 1.0f + glm::dot(before, after);
        const glm::vec2 mitre = k > 1e-3f ? (before + after) / k : after;
        if (glm::dot(before, after) >= hard) {
            rim.push_back({zy[i], glm::normalize(before + after), mitre});
        } else {
            rim.push_back({zy[i], before, mitre});
            rim.push_back({zy[i], after, mitre});
        }
    }
    steps = std::max(steps, 1);
    round = std::clamp(round, 0.0f, halfW);
    // Rings across x: the left cap's edge, round the left shoulder, the right shoulder, the
    // right cap's edge. Each ring offsets the profile inwards as the shoulder turns.
    struct Ring {
        float x, inset;
        glm::vec2 nx;  // (x part, profile part) of the normal
    };
    std::vector<Ring> rings;
    for (int k = 0; k <= steps; ++k) {
        const double th = std::numbers::pi * 0.5 * (1.0 - double(k) / steps);
        rings.push_back({x - (halfW - round + round * float(std::sin(th))), round * (1 - float(std::cos(th))),
                         {-float(std::sin(th)), float(std::cos(th))}});
    }
    for (int k = steps; k >= 0; --k) {
        Ring r = rings[size_t(k)];
        rings.push_back({2 * x - r.x, r.inset, {-r.nx.x, r.nx.y}});
    }
    const int base = int(mb.v.size());
    const int per = int(rim.size());
    for (const Ring& r : rings)
        for (const Rim& q : rim) {
            const glm::vec2 p = q.p - q.mitre * r.inset;
            mb.v.push_back({r.x, p.y, p.x});
            mb.n.push_back(glm::normalize(glm::vec3(r.nx.x, q.n.y * r.nx.y, q.n.x * r.nx.y)));
        }
    auto tri = [&](int a, int b, int c) {
        const glm::vec3 g = glm::cross(mb.v[size_t(b)] - mb.v[size_t(a)], mb.v[size_t(c)] - mb.v[size_t(a)]);
        if (glm::dot(g, g) < 1e-14f) return;
        const glm::vec3 nn = mb.n[size_t(a)] + mb.n[size_t(b)] + mb.n[size_t(c)];
        if (glm::dot(g, nn) >= 0)
            mb.t.insert(mb.t.end(), {a, b, c});
        else
            mb.t.insert(mb.t.end(), {a, c, b});
    };
    for (size_t k = 0; k + 1 < rings.size(); ++k) {
        // The two middle rings of the same shoulder angle are the flat side of the profile.
        for (int i = 0; i < per; ++i) {
            const int j = (i + 1) % per;
            const int a = base + int(k) * per + i, b = base + int(k) * per + j;
            const int c = a + per, d = b + per;
            tri(a, b, d);
            tri(a, d, c);
        }
    }
    // Flat caps at both ends, on the fully inset outline.
    // Points of the inset outline that nearly meet or lie in line are dropped, so that no sliver
    // of the fan turns the wrong way.
    std::vector<glm::vec2> outline;
    for (const Rim& q : rim) outline.push_back(q.p - q.mitre * round);
    for (bool dropped = true; dropped && outline.size() > 3;) {
        dropped = false;
        for (size_t i = 0; i < outline.size() && outline.size() > 3; ++i) {
            const glm::vec2 a = outline[(i + outline.size() - 1) % outline.size()], b = outline[i],
                            c = outline[(i + 1) % outline.size()];
            const glm::vec2 u = b - a, w = c - b;
            const float turn = u.x * w.y - u.y * w.x;
            const float around = (a - centre).x * (b - centre).y - (a - centre).y * (b - centre).x;
            if (glm::length(u) < 1e-4f || turn * (around < 0 ? -1.0f : 1.0f) < 1e-7f) {
                outline.erase(outline.begin() + long(i));
                dropped = true;
            }
        }
    }
    for (float s : {-1.0f, 1.0f}) {
        std::vector<glm::vec3> cap;
        for (glm::vec2 p : outline) cap.push_back({x + s * halfW, p.y, p.x});
        Face(mb, cap, glm::vec3(s, 0, 0));
    }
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
