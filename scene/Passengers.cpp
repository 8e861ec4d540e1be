// Passengers: the figure of a queued passenger with its team discs, gem, accessory and VIP gold,
// and the queue's walk and idle motion.
#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"
#include "platform/Log.h"

namespace tarvane {

namespace {
glm::quat Euler(float pitchDeg, float yawDeg, float rollDeg) {
    return glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(pitchDeg), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(rollDeg), glm::vec3(0, 0, 1));
}
constexpr glm::vec4 Gold{1.0f, 0.82f, 0.2f, 1.0f};
}  // namespace

void TarvaneGame::EnsurePassenger(const PassengerRef& p, glm::vec3 pos) {
    if (scene.Alive(p->t)) return;
    p->t = scene.Create("Passenger", root);
    // Identity faces +z, towards the bays.
    scene.Get(p->t)->localPosition = pos;
    p->model = SpawnPassengerModel(p->t, p->color);
    DecoratePassenger(*p);
    AddPassengerSymbol(*p);
    p->last = pos;
}

NodeHandle TarvaneGame::SpawnPassengerModel(NodeHandle parent, int color) {
    if (!passengerModelsKnown) {
        passengerModelsKnown = true;
        for (const char* name : PassengerVariants)
            if (LoadMeshy(name)) passengerModels.emplace_back(name);
        if (passengerModels.empty() && LoadMeshy("passenger")) passengerModels.emplace_back("passenger");
    }
    if (passengerModels.empty()) return Spawn("passenger", parent, color, {0.34f, 0.8f, 0.2f});
    // Unsigned, so that a long session's count wraps instead of overflowing.
    uint32_t pick = (uint32_t(color) + 7u * uint32_t(passengerSeed)) % uint32_t(passengerModels.size());
    const std::string& name = passengerModels[pick];
    return SpawnMeshy(name, *LoadMeshy(name), parent, color, 0, 0.8f, 0.5f, 0, nullptr);
}

void TarvaneGame::DecoratePassenger(Passenger& p) {
    const uint32_t seed = uint32_t(p.color) * 7919u + uint32_t(passengerSeed) * 104729u;
    ++passengerSeed;
    p.dressSeed = seed;
    Rng rnd{int32_t(seed)};
    auto draw = [&] { return float(rnd.NextDouble()); };
    const float scale = (0.9f + 0.2f * draw()) * (Portrait() ? 1.18f : 1.0f);
    p.phase = draw() * 6.28f;
    const float jx = draw(), jz = draw();
    p.jitter = glm::vec3((jx - 0.5f) * 0.1f, 0, (jz - 0.5f) * 0.14f);
    if (SceneNode* n = scene.Get(p.t)) n->localScale = glm::vec3(scale);
    // The built-in figure's limbs; a model from a file has none and only its whole body moves.
    const char* limbs[] = {"ArmL", "ArmR", "LegL", "LegR"};
    for (size_t i = 0; i < p.limbs.size(); ++i) p.limbs[i] = scene.FindChild(p.model, limbs[i]);
    DressFigure(p);
    NodeHandle shadow = FlatDisc("Shadow", p.t, 0.5f, ShadowMat(), 0);
    scene.Get(shadow)->localPosition = glm::vec3(0, 0.046f, 0);
    scene.Get(shadow)->localRotation = FlatRot;
    AddTeamDisc(p);
    AddPassengerSkin(p, rnd);
}

void TarvaneGame::RestylePassenger(Passenger& p) {
    NodeHandle m = scene.Alive(p.model) ? p.model : p.t;
    const SceneNode* n = scene.Get(m);
    if (!n) return;
    std::vector<NodeHandle> worn;
    for (NodeHandle c : n->children)
        if (const SceneNode* k = scene.Get(c); k && (k->name == "Accessory" || k->name == "Cone")) worn.push_back(c);
    for (NodeHandle c : worn) scene.Destroy(c);
    // The draws DecoratePassenger makes before the skin (scale, phase, two of jitter), so that a
    // passenger without an accessory keeps the backpack it had.
    Rng rnd{int32_t(p.dressSeed)};
    for (int i = 0; i < 4; ++i) rnd.NextDouble();
    AddPassengerSkin(p, rnd);
}

