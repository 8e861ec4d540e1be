// Meshy: optional textured models under "Models/Meshy/", their tinted and painted materials, and
// placing one scaled to fit a length, a height or a width.
#include <algorithm>
#include <cmath>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace tarvane {

// Folder and file without an extension, which LoadMeshy's search supplies; an unlisted name such
// as car becomes car/car.
std::string TarvaneGame::MeshyPath(const std::string& name) {
    static const std::unordered_map<std::string, std::string> paths = {
        {"ambulance", "ambulance/ambulance"},
        {"bus12", "bus12/bus12"},
        {"limo", "limo/limo"},
        {"shop", "shop/shop"},
        {"gas_station", "gas_station/gas_station"},
        {"bench_lamp", "bench_lamp/bench_lamp"},
        {"cactus", "cactus/cactus"},
        {"palm", "palm/palm"},
        {"snowman", "snowman/snowman"},
        {"fir", "fir/fir"},
    };
    auto it = paths.find(name);
    return it != paths.end() ? it->second : name + "/" + name;
}

// Degrees about y that bring a model's length onto z, where SpawnMeshy measures it; -90 carries
// the model's +x to +z.
float TarvaneGame::MeshyYaw(const std::string& name) {
    static const std::unordered_map<std::string, float> yaw = {
        {"moto", -90.0f},     {"car", -90.0f},  {"ambulance", -90.0f}, {"limo", -90.0f},
        {"bus12", -90.0f},    {"bus6", -90.0f}, {"bus8", -90.0f},      {"loco", -90.0f},
        {"wagon", -90.0f},    {"shop", 0.0f},   {"gas_station", 0.0f}, {"bench_lamp", 0.0f},
        {"passenger", 90.0f},
    };
    auto it = yaw.find(name);
    if (it != yaw.end()) return it->second;
    // Must come before the prefix test below, which would give 90 to a variant whose name starts
    // with passenger.
    for (const char* v : PassengerVariants)
        if (name == v) return 0.0f;
    return name.rfind("passenger", 0) == 0 ? 90.0f : 0.0f;
}

ModelRef TarvaneGame::LoadMeshy(const std::string& name) {
    auto it = meshyModels.find(name);
    if (it != meshyModels.end()) return it->second;
    ModelRef m;
    std::string file = FindResource("Models/Meshy/" + MeshyPath(name), {".glb", ".gltf"});
    if (!file.empty()) {
        std::string error;
        m = LoadModelFile(file, &error);
        // A damaged or empty model is absent; the next fallback stands in.
        if (!m) LogLine("Modelo no valido " + file + ": " + error);
    }
    // A failed load is stored too, as an empty reference, so a missing or damaged file is not
    // searched for again; callers must test the result.
    meshyModels[name] = m;
    return m;
}

