// Vehicles: the model of a vehicle (an optional model file, else the built-in model), its arrow,
// its seat sticker and trail, and the per-frame roll of wheels and bounce of moving vehicles.
#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/TextAtlas.h"
#include "scene/VehicleModels.h"

namespace tarvane {

glm::vec4 TarvaneGame::PaletteColor(int color) {
    return Palette[size_t(std::clamp(color, 0, int(Palette.size()) - 1))];
}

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
    v->wheels.clear();
    v->modelT = SpawnVehicleModel(*v, length);
    // Grounded by its footprint, whatever model stands on it.
    scene.Get(v->visual)->contactShadow =
        ContactShadowPart{{TypeWidth[size_t(v->type)] * 0.5f, length * 0.5f}, 0.5f};
    MeasureFootprint(*v);
    v->hit = scene.Create("Hit", v->visual);
    scene.Get(v->hit)->collider = BoxCollider{{0.0f, 0.5f, 0.0f}, {1.08f, 1.0f, length}};
    AddArrow(*v, length);
    AddNumberSticker(*v, length);
    AddVehicleSymbol(*v);
    // The arrow and sticker sit on the full model; a vehicle made while the lot is small on screen
    // (a garage's next one) then draws light from its first frame.
    if (vehiclesLight) SetModelDetail(*v, true);
    if (v->frozen) AddIce(*v, length);
    // The scale at which the vehicle fits its bay, with room beside it for a neighbour to pull out.
    v->bayScale = std::min(
        {1.0f, BayFitLength / length, BayFitShare * BayGap() / (TypeWidth[size_t(v->type)] + 0.05f)});
    v->lastPos = centre;
    board.vehicles.push_back(v);
    byBody[v->hit] = v;
}