void TarvaneGame::AddTeamDisc(Passenger& p) {
    const glm::vec4 c = PaletteColor(p.color);
    const std::string idx = std::to_string(p.color);
    auto disc = [&](const char* name, float diameter, glm::vec3 at, MaterialRef mat) {
        NodeHandle h = FlatDisc(name, p.t, diameter, std::move(mat), 0);
        scene.Get(h)->localPosition = at;
        scene.Get(h)->localRotation = FlatRot;
    };
    // A dark rim in the colour round a pale spot, so that the shirt standing on it, in the full
    // colour, reads against it; the person's shadow lies on the spot.
    disc("TeamRing", 0.8f, {0, 0.03f, 0}, SpriteMat("teamring" + idx, Darken(c, 0.55f)));
    disc("TeamDisc", 0.68f, {0, 0.036f, 0}, SpriteMat("teamdisc" + idx, Lighten(c, TeamSpotLighten)));
    disc("TeamShine", 0.34f, {-0.08f, 0.04f, -0.08f}, SpriteMat("teamshine" + idx, Lighten(c, 0.8f)));

    p.gem = scene.Create("Gem", p.t);
    scene.Get(p.gem)->localPosition = glm::vec3(0, 1.3f, 0);
    const float s = p.vip ? 1.45f : 1.0f;
    NodeHandle outline = scene.Create("GemOutline", p.gem);
    scene.Get(outline)->localScale = glm::vec3(0.68f, 0.68f * 1.35f, 0.68f) * s;
    ShowMesh(outline, GemInvMesh(), p.vip ? UnlitCol("gemgold", Gold) : UnlitCol("gemwhite", {1, 1, 1, 1}),
             false);
    NodeHandle gem = scene.Create("GemColor", p.gem);
    scene.Get(gem)->localScale = glm::vec3(0.52f, 0.52f * 1.35f, 0.52f) * s;
    ShowMesh(gem, GemMesh(), UnlitCol("gem" + idx, c), false);
    if (p.vip) {
        AddVipCrown(p);
        AddVipRing(p, Gold);
    }
}

void TarvaneGame::AddVipCrown(Passenger& p) {
    // Worn on the head, where the player looks for the person, in place of any equipped hat: a
    // gold band round the hair and four points turned so the camera sees three of them.
    NodeHandle m = scene.Alive(p.model) ? p.model : p.t;
    NodeHandle crown = scene.Create("Crown", m);
    scene.Get(crown)->localPosition = glm::vec3(0, 0.72f, 0);
    AccessoryPrim(PrimitiveKind::Cylinder, crown, {0, 0, 0}, {0.26f, 0.03f, 0.26f}, Gold);
    for (int i = 0; i < 4; ++i) {
        double a = glm::half_pi<double>() * (i + 0.5);
        AccessoryPrim(PrimitiveKind::Box, crown,
                      {0.105f * float(std::cos(a)), 0.065f, 0.105f * float(std::sin(a))},
                      {0.05f, 0.09f, 0.05f}, Gold);
    }
    AccessoryPrim(PrimitiveKind::Sphere, crown, {0, 0.03f, 0.125f}, glm::vec3(0.04f), {0.9f, 0.1f, 0.2f, 1});
}

namespace {
// Skin and hair of the built-in figure, so that a queue of one colour is still a crowd of people.
constexpr std::array<glm::vec4, 5> SkinTones{{{0.98f, 0.82f, 0.68f, 1},
                                              {0.93f, 0.72f, 0.55f, 1},
                                              {0.80f, 0.58f, 0.40f, 1},
                                              {0.62f, 0.42f, 0.28f, 1},
                                              {0.44f, 0.29f, 0.19f, 1}}};
// Dark enough to read as hair against every skin tone from above.
constexpr std::array<glm::vec4, 5> HairTones{{{0.16f, 0.11f, 0.08f, 1},
                                              {0.09f, 0.08f, 0.08f, 1},
                                              {0.36f, 0.21f, 0.1f, 1},
                                              {0.55f, 0.2f, 0.08f, 1},
                                              {0.5f, 0.36f, 0.16f, 1}}};
}  // namespace

