// VehicleModels: the built-in vehicles and passenger, sized to the lot's vehicle lengths and widths
// and shaped to read from the game's camera: soft rounded bodies in the vehicle's colour, glossy
// glass with a streak of sky, head and tail lamps, bumpers, dark wheel arches and roof details that
// tell the types apart; each in a full and a light version for vehicles seen small.
#include "scene/VehicleModels.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "scene/ModelShapes.h"

namespace tarvane {

namespace {

using namespace shapes;
using V2 = std::vector<glm::vec2>;

// How finely a model is built: corners in `arc` steps, body shoulders in `round` facets, wheels
// of `wheel` sides; the light version leaves out what is smaller than a pixel or two there.
struct Detail {
    int arc, round, wheel;
    bool full;
};
constexpr Detail Full{3, 2, 12, true};
constexpr Detail Light{1, 1, 6, false};

// The pieces of one model node, by material slot.
struct Parts {
    std::map<std::string, MeshBuilder> slots;
    MeshBuilder& operator[](const std::string& slot) { return slots[slot]; }
};

MaterialRef SlotMaterial(const std::string& slot) {
    static std::map<std::string, MaterialRef> mats;
    MaterialRef& m = mats[slot];
    if (!m) m = MakeMaterial(nullptr, slot);
    return m;
}

// One node per filled slot under parent, so that each draws with a single shared material.
// A roof detail that stands above the roof goes in a group of its own (its own prefix), so
// that its bounds do not lift the sticker or the arrow where it is not.
void AddParts(Model& m, Parts& parts, int parent, const std::string& prefix) {
    for (auto& [slot, mb] : parts.slots) {
        if (mb.Empty()) continue;
        ModelNode n;
        n.name = slot;
        n.parent = parent;
        n.mesh = mb.Build(prefix + "_" + slot);
        n.materials = {SlotMaterial(slot)};
        m.nodes.push_back(std::move(n));
    }
}

// A soft body: the profile's corners rounded by their radii, its edges along x by `round`.
void Soft(MeshBuilder& mb, const V2& zy, std::vector<float> radii, float halfW, float round, const Detail& d,
          float x = 0) {
    // A rounded corner at least as round as the shoulders, which run round it inset.
    for (float& r : radii)
        if (r > 0) r = std::max(r, round * 1.1f);
    float smallest = 0;
    V2 outline = RoundCorners(zy, radii, d.arc, &smallest);
    // Nor deeper than a thin profile allows: its shoulders from above and below would cross.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (glm::vec2 q : zy) lo = glm::min(lo, q), hi = glm::max(hi, q);
    round = std::min({round, smallest * 0.9f, 0.4f * std::min(hi.x - lo.x, hi.y - lo.y)});
    SmoothPrism(mb, outline, x, halfW, round, d.round);
}

// The dark outline that parts a vehicle from its neighbours on a crowded lot: a shell round a
// piece of profile zy (its corners rounded as the piece's) and half width halfW. The same in both
// versions, so that a lot seen small keeps it.
constexpr float OutlineGrow = 0.05f;
void Outline(Parts& p, const V2& zy, const std::vector<float>& radii, float halfW, float x = 0) {
    Shell(p["Outline"], RoundCorners(zy, radii, 1), x, halfW, OutlineGrow);
}

// A rounded box: the same soft shape with every corner of its side at radius r.
void SoftBox(MeshBuilder& mb, glm::vec3 c, glm::vec3 size, float r, const Detail& d) {
    // Seen small, a rounded lamp or bumper is a plain box.
    if (!d.full) return mb.Box(c, size);
    const glm::vec3 h = size * 0.5f;
    const float rr = std::min({r, h.y * 0.9f, h.z * 0.9f});
    Soft(mb,
         {{c.z - h.z, c.y - h.y}, {c.z + h.z, c.y - h.y}, {c.z + h.z, c.y + h.y}, {c.z - h.z, c.y + h.y}},
         {rr, rr, rr, rr}, h.x, std::min(r, h.x * 0.9f), d, c.x);
}

// A wheel: the tyre on the wheel node and the hub as its child, shared by every model of a size.
struct WheelMeshes {
    MeshRef tyre, hub;
};
WheelMeshes Wheel(float radius, float halfWidth, const Detail& d) {
    static std::map<std::tuple<float, float, bool>, WheelMeshes> made;
    WheelMeshes& w = made[{radius, halfWidth, d.full}];
    if (!w.tyre) {
        MeshBuilder tyre;
        CylinderX(tyre, {0, 0, 0}, radius, halfWidth, d.wheel);
        w.tyre = tyre.Build(d.full ? "Tyre" : "TyreLight");
        if (d.full) {
            // A silver hub with a spoke across it, so that the turning shows.
            MeshBuilder hub;
            CylinderX(hub, {0, 0, 0}, radius * 0.58f, halfWidth + 0.006f, 8);
            hub.Box({0, 0, 0}, {halfWidth * 2 + 0.014f, radius * 0.9f, radius * 0.16f});
            w.hub = hub.Build("Hub");
        }
    }
    return w;
}

void AddWheel(Model& m, const std::string& name, glm::vec3 pos, float radius, float halfWidth,
              const Detail& d) {
    WheelMeshes w = Wheel(radius, halfWidth, d);
    ModelNode n;
    n.name = "Wheel_" + name;
    n.position = pos;
    n.mesh = w.tyre;
    n.materials = {SlotMaterial("Tyres")};
    m.nodes.push_back(n);
    if (!w.hub) return;
    ModelNode h;
    h.name = "Hub";
    h.parent = int(m.nodes.size()) - 1;
    h.mesh = w.hub;
    h.materials = {SlotMaterial("Metal")};
    m.nodes.push_back(h);
}

// The dark arch over a wheel: a half disc just proud of the body's side, the wheel in front of it.
void Arch(Parts& p, float x, float z, float y, float r, const Detail& d) {
    V2 half;
    const int n = d.full ? 6 : 3;
    for (int i = 0; i <= n; ++i) {
        const double a = 3.14159265358979 * double(i) / n;
        half.push_back({z + r * float(std::cos(a)), y + r * float(std::sin(a))});
    }
    for (float s : {-1.0f, 1.0f}) Prism(p["Trim"], half, s * x, 0.006f, 0);
}

// Wheels on axles at the given z, each under its arch.
void AddAxles(Model& m, Parts& p, std::initializer_list<float> axles, float x, float radius, float halfWidth,
              float bodyHalfW, const Detail& d) {
    int i = 0;
    for (float z : axles) {
        std::string tag = std::to_string(i++);
        AddWheel(m, "L" + tag, {-x, radius, z}, radius, halfWidth, d);
        AddWheel(m, "R" + tag, {x, radius, z}, radius, halfWidth, d);
        Arch(p, bodyHalfW, z, radius, radius + 0.045f, d);
    }
}

// Head lamps at the front face (its outer face at zFront), tail lamps at the back (at zBack).
void Lamps(Parts& p, float zFront, float zBack, float x, float y, float w, const Detail& d) {
    for (float s : {-1.0f, 1.0f}) {
        SoftBox(p["Lights"], {s * x, y, zFront - 0.018f}, {w, 0.065f, 0.036f}, 0.02f, d);
        SoftBox(p["Tail"], {s * x, y, zBack + 0.016f}, {w * 0.85f, 0.055f, 0.032f}, 0.018f, d);
    }
}

// Bumpers across the front and back, rounded at their ends.
void Bumpers(Parts& p, const std::string& slot, float zFront, float zBack, float y, float halfW, const Detail& d) {
    for (float z : {zFront - 0.03f, zBack + 0.03f}) SoftBox(p[slot], {0, y, z}, {halfW * 2, 0.075f, 0.06f}, 0.03f, d);
}

// A pale slanted streak of sky on a pane running from a to b (z-y) at its outer face, normal
// `out` (z-y), across x from x0 to x1 at the bottom, skewed by `skew` at the top.
void Streak(Parts& p, glm::vec2 a, glm::vec2 b, glm::vec2 out, float x0, float x1, float skew) {
    const glm::vec2 o = glm::normalize(out) * 0.004f;
    auto at = [&](glm::vec2 q, float x) { return glm::vec3(x, q.y + o.y, q.x + o.x); };
    Face(p["Accent"], {at(a, x0), at(a, x1), at(b, x1 + skew), at(b, x0 + skew)}, glm::vec3(0, out.y, out.x));
}

// A car-like body: a lower body with bonnet and boot, a glass house with a coloured roof, bumpers
// and lamps. Returns the roof's height.
struct CarShape {
    float L, halfW, lift, belt, cabinFront, cabinBack, roofY;
};
float CarBody(Parts& p, const CarShape& c, const Detail& d, const std::string& bumper = "Trim") {
    const float h = c.L * 0.5f, y0 = c.lift, hw = c.halfW;
    const V2 lower{{-h + 0.015f, y0},
                   {h - 0.015f, y0},
                   {h, y0 + 0.1f},
                   {h - 0.035f, c.belt - 0.03f},
                   {c.cabinFront + 0.02f, c.belt + 0.012f},
                   {-h + 0.06f, c.belt + 0.01f},
                   {-h, c.belt - 0.06f},
                   {-h, y0 + 0.06f}};
    const std::vector<float> lowerRadii{0.03f, 0.03f, 0.06f, 0.07f, 0.12f, 0.07f, 0.05f, 0.03f};
    Soft(p["Body"], lower, lowerRadii, hw, 0.09f, d);
    Outline(p, lower, lowerRadii, hw);
    // The glass house, slanted front and back, a little narrower than the body.
    const float gw = hw - 0.07f, rise = c.roofY - c.belt;
    const float rf = c.cabinFront - rise * 0.68f, rb = c.cabinBack + rise * 0.42f;
    Soft(p["Glass"],
         {{c.cabinBack, c.belt - 0.02f},
          {c.cabinFront, c.belt - 0.02f},
          {rf, c.roofY},
          {rb, c.roofY}},
         {0, 0, 0.04f, 0.04f}, gw, 0.06f, d);
    // The roof panel in the vehicle's colour, where the seat sticker sits.
    Soft(p["Body"], {{rb - 0.005f, c.roofY - 0.02f}, {rf + 0.005f, c.roofY - 0.02f}, {rf - 0.01f, c.roofY + 0.04f},
                     {rb + 0.01f, c.roofY + 0.04f}},
         {0.01f, 0.01f, 0.03f, 0.03f}, gw + 0.012f, 0.05f, d);
    Outline(p,
            {{c.cabinBack, c.belt - 0.02f},
             {c.cabinFront, c.belt - 0.02f},
             {rf - 0.01f, c.roofY + 0.04f},
             {rb + 0.01f, c.roofY + 0.04f}},
            {0, 0, 0.03f, 0.03f}, gw + 0.012f);
    if (d.full) {
        // Sky in the windscreen and the rear window.
        const glm::vec2 wa(c.cabinFront, c.belt), wb(rf, c.roofY - 0.01f);
        // Near the pillars, clear of the arrow in the middle.
        Streak(p, wa, wb, {wb.y - wa.y, wa.x - wb.x}, -gw * 0.86f, -gw * 0.74f, gw * 0.12f);
        Streak(p, wa, wb, {wb.y - wa.y, wa.x - wb.x}, gw * 0.6f, gw * 0.66f, gw * 0.12f);
        const glm::vec2 ra(c.cabinBack, c.belt), rb2(rb, c.roofY - 0.01f);
        Streak(p, ra, rb2, {ra.y - rb2.y, rb2.x - ra.x}, gw * 0.62f, gw * 0.74f, gw * 0.1f);
        // Door pillars in the colour between the side windows, and the door mirrors.
        for (float s : {-1.0f, 1.0f}) {
            p["Body"].Box({s * (gw + 0.004f), (c.belt + c.roofY) * 0.5f, (rf + rb) * 0.5f + 0.02f},
                          {0.014f, c.roofY - c.belt, 0.05f});
            SoftBox(p["Body"], {s * (hw + 0.005f), c.belt + 0.03f, c.cabinFront - 0.03f}, {0.05f, 0.045f, 0.07f},
                    0.015f, d);
        }
        // A grille between the head lamps.
        SoftBox(p["Trim"], {0, y0 + 0.13f, h - 0.012f}, {hw * 0.62f, 0.06f, 0.03f}, 0.015f, d);
    }
    Bumpers(p, bumper, h, -h, y0 + 0.04f, hw - 0.02f, d);
    Lamps(p, h, -h, hw - 0.13f, y0 + 0.14f, 0.15f, d);
    return c.roofY + 0.04f;
}

ModelRef MakeCar(const Detail& d) {
    auto m = std::make_shared<Model>();
    m->name = "car";
    Parts p;
    CarBody(p, {1.05f, 0.455f, 0.09f, 0.36f, 0.18f, -0.4f, 0.58f}, d);
    AddAxles(*m, p, {0.31f, -0.31f}, 0.39f, 0.16f, 0.07f, 0.452f, d);
    AddParts(*m, p, -1, "car");
    return m;
}

ModelRef MakeLimo(const Detail& d) {
    auto m = std::make_shared<Model>();
    m->name = "limo";
    Parts p;
    const float L = 2.25f;
    CarBody(p, {L, 0.42f, 0.08f, 0.34f, 0.62f, -0.86f, 0.55f}, d, "Metal");
    // Chrome along the flanks, more door pillars along the long cabin, a sunroof at the back.
    for (float s : {-1.0f, 1.0f}) {
        p["Metal"].Box({s * 0.423f, 0.29f, 0}, {0.012f, 0.022f, L * 0.84f});
        if (d.full)
            for (float z : {-0.3f, -0.62f}) p["Body"].Box({s * 0.354f, 0.45f, z}, {0.014f, 0.21f, 0.05f});
    }
    SoftBox(p["Glass"], {0, 0.595f, -0.58f}, {0.42f, 0.02f, 0.28f}, 0.008f, d);
    AddAxles(*m, p, {0.76f, -0.76f}, 0.36f, 0.15f, 0.07f, 0.422f, d);
    AddParts(*m, p, -1, "limo");
    return m;
}

ModelRef MakeAmbulance(const Detail& d) {
    auto m = std::make_shared<Model>();
    m->name = "ambulance";
    Parts p, roof;
    const float L = 1.05f, h = L * 0.5f, hw = 0.44f;
    // A tall pale box at the back with a roof and a band in the vehicle's colour; the cab in front.
    Soft(p["Accent"], {{-h, 0.1f}, {0.17f, 0.1f}, {0.17f, 0.76f}, {-h, 0.76f}}, {0.03f, 0, 0.04f, 0.06f}, hw, 0.07f, d);
    Soft(p["Body"], {{-h + 0.02f, 0.745f}, {0.15f, 0.745f}, {0.15f, 0.79f}, {-h + 0.02f, 0.79f}},
         {0.01f, 0.01f, 0.02f, 0.02f}, hw - 0.025f, 0.04f, d);
    for (float s : {-1.0f, 1.0f}) {
        p["Body"].Box({s * (hw + 0.002f), 0.42f, -0.17f}, {0.01f, 0.08f, 0.68f});
        if (d.full) {
            // A cross on each flank.
            p["Body"].Box({s * (hw + 0.003f), 0.6f, -0.2f}, {0.01f, 0.16f, 0.05f});
            p["Body"].Box({s * (hw + 0.003f), 0.6f, -0.2f}, {0.01f, 0.05f, 0.16f});
        }
    }
    Soft(p["Body"], {{0.14f, 0.1f}, {h, 0.1f}, {h, 0.28f}, {0.44f, 0.4f}, {0.14f, 0.42f}},
         {0.02f, 0.03f, 0.06f, 0.06f, 0}, hw - 0.02f, 0.08f, d);
    Soft(p["Glass"], {{0.15f, 0.4f}, {0.42f, 0.39f}, {0.3f, 0.62f}, {0.15f, 0.64f}}, {0, 0, 0.04f, 0}, hw - 0.07f,
         0.05f, d);
    Outline(p, {{-h, 0.1f}, {0.17f, 0.1f}, {0.17f, 0.79f}, {-h, 0.79f}}, {0.03f, 0, 0.04f, 0.06f}, hw);
    Outline(p, {{0.14f, 0.1f}, {h, 0.1f}, {h, 0.28f}, {0.44f, 0.4f}, {0.14f, 0.42f}},
            {0.02f, 0.03f, 0.06f, 0.06f, 0}, hw - 0.02f);
    Outline(p, {{0.15f, 0.4f}, {0.42f, 0.39f}, {0.3f, 0.62f}, {0.15f, 0.64f}}, {0, 0, 0.04f, 0}, hw - 0.07f);
    if (d.full) Streak(p, {0.42f, 0.39f}, {0.31f, 0.6f}, {0.21f, 0.12f}, -0.33f, -0.25f, 0.06f);
    // The beacon bar over the cab: red and white lamps on a dark base.
    SoftBox(roof["Trim"], {0, 0.805f, 0.07f}, {0.52f, 0.03f, 0.12f}, 0.012f, d);
    SoftBox(roof["Tail"], {-0.13f, 0.838f, 0.07f}, {0.2f, 0.05f, 0.1f}, 0.02f, d);
    SoftBox(roof["Lights"], {0.13f, 0.838f, 0.07f}, {0.2f, 0.05f, 0.1f}, 0.02f, d);
    if (d.full) p["Trim"].Box({0, 0.43f, -h - 0.002f}, {0.012f, 0.56f, 0.01f});  // the rear doors' seam
    Bumpers(p, "Trim", h, -h, 0.13f, hw - 0.02f, d);
    Lamps(p, h, -h, hw - 0.1f, 0.24f, 0.12f, d);
    AddAxles(*m, p, {0.3f, -0.3f}, 0.37f, 0.15f, 0.07f, hw, d);
    AddParts(*m, p, -1, "ambulance");
    AddParts(*m, roof, -1, "ambulance_beacon");
    return m;
}

ModelRef MakeMoto(const Detail& d) {
    auto m = std::make_shared<Model>();
    m->name = "moto";
    Parts p;
    // A scooter: the shell in two convex pieces (tail and front, the footboard between), a seat,
    // the handlebar with its mirrors, and a rider in a jacket and helmet of the vehicle's colour.
    Soft(p["Body"], {{-0.44f, 0.2f}, {0.12f, 0.2f}, {0.12f, 0.3f}, {-0.38f, 0.36f}}, {0.03f, 0, 0, 0.06f}, 0.14f,
         0.06f, d);
    Soft(p["Body"], {{0.1f, 0.2f}, {0.3f, 0.2f}, {0.42f, 0.3f}, {0.35f, 0.56f}, {0.27f, 0.57f}, {0.1f, 0.3f}},
         {0, 0.04f, 0.05f, 0.04f, 0.02f, 0}, 0.14f, 0.06f, d);
    Soft(p["Glass"], {{0.3f, 0.55f}, {0.36f, 0.56f}, {0.3f, 0.7f}, {0.26f, 0.7f}}, {0, 0, 0.01f, 0.01f}, 0.12f, 0.02f,
         d);
    SoftBox(p["Trim"], {0, 0.4f, -0.2f}, {0.24f, 0.07f, 0.4f}, 0.035f, d);
    p["Metal"].Box({0, 0.6f, 0.3f}, {0.46f, 0.03f, 0.03f});
    SoftBox(p["Lights"], {0, 0.46f, 0.4f}, {0.12f, 0.08f, 0.04f}, 0.03f, d);
    SoftBox(p["Tail"], {0, 0.33f, -0.435f}, {0.12f, 0.05f, 0.03f}, 0.015f, d);
    // The rider.
    Soft(p["Body"], {{-0.22f, 0.45f}, {-0.02f, 0.45f}, {0.0f, 0.74f}, {-0.2f, 0.76f}}, {0.05f, 0.05f, 0.07f, 0.07f},
         0.14f, 0.07f, d);
    for (float s : {-1.0f, 1.0f}) {
        SoftBox(p["Trim"], {s * 0.1f, 0.44f, -0.02f}, {0.08f, 0.09f, 0.3f}, 0.03f, d);
        SoftBox(p["Body"], {s * 0.15f, 0.65f, 0.11f}, {0.065f, 0.065f, 0.34f}, 0.028f, d);
        if (d.full) SoftBox(p["Metal"], {s * 0.22f, 0.66f, 0.3f}, {0.05f, 0.035f, 0.02f}, 0.01f, d);
    }
    Ellipsoid(p["Body"], {0, 0.87f, -0.1f}, {0.125f, 0.12f, 0.135f}, d.full ? 6 : 4, d.full ? 10 : 7);
    // Outlined as a shell, a rider on its seat and a helmet.
    Outline(p, {{-0.44f, 0.2f}, {0.3f, 0.2f}, {0.42f, 0.3f}, {0.35f, 0.56f}, {0.27f, 0.57f}, {-0.38f, 0.36f}},
            {0.03f, 0.04f, 0.05f, 0.04f, 0.02f, 0.06f}, 0.14f);
    Outline(p, {{-0.22f, 0.45f}, {-0.02f, 0.45f}, {0.0f, 0.74f}, {-0.2f, 0.76f}},
            {0.05f, 0.05f, 0.07f, 0.07f}, 0.18f);
    Outline(p, {{-0.235f, 0.75f}, {0.035f, 0.75f}, {0.035f, 0.99f}, {-0.235f, 0.99f}},
            {0.1f, 0.1f, 0.1f, 0.1f}, 0.125f);
    SoftBox(p["Glass"], {0, 0.87f, 0.0f}, {0.18f, 0.07f, 0.1f}, 0.03f, d);
    AddParts(*m, p, -1, "moto");
    AddWheel(*m, "F", {0, 0.18f, 0.34f}, 0.18f, 0.05f, d);
    AddWheel(*m, "R", {0, 0.18f, -0.34f}, 0.18f, 0.05f, d);
    return m;
}

// A bus of length L: a rounded lower body, a band of windows per deck with pillars in the
// colour, a rounded roof with its details; one or two decks.
ModelRef MakeBus(const char* name, float L, int decks, std::initializer_list<float> axles, const Detail& d) {
    auto m = std::make_shared<Model>();
    m->name = name;
    Parts p, roof;
    const float h = L * 0.5f, hw = 0.48f;
    const float base = 0.1f, lower = 0.42f, deck = 0.34f;
    const float glassTop = lower + deck * float(decks);
    const float top = glassTop + 0.08f;
    Soft(p["Body"], {{-h, base}, {h, base}, {h, lower + 0.01f}, {-h, lower + 0.01f}}, {0.04f, 0.04f, 0, 0}, hw, 0.08f,
         d);
    for (int k = 0; k < decks; ++k) {
        const float y0 = lower + deck * float(k);
        Soft(p["Glass"], {{-h + 0.02f, y0}, {h - 0.004f, y0}, {h - 0.004f, y0 + deck}, {-h + 0.02f, y0 + deck}},
             {0, 0, 0, 0}, hw - 0.012f, 0.06f, d);
        // Pillars between the windows: the outward face alone in the light version.
        const int panes = int(L / 0.42f);
        for (int i = 0; i <= panes; ++i) {
            const float z = -h + 0.1f + (L - 0.2f) * float(i) / float(panes);
            for (float s : {-1.0f, 1.0f}) {
                const float x = s * (hw - 0.006f), y = y0 + 0.02f, yt = y0 + deck - 0.02f;
                if (d.full)
                    p["Body"].Box({x, (y + yt) * 0.5f, z}, {0.02f, yt - y, 0.06f});
                else
                    Face(p["Body"], {{x, y, z - 0.03f}, {x, y, z + 0.03f}, {x, yt, z + 0.03f}, {x, yt, z - 0.03f}},
                         {s, 0, 0});
            }
        }
        if (k + 1 < decks) p["Body"].Box({0, y0 + deck, 0}, {hw * 2 - 0.01f, 0.06f, L - 0.01f});
        if (d.full) Streak(p, {h, y0 + 0.02f}, {h, y0 + deck - 0.02f}, {1, 0}, -hw * 0.8f, -hw * 0.68f, hw * 0.12f);
    }
    // The roof, rounded along its edges.
    Soft(p["Body"], {{-h, glassTop - 0.01f}, {h, glassTop - 0.01f}, {h, top - 0.02f}, {h - 0.04f, top}, {-h + 0.04f, top},
                     {-h, top - 0.02f}},
         {0, 0, 0.02f, 0.02f, 0.02f, 0.02f}, hw, 0.1f, d);
    Outline(p, {{-h, base}, {h, base}, {h, top}, {-h, top}}, {0.04f, 0.04f, 0.03f, 0.03f}, hw);
    // A pale band under the windows; the destination sign over the windscreen.
    for (float s : {-1.0f, 1.0f}) p["Accent"].Box({s * (hw + 0.002f), lower - 0.05f, 0}, {0.01f, 0.05f, L - 0.14f});
    SoftBox(p["Lights"], {0, glassTop - 0.05f, h - 0.002f}, {0.56f, 0.07f, 0.012f}, 0.004f, d);
    if (d.full) {
        // The door at the front of the right side, and the grille.
        p["Glass"].Box({hw + 0.002f, (base + lower) * 0.5f + 0.03f, h - 0.36f}, {0.01f, lower - base - 0.06f, 0.24f});
        SoftBox(p["Trim"], {0, base + 0.15f, h - 0.006f}, {hw * 0.7f, 0.07f, 0.02f}, 0.01f, d);
    }
    // On the roof: the air conditioning at the back; a hatch at the front of the long single deck;
    // kept clear of the middle, where the sticker sits.
    SoftBox(roof["Metal"], {0, top + 0.03f, -h + 0.2f}, {0.42f, 0.07f, 0.26f}, 0.03f, d);
    if (decks == 1 && L > 3) SoftBox(roof["Trim"], {0, top + 0.008f, h - 0.45f}, {0.34f, 0.02f, 0.3f}, 0.008f, d);
    Bumpers(p, "Trim", h + 0.01f, -h - 0.01f, base + 0.03f, hw - 0.02f, d);
    Lamps(p, h + 0.008f, -h - 0.008f, hw - 0.11f, base + 0.17f, 0.13f, d);
    AddAxles(*m, p, axles, 0.41f, 0.2f, 0.07f, hw, d);
    AddParts(*m, p, -1, name);
    AddParts(*m, roof, -1, std::string(name) + "_roof");
    return m;
}

// A train of cars front to back: a locomotive with its cab and pantograph, then wagons, each
// with its own wheels, coupled by short dark bars.
ModelRef MakeTrain(const char* name, int wagons, const Detail& d) {
    auto m = std::make_shared<Model>();
    m->name = name;
    const float L = 1.2f * float(wagons + 3) - 0.15f;
    const float gap = 0.1f;
    const float carLen = (L - gap * float(wagons)) / float(wagons + 1);
    const float hw = 0.46f;
    Parts p, roof;
    float front = L * 0.5f;
    for (int c = 0; c <= wagons; ++c) {
        const float zc = front - carLen * 0.5f, h = carLen * 0.5f;
        SoftBox(p["Trim"], {0, 0.16f, zc}, {hw * 2 - 0.08f, 0.12f, carLen - 0.06f}, 0.03f, d);
        if (c == 0) {
            // The locomotive: a rounded nose under a big windscreen, a coloured roof, a lamp.
            Soft(p["Body"], {{zc - h, 0.2f}, {zc + h - 0.02f, 0.2f}, {zc + h, 0.32f}, {zc + h - 0.2f, 0.5f}, {zc - h, 0.52f}},
                 {0.02f, 0.03f, 0.1f, 0.12f, 0.04f}, hw, 0.1f, d);
            const glm::vec2 wa(zc + h - 0.4f, 0.49f), wb(zc + h - 0.56f, 0.73f);
            Soft(p["Glass"], {{zc - h + 0.05f, 0.49f}, wa, wb, {zc - h + 0.05f, 0.73f}}, {0, 0, 0.03f, 0.03f}, hw - 0.05f,
                 0.05f, d);
            Soft(p["Body"], {{zc - h + 0.03f, 0.71f}, {wb.x + 0.01f, 0.71f}, {wb.x - 0.01f, 0.77f}, {zc - h + 0.05f, 0.77f}},
                 {0.01f, 0.01f, 0.03f, 0.03f}, hw - 0.035f, 0.06f, d);
            if (d.full) Streak(p, wa, wb, {0.24f, 0.16f}, -0.36f, -0.28f, 0.06f);
            Outline(p,
                    {{zc - h, 0.16f},
                     {zc + h, 0.16f},
                     {zc + h, 0.32f},
                     {zc + h - 0.2f, 0.5f},
                     {wb.x, 0.77f},
                     {zc - h, 0.77f}},
                    {0.02f, 0.03f, 0.1f, 0.12f, 0.03f, 0.03f}, hw);
            SoftBox(p["Lights"], {0, 0.36f, zc + h - 0.01f}, {0.2f, 0.08f, 0.04f}, 0.03f, d);
            SoftBox(p["Accent"], {0, 0.5f, zc + h - 0.26f}, {hw * 2 - 0.14f, 0.02f, 0.2f}, 0.01f, d);
            // The pantograph at the back of the roof: a frame and the bow that touches the wire.
            const float pz = zc - h + 0.35f;
            SoftBox(roof["Trim"], {0, 0.785f, pz}, {0.34f, 0.03f, 0.3f}, 0.01f, d);
            roof["Metal"].Box({0, 0.84f, pz + 0.06f}, {0.03f, 0.08f, 0.16f});
            roof["Metal"].Box({0, 0.885f, pz + 0.12f}, {0.48f, 0.02f, 0.04f});
        } else {
            Soft(p["Body"], {{zc - h, 0.2f}, {zc + h, 0.2f}, {zc + h, 0.46f}, {zc - h, 0.46f}}, {0.03f, 0.03f, 0, 0}, hw,
                 0.08f, d);
            Soft(p["Glass"], {{zc - h + 0.02f, 0.45f}, {zc + h - 0.02f, 0.45f}, {zc + h - 0.02f, 0.71f},
                              {zc - h + 0.02f, 0.71f}},
                 {0, 0, 0, 0}, hw - 0.02f, 0.05f, d);
            Soft(p["Body"], {{zc - h, 0.7f}, {zc + h, 0.7f}, {zc + h - 0.04f, 0.785f}, {zc - h + 0.04f, 0.785f}},
                 {0, 0, 0.03f, 0.03f}, hw, 0.09f, d);
            Outline(p, {{zc - h, 0.16f}, {zc + h, 0.16f}, {zc + h, 0.785f}, {zc - h, 0.785f}},
                    {0.03f, 0.03f, 0.03f, 0.03f}, hw);
            for (float s : {-1.0f, 1.0f}) {
                p["Accent"].Box({s * (hw + 0.002f), 0.4f, zc}, {0.01f, 0.04f, carLen - 0.14f});
                for (float k : {-0.5f, -0.17f, 0.17f, 0.5f})
                    p["Body"].Box({s * (hw - 0.012f), 0.58f, zc + k * (carLen - 0.1f)}, {0.02f, 0.24f, 0.06f});
            }
        }
        if (c == wagons)
            for (float s : {-1.0f, 1.0f})
                SoftBox(p["Tail"], {s * 0.3f, 0.36f, zc - h + 0.01f}, {0.12f, 0.06f, 0.03f}, 0.015f, d);
        if (c > 0) p["Trim"].Box({0, 0.2f, front + gap * 0.5f}, {0.14f, 0.08f, gap + 0.1f});  // coupling
        for (float z : {zc + h - 0.3f, zc - h + 0.3f}) {
            std::string tag = std::to_string(c) + (z > zc ? "F" : "R");
            AddWheel(*m, "L" + tag, {-0.37f, 0.14f, z}, 0.14f, 0.06f, d);
            AddWheel(*m, "R" + tag, {0.37f, 0.14f, z}, 0.14f, 0.06f, d);
        }
        front -= carLen + gap;
    }
    AddParts(*m, p, -1, name);
    AddParts(*m, roof, -1, std::string(name) + "_roof");
    return m;
}

// A limb of the passenger: a node turning about its joint at `joint`, its piece hanging below.
int AddLimb(Model& m, const std::string& name, const std::string& slot, glm::vec3 joint, const MeshRef& mesh,
            int parent = -1) {
    ModelNode n;
    n.name = name;
    n.parent = parent;
    n.position = joint;
    n.mesh = mesh;
    n.materials = {SlotMaterial(slot)};
    m.nodes.push_back(std::move(n));
    return int(m.nodes.size()) - 1;
}

ModelRef MakePassenger() {
    auto m = std::make_shared<Model>();
    m->name = "passenger";
    // A chunky little figure 0.8 high facing +z, built to read from above at the queue's size:
    // broad shoulders and a round shirt in the team colour, sleeves that swing, a big head with
    // hair. Arms and legs are nodes of their own, turning at the shoulder and hip, so the walk and
    // the idle can move them; every limb of a kind shares one mesh.
    static const MeshRef torso = [] {
        MeshBuilder mb;
        Ellipsoid(mb, {0, 0.41f, 0}, {0.2f, 0.19f, 0.15f}, 6, 10);
        return mb.Build("passenger_Torso");
    }();
    static const MeshRef head = [] {
        MeshBuilder mb;
        Ellipsoid(mb, {0, 0.655f, 0.005f}, {0.13f, 0.125f, 0.122f}, 7, 12);
        return mb.Build("passenger_Head");
    }();
    static const MeshRef hair = [] {
        MeshBuilder mb;
        // Over the crown and the back of the head, leaving the face clear.
        Ellipsoid(mb, {0, 0.69f, -0.022f}, {0.136f, 0.098f, 0.126f}, 5, 10);
        return mb.Build("passenger_Hair");
    }();
    static const MeshRef sleeve = [] {
        MeshBuilder mb;
        Ellipsoid(mb, {0, -0.1f, 0}, {0.058f, 0.125f, 0.062f}, 5, 8);
        return mb.Build("passenger_Arm");
    }();
    static const MeshRef hand = [] {
        MeshBuilder mb;
        Ellipsoid(mb, {0, 0, 0}, {0.045f, 0.045f, 0.045f}, 3, 6);
        return mb.Build("passenger_Hand");
    }();
    static const MeshRef leg = [] {
        MeshBuilder mb;
        RoundBox(mb, {0, -0.125f, 0}, {0.12f, 0.25f, 0.13f}, 0.045f);
        return mb.Build("passenger_Leg");
    }();
    AddLimb(*m, "Torso", "Body", {0, 0, 0}, torso);
    AddLimb(*m, "Head", "Skin", {0, 0, 0}, head);
    AddLimb(*m, "Hair", "Hair", {0, 0, 0}, hair);
    for (float s : {-1.0f, 1.0f}) {
        // The figure faces +z, so its left is +x.
        const char* side = s > 0 ? "L" : "R";
        int arm = AddLimb(*m, std::string("Arm") + side, "Body", {s * 0.185f, 0.52f, 0}, sleeve);
        AddLimb(*m, "Hand", "Skin", {0, -0.225f, 0.005f}, hand, arm);
        AddLimb(*m, std::string("Leg") + side, "Trim", {s * 0.08f, 0.25f, 0}, leg);
    }
    return m;
}

using Maker = ModelRef (*)(const Detail&);

struct Built {
    std::map<std::string, ModelRef, std::less<>> full;
    // Each mesh of a full model and the mesh of its light version (null: left out there).
    std::unordered_map<const Mesh*, MeshRef> lighter, fuller;
};

// The light version's mesh of each node of the full model, matched by the node's place: its
// parent, its name and how many of that name came before.
void Pair(Built& b, const Model& full, const Model& light) {
    auto keys = [](const Model& m) {
        std::vector<std::string> out;
        std::map<std::string, int> seen;
        for (const ModelNode& n : m.nodes) {
            std::string k = (n.parent >= 0 ? out[size_t(n.parent)] : std::string()) + "/" + n.name;
            k += "#" + std::to_string(seen[k]++);
            out.push_back(k);
        }
        return out;
    };
    const std::vector<std::string> fk = keys(full), lk = keys(light);
    std::map<std::string, const ModelNode*> byKey;
    for (size_t i = 0; i < lk.size(); ++i) byKey[lk[i]] = &light.nodes[i];
    for (size_t i = 0; i < fk.size(); ++i) {
        const ModelNode& n = full.nodes[i];
        if (!n.mesh) continue;
        auto it = byKey.find(fk[i]);
        MeshRef low = it == byKey.end() ? nullptr : it->second->mesh;
        b.lighter[n.mesh.get()] = low;
        if (low) b.fuller[low.get()] = n.mesh;
    }
}

const Built& Models() {
    static const Built built = [] {
        Built b;
        auto both = [&](const std::string& name, auto make) {
            ModelRef full = make(Full), light = make(Light);
            Pair(b, *full, *light);
            b.full[name] = full;
        };
        both("car", MakeCar);
        both("limo", MakeLimo);
        both("ambulance", MakeAmbulance);
        both("moto", MakeMoto);
        both("bus6", [](const Detail& d) { return MakeBus("bus6", 2.25f, 1, {0.66f, -0.66f}, d); });
        both("bus8", [](const Detail& d) { return MakeBus("bus8", 3.45f, 1, {1.2f, 0.0f, -1.2f}, d); });
        both("bus12", [](const Detail& d) { return MakeBus("bus12", 3.45f, 2, {1.2f, -1.2f}, d); });
        both("train10", [](const Detail& d) { return MakeTrain("train10", 1, d); });
        both("train12", [](const Detail& d) { return MakeTrain("train12", 2, d); });
        b.full["passenger"] = MakePassenger();
        return b;
    }();
    return built;
}

}  // namespace

ModelRef BuiltInModel(std::string_view name) {
    const Built& b = Models();
    auto it = b.full.find(name);
    return it == b.full.end() ? nullptr : it->second;
}

std::optional<MeshRef> LighterMesh(const Mesh& full) {
    const Built& b = Models();
    auto it = b.lighter.find(&full);
    if (it == b.lighter.end()) return std::nullopt;
    return it->second;
}

MeshRef FullerMesh(const Mesh& light) {
    const Built& b = Models();
    auto it = b.fuller.find(&light);
    return it == b.fuller.end() ? nullptr : it->second;
}

}  // namespace tarvane
