// VehicleModels: the built-in vehicles and passenger, sized to the lot's vehicle lengths and widths
// and shaped to read from the game's camera: coloured roof and bonnet, dark glass, round wheels.
#include "scene/VehicleModels.h"

#include <map>
#include <string>

#include "scene/ModelShapes.h"

namespace tarvane {

namespace {

using namespace shapes;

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

// A wheel: the tyre on the wheel node and the hub as its child, shared by every model of a size.
struct WheelMeshes {
    MeshRef tyre, hub;
};
WheelMeshes Wheel(float radius, float halfWidth) {
    static std::map<std::pair<float, float>, WheelMeshes> made;
    WheelMeshes& w = made[{radius, halfWidth}];
    if (!w.tyre) {
        MeshBuilder tyre, hub;
        // A wheel is a few pixels across from the game's camera: ten sides read as round, and the
        // hub inside it needs six.
        CylinderX(tyre, {0, 0, 0}, radius, halfWidth, 10);
        CylinderX(hub, {0, 0, 0}, radius * 0.55f, halfWidth + 0.006f, 6);
        // A spoke across the hub so that the turning shows.
        hub.Box({0, 0, 0}, {halfWidth * 2 + 0.014f, radius * 0.9f, radius * 0.16f});
        w.tyre = tyre.Build("Tyre");
        w.hub = hub.Build("Hub");
    }
    return w;
}

void AddWheel(Model& m, const std::string& name, glm::vec3 pos, float radius, float halfWidth,
              int parent = -1) {
    WheelMeshes w = Wheel(radius, halfWidth);
    ModelNode n;
    n.name = "Wheel_" + name;
    n.parent = parent;
    n.position = pos;
    n.mesh = w.tyre;
    n.materials = {SlotMaterial("Tyres")};
    m.nodes.push_back(n);
    ModelNode h;
    h.name = "Hub";
    h.parent = int(m.nodes.size()) - 1;
    h.mesh = w.hub;
    h.materials = {SlotMaterial("Metal")};
    m.nodes.push_back(h);
}

// Four wheels on two axles at z = front and z = rear.
void AddAxles(Model& m, std::initializer_list<float> axles, float x, float radius, float halfWidth) {
    int i = 0;
    for (float z : axles) {
        std::string tag = std::to_string(i++);
        AddWheel(m, "L" + tag, {-x, radius, z}, radius, halfWidth);
        AddWheel(m, "R" + tag, {x, radius, z}, radius, halfWidth);
    }
}

// Head and tail lamps set into the front and back faces (their outer faces at zFront and zBack).
void Lamps(Parts& p, float zFront, float zBack, float x, float y, float w) {
    for (float s : {-1.0f, 1.0f}) {
        p["Lights"].Box({s * x, y, zFront - 0.014f}, {w, 0.06f, 0.03f});
        p["Accent"].Box({s * x, y, zBack + 0.014f}, {w, 0.05f, 0.03f});
    }
}

// A car-like body: a lower body with bonnet and boot, a glass cabin and a coloured roof.
void CarBody(Parts& p, float L, float halfW, float bodyTop, float cabinFront, float cabinBack, float roofY,
             float lift) {
    const float h = L * 0.5f;
    const float y0 = lift;
    Prism(p["Body"],
          {{-h + 0.02f, y0},
           {h - 0.02f, y0},
           {h, y0 + 0.13f},
           {h - 0.06f, bodyTop},
           {-h + 0.05f, bodyTop + 0.01f},
           {-h, y0 + 0.14f}},
          0, halfW, 0.05f);
    // The glass house, slanted front and back, just narrower than the body.
    const float gw = halfW - 0.06f, rise = roofY - bodyTop;
    Prism(p["Glass"],
          {{cabinBack, bodyTop - 0.01f},
           {cabinFront, bodyTop - 0.01f},
           {cabinFront - rise * 0.75f, roofY},
           {cabinBack + rise * 0.45f, roofY}},
          0, gw, 0.02f);
    // The roof panel in the vehicle's colour, where the seat sticker sits.
    const float rf = cabinFront - rise * 0.75f, rb = cabinBack + rise * 0.45f;
    RoundBox(p["Body"], {0, roofY + 0.025f, (rf + rb) * 0.5f}, {gw * 2 + 0.03f, 0.05f, rf - rb + 0.03f},
             0.02f);
    // Bumpers.
    p["Trim"].Box({0, y0 + 0.06f, h - 0.02f}, {halfW * 2 - 0.04f, 0.07f, 0.04f});
    p["Trim"].Box({0, y0 + 0.06f, -h + 0.02f}, {halfW * 2 - 0.04f, 0.07f, 0.04f});
    Lamps(p, h, -h, halfW - 0.12f, y0 + 0.16f, 0.14f);
}

ModelRef MakeCar() {
    auto m = std::make_shared<Model>();
    m->name = "car";
    Parts p;
    const float L = 1.05f;
    CarBody(p, L, 0.44f, 0.36f, 0.2f, -0.4f, 0.58f, 0.1f);
    // A light stripe along each flank.
    for (float s : {-1.0f, 1.0f}) p["Accent"].Box({s * 0.442f, 0.27f, 0}, {0.012f, 0.035f, L * 0.78f});
    AddParts(*m, p, -1, "car");
    AddAxles(*m, {0.3f, -0.3f}, 0.4f, 0.17f, 0.07f);
    return m;
}

ModelRef MakeLimo() {
    auto m = std::make_shared<Model>();
    m->name = "limo";
    Parts p;
    const float L = 2.25f;
    CarBody(p, L, 0.42f, 0.34f, 0.5f, -0.72f, 0.55f, 0.09f);
    for (float s : {-1.0f, 1.0f}) {
        p["Accent"].Box({s * 0.422f, 0.25f, 0}, {0.012f, 0.03f, L * 0.86f});
        p["Metal"].Box({s * 0.43f, 0.33f, 0}, {0.02f, 0.02f, L * 0.8f});  // chrome trim
    }
    AddParts(*m, p, -1, "limo");
    AddAxles(*m, {0.78f, -0.78f}, 0.36f, 0.16f, 0.07f);
    return m;
}

ModelRef MakeAmbulance() {
    auto m = std::make_shared<Model>();
    m->name = "ambulance";
    Parts p;
    const float L = 1.05f, h = L * 0.5f, hw = 0.42f;
    // The box at the back, white with a band of the vehicle's colour; the cab in front.
    RoundBox(p["Accent"], {0, 0.43f, -0.1f}, {hw * 2, 0.62f, 0.85f}, 0.05f);
    for (float s : {-1.0f, 1.0f}) p["Body"].Box({s * (hw + 0.002f), 0.4f, -0.1f}, {0.01f, 0.09f, 0.8f});
    Prism(p["Body"], {{0.3f, 0.12f}, {h, 0.12f}, {h, 0.3f}, {0.43f, 0.38f}, {0.3f, 0.4f}}, 0, hw - 0.02f,
          0.04f);
    Prism(p["Glass"], {{0.28f, 0.38f}, {0.4f, 0.37f}, {0.34f, 0.58f}, {0.28f, 0.6f}}, 0, hw - 0.06f, 0.02f);
    // The roof in the vehicle's colour, and the beacon bar.
    RoundBox(p["Body"], {0, 0.755f, -0.1f}, {hw * 2 - 0.04f, 0.04f, 0.8f}, 0.015f);
    RoundBox(p["Lights"], {0, 0.8f, 0.24f}, {0.36f, 0.06f, 0.1f}, 0.02f);
    RoundBox(p["Body"], {0.13f, 0.805f, 0.24f}, {0.1f, 0.07f, 0.11f}, 0.02f);
    RoundBox(p["Body"], {-0.13f, 0.805f, 0.24f}, {0.1f, 0.07f, 0.11f}, 0.02f);
    p["Trim"].Box({0, 0.15f, h - 0.02f}, {hw * 2 - 0.04f, 0.07f, 0.04f});
    p["Trim"].Box({0, 0.15f, -h + 0.02f}, {hw * 2 - 0.04f, 0.07f, 0.04f});
    Lamps(p, h, -h + 0.025f, hw - 0.1f, 0.25f, 0.12f);
    AddParts(*m, p, -1, "ambulance");
    AddAxles(*m, {0.3f, -0.3f}, 0.37f, 0.16f, 0.07f);
    return m;
}

ModelRef MakeMoto() {
    auto m = std::make_shared<Model>();
    m->name = "moto";
    Parts p;
    // A scooter: the shell, the seat, the handlebar and a rider with a helmet in the colour. The
    // shell's side dips at the footboard, so it is two convex pieces: the tail and the front.
    Prism(p["Body"], {{-0.42f, 0.2f}, {0.12f, 0.2f}, {0.12f, 0.32f}, {-0.38f, 0.36f}}, 0, 0.13f, 0.04f);
    Prism(p["Body"],
          {{0.1f, 0.2f}, {0.3f, 0.2f}, {0.4f, 0.3f}, {0.34f, 0.55f}, {0.26f, 0.56f}, {0.1f, 0.32f}}, 0, 0.13f,
          0.04f);
    RoundBox(p["Trim"], {0, 0.4f, -0.18f}, {0.22f, 0.07f, 0.38f}, 0.03f);
    p["Metal"].Box({0, 0.6f, 0.3f}, {0.44f, 0.03f, 0.03f});
    p["Lights"].Box({0, 0.46f, 0.385f}, {0.1f, 0.07f, 0.03f});
    // The rider.
    RoundBox(p["Body"], {0, 0.6f, -0.12f}, {0.26f, 0.3f, 0.18f}, 0.06f);
    for (float s : {-1.0f, 1.0f}) {
        p["Trim"].Box({s * 0.1f, 0.44f, -0.02f}, {0.08f, 0.08f, 0.3f});
        p["Body"].Box({s * 0.14f, 0.64f, 0.1f}, {0.06f, 0.06f, 0.34f});
    }
    Ellipsoid(p["Body"], {0, 0.86f, -0.1f}, {0.12f, 0.12f, 0.13f}, 6, 10);
    p["Glass"].Box({0, 0.87f, 0.0f}, {0.16f, 0.06f, 0.08f});
    AddParts(*m, p, -1, "moto");
    AddWheel(*m, "F", {0, 0.18f, 0.34f}, 0.18f, 0.05f);
    AddWheel(*m, "R", {0, 0.18f, -0.34f}, 0.18f, 0.05f);
    return m;
}

// A bus of length L: lower body, a band of windows, a coloured roof; decks 1 or 2.
ModelRef MakeBus(const char* name, float L, int decks, std::initializer_list<float> axles) {
    auto m = std::make_shared<Model>();
    m->name = name;
    Parts p;
    const float h = L * 0.5f, hw = 0.47f;
    const float deck = 0.36f, base = 0.12f;
    const float top = base + 0.3f + deck * float(decks) + 0.08f;
    RoundBox(p["Body"], {0, base + 0.15f, 0}, {hw * 2, 0.3f, L}, 0.06f);
    for (int d = 0; d < decks; ++d) {
        float y0 = base + 0.3f + deck * float(d);
        // Windows in a band, with pillars in the colour between them.
        RoundBox(p["Glass"], {0, y0 + deck * 0.5f, 0}, {hw * 2 - 0.03f, deck, L - 0.03f}, 0.03f);
        int panes = int(L / 0.42f);
        for (int i = 0; i <= panes; ++i) {
            float z = -h + 0.08f + (L - 0.16f) * float(i) / float(panes);
            for (float s : {-1.0f, 1.0f})
                p["Body"].Box({s * (hw - 0.005f), y0 + deck * 0.5f, z}, {0.03f, deck, 0.06f});
        }
        if (d + 1 < decks) p["Body"].Box({0, y0 + deck, 0}, {hw * 2 + 0.004f, 0.06f, L + 0.004f});
    }
    RoundBox(p["Body"], {0, top - 0.04f, 0}, {hw * 2, 0.08f, L}, 0.04f);
    // A white band under the windows, and the air conditioning at the back of the roof.
    for (float s : {-1.0f, 1.0f})
        p["Accent"].Box({s * (hw + 0.003f), base + 0.27f, 0}, {0.01f, 0.05f, L - 0.1f});
    RoundBox(p["Metal"], {0, top + 0.015f, -h * 0.74f}, {0.5f, 0.05f, 0.3f}, 0.02f);
    p["Trim"].Box({0, base + 0.03f, h - 0.02f}, {hw * 2 - 0.03f, 0.08f, 0.04f});
    p["Trim"].Box({0, base + 0.03f, -h + 0.02f}, {hw * 2 - 0.03f, 0.08f, 0.04f});
    Lamps(p, h + 0.01f, -h - 0.01f, hw - 0.11f, base + 0.15f, 0.13f);
    AddParts(*m, p, -1, name);
    AddAxles(*m, axles, 0.41f, 0.2f, 0.07f);
    return m;
}

// A train of cars front to back: a locomotive with its cab, then wagons, each with its own wheels.
ModelRef MakeTrain(const char* name, int wagons) {
    auto m = std::make_shared<Model>();
    m->name = name;
    const float L = 1.2f * float(wagons + 3) - 0.15f;
    const float gap = 0.1f;
    const float carLen = (L - gap * float(wagons)) / float(wagons + 1);
    const float hw = 0.45f;
    Parts p;
    float front = L * 0.5f;
    for (int c = 0; c <= wagons; ++c) {
        const float zc = front - carLen * 0.5f, h = carLen * 0.5f;
        RoundBox(p["Trim"], {0, 0.16f, zc}, {hw * 2 - 0.06f, 0.12f, carLen - 0.06f}, 0.03f);
        if (c == 0) {
            // The locomotive: a rounded nose, the cab with glass, a coloured roof and a lamp.
            Prism(p["Body"],
                  {{zc - h, 0.2f},
                   {zc + h - 0.02f, 0.2f},
                   {zc + h, 0.32f},
                   {zc + h - 0.18f, 0.48f},
                   {zc - h, 0.5f}},
                  0, hw, 0.06f);
            Prism(p["Glass"],
                  {{zc - h + 0.05f, 0.48f},
                   {zc + h - 0.4f, 0.47f},
                   {zc + h - 0.55f, 0.72f},
                   {zc - h + 0.05f, 0.72f}},
                  0, hw - 0.04f, 0.02f);
            RoundBox(p["Body"], {0, 0.75f, zc - 0.25f}, {hw * 2 - 0.02f, 0.07f, carLen - 0.55f}, 0.03f);
            p["Lights"].Box({0, 0.36f, zc + h + 0.002f}, {0.18f, 0.08f, 0.04f});
            p["Accent"].Box({0, 0.49f, zc + h - 0.25f}, {hw * 2 - 0.1f, 0.015f, 0.22f});
        } else {
            RoundBox(p["Body"], {0, 0.33f, zc}, {hw * 2, 0.26f, carLen}, 0.05f);
            RoundBox(p["Glass"], {0, 0.58f, zc}, {hw * 2 - 0.04f, 0.26f, carLen - 0.04f}, 0.03f);
            RoundBox(p["Body"], {0, 0.745f, zc}, {hw * 2, 0.08f, carLen}, 0.035f);
            for (float s : {-1.0f, 1.0f}) {
                p["Accent"].Box({s * (hw + 0.003f), 0.42f, zc}, {0.01f, 0.04f, carLen - 0.12f});
                for (float k : {-0.5f, 0.0f, 0.5f})
                    p["Body"].Box({s * (hw - 0.015f), 0.58f, zc + k * (carLen - 0.1f)},
                                  {0.03f, 0.26f, 0.06f});
            }
        }
        if (c > 0) p["Trim"].Box({0, 0.2f, front + gap * 0.5f}, {0.14f, 0.08f, gap + 0.1f});  // coupling
        for (float z : {zc + h - 0.28f, zc - h + 0.28f}) {
            std::string tag = std::to_string(c) + (z > zc ? "F" : "R");
            AddWheel(*m, "L" + tag, {-0.36f, 0.14f, z}, 0.14f, 0.06f);
            AddWheel(*m, "R" + tag, {0.36f, 0.14f, z}, 0.14f, 0.06f);
        }
        front -= carLen + gap;
    }
    AddParts(*m, p, -1, name);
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

}  // namespace

ModelRef BuiltInModel(std::string_view name) {
    static const std::map<std::string, ModelRef, std::less<>> models = [] {
        std::map<std::string, ModelRef, std::less<>> all;
        all["car"] = MakeCar();
        all["limo"] = MakeLimo();
        all["ambulance"] = MakeAmbulance();
        all["moto"] = MakeMoto();
        all["bus6"] = MakeBus("bus6", 2.25f, 1, {0.7f, -0.7f});
        all["bus8"] = MakeBus("bus8", 3.45f, 1, {1.2f, 0.0f, -1.2f});
        all["bus12"] = MakeBus("bus12", 3.45f, 2, {1.2f, -1.2f});
        all["train10"] = MakeTrain("train10", 1);
        all["train12"] = MakeTrain("train12", 2);
        all["passenger"] = MakePassenger();
        return all;
    }();
    auto it = models.find(name);
    return it == models.end() ? nullptr : it->second;
}

}  // namespace tarvane
