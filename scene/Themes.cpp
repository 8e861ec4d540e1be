// Themes: the five looks of the town by district or by the equipped cosmetic, the sun and the sky light.
#include <cmath>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"

namespace tarvane {

namespace {
// The light of the scene: noon sun from behind the terminal's left, shadows falling up the screen.
glm::quat SunRotation(float pitchDeg, float yawDeg) {
    // The right-hand factor acts first, so the pitch tips the light about x and the yaw then
    // swings it about the vertical. In this order the yaw leaves the sun's height above the
    // horizon unchanged; swapped, it would not.
    return glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(pitchDeg), glm::vec3(1, 0, 0));
}
}  // namespace

// Creates the sun only when the scene has none, so repeated calls add no second light. Call it
// before the first ApplyTheme, which records the sun and sky once as the baseline for its themes.
void TarvaneGame::EnsureSun() {
    NodeHandle sun = scene.Sun();
    if (sun.IsNone()) {
        sun = scene.Create("Sun");
        SceneNode* n = scene.Get(sun);
        n->light = std::make_unique<LightPart>();
        n->light->kind = LightKind::Directional;
        // A warm sun over a cool sky fill, with a warm bounce off the ground.
        n->light->color = {1.0f, 0.94f, 0.84f};
        n->light->intensity = 1.0f;
        n->localRotation = SunRotation(52.0f, 28.0f);
        // Start from a default Ambient so that mode and intensity hold known values too; only the
        // two colours are set by hand.
        scene.ambient = Ambient{};
        scene.ambient.color = {0.52f, 0.58f, 0.72f};
        scene.ambient.groundColor = {0.36f, 0.33f, 0.29f};
    }
    // The first light casts the hard shadows of the scene at half strength.
    LightPart& l = *scene.Get(sun)->light;
    // Outside the creation branch, so a sun that was already in the scene gets the same shadows.
    l.shadows = true;
    l.shadowStrength = 0.5f;
}

// Ten levels to a district, repeating after fifty: level 10 gives 9 / 10 = 0, day; level 11 gives
// 1, desert; level 50 gives 4, night; level 51 gives 5 % 5 = 0, day again. The daily puts the
// level aside.
std::string TarvaneGame::DistrictThemeOf(int lvl, bool isDaily) {
    if (isDaily) return "theme_day";
    static constexpr const char* ByZone[5] = {"theme_day", "theme_desert", "theme_winter", "theme_sunset",
                                              "theme_night"};
    int zone = ((lvl - 1) / 10) % 5;
    // The remainder keeps the sign of a negative level: -9 gives -10 / 10 = -1, which becomes 4
    // and stays inside the table.
    if (zone < 0) zone += 5;
    return ByZone[zone];
}

