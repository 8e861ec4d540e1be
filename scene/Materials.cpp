// Materials: the lit template and the cached material factories every scene piece shares.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"
#include "platform/ImageFiles.h"
#include "scene/VehicleModels.h"

namespace tarvane {

// Builds the game's materials and keeps them by string key. A cached factory asks for its key
// first and builds and stores only on a miss, so callers with one key share one material and the
// first caller's colour stands. Storing also records the way back from material id to key, which
// the grey copies use to derive their own keys. Uncached materials are clones of one base template
// that is made on first use.
std::string TarvaneGame::HexRGB(const glm::vec4& c) {
    // Clamping keeps each channel at two hex digits, so six digits and the terminator fit the
    // buffer. For example 0.66 gives 168.3, rounds to 168 and prints as A8.
    auto byte = [](float f) { return int(std::nearbyint(double(std::clamp(f, 0.0f, 1.0f)) * 255.0)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

MaterialRef TarvaneGame::Cached(const std::string& key) const {
    // Uses find rather than the index operator, so a miss gives null and leaves no empty entry
    // behind.
    auto it = matCache.find(key);
    return it == matCache.end() ? nullptr : it->second;
}

MaterialRef TarvaneGame::Store(const std::string& key, MaterialRef m) {
    matCache[key] = m;
    // A material stored under several keys, as the outline is, keeps just the latest key here.
    matKeys[m->id] = key;
    return m;
}

MaterialRef TarvaneGame::MakeMat(const glm::vec4& color) {
    // The template is looked up by name first and by role second, once; later calls reuse it.
    if (!baseMat) {
        const ShaderLibrary& lib = platform.Shaders();
        const Shader* lit = lib.Find("Standard");
        if (!lit) lit = lib.ForRole(ShaderRole::Lit);
        baseMat = MakeMaterial(lit, "Base");
    }
    // Colour goes on a clone, since a change to the template would carry over into later
    // materials.
    MaterialRef m = baseMat->Clone();
    SetColor(*m, color);
    if (m->HasProperty("_Smoothness")) m->SetFloat("_Smoothness", 0.25f);
    return m;
}

void TarvaneGame::SetColor(Material& m, const glm::vec4& color) {
    m.SetColor(color);
    if (m.HasProperty("_BaseColor")) m.SetColor("_BaseColor", color);
}

MaterialRef TarvaneGame::SharedMat(const std::string& key, const glm::vec4& color) {
    if (MaterialRef m = Cached(key)) return m;
    return Store(key, MakeMat(color));
}

MaterialRef TarvaneGame::EnvMat(const glm::vec4& color) {
    // Alpha is not part of the key, so colours that differ only there share one material, as do
    // colours that round to the same bytes.
    return SharedMat("env" + HexRGB(color), color);
}

glm::vec4 TarvaneGame::SlotColor(std::string_view name, int color) {
    // An index outside the palette takes the nearest end: -1 paints like colour 0.
    const glm::vec4 paint = Palette[size_t(std::clamp(color, 0, int(Palette.size()) - 1))];
    auto has = [&](std::string_view part) { return name.find(part) != std::string_view::npos; };
    // The first match wins, so the order counts: a name with both "Light" and "Tail" gets the pale
    // lamp colour, not the red.
    if (has("Body")) return paint;
    if (has("Accent")) return Lighten(paint, 0.85f);
    if (has("Glass")) return {0.13f, 0.2f, 0.3f, 1.0f};
    if (has("Light")) return {1.0f, 0.93f, 0.62f, 1.0f};
    if (has("Tail")) return {0.86f, 0.1f, 0.1f, 1.0f};
    if (has("Skin")) return {0.96f, 0.79f, 0.64f, 1.0f};
    if (has("Hair")) return {0.24f, 0.15f, 0.09f, 1.0f};
    if (has("Metal")) return {0.58f, 0.6f, 0.65f, 1.0f};
    return {0.09f, 0.09f, 0.11f, 1.0f};  // tyres and dark trim
}

MaterialRef TarvaneGame::TintMat(const std::string& name, int color) {
    std::string key = name + std::to_string(color);
    if (MaterialRef m = Cached(key)) return m;
    // The outline round a vehicle is one flat dark, whatever its colour or the light.
    if (name.find(OutlineNode) != std::string::npos)
        return Store(key, UnlitCol("outline", VehicleOutlineColor));
    MaterialRef m = MakeMat(SlotColor(name, color));
    // Glass, lamps and chrome shine: a tight highlight and the sky mirrored in them.
    auto has = [&](std::string_view part) { return name.find(part) != std::string::npos; };
    const float gloss = has("Glass") ? 0.9f : has("Light") || has("Tail") ? 0.7f : has("Metal") ? 0.75f : 0.0f;
    // A gloss of zero means no special part and keeps the smoothness that MakeMat set.
    if (gloss > 0 && m->HasProperty("_Smoothness")) m->SetFloat("_Smoothness", gloss);
    return Store(key, m);
}

MaterialRef TarvaneGame::UnlitCol(const std::string& key, const glm::vec4& color) {
    if (MaterialRef m = Cached(key)) return m;
    const Shader* unlit = platform.Shaders().Find("Unlit/Color");
    // Without the unlit shader the colour falls back to a lit clone, which is cached under the
    // same key.
    MaterialRef m = unlit ? MakeMaterial(unlit, key) : MakeMat(color);
    SetColor(*m, color);
    return Store(key, m);
}

MaterialRef TarvaneGame::SpriteMat(const std::string& key, const glm::vec4& color) {
    if (MaterialRef m = Cached(key)) return m;
    const Shader* sprite = platform.Shaders().Find("Sprites/Default");
    MaterialRef m = sprite ? MakeMaterial(sprite, key) : MakeMat(color);
    // The disc texture gives the shape and the colour tints it; the fallback material gets the
    // texture too.
    m->SetMainTexture(DiscTex());
    m->SetColor(color);
    return Store(key, m);
}

MaterialRef TarvaneGame::ShadowMat() {
    if (MaterialRef m = Cached("shadow")) return m;
    const Shader* sprite = platform.Shaders().Find("Sprites/Default");
    MaterialRef m = sprite ? MakeMaterial(sprite, "shadow") : MakeMat({0, 0, 0, 1});
    m->SetMainTexture(ShadowTex());
    m->SetColor({0.0f, 0.0f, 0.0f, 0.45f});
    return Store("shadow", m);
}

MaterialRef TarvaneGame::TrailMat() {
    if (MaterialRef m = Cached("trail")) return m;
    const Shader* sprite = platform.Shaders().Find("Sprites/Default");
    return Store("trail", sprite ? MakeMaterial(sprite, "trail") : MakeMat({1, 1, 1, 1}));
}

MaterialRef TarvaneGame::GreyMat(const MaterialRef& src) {
    // Keyed by the source's own cache key, so the cache holds one grey copy per shared material
    // however many fogged vehicles come and go. A material outside the cache gets a copy of its
    // own, which lives only as long as the node that shows it.
    auto known = matKeys.find(src->id);
    // An empty key marks a source the cache does not know. A source stored as "numring2" would
    // look for "grey:numring2".
    std::string key = known == matKeys.end() ? std::string() : "grey:" + known->second;
    if (!key.empty())
        if (MaterialRef m = Cached(key)) return m;
    MaterialRef m = src->Clone();
    const glm::vec4 grey(0.66f, 0.69f, 0.74f, 1.0f);
    // Where the shader has a tint, only that turns grey and the clone's other colours stay.
    if (m->HasProperty("_Tint"))
        m->SetColor("_Tint", grey);
    else
        SetColor(*m, grey);
    return key.empty() ? m : Store(key, m);
}

MaterialRef TarvaneGame::PropMat(const std::string& name) {
    std::string key = "prop:" + name;
    if (MaterialRef m = Cached(key)) return m;
    TextureRef tex = FolderTexture("Models/Meshy/" + name);
    MaterialRef m;
    if (const Shader* tint = platform.Shaders().Find("VRK/TintWhites")) {
        m = MakeMaterial(tint, key);
        m->SetColor("_Tint", glm::vec4(1.0f));
        m->SetFloat("_Glossiness", 0.2f);
    } else {
        m = MakeMat(glm::vec4(1.0f));
    }
    // With no texture found the material is still made and cached, just without a picture.
    if (tex) m->SetMainTexture(tex);
    return Store(key, m);
}

TextureRef TarvaneGame::FolderTexture(const std::string& folder) {
    auto it = folderTextures.find(folder);
    if (it != folderTextures.end()) return it->second;
    TextureRef found;
    for (const std::string& file : ResourceFolderFiles(folder, {".png", ".jpg", ".jpeg"})) {
        std::string stem = std::filesystem::path(file).stem().string();
        // The length test comes first because the subtraction is unsigned and would wrap on a
        // short name. "car_texture" has 11 characters, so the comparison starts at 3 and matches.
        if (stem.size() >= 8 && stem.compare(stem.size() - 8, 8, "_texture") == 0) {
            found = LoadImageFile(file);
            break;
        }
    }
    // An empty result is remembered as well, so a folder without a matching file is searched only
    // once.
    folderTextures[folder] = found;
    return found;
}

}  // namespace tarvane