NodeHandle TarvaneGame::SpawnMeshy(const std::string& name, const Model& source, NodeHandle parent, int color,
                                   float targetLength, float targetHeight, float maxWidth, float forcedScale,
                                   MaterialRef overrideMat) {
    NodeHandle top = scene.Create(name, parent);
    // The top node is left for the caller to place; yaw, scale and centring go on this inner one,
    // so moving or turning top does not disturb the fit.
    NodeHandle fix = scene.Create("fix", top);
    scene.Get(fix)->localRotation = glm::angleAxis(glm::radians(MeshyYaw(name)), glm::vec3(0, 1, 0));
    Instantiate(scene, source, fix);
    MaterialRef mat = overrideMat ? overrideMat : MeshyMat(name, color, source);
    // Measure the model in the top node's space, from the eight corners of every mesh's bounds.
    const glm::mat4 toTop = glm::inverse(scene.WorldMatrix(top));
    glm::vec3 lo(1e30f), hi(-1e30f);
    bool any = false;
    ForEachBelow(fix, [&](SceneNode& n) {
        if (!n.mesh || !n.mesh->mesh) return;
        for (MaterialRef& m : n.mesh->materials) m = mat;
        if (n.mesh->materials.empty()) n.mesh->materials = {mat};
        const Mesh& mesh = *n.mesh->mesh;
        if (mesh.positions.empty()) return;
        any = true;
        (void)n;
    });
    // World matrices need handles; walk again with them.
    std::function<void(NodeHandle)> measure = [&](NodeHandle h) {
        const SceneNode* n = scene.Get(h);
        if (!n) return;
        if (n->mesh && n->mesh->mesh && !n->mesh->mesh->positions.empty()) {
            const Mesh& m = *n->mesh->mesh;
            // Working in top's space leaves the parent's position, turn and scale out of the size
            // but keeps the yaw. A turned box can have its extremes at any corner, so all eight
            // are tried.
            const glm::mat4 to = toTop * scene.WorldMatrix(h);
            for (int i = 0; i < 8; ++i) {
                glm::vec3 c((i & 1) ? m.boundsMax.x : m.boundsMin.x, (i & 2) ? m.boundsMax.y : m.boundsMin.y,
                            (i & 4) ? m.boundsMax.z : m.boundsMin.z);
                glm::vec3 p = glm::vec3(to * glm::vec4(c, 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        for (NodeHandle c : n->children) measure(c);
    };
    // Without a mesh that has positions, lo and hi would keep their start values and give a
    // meaningless size, so the node is returned unscaled.
    if (!any) {
        lastMeshySize = glm::vec3(0.0f);
        return top;
    }
    // Must run while fix has no scale or offset yet, as both are worked out from this result.
    measure(fix);
    const glm::vec3 size = hi - lo;
    lastMeshySize = size;
    float s;
    if (forcedScale > 0)
        s = forcedScale;
    else if (targetHeight > 0)
        s = targetHeight / std::max(size.y, 0.001f);
    else
        s = targetLength / std::max(size.z, 0.001f);
    // The width limit overrides even a forced scale. A model measuring (2, 1.5, 4) with a target
    // length of 6 gets s = 1.5 and would be 3 wide; a limit of 2.4 lowers s to 1.2, leaving it 4.8
    // long.
    if (maxWidth > 0 && size.x * s > maxWidth) s = maxWidth / std::max(size.x, 0.001f);
    // Centred in x and z, standing on y = 0.
    SceneNode* f = scene.Get(fix);
    f->localScale = glm::vec3(s);
    const glm::vec3 mid = (lo + hi) * 0.5f;
    // The offset is applied after the scale, so it is multiplied by s: with lo.y = -0.5 and s =
    // 1.2 the model is raised by 0.6.
    f->localPosition = glm::vec3(-mid.x * s, -lo.y * s, -mid.z * s);
    return top;
}

MaterialRef TarvaneGame::MeshyMat(const std::string& name, int color, const Model& source) {
    const bool passenger = name.rfind("passenger", 0) == 0;
    const std::string paint = passenger ? std::string() : Equipped(SkinCat::Paint);
    // The paint is part of the key, so changing it picks another material instead of altering one
    // already on show. Passengers take no paint.
    const std::string key = "meshy:" + name + std::to_string(color) + paint;
    if (MaterialRef m = Cached(key)) return m;
    TextureRef tex = FolderTexture("Models/Meshy/" + name);
    MaterialRef m;
    if (const Shader* tint = platform.Shaders().Find("VRK/TintWhites")) {
        m = MakeMaterial(tint, key);
        // Set before ApplyPaint, because the gloss finish reads this tint and darkens it.
        m->SetColor("_Tint", PaletteColor(color));
        if (paint.empty())
            m->SetFloat("_Glossiness", 0.25f);
        else
            ApplyPaint(*m, paint, source);
        if (tex) m->SetMainTexture(tex);
    } else {
        m = MakeMat(PaletteColor(color));
        if (tex) m->SetMainTexture(tex);
        if (m->HasProperty("_Metallic")) m->SetFloat("_Metallic", 0);
    }
    return Store(key, m);
}

void TarvaneGame::ApplyPaint(Material& m, const std::string& paint, const Model& source) {
    float zMin = 0, zMax = 0;
    bool any = false;
    for (const ModelNode& n : source.nodes) {
        if (!n.mesh || n.mesh->positions.empty()) continue;
        // The first mesh sets both ends, so the starting zeros do not stretch the range: bounds
        // from 2 to 5 give 2 to 5, not 0 to 5. With no mesh at all both stay 0.
        zMin = any ? std::min(zMin, n.mesh->boundsMin.z) : n.mesh->boundsMin.z;
        zMax = any ? std::max(zMax, n.mesh->boundsMax.z) : n.mesh->boundsMax.z;
        any = true;
    }
    m.SetFloat("_ZMin", zMin);
    m.SetFloat("_ZMax", zMax);
    PaintFinish(m, paint);
}

void TarvaneGame::PaintFinish(Material& m, const std::string& paint) {
    // The effects are switched off first, so a finish sets just what it needs and an unknown paint
    // stays plain. The tint is not reset: a second call with paint_gloss on the same material
    // darkens it again.
    m.SetFloat("_Glossiness", 0.25f);
    m.SetFloat("_Metallic", 0);
    m.SetFloat("_Glow", 0);
    m.SetFloat("_TwoTone", 0);
    m.SetFloat("_Frost", 0);
    if (paint == "paint_gloss") {
        m.SetFloat("_Glossiness", 0.88f);
        // A deeper candy colour under the clear coat, so that even a light body looks wet.
        if (m.HasProperty("_Tint")) m.SetColor("_Tint", Darken(m.GetColor("_Tint"), 0.15f));
    } else if (paint == "paint_two") {
        m.SetFloat("_TwoTone", 1);
        m.SetColor("_LowColor", {0.11f, 0.12f, 0.15f, 1.0f});
        m.SetFloat("_Waist", 0.4f);
        m.SetFloat("_Glossiness", 0.4f);
    } else if (paint == "paint_neon") {
        m.SetFloat("_Glow", 0.8f);
        m.SetFloat("_Glossiness", 0.5f);
    } else if (paint == "paint_ice") {
        m.SetFloat("_Frost", 0.4f);
        m.SetFloat("_Glossiness", 0.92f);
        m.SetFloat("_Glow", 0.1f);
    }
}

}  // namespace tarvane