void TarvaneGame::MeasureFootprint(Vehicle& v) {
    const glm::mat4 toRoot = glm::inverse(scene.WorldMatrix(v.root));
    glm::vec2 lo(1e9f), hi(-1e9f);
    std::vector<NodeHandle> open{v.modelT};
    while (!open.empty()) {
        const SceneNode* n = scene.Get(open.back());
        const glm::mat4 m = toRoot * scene.WorldMatrix(open.back());
        open.pop_back();
        if (!n) continue;
        open.insert(open.end(), n->children.begin(), n->children.end());
        if (!n->mesh || !n->mesh->mesh || n->name == OutlineNode) continue;
        const Mesh& mesh = *n->mesh->mesh;
        for (int k = 0; k < 8; ++k) {
            glm::vec3 c((k & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                        (k & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                        (k & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
            glm::vec3 p = m * glm::vec4(c, 1.0f);
            lo = glm::min(lo, glm::vec2(p.x, p.z));
            hi = glm::max(hi, glm::vec2(p.x, p.z));
        }
    }
    if (lo.x > hi.x) return;  // no model drawn: the defaults stand
    v.footHalf = (hi - lo) * 0.5f;
    v.footCentre = glm::vec2(0.0f, (hi.y + lo.y) * 0.5f);
}

NodeHandle TarvaneGame::SpawnVehicleModel(Vehicle& v, float length) {
    const std::string name = TypeModel[size_t(v.type)];
    if (!IsTrain(v.type)) {
        if (ModelRef m = LoadMeshy(name))
            return SpawnMeshy(name, *m, v.visual, v.color, length, 0, VehicleMaxWidth, 0, nullptr);
    } else {
        ModelRef loco = LoadMeshy("loco"), wagon = LoadMeshy("wagon");
        if (loco && wagon) return SpawnTrain(v, length, *loco, *wagon);
    }
    NodeHandle model = Spawn(name, v.visual, v.color, {TypeWidth[size_t(v.type)], 0.5f, length});
    v.light = false;
    scene.ForEach([&](NodeHandle h, const SceneNode& n) {
        if (n.name.rfind("Wheel_", 0) == 0 && IsBelow(h, model)) v.wheels.push_back(h);
    });
    PaintBody(model, name, v.color, length);
    return model;
}

void TarvaneGame::PaintBody(NodeHandle model, const std::string& name, int color, float length) {
    // The equipped paint shows on the built-in models too: their body slots take the painted
    // finish that a textured model would get.
    const std::string paint = Equipped(SkinCat::Paint);
    const Shader* tint = platform.Shaders().Find("VRK/TintWhites");
    if (paint.empty() || paint == "paint_classic" || !tint) return;
    const std::string key = "paint:" + name + std::to_string(color) + paint;
    MaterialRef painted = Cached(key);
    if (!painted) {
        painted = MakeMaterial(tint, key);
        painted->SetColor("_Tint", PaletteColor(color));
        painted->SetFloat("_ZMin", -length / 2);
        painted->SetFloat("_ZMax", length / 2);
        PaintFinish(*painted, paint);
        Store(key, painted);
    }
    ForEachBelow(model, [&](SceneNode& n) {
        if (!n.mesh) return;
        for (MaterialRef& m : n.mesh->materials) {
            auto known = m ? matKeys.find(m->id) : matKeys.end();
            if (known != matKeys.end() && known->second.find("Body") != std::string::npos) m = painted;
        }
    });
}

bool TarvaneGame::IsBelow(NodeHandle node, NodeHandle ancestor) const {
    for (const SceneNode* n = scene.Get(node); n; n = scene.Get(n->parent))
        if (n->parent == ancestor) return true;
    return false;
}

NodeHandle TarvaneGame::SpawnTrain(Vehicle& v, float length, const Model& loco, const Model& wagon) {
    const int wagons = v.type == 4 ? 1 : 2;
    NodeHandle train = scene.Create(TypeModel[size_t(v.type)], v.visual);
    // Each part at its natural size first, to learn its width, height and length.
    struct Piece {
        NodeHandle node;
        glm::vec3 size;
        float k;
    };
    std::vector<Piece> parts;
    for (int i = 0; i <= wagons; ++i) {
        const bool first = i == 0;
        NodeHandle n =
            SpawnMeshy(first ? "loco" : "wagon", first ? loco : wagon, train, v.color, 0, 0, 0, 1, nullptr);
        parts.push_back({n, lastMeshySize, 1.0f});
    }
    const glm::vec3 l = parts[0].size;
    float S = 0, W = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            const glm::vec3 w = parts[i].size;
            parts[i].k = std::min(1.1f * l.x / std::max(w.x, 0.01f), 1.15f * l.y / std::max(w.y, 0.01f));
        }
        S += parts[i].k * parts[i].size.z;
        W = std::max(W, parts[i].k * parts[i].size.x);
    }
    const float gaps = 0.14f * float(wagons);
    const float s = std::min((length + gaps) / std::max(S, 0.001f), 1.1f / std::max(W, 0.001f));
    float front = (S * s - gaps) / 2;
    const glm::vec4 coupling(0.12f, 0.12f, 0.14f, 1.0f);
    for (size_t i = 0; i < parts.size(); ++i) {
        const float scale = s * parts[i].k;
        const float d = parts[i].size.z * scale;
        SceneNode* n = scene.Get(parts[i].node);
        n->localScale = glm::vec3(scale);
        n->localPosition = glm::vec3(0, 0, front - d / 2);
        const float rear = front - d;
        if (i + 1 < parts.size()) {
            NodeHandle c = scene.Create("Coupling", train);
            scene.Get(c)->localPosition = glm::vec3(0, 0.15f, rear);
            ShowMesh(c, CouplingMesh(), EnvMat(coupling));
        }
        front = rear + 0.14f;
    }
    return train;
}

MeshRef TarvaneGame::CouplingMesh() {
    static const MeshRef mesh = [] {
        MeshBuilder mb;
        mb.Box({0, 0, 0}, {0.14f, 0.08f, 0.36f});
        return mb.Build("Coupling");
    }();
    return mesh;
}

NodeHandle TarvaneGame::Spawn(const std::string& modelName, NodeHandle parent, int color,
                              glm::vec3 fallbackSize) {
    ModelRef model = LoadModel(modelName);
    if (!model) {
        // Said once per name: a level of 150 vehicles would otherwise say it 150 times.
        if (missingModels.insert(modelName).second) LogLine("Falta el modelo Resources/Models/" + modelName);
        NodeHandle box = scene.Create(modelName, parent);
        SceneNode* b = scene.Get(box);
        // Sized to what it stands for and standing on the ground.
        b->localScale = fallbackSize;
        b->localPosition = glm::vec3(0, fallbackSize.y * 0.5f, 0);
        ShowMesh(box, Primitive(PrimitiveKind::Box), MakeMat(PaletteColor(color)));
        return box;
    }
    NodeHandle top = Instantiate(scene, *model, parent);
    ForEachBelow(top, [&](SceneNode& n) {
        if (!n.mesh) return;
        for (MaterialRef& m : n.mesh->materials) m = TintMat(m ? m->name : std::string(), color);
        // The outline neither throws nor takes a shadow: it is a line, not a piece.
        if (n.name == OutlineNode) n.mesh->castShadows = n.mesh->receiveShadows = false;
    });
    return top;
}

void TarvaneGame::ForEachBelow(NodeHandle top, const std::function<void(SceneNode&)>& f) {
    SceneNode* n = scene.Get(top);
    if (!n) return;
    f(*n);
    // Children may be added by f; copy the list first.
    std::vector<NodeHandle> kids = n->children;
    for (NodeHandle c : kids) ForEachBelow(c, f);
}

ModelRef TarvaneGame::LoadModel(const std::string& name) {
    auto it = models.find(name);
    if (it != models.end()) return it->second;
    ModelRef m;
    std::string file = FindResource("Models/" + name, {".glb", ".gltf"});
    if (!file.empty()) {
        std::string error;
        m = LoadModelFile(file, &error);
        if (!m) LogLine("Modelo no valido " + file + ": " + error);
    }
    // A model file replaces the built-in model of its name; a broken one does not.
    if (!m) m = BuiltInModel(name);
    models[name] = m;
    return m;
}

// ---- Arrow and seat sticker ----

float TarvaneGame::RoofHeightAt(NodeHandle visual, float z) const {
    float top = 0.3f;
    const glm::mat4 toVisual = glm::inverse(scene.WorldMatrix(visual));
    std::function<void(NodeHandle)> walk = [&](NodeHandle h) {
        const SceneNode* n = scene.Get(h);
        if (!n || n->name == "Arrow" || n->name == OutlineNode) return;
        if (n->mesh && n->mesh->mesh) {
            const Mesh& m = *n->mesh->mesh;
            const glm::mat4 to = toVisual * scene.WorldMatrix(h);
            glm::vec3 lo(1e30f), hi(-1e30f);
            for (int i = 0; i < 8; ++i) {
                glm::vec3 c((i & 1) ? m.boundsMax.x : m.boundsMin.x, (i & 2) ? m.boundsMax.y : m.boundsMin.y,
                            (i & 4) ? m.boundsMax.z : m.boundsMin.z);
                glm::vec3 p = glm::vec3(to * glm::vec4(c, 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            if (z >= lo.z && z <= hi.z) top = std::max(top, hi.y);
        }
        for (NodeHandle c : n->children) walk(c);
    };
    if (const SceneNode* v = scene.Get(visual))
        for (NodeHandle c : v->children) walk(c);
    return top;
}

namespace {
// Where the seat sticker sits along a model of this length. A one-cell vehicle's sticker sits
// back and small enough to leave the arrow ahead of it clear.
float StickerZ(const Vehicle& v, float length) {
    return IsTrain(v.type) ? 0.05f * length : (v.len == 1 ? TarvaneGame::OneCellStickerZ : 0.0f);
}
}  // namespace

void TarvaneGame::AddArrow(Vehicle& v, float length) {
    const float z = ArrowZ(v, length);
    // On a one-cell vehicle the arrow rises to the sticker's height (a motorbike's rider, a car's
    // cabin), so that the sticker behind it never hides it from the camera.
    float roof = RoofHeightAt(v.visual, z);
    if (v.len == 1) roof = std::max(roof, RoofHeightAt(v.visual, StickerZ(v, length)));
    const float y = roof + 0.02f;
    v.arrow = scene.Create("Arrow", v.visual);
    SceneNode* a = scene.Get(v.arrow);
    const float s = v.len == 1 ? OneCellArrowScale : 0.5f;
    a->localScale = glm::vec3(s, 1, s);
    a->localPosition = glm::vec3(0, y, z);
    ShowMesh(v.arrow, ArrowMesh(),
             UnlitCol("arrow" + std::to_string(v.color), Lighten(PaletteColor(v.color), 0.8f)), false);
    // A dark rim just under the pale arrow keeps it readable on light bodies; it is the same for
    // every colour, so a fogged vehicle gives nothing away.
    NodeHandle edge = scene.Create("Edge", v.arrow);
    scene.Get(edge)->localScale = glm::vec3(ArrowEdgeScale, 1, ArrowEdgeScale);
    scene.Get(edge)->localPosition = glm::vec3(0, -0.006f, 0);
    ShowMesh(edge, ArrowMesh(), UnlitCol("arrowedge", ArrowEdgeColor), false);
    v.roofY = RoofHeightAt(v.visual, 0);
}

void TarvaneGame::AddNumberSticker(Vehicle& v, float length) {
    const float z = StickerZ(v, length);
    const float y = RoofHeightAt(v.visual, z) + 0.04f;
    v.num = scene.Create("Num", v.visual);
    scene.Get(v.num)->localPosition = glm::vec3(0, y, z);
    scene.SetWorldRotation(v.num, FlatRot);
    const float d = v.len == 1 ? OneCellStickerD : 0.78f;
    FlatDisc("Ring", v.num, d,
             SpriteMat("numring" + std::to_string(v.color), Darken(PaletteColor(v.color), 0.45f)), 0);
    FlatDisc("Face", v.num, 0.82f * d, SpriteMat("numface", {0.98f, 0.98f, 0.96f, 1.0f}), 0.004f);
    if (MaterialRef font = NumTextMat()) {
        NodeHandle t = scene.Create("Text", v.num);
        SceneNode* n = scene.Get(t);
        n->localPosition = glm::vec3(0, 0, -0.008f);
        n->text = std::make_unique<TextPart>();
        TextPart& label = *n->text;
        label.text = std::to_string(v.cap);
        label.fontSize = 64;
        label.bold = true;
        label.anchor = TextAnchor::Center;
        label.characterSize = d / 0.68f * 0.052f * (label.text.size() >= 3 ? 0.75f : 1.0f);
        label.color = glm::vec4(0.1f, 0.12f, 0.2f, 1.0f);
        label.material = font;
    }
}

MaterialRef TarvaneGame::NumTextMat() {
    if (numTextMat) return numTextMat;
    // The platform's 3D text atlas holds every digit; without the font or the shader the stickers
    // show no number.
    const Shader* shader = platform.Shaders().Find("VRK/Text3D");
    TextureRef font = TextAtlas::Shared().Texture();
    if (!shader || !font) return nullptr;
    numTextMat = MakeMaterial(shader, "NumText");
    numTextMat->SetColor(glm::vec4(1.0f));
    numTextMat->SetMainTexture(std::move(font));
    return numTextMat;
}

void TarvaneGame::SyncNumberFont() {
    // The atlas is baked once for the run; the material follows it should it ever be replaced.
    if (!numTextMat) return;
    TextureRef font = TextAtlas::Shared().Texture();
    if (font && numTextMat->MainTexture() != font) numTextMat->SetMainTexture(std::move(font));
}

// ---- Trail ----

void TarvaneGame::AddTrail(Vehicle& v) {
    const std::string trail = Equipped(SkinCat::Trail);
    if (trail == "trail_none" || !scene.Alive(v.root)) return;
    NodeHandle h = scene.Create("Trail", v.root);
    SceneNode* n = scene.Get(h);
    n->localPosition = glm::vec3(0, 0.12f, -0.42f * Cell * float(v.len));
    n->trail = std::make_unique<TrailPart>();
    TrailPart& t = *n->trail;
    t.time = 0.75f;
    t.minVertexDistance = 0.08f;
    t.width = v.len == 1 ? 0.4f : 0.55f;
    t.widthCurve = {{0, 1}, {1, 0}};
    t.cornerVertices = 2;
    t.castShadows = false;
    t.material = TrailMat();
    auto rgb = [](glm::vec3 c, float a) { return glm::vec4(c, a); };
    if (trail == "trail_gold") {
        t.colorCurve = {{0, rgb({1, 0.9f, 0.3f}, 0.9f)}, {1, rgb({1, 0.5f, 0.1f}, 0)}};
    } else if (trail == "trail_rainbow") {
        const glm::vec3 keys[7] = {{1, 0, 0}, {1, 0.55f, 0}, {1, 0.92f, 0.016f}, {0, 1, 0},
                                   {0, 1, 1}, {0, 0, 1},     {0.7f, 0.2f, 0.9f}};
        for (int i = 0; i < 7; ++i) {
            float at = float(i) / 6.0f;
            t.colorCurve.push_back({at, rgb(keys[i], 0.9f * (1 - at))});
        }
    } else {
        glm::vec3 c(PaletteColor(v.color));
        t.colorCurve = {{0, rgb(c, 0.9f)}, {1, rgb(glm::vec3(Lighten(glm::vec4(c, 1), 0.4f)), 0)}};
    }
}

// ---- Per frame ----

float TarvaneGame::DrawnWheelRadius(NodeHandle wheel) const {
    // A wheel of any shape rolls without slipping: its radius is half its mesh's height about the
    // axle, times the scale it is drawn at (a vehicle shrunk into its bay turns its wheels faster).
    const SceneNode* n = scene.Get(wheel);
    float local = WheelRadius;
    if (n && n->mesh && n->mesh->mesh && !n->mesh->mesh->positions.empty()) {
        const Mesh& m = *n->mesh->mesh;
        local = 0.5f * std::max(m.boundsMax.y - m.boundsMin.y, m.boundsMax.z - m.boundsMin.z);
    }
    const float scale = glm::length(glm::vec3(scene.WorldColumn(wheel, 1)));
    return std::max(local * scale, 0.01f);
}

float TarvaneGame::PixelsPerUnit() const {
    const CameraView& view = View();
    const glm::vec3 at = view.position + view.forward * 10.0f;
    const glm::vec3 a = view.WorldToScreen(at), b = view.WorldToScreen(at + glm::vec3(1, 0, 0));
    return glm::length(glm::vec2(b - a));
}

float TarvaneGame::DetailPixelsPerUnit() const {
    // A screen with more pixels than a 720-wide one shows the lot at the same size in the layout;
    // counted in its own pixels it would draw the full models where a 720-wide phone draws light.
    const ScreenState& s = platform.Screen();
    const float shorter = float(std::min(s.width, s.height));
    return shorter > 720.0f ? PixelsPerUnit() * 720.0f / shorter : PixelsPerUnit();
}

bool TarvaneGame::LightModels(float pixelsPerUnit, bool wasLight) {
    if (pixelsPerUnit < LightModelBelowPx) return true;
    if (pixelsPerUnit > FullModelAbovePx) return false;
    return wasLight;
}

void TarvaneGame::SetModelDetail(Vehicle& v, bool light) {
    v.light = light;
    ForEachBelow(v.modelT, [&](SceneNode& n) {
        if (!n.mesh) return;
        if (light) {
            if (!n.mesh->mesh) return;
            std::optional<MeshRef> low = LighterMesh(*n.mesh->mesh);
            if (!low) return;
            // A part the light version leaves out keeps its mesh, hidden.
            if (*low)
                n.mesh->mesh = *low;
            else
                n.active = false;
        } else if (!n.active && n.mesh->mesh && LighterMesh(*n.mesh->mesh)) {
            n.active = true;
        } else if (n.mesh->mesh) {
            if (MeshRef full = FullerMesh(*n.mesh->mesh)) n.mesh->mesh = full;
        }
    });
}

void TarvaneGame::AnimateVehicles() {
    SyncNumberFont();
    const double t = platform.GetClock().Time();
    // The detail follows the size on screen; every vehicle changes in the same frame.
    vehiclesLight = LightModels(DetailPixelsPerUnit(), vehiclesLight);
    for (const VehicleRef& v : board.vehicles) {
        SceneNode* r = scene.Get(v->root);
        if (!r) continue;
        if (v->light != vehiclesLight) SetModelDetail(*v, vehiclesLight);
        glm::vec3 pos = scene.WorldPosition(v->root);
        glm::vec3 d = pos - v->lastPos;
        v->lastPos = pos;
        bool moved = glm::dot(d, d) > 1e-7f;
        if (moved && !v->shaking && !v->wheels.empty()) {
            glm::vec3 fwd = scene.WorldRotation(v->root) * glm::vec3(0, 0, 1);
            const float ahead = glm::dot(d, fwd);
            for (NodeHandle w : v->wheels)
                if (SceneNode* wn = scene.Get(w))
                    wn->localRotation =
                        wn->localRotation * glm::angleAxis(ahead / DrawnWheelRadius(w), glm::vec3(1, 0, 0));
        }
        // The number reads upright whichever way the vehicle points.
        if (scene.Alive(v->num)) scene.SetWorldRotation(v->num, FlatRot);
        if (SceneNode* vis = scene.Get(v->visual))
            vis->localPosition.y = moved && !v->arrived ? float(std::abs(std::sin(20.0 * t))) * 0.025f : 0.0f;
    }
}

}  // namespace tarvane