void TarvaneGame::ApplyTheme() {
    themeId = Equipped(SkinCat::Theme);
    // Wearing the day theme means following the district, so it can still end as desert or night;
    // another equipped theme wins over the district.
    if (themeId == "theme_day") themeId = DistrictTheme();
    // Taken once, before a theme has touched the light. Reading it again on a later call would
    // pick up themed values, and the 1.1 of desert would compound to 1.21.
    if (!sunRemembered) {
        sunRemembered = true;
        sunLight = scene.Sun();
        if (const SceneNode* n = scene.Get(sunLight)) {
            sunColor0 = n->light->color;
            sunIntensity0 = n->light->intensity;
            sunRot0 = n->localRotation;
        }
        ambientMode0 = scene.ambient.mode;
        ambientLight0 = scene.ambient.color;
        ambientGround0 = scene.ambient.groundColor;
        ambientIntensity0 = scene.ambient.intensity;
    }
    // Every call first resets the whole palette to day, so the branches below list only what
    // differs and nothing lingers from the previous theme. A colour that a branch changes needs
    // its default here. An unknown id keeps the day look.
    GrassCol = Rgb(0.4f, 0.65f, 0.4f);
    AsphaltCol = Rgb(0.25f, 0.27f, 0.31f);
    TileA = Rgb(0.5f, 0.53f, 0.59f);
    TileB = Rgb(0.46f, 0.49f, 0.55f);
    CurbCol = Rgb(0.8f, 0.81f, 0.83f);
    PaintCol = Rgb(0.93f, 0.93f, 0.9f);
    YellowCol = Rgb(0.98f, 0.8f, 0.2f);
    SidewalkA = Rgb(0.86f, 0.82f, 0.73f);
    SidewalkB = Rgb(0.82f, 0.78f, 0.69f);
    SteelCol = Rgb(0.66f, 0.68f, 0.73f);
    RopeCol = Rgb(0.88f, 0.22f, 0.27f);
    TrunkCol = Rgb(0.5f, 0.34f, 0.2f);
    Leaf1Col = Rgb(0.18f, 0.55f, 0.32f);
    Leaf2Col = Rgb(0.26f, 0.68f, 0.38f);
    BayOpen = Rgb(0.4f, 0.43f, 0.49f);
    BayLocked = Rgb(0.45f, 0.24f, 0.24f);
    themeBg = Rgb(0.4f, 0.65f, 0.4f);
    glm::vec3 sunColor = sunColor0;
    float sunIntensity = sunIntensity0;
    glm::quat sunRot = sunRot0;
    bool night = false;
    // Each theme's grade: a little more colour and contrast than the light gives, so the picture
    // never looks washed out, leaning the way the theme's light does.
    ColorGrade grade{{1.0f, 0.99f, 0.97f}, 1.06f, 1.06f};
    if (themeId == "theme_winter") {
        GrassCol = Rgb(0.9f, 0.94f, 0.98f);
        AsphaltCol = Rgb(0.3f, 0.33f, 0.38f);
        TileA = Rgb(0.58f, 0.63f, 0.7f);
        TileB = Rgb(0.54f, 0.59f, 0.67f);
        CurbCol = Rgb(0.95f, 0.97f, 1.0f);
        SidewalkA = Rgb(0.82f, 0.88f, 0.94f);
        SidewalkB = Rgb(0.78f, 0.84f, 0.91f);
        TrunkCol = Rgb(0.42f, 0.3f, 0.22f);
        Leaf1Col = Rgb(0.55f, 0.72f, 0.72f);
        Leaf2Col = Rgb(0.86f, 0.94f, 0.95f);
        BayOpen = Rgb(0.46f, 0.52f, 0.6f);
        themeBg = Rgb(0.86f, 0.92f, 0.97f);
        sunColor = {0.92f, 0.96f, 1.0f};
        grade = {{1.02f, 1.0f, 0.96f}, 1.0f, 1.1f};
    } else if (themeId == "theme_desert") {
        GrassCol = Rgb(0.93f, 0.8f, 0.52f);
        AsphaltCol = Rgb(0.32f, 0.29f, 0.3f);
        TileA = Rgb(0.62f, 0.55f, 0.52f);
        TileB = Rgb(0.58f, 0.51f, 0.49f);
        CurbCol = Rgb(0.9f, 0.82f, 0.68f);
        SidewalkA = Rgb(0.93f, 0.82f, 0.62f);
        SidewalkB = Rgb(0.89f, 0.78f, 0.58f);
        TrunkCol = Rgb(0.5f, 0.34f, 0.2f);
        Leaf1Col = Rgb(0.34f, 0.58f, 0.32f);
        Leaf2Col = Rgb(0.46f, 0.68f, 0.38f);
        BayOpen = Rgb(0.5f, 0.45f, 0.45f);
        themeBg = Rgb(0.97f, 0.86f, 0.6f);
        sunColor = {1.0f, 0.95f, 0.78f};
        sunIntensity = sunIntensity0 * 1.1f;
        grade = {{1.04f, 1.0f, 0.93f}, 1.06f, 1.06f};
    } else if (themeId == "theme_sunset") {
        GrassCol = Rgb(0.47f, 0.58f, 0.3f);
        AsphaltCol = Rgb(0.28f, 0.25f, 0.29f);
        TileA = Rgb(0.58f, 0.5f, 0.52f);
        TileB = Rgb(0.54f, 0.46f, 0.49f);
        CurbCol = Rgb(0.88f, 0.78f, 0.72f);
        SidewalkA = Rgb(0.9f, 0.76f, 0.62f);
        SidewalkB = Rgb(0.86f, 0.72f, 0.58f);
        Leaf1Col = Rgb(0.3f, 0.46f, 0.26f);
        Leaf2Col = Rgb(0.42f, 0.58f, 0.3f);
        BayOpen = Rgb(0.5f, 0.42f, 0.46f);
        themeBg = Rgb(0.96f, 0.6f, 0.42f);
        sunColor = {1.0f, 0.66f, 0.42f};
        sunIntensity = sunIntensity0 * 1.1f;
        // The one theme that moves the sun: at 28 degrees instead of 52, shadows grow from about
        // 0.8 to 1.9 times an object's height, and the negative yaw throws them to the other side.
        sunRot = SunRotation(28.0f, -58.0f);
        grade = {{1.05f, 0.96f, 0.94f}, 1.1f, 1.06f};
    } else if (themeId == "theme_night") {
        night = true;
        GrassCol = Rgb(0.12f, 0.2f, 0.17f);
        AsphaltCol = Rgb(0.1f, 0.11f, 0.15f);
        TileA = Rgb(0.22f, 0.25f, 0.33f);
        TileB = Rgb(0.19f, 0.22f, 0.3f);
        CurbCol = Rgb(0.4f, 0.43f, 0.52f);
        PaintCol = Rgb(0.78f, 0.8f, 0.85f);
        SidewalkA = Rgb(0.34f, 0.36f, 0.43f);
        SidewalkB = Rgb(0.3f, 0.32f, 0.39f);
        SteelCol = Rgb(0.45f, 0.48f, 0.56f);
        TrunkCol = Rgb(0.25f, 0.18f, 0.14f);
        Leaf1Col = Rgb(0.08f, 0.26f, 0.22f);
        Leaf2Col = Rgb(0.1f, 0.32f, 0.27f);
        BayOpen = Rgb(0.27f, 0.3f, 0.38f);
        BayLocked = Rgb(0.34f, 0.18f, 0.2f);
        themeBg = Rgb(0.04f, 0.06f, 0.11f);
        sunColor = {0.55f, 0.65f, 1.0f};
        // An absolute value, unlike the scaled ones of desert and sunset, so night does not follow
        // the remembered intensity.
        sunIntensity = 0.55f;
        grade = {{0.9f, 0.96f, 1.1f}, 0.95f, 1.12f};
    }
    // The handle is looked up again on each call; if the sun has gone, only this step is skipped.
    if (SceneNode* n = scene.Get(sunLight); n && n->light) {
        n->light->color = sunColor;
        n->light->intensity = sunIntensity;
        n->localRotation = sunRot;
    }
    scene.grade = grade;
    if (night) {
        scene.ambient.mode = AmbientMode::Flat;
        scene.ambient.color = {0.3f, 0.34f, 0.48f};
        scene.ambient.intensity = 1.0f;
    } else {
        // Night overwrites mode, colour and intensity, so they must be put back here, or a day
        // theme applied after it would keep the flat blue fill.
        scene.ambient.mode = ambientMode0;
        scene.ambient.color = ambientLight0;
        scene.ambient.groundColor = ambientGround0;
        scene.ambient.intensity = ambientIntensity0;
    }
}

}  // namespace tarvane
