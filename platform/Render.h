// Render: the data the renderer draws: textures, meshes, shaders, materials and the render parts
// that scene nodes carry. Plain data, the same on every platform; only the desktop draws it.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvane {

// A fresh number for every texture, mesh and material made during the run, never reused, so the
// renderer's caches can key on it safely after the object is gone.
uint64_t NextRenderId();

// An RGBA8 picture; row 0 is the top row. Bump `version` after changing the pixels so that the
// renderer uploads them again.
struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    bool linear = true;         // bilinear filtering, else nearest
    bool repeat = false;        // wrap, else clamp to the edge
    uint64_t id = NextRenderId();
    uint32_t version = 0;
};
using TextureRef = std::shared_ptr<Texture>;

// Triangles over shared vertex lists, one index list per submesh (one material each). Indices are
// 32-bit in memory; `index32` says whether the mesh needs them (more than 65 535 vertices), so a
// renderer may upload 16-bit indices otherwise. Bump `version` after changing the lists.
struct Mesh {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // one per position, or empty
    std::vector<glm::vec2> uvs;      // one per position, or empty
    std::vector<std::vector<uint32_t>> submeshes;
    bool index32 = false;
    // Faces may be seen from behind (flat pieces, models read from files whose winding is not
    // trusted): the renderer draws both sides instead of culling the back ones.
    bool doubleSided = false;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    uint64_t id = NextRenderId();
    uint32_t version = 0;

    size_t TriangleCount() const;
    void RecalculateBounds();
    // Smooth normals: each vertex gets the normalised sum of the faces that use it.
    void RecalculateNormals();
};
using MeshRef = std::shared_ptr<Mesh>;

// The platform's built-in shapes, each made once for the run:
// Box: a cube of edge 1 centred on the origin.
// Sphere: diameter 1, centred on the origin.
// Cylinder: diameter 1 and height 2 along y, centred on the origin (a y scale of h gives 2h).
// Quad: a 1 x 1 square in the x-y plane centred on the origin, its front face towards -z, so that
//       a turn of +90 degrees about x lays it face up.
enum class PrimitiveKind : int32_t { Box = 0, Sphere = 1, Cylinder = 2, Quad = 3 };
MeshRef Primitive(PrimitiveKind kind);

// What kind of shading a shader gives; the renderer implements one program per role.
enum class ShaderRole : int32_t {
    Lit = 0,          // lit by the sun, points and ambient, casts and takes shadows
    UnlitColor = 1,   // flat colour, no light
    Sprite = 2,       // textured, tinted, alpha-blended, no light
    Translucent = 3,  // lit, alpha-blended (glass, ice)
    TintWhites = 4,   // lit, textured, tinted where the texture is light, with the paint finishes
    Text3D = 5,       // glyph atlas coverage times colour, alpha-blended
};

struct Shader {
    std::string name;  // "Standard", "Unlit/Color", "Sprites/Default", "Transparent", "VRK/..."
    ShaderRole role = ShaderRole::Lit;
    bool transparent = false;  // drawn after the opaque parts, back to front
    std::vector<std::string> properties;
    bool Has(std::string_view property) const;
};

// The shaders a platform offers, found by name. The renderer removes a shader that fails to
// compile before the game asks for it, so a broken shader looks exactly like a missing one; tests
// hide one the same way.
class ShaderLibrary {
  public:
    ShaderLibrary();
    // Null when the shader is missing.
    const Shader* Find(std::string_view name) const;
    // The first offered shader of a role, or null.
    const Shader* ForRole(ShaderRole role) const;
    void Hide(std::string_view name);
    const std::vector<std::unique_ptr<Shader>>& All() const { return shaders; }

  private:
    std::vector<std::unique_ptr<Shader>> shaders;
    std::vector<std::string> hidden;
};

// A shader with its property values. Colours, floats and textures live under property names
// ("_Color", "_Glossiness", "_MainTex"); a property the shader does not declare is kept but not
// used. Bump `version` after a change so a renderer that caches uniforms refreshes them.
struct Material {
    const Shader* shader = nullptr;
    std::string name;
    std::unordered_map<std::string, glm::vec4> colors;
    std::unordered_map<std::string, float> floats;
    std::unordered_map<std::string, TextureRef> textures;
    uint64_t id = NextRenderId();
    uint32_t version = 0;

    bool HasProperty(std::string_view property) const { return shader && shader->Has(property); }
    // The main colour, "_Color" (white when unset).
    glm::vec4 Color() const { return GetColor("_Color"); }
    void SetColor(const glm::vec4& c) { SetColor("_Color", c); }
    glm::vec4 GetColor(const std::string& property) const;
    float GetFloat(const std::string& property, float fallback = 0.0f) const;
    TextureRef GetTexture(const std::string& property) const;
    void SetColor(const std::string& property, const glm::vec4& c);
    void SetFloat(const std::string& property, float f);
    void SetTexture(const std::string& property, TextureRef t);
    // "_MainTex".
    TextureRef MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TextureRef t) { SetTexture("_MainTex", std::move(t)); }
    bool Transparent() const { return shader && shader->transparent; }
    // A copy with a new id.
    std::shared_ptr<Material> Clone() const;
};
using MaterialRef = std::shared_ptr<Material>;
MaterialRef MakeMaterial(const Shader* shader, std::string name = {});

