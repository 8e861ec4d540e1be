// tarvane_render_scene: draws one of the renderer's own test scenes in the desktop window and
// writes a screenshot, so render tests check the renderer apart from the game's scene.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/RenderQuality.h"
#include "platform/TextAtlas.h"
#include "platform/desktop/DesktopPlatform.h"

using namespace tarvane;

namespace {

// Angles are in degrees, and glm turns about x first, then y, then z. Euler(50, -30, 0) tips the z
// axis down by 50 degrees and then swings it toward -x, which gives about (-0.32, -0.77, 0.56).
glm::quat Euler(float x, float y, float z) {
    return glm::quat(glm::radians(glm::vec3(x, y, z)));
}

// A world point whose colour a render test checks, printed as its screen position.
struct Probe {
    // Printed as one field of a space-separated line, so a name must hold no spaces.
    std::string name;
    glm::vec3 world;
};

// Where the sun puts the shadow of a point at height h above the ground.
glm::vec3 ShadowOf(glm::vec3 top, glm::quat sunRotation) {
    // Light travels along the sun node's +z axis. It has to point downward here: the next step
    // divides by -d.y, so a level sun would divide by zero.
    glm::vec3 d = sunRotation * glm::vec3(0, 0, 1);
    // Follows the ray from the point down to y = 0, then lifts the result a hair above the ground.
    // For the post's top (1, 1.5, 2) the ray is about 1.96 long and lands near (0.37, 0, 3.09).
    return top + d * (top.y / -d.y) + glm::vec3(0, 0.001f, 0);
}

// Adds materials and mesh nodes to the platform's own scene and collects the probes as the scene
// functions place their shapes. It holds references, so the platform must outlive it.
struct Builder {
    SceneGraph& scene;
    ShaderLibrary& shaders;
    std::vector<Probe> probes;

