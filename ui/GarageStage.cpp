// GarageStage: the garage window's turning stage, a small scene of its own that wears the cosmetic
// tried on (else the one worn): a car for paints and trails, three passengers for accessories, a
// patch of the town's ground for themes.
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"
#include "ui/ThemeSwatches.h"

namespace tarvane {

namespace {
// The stage's turn, radians per second of unscaled time.
constexpr float StageSpin = 0.7f;
// Where the trail's car drives round the middle.
constexpr float TrailRadius = 1.25f;
}  // namespace

void TarvaneGame::ClearGarageStage() {
    scene.Destroy(garageStage.root);
    garageStage = GarageStage{};
}

void TarvaneGame::DressGarageStage(SkinCat cat, const std::string& id) {
    GarageStage& st = garageStage;
    if (!scene.Alive(st.root)) {
        // Inactive, so the play picture never draws it; only the window's scene view does.
        st.root = scene.Create("GarageStage");
        scene.Get(st.root)->active = false;
        st.camera = scene.Create("StageCamera", st.root);
        SceneNode* c = scene.Get(st.camera);
        c->camera = std::make_unique<CameraPart>();
        c->camera->orthographic = false;
        c->camera->fieldOfView = 24.0f;
        c->camera->nearClip = 0.5f;
        c->camera->farClip = 60.0f;
        st.sun = scene.Create("StageSun", st.root);
        SceneNode* s = scene.Get(st.sun);
        s->light = std::make_unique<LightPart>();
        s->light->shadows = true;
        s->light->shadowStrength = 0.45f;
        s->localRotation = glm::angleAxis(glm::radians(-30.0f), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(glm::radians(55.0f), glm::vec3(1, 0, 0));
        st.turn = scene.Create("Turntable", st.root);
    }
    scene.Destroy(st.item);
    st.passengers.clear();
    st.car.reset();
    st.dressed = std::to_string(int(cat)) + ":" + id;
    // Passengers are framed lower and nearer level, so that their gems stay in the picture.
    SceneNode* cam = scene.Get(st.camera);
    const bool people = cat == SkinCat::Passenger;
    cam->localPosition = people ? glm::vec3(0.0f, 4.2f, -9.6f) : glm::vec3(0.0f, 4.1f, -8.6f);
    cam->localRotation = glm::angleAxis(glm::radians(people ? 18.0f : 24.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    st.item = scene.Create("Item", st.turn);

    // The ground: a plinth in the theme's grass with its asphalt and tiles, else a grey disc.
    const ThemeSwatchColors* theme = cat == SkinCat::Theme ? FindThemeSwatch(id) : nullptr;
    const ThemeSwatchColors& look = theme ? *theme : ThemeSwatches[0];
    auto slab = [&](PrimitiveKind kind, glm::vec3 at, glm::vec3 size, glm::vec4 colour) {
        NodeHandle h = scene.Create("Plinth", st.item);
        SceneNode* n = scene.Get(h);
        n->localPosition = at;
        n->localScale = size;
        ShowMesh(h, Primitive(kind), EnvMat(colour)).castShadows = false;
    };
    if (theme) {
        slab(PrimitiveKind::Cylinder, {0, -0.06f, 0}, {5.2f, 0.06f, 5.2f}, Rgba(look.grass));
        slab(PrimitiveKind::Box, {0, 0.005f, 0}, {3.4f, 0.01f, 2.6f}, Rgba(look.asphalt));
        slab(PrimitiveKind::Box, {0, 0.015f, 1.0f}, {3.4f, 0.01f, 0.5f}, Rgba(look.tile));
        if (look.night) {
            // A street lamp, lit.
            slab(PrimitiveKind::Cylinder, {-1.9f, 0.7f, 0.9f}, {0.08f, 0.7f, 0.08f}, {0.3f, 0.32f, 0.38f, 1});
            slab(PrimitiveKind::Sphere, {-1.9f, 1.45f, 0.9f}, glm::vec3(0.26f), {1.0f, 0.9f, 0.6f, 1});
            NodeHandle lamp = scene.Create("StageLamp", st.item);
            SceneNode* l = scene.Get(lamp);
            l->localPosition = {-1.6f, 1.6f, 0.6f};
            l->light = std::make_unique<LightPart>();
            l->light->kind = LightKind::Point;
            l->light->color = {1.0f, 0.82f, 0.5f};
            l->light->intensity = 1.6f;
            l->light->range = 4.5f;
        }
    } else {
        slab(PrimitiveKind::Cylinder, {0, -0.06f, 0}, {5.2f, 0.06f, 5.2f}, {0.36f, 0.39f, 0.47f, 1});
        slab(PrimitiveKind::Cylinder, {0, -0.05f, 0}, {4.7f, 0.06f, 4.7f}, {0.5f, 0.54f, 0.62f, 1});
    }
    SceneNode* sun = scene.Get(st.sun);
    sun->light->color = glm::normalize(look.sun) * 1.0f;
    sun->light->intensity = glm::length(look.sun);

    // Equipped answers with the previews while the stage is dressed, so every builder below puts
    // on the cosmetic tried on; the counter of dressed passengers is the level's own.
    dressingStage = true;
    const uint32_t seed = passengerSeed;
    if (cat == SkinCat::Passenger) {
        const glm::vec3 places[3] = {{-1.25f, 0, -0.2f}, {1.25f, 0, -0.2f}, {0.0f, 0, 0.6f}};
        for (int i = 0; i < 3; ++i) {
            auto p = std::make_shared<Passenger>();
            p->color = i;
            p->t = scene.Create("Passenger", st.item);
            SceneNode* n = scene.Get(p->t);
            n->localPosition = places[i];
            n->localRotation = FaceDir({0, 0, -1});
            p->model = SpawnPassengerModel(p->t, p->color);
            DecoratePassenger(*p);
            scene.Get(p->t)->localScale *= 1.35f;
            st.passengers.push_back(p);
        }
    } else {
        auto v = std::make_shared<Vehicle>();
        v->type = 1;
        v->color = 0;
        v->len = TypeLen[1];
        v->cap = TypeCap[1];
        const bool trail = cat == SkinCat::Trail;
        v->root = scene.Create("Vehicle_car", st.item);
        SceneNode* r = scene.Get(v->root);
        r->localScale = glm::vec3(trail ? 1.8f : 2.5f);
        // A trail needs a road: its car drives round the middle, facing the way it goes.
        r->localPosition = trail ? glm::vec3(TrailRadius, 0, 0) : glm::vec3(0.0f);
        // (the stage turns clockwise seen from above, so a car at +x heads for +z).
        r->localRotation = trail ? FaceDir({0, 0, 1}) : FaceDir({1, 0, -1});
        v->visual = scene.Create("Visual", v->root);
        const float length = Cell * float(v->len) - 0.15f;
        v->modelT = SpawnVehicleModel(*v, length);
        if (trail) {
            AddTrail(*v);
            // Longer and wider than in play, where it is seen from far above.
            if (SceneNode* t = scene.Get(scene.FindChild(v->root, "Trail")); t && t->trail) {
                t->trail->time = 1.6f;
                t->trail->width *= 1.5f;
            }
        }
        st.car = v;
    }
    passengerSeed = seed;
    dressingStage = false;
}

void TarvaneGame::DrawGarageStage(const Rect& r) {
    GarageStage& st = garageStage;
    auto it = skinPreview.find(int(garageTab));
    const std::string shown = it != skinPreview.end() ? it->second : Equipped(garageTab);
    if (!scene.Alive(st.root) || st.dressed != std::to_string(int(garageTab)) + ":" + shown)
        DressGarageStage(garageTab, shown);
    const double now = platform.GetClock().UnscaledTime();
    // The trail's car drives one way round; everything else turns slowly the other way.
    const bool trail = garageTab == SkinCat::Trail;
    const float turn = float(std::fmod(now * double(trail ? -1.9f : StageSpin), 2.0 * glm::pi<double>()));
    scene.Get(st.turn)->localRotation = glm::angleAxis(turn, glm::vec3(0, 1, 0));
    for (size_t i = 0; i < st.passengers.size(); ++i) AnimatePassengerIdle(*st.passengers[i], int(i), false);

    // A showroom backdrop, or the theme's sky.
    float u = Ui();
    const ThemeSwatchColors* theme = garageTab == SkinCat::Theme ? FindThemeSwatch(shown) : nullptr;
    glm::vec4 top = theme ? Rgba(theme->sky) : glm::vec4(0.24f, 0.28f, 0.4f, 1);
    glm::vec4 bottom = theme ? Rgba(theme->sky * 0.7f) : glm::vec4(0.1f, 0.12f, 0.19f, 1);
    GradientRound(r, top, bottom, 18 * u);
    SceneView view;
    view.root = st.root;
    view.camera = st.camera;
    if (theme && theme->night) {
        view.ambient.mode = AmbientMode::Flat;
        view.ambient.color = {0.3f, 0.34f, 0.48f};
    }
    Gui& g = Interface();
    Rect inner{r.x + 4 * u, r.y + 4 * u, r.w - 8 * u, r.h - 8 * u};
    g.DrawSceneView(inner, view);
    // A trying-on tag over the picture.
    if (it != skinPreview.end()) {
        const Skin* s = FindSkin(shown);
        Rect tag{r.x + 12 * u, r.y + 12 * u, 220 * u, 34 * u};
        FillRound(tag, {0.85f, 0.5f, 0.15f, 0.95f}, 17 * u);
        DrawLabel(tag, "PROBANDO: " + (s ? s->name : std::string()), 15 * u, {1, 1, 1, 1});
    }
}

}  // namespace tarvane