void TarvaneGame::DressFigure(Passenger& p) {
    // Picked from the bits of the dressing seed, so the dressing generator's draws stay as they are.
    uint32_t h = p.dressSeed * 0x9E3779B1u;
    h ^= h >> 15;
    const glm::vec4 skin = SkinTones[(h >> 4) % SkinTones.size()];
    const glm::vec4 hair = HairTones[(h >> 12) % HairTones.size()];
    std::function<void(NodeHandle)> paint = [&](NodeHandle n) {
        SceneNode* k = scene.Get(n);
        if (!k) return;
        if (k->mesh && (k->name == "Head" || k->name == "Hand")) k->mesh->OverrideColor(skin);
        if (k->mesh && k->name == "Hair") k->mesh->OverrideColor(hair);
        for (NodeHandle c : k->children) paint(c);
    };
    if (scene.Alive(p.model) && scene.Get(p.model)->name == "passenger") paint(p.model);
}

NodeHandle TarvaneGame::AccessoryPrim(PrimitiveKind kind, NodeHandle parent, glm::vec3 pos, glm::vec3 scale,
                                      const glm::vec4& color) {
    NodeHandle h = scene.Create("Accessory", parent);
    SceneNode* n = scene.Get(h);
    n->localPosition = pos;
    n->localScale = scale;
    MeshPart& part = ShowMesh(h, Primitive(kind), EnvMat(color));
    part.castShadows = false;
    return h;
}

void TarvaneGame::AddPassengerSkin(Passenger& p, Rng& rnd) {
    const std::string acc = Equipped(SkinCat::Passenger);
    // A VIP wears its gold crown, not a hat.
    if (p.vip && (acc == "acc_cap" || acc == "acc_party" || acc == "acc_crown" || acc == "acc_santa")) return;
    NodeHandle m = scene.Alive(p.model) ? p.model : p.t;
    const glm::vec4 c = PaletteColor(p.color);
    using K = PrimitiveKind;
    if (acc == "acc_cap") {
        AccessoryPrim(K::Sphere, m, {0, 0.755f, 0}, {0.21f, 0.13f, 0.21f}, c);
        AccessoryPrim(K::Box, m, {0, 0.745f, 0.105f}, {0.15f, 0.012f, 0.1f}, Darken(c, 0.3f));
    } else if (acc == "acc_shades") {
        const glm::vec4 dark(0.08f, 0.08f, 0.1f, 1.0f);
        AccessoryPrim(K::Box, m, {0, 0.7f, 0.098f}, {0.19f, 0.014f, 0.02f}, dark);
        for (float x : {-0.045f, 0.045f})
            AccessoryPrim(K::Box, m, {x, 0.7f, 0.1f}, {0.07f, 0.045f, 0.02f}, dark);
    } else if (acc == "acc_party") {
        ConeObj(m, {0, 0.77f, 0}, 0.075f, 0.22f, Lighten(c, 0.25f));
        AccessoryPrim(K::Sphere, m, {0, 0.995f, 0}, glm::vec3(0.055f), {1, 0.9f, 0.2f, 1});
    } else if (acc == "acc_crown") {
        AccessoryPrim(K::Cylinder, m, {0, 0.785f, 0}, {0.19f, 0.022f, 0.19f}, Gold);
        for (int i = 0; i < 5; ++i) {
            double a = 2.0 * glm::pi<double>() * i / 5.0;
            AccessoryPrim(K::Box, m, {0.082f * float(std::sin(a)), 0.835f, 0.082f * float(std::cos(a))},
                          {0.03f, 0.07f, 0.03f}, Gold);
        }
        AccessoryPrim(K::Sphere, m, {0, 0.8f, 0.093f}, glm::vec3(0.035f), {0.9f, 0.1f, 0.2f, 1});
    } else if (acc == "acc_santa") {
        NodeHandle hat = ConeObj(m, {0, 0.765f, 0}, 0.098f, 0.2f, {0.85f, 0.1f, 0.12f, 1});
        scene.Get(hat)->localRotation = Euler(-18.0f, 0, 0);
        AccessoryPrim(K::Cylinder, m, {0, 0.77f, 0}, {0.205f, 0.03f, 0.205f}, {1, 1, 1, 1});
        AccessoryPrim(K::Sphere, m, {0, 0.945f, -0.06f}, glm::vec3(0.055f), {1, 1, 1, 1});
    } else if (rnd.NextDouble() < 0.25) {
        AccessoryPrim(K::Box, m, {0, 0.4f, -0.16f}, {0.2f, 0.27f, 0.1f}, Darken(c, 0.5f));
    }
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
        AnimatePassengerIdle(*p, int(i), walking);
    }
}