    // An unknown shader name falls back to Standard, while the material still gets the requested
    // name. The colour goes to _Tint when the shader that was found has that property, otherwise
    // to colorProperty.
    MaterialRef Mat(const char* shader, glm::vec4 color, const char* colorProperty = "_Color") {
        const Shader* s = shaders.Find(shader);
        if (!s) s = shaders.Find("Standard");
        MaterialRef m = MakeMaterial(s, shader);
        m->SetColor(s && s->Has("_Tint") ? "_Tint" : colorProperty, color);
        return m;
    }
    // Position and scale are relative to the parent, and rotation is left for the caller to set.
    // It returns a handle rather than the node's pointer, because a later Create may move the
    // nodes; fetch the node again after adding others.
    NodeHandle Shape(const char* name, PrimitiveKind kind, glm::vec3 pos, glm::vec3 scale, MaterialRef mat,
                     NodeHandle parent = {}) {
        NodeHandle h = scene.Create(name, parent);
        SceneNode* n = scene.Get(h);
        n->localPosition = pos;
        n->localScale = scale;
        n->mesh = MeshPart{};
        n->mesh->mesh = Primitive(kind);
        n->mesh->materials = {std::move(mat)};
        return h;
    }
};

// A white disc that fills a 64 x 64 texture, with its shape held in alpha alone. The ring and the
// face of a sticker share it and differ by their material's colour and their quad's size.
TextureRef DiscTexture() {
    auto t = std::make_shared<Texture>();
    t->name = "disc";
    t->width = t->height = 64;
    t->rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Samples at the texel's centre, measured from the middle of the texture in texture
            // widths, so the disc's edge lies at d = 0.5.
            float dx = (float(x) + 0.5f) / 64 - 0.5f, dy = (float(y) + 0.5f) / 64 - 0.5f;
            float d = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &t->rgba[size_t(y * 64 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // (0.5 - d) * 64 is the distance inside the edge in texels, so alpha ramps over one
            // texel instead of stepping. At x = 63, y = 32 it is about 0.496, which stores 126;
            // the corners go negative and clamp to 0.
            p[3] = uint8_t(std::clamp((0.5f - d) * 64.0f, 0.0f, 1.0f) * 255);
        }
    return t;
}

// Both the sun node and the shadow probe read this value, so turning the sun moves the expected
// shadow with it.
const glm::quat SunRotation = Euler(50, -30, 0);

void Lights(SceneGraph& scene) {
    NodeHandle sun = scene.Create("Sun");
    SceneNode* s = scene.Get(sun);
    s->localRotation = SunRotation;
    // The kind is not set, so the sun keeps LightPart's default; Showcase's lamp asks for Point
    // explicitly.
    s->light = std::make_unique<LightPart>();
    s->light->color = {1.0f, 0.96f, 0.88f};
    s->light->intensity = 0.9f;
    s->light->shadows = true;
    s->light->shadowStrength = 0.5f;
    scene.ambient.mode = AmbientMode::Gradient;
    scene.ambient.color = {0.62f, 0.68f, 0.78f};
    scene.ambient.groundColor = {0.42f, 0.4f, 0.36f};
}

void Camera(SceneGraph& scene, float size, glm::vec3 target) {
    NodeHandle cam = scene.Create("Camera");
    SceneNode* c = scene.Get(cam);
    c->camera = std::make_unique<CameraPart>();
    c->camera->orthographic = true;
    c->camera->orthographicSize = size;
    c->camera->nearClip = 0.3f;
    c->camera->farClip = 200.0f;
    // Pitched 55 degrees down, looking along +z.
    c->localRotation = Euler(55, 0, 0);
    // Backs away 40 units along the view direction, so the rotation must already be set. For a
    // target at the origin this is about (0, 32.8, -22.9). The view is orthographic: the distance
    // does not change the size of things, but it must keep the scene between the two clip planes.
    c->localPosition = target - (c->localRotation * glm::vec3(0, 0, 1)) * 40.0f;
}

// Every kind of part: lit shapes casting on a floor, the five paints, glass, sprites, a trail, a
// line and labels.
void Showcase(Builder& b) {
    SceneGraph& scene = b.scene;
    Lights(scene);
    Camera(scene, 6.0f, {0, 0, 0});
    // Centred at -0.05 and 0.1 thick, the floor has its top at y = 0, the ground height that
    // ShadowOf and the floor probes assume.
    b.Shape("Floor", PrimitiveKind::Box, {0, -0.05f, 0}, {14, 0.1f, 14},
            b.Mat("Standard", {0.55f, 0.78f, 0.5f, 1}));
    b.Shape("Red", PrimitiveKind::Box, {-3, 0.5f, 2}, {1, 1, 1}, b.Mat("Standard", {0.9f, 0.2f, 0.2f, 1}));
    b.Shape("Ball", PrimitiveKind::Sphere, {-1, 0.6f, 2}, {1.2f, 1.2f, 1.2f},
            b.Mat("Standard", {0.2f, 0.45f, 0.95f, 1}));
    b.Shape("Post", PrimitiveKind::Cylinder, {1, 0.75f, 2}, {0.6f, 0.75f, 0.6f},
            b.Mat("Standard", {0.98f, 0.8f, 0.15f, 1}));
    b.Shape("Flat", PrimitiveKind::Box, {3, 0.3f, 2}, {1, 0.6f, 1},
            b.Mat("Unlit/Color", {0.6f, 0.2f, 0.8f, 1}));
    // Probes on boxes sit at the centre of the top face: 0.5 + 0.5 = 1.0 for the red one, 0.3 +
    // 0.3 = 0.6 for the unlit one.
    b.probes.push_back({"red", {-3, 1.0f, 2}});
    b.probes.push_back({"unlit", {3, 0.6f, 2}});
    b.probes.push_back({"floor", {0, 0, 4.5f}});
    b.probes.push_back({"shadow", ShadowOf({1, 1.5f, 2}, SunRotation)});

    // The five paints on one colour.
    const char* paints[5] = {"plain", "gloss", "two", "neon", "ice"};
    for (int i = 0; i < 5; ++i) {
        // Each ball needs a material of its own, since the floats set below differ from paint to
        // paint.
        MaterialRef m = b.Mat("VRK/TintWhites", {0.95f, 0.35f, 0.3f, 1});
        m->SetFloat("_ZMin", -0.5f);
        m->SetFloat("_ZMax", 0.5f);
        // The starting gloss, which the branches below replace for every paint but "plain"; it
        // therefore has to be set before them.
        m->SetFloat("_Glossiness", 0.25f);
        std::string p = paints[i];
        if (p == "gloss") m->SetFloat("_Glossiness", 0.88f);
        if (p == "two") {
            m->SetFloat("_TwoTone", 1);
            m->SetColor("_LowColor", {0.11f, 0.12f, 0.15f, 1});
            m->SetFloat("_Waist", 0.4f);
            m->SetFloat("_Glossiness", 0.4f);
        }
        if (p == "neon") m->SetFloat("_Glow", 0.8f), m->SetFloat("_Glossiness", 0.5f);
        if (p == "ice")
            m->SetFloat("_Frost", 0.4f), m->SetFloat("_Glossiness", 0.92f), m->SetFloat("_Glow", 0.1f);
        // The balls stand 1.4 apart, from x = -2.8 to 2.8, with radius 0.55. Their probes are
        // offset by (0.176, 0.52) from the centre, a length of about 0.549, so they lie on the
        // surface slightly to one side of the top.
        b.Shape(paints[i], PrimitiveKind::Sphere, {-2.8f + 1.4f * float(i), 0.55f, -0.5f}, {1.1f, 1.1f, 1.1f},
                m);
        // On the top, where the two-tone paint's racing stripe runs.
        b.probes.push_back(
            {std::string("paint_") + paints[i], {-2.8f + 1.4f * float(i) + 0.176f, 1.07f, -0.5f}});
    }

    // Glass in front of a post: the post shows through.
    b.Shape("Back", PrimitiveKind::Box, {-3, 0.75f, -3.2f}, {0.5f, 1.5f, 0.5f},
            b.Mat("Standard", {0.1f, 0.1f, 0.1f, 1}));
    MaterialRef glass = b.Mat("Transparent", {0.55f, 0.8f, 1.0f, 0.45f});
    glass->SetFloat("_Glossiness", 0.9f);
    // The camera looks toward +z, so the smaller z puts the glass in front. Its near face is at
    // -3.9 - 0.15 = -4.05, where both probes lie.
    b.Shape("Glass", PrimitiveKind::Box, {-3, 0.75f, -3.9f}, {1.4f, 1.5f, 0.3f}, glass);
    b.probes.push_back({"glass_post", {-3, 1.2f, -4.05f}});
    // The post covers x from -3.25 to -2.75 and the glass reaches -2.3, so at -2.45 the view
    // passes through the glass and misses the post.
    b.probes.push_back({"glass_floor", {-2.45f, 0.3f, -4.05f}});

    // Stickers: a ring, a face and a number, flat on the floor.
    TextureRef disc = DiscTexture();
    MaterialRef ring = b.Mat("Sprites/Default", {0.5f, 0.1f, 0.1f, 1});
    ring->SetMainTexture(disc);
    MaterialRef face = b.Mat("Sprites/Default", {0.98f, 0.98f, 0.96f, 1});
    face->SetMainTexture(disc);
    MaterialRef textMat = b.Mat("VRK/Text3D", {1, 1, 1, 1});
    textMat->SetMainTexture(TextAtlas::Shared().Texture());
    for (int i = 0; i < 3; ++i) {
        NodeHandle s = scene.Create("Sticker");
        SceneNode* sn = scene.Get(s);
        sn->localPosition = {-1.5f + 1.5f * float(i), 0.02f, -3.6f};
        // Lying flat, the node's local -z points up. The face at -0.005 and the text at -0.01 are
        // thus stacked above the ring, which keeps the layers from sharing one depth.
        sn->localRotation = Euler(90, 0, 0);
        NodeHandle r = b.Shape("Ring", PrimitiveKind::Quad, {0, 0, 0}, {1.1f, 1.1f, 1}, ring, s);
        NodeHandle f = b.Shape("Face", PrimitiveKind::Quad, {0, 0, -0.005f}, {0.9f, 0.9f, 1}, face, s);
        for (NodeHandle h : {r, f}) scene.Get(h)->mesh->castShadows = false;
        NodeHandle t = scene.Create("Text", s);
        SceneNode* tn = scene.Get(t);
        tn->localPosition = {0, 0, -0.01f};
        tn->text = std::make_unique<TextPart>();
        tn->text->text = std::to_string(4 + 4 * i);
        tn->text->characterSize = 0.06f;
        tn->text->color = {0.1f, 0.12f, 0.2f, 1};
        tn->text->material = textMat;
        if (i == 0) {
            sn = scene.Get(s);  // creating the children may have moved the node
            // The face's radius is 0.45 and the ring's 0.55. An offset of 0.3 lands on the face,
            // to the side of the digit, and 0.5 lands in the visible rim.
            b.probes.push_back({"face", sn->localPosition + glm::vec3(0.3f, 0.005f, 0)});
            b.probes.push_back({"ring", sn->localPosition + glm::vec3(0.5f, 0.005f, 0)});
        }
    }
    // A Spanish label, standing up to the camera.
    NodeHandle label = scene.Create("Label");
    SceneNode* ln = scene.Get(label);
    ln->localPosition = {2.8f, 0.02f, -3.4f};
    ln->localRotation = Euler(90, 0, 0);
    ln->text = std::make_unique<TextPart>();
    ln->text->text = "¿Sí? ñ";
    ln->text->characterSize = 0.05f;
    ln->text->color = {0.1f, 0.1f, 0.4f, 1};

    // A trail behind a moving node and a line strip.
    NodeHandle mover = scene.Create("Mover");
    SceneNode* mv = scene.Get(mover);
    // main finds this node by its name and shifts it by -0.12 in x each frame, so the trail's
    // length depends on the frame count: five frames take it from 4.5 to 3.9.
    mv->localPosition = {4.5f, 0.12f, 3.5f};
    mv->trail = std::make_unique<TrailPart>();
    mv->trail->width = 0.5f;
    mv->trail->time = 100.0f;
    mv->trail->widthCurve = {{0, 1}, {1, 0}};
    mv->trail->colorCurve = {{0, {1, 0.9f, 0.3f, 0.9f}}, {1, {1, 0.5f, 0.1f, 0}}};
    mv->trail->material = b.Mat("Sprites/Default", {1, 1, 1, 1});
    NodeHandle line = scene.Create("Line");
    SceneNode* li = scene.Get(line);
    li->line = std::make_unique<LinePart>();
    li->line->points = {{-5, 0.05f, 4.5f}, {-3, 0.05f, 5.5f}, {-1, 0.05f, 4.5f}};
    li->line->width = 0.15f;
    li->line->color = {0.1f, 0.3f, 0.9f, 1};
    li->line->material = b.Mat("Sprites/Default", {1, 1, 1, 1});

    // A point light warming the corner.
    NodeHandle lamp = scene.Create("Lamp");
    SceneNode* la = scene.Get(lamp);
    la->localPosition = {4.5f, 1.0f, -3.5f};
    la->light = std::make_unique<LightPart>();
    la->light->kind = LightKind::Point;
    la->light->color = {1.0f, 0.6f, 0.2f};
    la->light->intensity = 1.5f;
    // The nearest probe, paint_ice, is about 3.37 away, outside this range. A larger range or a
    // closer lamp could tint a colour the tests read.
    la->light->range = 3.0f;
}

// A large lot: 150 vehicles of five parts and a sticker each, in eight colours, on 196 tiles.
void Crowd(Builder& b) {
    SceneGraph& scene = b.scene;
    Lights(scene);
    Camera(scene, 11.0f, {0, 0, 0});
    // Vehicles share these eight materials, and the tyres, tiles and faces use one each: 196 tiles
    // and 150 x 6 vehicle meshes come to 1096 mesh nodes on 11 materials.
    std::vector<MaterialRef> bodies;
    for (int c = 0; c < 8; ++c)
        bodies.push_back(b.Mat(
            "Standard", {0.3f + 0.09f * float(c), 0.9f - 0.1f * float(c), 0.2f + 0.1f * float(c % 3), 1}));
    MaterialRef tyre = b.Mat("Standard", {0.09f, 0.09f, 0.11f, 1});
    MaterialRef tile = b.Mat("Standard", {0.6f, 0.62f, 0.66f, 1});
    TextureRef disc = DiscTexture();
    MaterialRef face = b.Mat("Sprites/Default", {0.98f, 0.98f, 0.96f, 1});
    face->SetMainTexture(disc);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
            b.Shape("Tile", PrimitiveKind::Box, {1.2f * float(x) - 7.8f, -0.05f, 1.2f * float(y) - 7.8f},
                    {1.15f, 0.1f, 1.15f}, tile);
    // The last tile, centred at (7.8, 7.8). The 150 vehicles end in row 10 of rows 0 to 13, so
    // nothing stands on it.
    b.probes.push_back({"tile", {1.2f * 13 - 7.8f, 0, 1.2f * 13 - 7.8f}});
    for (int i = 0; i < 150; ++i) {
        int x = i % 14, y = i / 14;
        NodeHandle v = scene.Create("Vehicle");
        scene.Get(v)->localPosition = {1.2f * float(x) - 7.8f, 0, 1.2f * float(y) - 7.8f};
        b.Shape("Body", PrimitiveKind::Box, {0, 0.35f, 0}, {0.8f, 0.5f, 1.0f}, bodies[size_t(i % 8)], v);
        for (int w = 0; w < 4; ++w) {
            NodeHandle wh =
                b.Shape("Wheel_", PrimitiveKind::Cylinder,
                        {w < 2 ? -0.4f : 0.4f, 0.12f, w % 2 ? -0.3f : 0.3f}, {0.24f, 0.05f, 0.24f}, tyre, v);
            // Lays the cylinder on its side, with its axis along x like an axle. Wheels 0 and 1
            // are at x = -0.4, 2 and 3 at 0.4, and odd ones at z = -0.3.
            scene.Get(wh)->localRotation = Euler(0, 0, 90);
        }
        NodeHandle s = b.Shape("Face", PrimitiveKind::Quad, {0, 0.62f, 0}, {0.6f, 0.6f, 1}, face, v);
        scene.Get(s)->localRotation = Euler(90, 0, 0);
        // The text hangs from the face quad, so it inherits the quad's flat rotation and its 0.6
        // scale as well as the vehicle's position.
        NodeHandle t = scene.Create("Text", s);
        scene.Get(t)->localPosition = {0, 0, -0.01f};
        scene.Get(t)->text = std::make_unique<TextPart>();
        scene.Get(t)->text->text = std::to_string(i % 12 + 1);
        scene.Get(t)->text->characterSize = 0.045f;
        scene.Get(t)->text->color = {0.1f, 0.12f, 0.2f, 1};
    }
}

// Two equal boxes on a floor, the left one grounded by a contact shadow; grey: the picture graded
// to no saturation.
void Contact(Builder& b, bool grey) {
    SceneGraph& scene = b.scene;
    Lights(scene);
    Camera(scene, 4.0f, {0, 0, 0});
    if (grey) scene.grade.saturation = 0.0f;
    b.Shape("Floor", PrimitiveKind::Box, {0, -0.05f, 0}, {14, 0.1f, 14},
            b.Mat("Standard", {0.55f, 0.78f, 0.5f, 1}));
    for (int i = 0; i < 2; ++i) {
        float x = i == 0 ? -1.5f : 1.5f;
        NodeHandle box = b.Shape(i == 0 ? "Grounded" : "Plain", PrimitiveKind::Box, {x, 0.3f, 0},
                                 {0.8f, 0.6f, 1.2f}, b.Mat("Standard", {0.9f, 0.2f, 0.2f, 1}));
        // The extents 0.4 and 0.6 are half the box's 0.8 by 1.2 footprint; change them together
        // with the box's scale.
        if (i == 0) scene.Get(box)->contactShadow = ContactShadowPart{{0.4f, 0.6f}, 0.6f};
        // The floor just in front of the box (the sun lights that side), and far from it.
        const char* side = i == 0 ? "grounded_front" : "plain_front";
        const char* far = i == 0 ? "grounded_far" : "plain_far";
        // The box's near face is at z = -0.6, so this is 0.1 in front of it. Both boxes are probed
        // at the same offsets, so a difference between the pairs comes from the contact shadow.
        b.probes.push_back({side, {x, 0, -0.7f}});
        b.probes.push_back({far, {x, 0, -2.6f}});
        b.probes.push_back({i == 0 ? "grounded_top" : "plain_top", {x, 0.6f, 0}});
    }
}

}  // namespace

int main(int argc, char** argv) {
    PlatformOptions options;
    options.width = 720;
    options.height = 1280;
    options.devFlag = true;
    options.msaa = 4;  // whatever the machine's stored quality
    std::string scene = "showcase", hide;
    int frames = 5;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves i past it, so the loop does not read a value as a
        // flag. At the end of the list it gives an empty string; "--frames" without a number thus
        // becomes 0 and is raised to 1.
        auto next = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--scene")
            scene = next();
        else if (a == "--gles")
            options.gles = true;
        else if (a == "--msaa")
            options.msaa = QualityCodeOfFlag(next());
        else if (a == "--screenshot")
            options.screenshot = next();
        else if (a == "--frames")
            frames = std::max(1, std::atoi(next().c_str()));
        else if (a == "--hide")
            hide = next();
        else if (a == "--size") {
            std::string v = next();
            // A part that does not parse keeps its default: "600" gives 600 x 1280.
            std::sscanf(v.c_str(), "%dx%d", &options.width, &options.height);
        } else {
            std::fprintf(stderr, "tarvane_render_scene: unknown flag %s\n", a.c_str());
            return 2;
        }
    }
    DesktopPlatform platform(options);
    if (!platform.Ok()) {
        std::fprintf(stderr, "tarvane_render_scene: %s\n", platform.Error().c_str());
        return 1;
    }
    // Has to come before the scene is built, because Mat looks its shaders up while building.
    if (!hide.empty()) platform.Shaders().Hide(hide);
    Builder b{platform.Scene(), platform.Shaders(), {}};
    if (scene == "crowd")
        Crowd(b);
    else if (scene == "contact" || scene == "contact-grey")
        Contact(b, scene == "contact-grey");
    else
        Showcase(b);
    platform.SetClearColor({0.55f, 0.75f, 0.92f, 1});
    NodeHandle mover = platform.Scene().FindRoot("Mover");
    for (int f = 0; f < frames && platform.BeginFrame(); ++f) {
        // The crowd and contact scenes have no Mover, hence the check. The node is looked up again
        // each frame instead of keeping a pointer across frames.
        if (SceneNode* m = platform.Scene().Get(mover)) m->localPosition.x -= 0.12f;
        // True on the last requested frame; if BeginFrame ends the loop early, no frame is marked
        // as last.
        platform.EndFrame(f + 1 == frames);
    }
    const RenderStats& st = platform.LastRenderStats();
    std::printf("draws %d shadow %d opaque %d translucent %d triangles %zu instances %zu\n", st.drawCalls,
                st.shadowDrawCalls, st.opaqueDrawCalls, st.translucentDrawCalls, st.triangles, st.instances);
    // Uses the platform's actual screen size, not the requested one, so the probes match the
    // picture even if the window came out at another size.
    CameraView view = ViewOf(platform.Scene(), platform.Scene().MainCamera(), platform.Screen().width,
                             platform.Screen().height);
    for (const Probe& p : b.probes) {
        glm::vec3 at = view.WorldToScreen(p.world);
        std::printf("probe %s %d %d\n", p.name.c_str(), int(std::lround(at.x)), int(std::lround(at.y)));
    }
    // The statistics and probes are already printed by now, so a failed save changes the exit
    // status but not the output. Without a path, no picture is written and the run succeeds.
    if (!options.screenshot.empty() && !platform.SaveScreenshot(options.screenshot)) return 1;
    return 0;
}