// ---- Render parts of a scene node ----

// A mesh drawn with one material per submesh (the last material serves any extra submeshes).
struct MeshPart {
    MeshRef mesh;
    std::vector<MaterialRef> materials;
    bool castShadows = true;
    bool receiveShadows = true;
    // Replaces the material's main colour ("_Color", or "_Tint" for tinting shaders) for this node
    // only, so that many nodes share one material and still differ in colour.
    bool hasColorOverride = false;
    glm::vec4 colorOverride{1.0f};
    void OverrideColor(const glm::vec4& c) {
        hasColorOverride = true;
        colorOverride = c;
    }
};

enum class LightKind : int32_t { Directional = 0, Point = 1 };

// A directional light shines along the node's +z axis; a point light from the node's position.
struct LightPart {
    LightKind kind = LightKind::Directional;
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;          // point lights
    bool shadows = false;         // directional lights: hard shadow map
    float shadowStrength = 0.5f;  // how dark a full shadow is, 0 to 1
};

// A key of a curve over a trail's length: t = 0 at the head, 1 at the tail.
struct FloatKey {
    float t = 0;
    float value = 0;
};
struct ColorKey {
    float t = 0;
    glm::vec4 color{1.0f};
};
// Evaluates a piecewise linear curve; the ends hold outside the keys. An empty curve gives 1.
float Evaluate(const std::vector<FloatKey>& keys, float t);
glm::vec4 Evaluate(const std::vector<ColorKey>& keys, float t);

// A ribbon left behind the node as it moves, facing the camera. The platform keeps its points.
struct TrailPart {
    float time = 0.75f;                // seconds a point lives
    float minVertexDistance = 0.1f;    // a new point only this far from the last
    float width = 0.5f;                // times the width curve
    std::vector<FloatKey> widthCurve;  // over the length, head (0) to tail (1)
    std::vector<ColorKey> colorCurve;  // colour and alpha over the length
    int cornerVertices = 0;            // extra points that round each corner of the path
    MaterialRef material;
    bool castShadows = false;
    bool emitting = true;

    struct Point {
        glm::vec3 position;
        double time;
    };
    std::vector<Point> points;  // oldest first; kept by UpdateTrails
};

// A strip of line segments through its points, a flat ribbon facing the camera.
struct LinePart {
    std::vector<glm::vec3> points;
    bool worldSpace = true;  // points in world space, else in the node's space
    float width = 0.1f;
    glm::vec4 color{1.0f};
    MaterialRef material;
};

enum class TextAnchor : int32_t { Center = 0, Left = 1, Right = 2 };

// A label lying in the node's x-y plane, read from the node's -z side (like the quad). One unit
// of characterSize is the height of a capital at font size 10; glyphs come from the platform's 3D
// text atlas (DejaVu Sans Bold).
struct TextPart {
    std::string text;  // UTF-8
    int fontSize = 64;
    float characterSize = 1.0f;
    glm::vec4 color{1.0f};
    bool bold = true;
    TextAnchor anchor = TextAnchor::Center;
    MaterialRef material;  // a Text3D material; the platform's own when null
};

// A camera looks along its node's +z axis with +y up on the screen.
struct CameraPart {
    bool orthographic = true;
    float orthographicSize = 5.0f;  // half the height of the view in world units
    float fieldOfView = 60.0f;      // degrees, vertical, for perspective cameras
    float nearClip = 0.3f;
    float farClip = 1000.0f;
};

// A soft shadow on the ground under a piece, where it touches: a rounded rectangle of halfSize
// (along the node's x and z axes) around the node's origin, darkest at its middle. The renderer
// gathers them into the lot's occlusion, so pieces of any shape are grounded by their footprint.
struct ContactShadowPart {
    glm::vec2 halfSize{0.5f};
    float strength = 0.55f;  // how much light the middle loses, 0 to 1
};

// The look of a theme over the whole 3D picture: colour times tint, then saturation and contrast
// about mid grey. The identity leaves every colour as lit.
struct ColorGrade {
    glm::vec3 tint{1.0f};
    float saturation = 1.0f;
    float contrast = 1.0f;
    friend bool operator==(const ColorGrade&, const ColorGrade&) = default;
};

// Light that reaches everything: a flat colour (night) or a sky-to-ground blend.
enum class AmbientMode : int32_t { Flat = 0, Gradient = 1 };
struct Ambient {
    AmbientMode mode = AmbientMode::Gradient;
    glm::vec3 color{0.55f, 0.6f, 0.7f};         // flat colour, or the sky's
    glm::vec3 groundColor{0.35f, 0.33f, 0.3f};  // gradient only
    float intensity = 1.0f;
};

}  // namespace tarvane