void TarvaneGame::AnimatePassengerIdle(Passenger& p, int index, bool walking) {
    const double t = platform.GetClock().Time();
    if (SceneNode* g = scene.Get(p.gem))
        g->localRotation =
            glm::angleAxis(glm::radians(float(60.0 * t + 20.0 * double(p.phase))), glm::vec3(0, 1, 0));
    SceneNode* m = scene.Get(p.model);
    PoseLimbs(p, index, walking, t);
    if (walking) {
        if (m) {
            m->localPosition.y = float(std::abs(std::sin(14.0 * t + index))) * 0.09f;
            m->localRotation = glm::quat(1, 0, 0, 0);
        }
        return;
    }
    const double ph = double(p.phase);
    if (SceneNode* g = scene.Get(p.gem)) g->localPosition.y = 1.3f + 0.04f * float(std::sin(3.0 * t + ph));
    if (m) {
        m->localPosition.y = 0.012f * float(std::sin(1.8 * t + ph));
        m->localRotation =
            Euler(0, 12.0f * float(std::sin(0.55 * t + ph)), 2.5f * float(std::sin(1.3 * t + ph)));
    }
}

void TarvaneGame::PoseLimbs(const Passenger& p, int index, bool walking, double t) {
    SceneNode* limb[4];
    for (size_t i = 0; i < 4; ++i) limb[i] = scene.Get(p.limbs[i]);
    if (!limb[0] || !limb[1] || !limb[2] || !limb[3]) return;
    const double ph = double(p.phase);
    float swingL, swingR, legL, legR, out;
    if (walking) {
        // One step per hop: the legs pass under the body at the top of a hop and are spread
        // when it lands; each arm swings against its leg.
        const float stride = float(std::cos(14.0 * t + index));
        legL = 32.0f * stride;
        legR = -legL;
        swingL = -28.0f * stride;
        swingR = -swingL;
        out = 8.0f;
    } else {
        // Standing: arms loose at the sides, breathing with the bob and swinging a little with
        // the sway, the feet planted.
        const float breathe = float(std::sin(1.8 * t + ph));
        const float sway = float(std::sin(1.3 * t + ph));
        swingL = 6.0f * sway;
        swingR = -6.0f * sway;
        legL = legR = 0;
        out = 7.0f + 3.0f * breathe;
    }
    // Now and then, at the crest of its slow yaw sway, a standing passenger waves its right arm
    // over its head, in time with the walk's beat.
    float wave = 0;
    if (!walking) {
        const float crest = std::clamp((float(std::sin(0.55 * t + ph)) - 0.9f) / 0.07f, 0.0f, 1.0f);
        wave = crest * crest * (3.0f - 2.0f * crest);
    }
    const float raise = wave * (140.0f + 18.0f * float(std::sin(14.0 * t)));
    // Arms turn out from the body (roll) as well as swinging (pitch); the left arm is on +x.
    limb[0]->localRotation = Euler(swingL, 0, out);
    limb[1]->localRotation = Euler(swingR * (1.0f - wave), 0, -out - raise);
    if (walking) {
        limb[2]->localRotation = Euler(legL, 0, 0);
        limb[3]->localRotation = Euler(legR, 0, 0);
    } else {
        // Planted feet: the same turn every frame, made once.
        static const glm::quat Planted = Euler(0, 0, 0);
        limb[2]->localRotation = limb[3]->localRotation = Planted;
    }
}

}  // namespace tarvane
