// Render tests of the lot: the real tarvane window under Xvfb, checked at the screen points where
// the same level, built on the headless platform at the same screen size, projects its pieces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RenderSupport.h"
#include "scene/VehicleModels.h"

namespace tarvane {
namespace {

namespace fs = std::filesystem;

class LotRender : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvane-lot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A screenshot of the level in a window of w x h a few frames in (llvmpipe is slow: keep it
    // short), with any further flags (scripted taps and drags).
    Shot Take(int w, int h, int level, const std::string& extra = "", int frames = 12) {
        fs::path file = dir / "shot.png";
        EXPECT_TRUE(SkipTutorial(dir));
        // A still picture on frames of 0.25 s: the level's banner (2.6 s) has gone by its last
        // frame on a fast machine as on a slow one, where frames of real time left it over the lot.
        // Scripted input keeps real frames, and a caller may choose its own frame length.
        const bool scripted = extra.find("--tap") != std::string::npos || extra.find("--drag") != std::string::npos ||
                              extra.find("--key") != std::string::npos || extra.find("--frame-time") != std::string::npos;
        const std::string still = scripted ? "" : " --frame-time 0.25";
        EXPECT_EQ(RunGame(dir, "--size " + std::to_string(w) + "x" + std::to_string(h) + " --level " +
                                   std::to_string(level) + " --frames " + std::to_string(frames) + still +
                                   " " + extra + " --screenshot '" + file.string() + "'"),
                  0)
            << GameOutput(dir);
        return Shot::Load(file);
    }
    fs::path dir;
};

float Luma(glm::vec3 c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// A flat unlit colour as the picture shows it under the scene's grade: times the tint, then
// saturation and contrast about mid grey (docs/renderer.md), within 0 to 1.
glm::vec3 Graded(const ColorGrade& grade, glm::vec3 c) {
    c *= grade.tint;
    const float luma = glm::dot(c, glm::vec3(0.2126f, 0.7152f, 0.0722f));
    c = glm::vec3(luma) + (c - glm::vec3(luma)) * grade.saturation;
    return glm::clamp((c - 0.5f) * grade.contrast + 0.5f, 0.0f, 1.0f);
}

// Hue in degrees and saturation of a colour, to tell the palette's colours apart under light
// and shade.
glm::vec2 HueSat(glm::vec3 c) {
    float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
    if (hi <= 0 || d <= 1e-4f) return {0, 0};
    float h = hi == c.r   ? std::fmod((c.g - c.b) / d + 6.0f, 6.0f)
              : hi == c.g ? (c.b - c.r) / d + 2
                          : (c.r - c.g) / d + 4;
    return {h * 60.0f, d / hi};
}

// The palette colour among `colors` nearest in hue to px, or -1 when px is too grey or too dark
// to tell (the dark blue-grey glass of the windows).
int NearestColor(glm::vec3 px, const std::vector<int>& colors) {
    glm::vec2 hs = HueSat(px);
    if (hs.y < 0.3f || std::max({px.r, px.g, px.b}) < 0.5f) return -1;
    int best = -1;
    float bestD = 1e9f;
    for (int c : colors) {
        float d = std::abs(HueSat(glm::vec3(TarvaneGame::Palette[size_t(c)])).x - hs.x);
        d = std::min(d, 360.0f - d);
        if (d < bestD) bestD = d, best = c;
    }
    return best;
}

// The colours of the level's vehicles.
std::vector<int> LevelColors(const TarvaneGame& g) {
    std::vector<int> colors;
    for (const VehicleRef& v : g.board.vehicles)
        if (std::find(colors.begin(), colors.end(), v->color) == colors.end()) colors.push_back(v->color);
    return colors;
}

bool UnderUi(const TarvaneGame& g, glm::vec2 at) {
    for (const ScreenRect& r : g.uiRects)
        if (at.x >= r.x && at.x < r.x + r.width && at.y >= r.y && at.y < r.y + r.height) return true;
    return false;
}

// Points over a vehicle's top in the world, at the height of whatever is highest there: a grid
// over most of its length and width (the sticker's white face and the pale arrow count as grey).
std::vector<glm::vec3> TopPoints(const TarvaneGame& g, const Vehicle& v) {
    std::vector<glm::vec3> out;
    const glm::mat4 m = g.scene.WorldMatrix(v.visual);
    const float half = 0.4f * TarvaneGame::Cell * float(v.len);
    const float w = 0.3f * TarvaneGame::TypeWidth[size_t(v.type)];
    for (int i = -3; i <= 3; ++i)
        for (int j = -2; j <= 2; ++j) {
            float z = half * float(i) / 3.0f, x = w * float(j) / 2.0f;
            out.push_back(glm::vec3(m * glm::vec4(x, g.RoofHeightAt(v.visual, z), z, 1)));
        }
    return out;
}

// A lock's chain runs over the roofs between its padlock and key: whether a screen point lies
// within a few pixels of one.
bool NearChain(const TarvaneGame& g, const Twin& twin, glm::vec2 at) {
    for (const VehicleRef& v : g.board.vehicles) {
        const SceneNode* chain = g.scene.Get(v->chainObj);
        if (!chain || !chain->line) continue;
        const auto& pts = chain->line->points;
        for (size_t i = 1; i < pts.size(); ++i) {
            glm::vec2 a = twin.Screen(pts[i - 1]), b = twin.Screen(pts[i]);
            float t = std::clamp(glm::dot(at - a, b - a) / std::max(glm::dot(b - a, b - a), 1e-6f), 0.0f, 1.0f);
            if (glm::distance(at, a + (b - a) * t) < 12.0f) return true;
        }
    }
    return false;
}

// Each bay slab shows its state where it projects: open bays blue-grey, closed ones red; and the
// whole lot, with the asphalt round it, lies on screen between the HUD's bands.
TEST_F(LotRender, BaysAndTheWholeLotOnEveryScreenShape) {
    struct Case {
        int w, h, level;
    };
    for (Case c : {Case{720, 1280, 1}, Case{1080, 2400, 8}, Case{1280, 720, 3}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " level " << c.level);
        Twin twin(c.w, c.h, c.level);
        const TarvaneGame& g = *twin.game;
        Shot shot = Take(c.w, c.h, c.level);
        ASSERT_EQ(shot.width, c.w);
        ASSERT_EQ(shot.height, c.h);
        for (int i = 0; i < int(g.bays.size()); ++i) {
            // The slab's middle, ahead of where a vehicle would stand, behind the stop line.
            glm::vec3 slab = g.BayPos(i) + glm::vec3(0, -0.09f, -0.9f);
            glm::vec2 at = twin.Screen(slab);
            // A slab under a button of the interface (the development tools) is not seen.
            bool covered = false;
            for (const ScreenRect& r : g.uiRects)
                covered |= at.x >= r.x && at.x < r.x + r.width && at.y >= r.y && at.y < r.y + r.height;
            if (covered) continue;
            glm::vec3 px = shot.At(at);
            if (i < g.board.unlocked)
                EXPECT_GT(px.b, px.r) << "open bay " << i;
            else
                EXPECT_GT(px.r, px.b + 0.08f) << "closed bay " << i;
        }
        // The lot's four corners, and the asphalt a little beyond each, are on screen between the
        // bands; the asphalt is darker than the grass beyond the road.
        const float top = g.LotTop(), right = g.LotRight();
        for (glm::vec3 corner : {glm::vec3(TarvaneGame::LotLeft, 0, TarvaneGame::LotBottom),
                                 glm::vec3(right, 0, TarvaneGame::LotBottom),
                                 glm::vec3(TarvaneGame::LotLeft, 0, top), glm::vec3(right, 0, top)}) {
            glm::vec2 s = twin.Screen(corner);
            EXPECT_GE(s.x, 0.0f);
            EXPECT_LE(s.x, float(c.w));
            EXPECT_GE(s.y, g.hudTopPx);
            EXPECT_LE(s.y, float(c.h) - g.hudBottomPx);
        }
        glm::vec3 asphalt = shot.At(twin.Screen({TarvaneGame::LotLeft - 1.2f, -0.16f, top - 0.5f}));
        // Grass between the waiting area's sidewalk and the south road.
        glm::vec2 grassAt = twin.Screen({g.Cx(), -0.4f, -3.45f});
        ASSERT_LT(grassAt.y, float(c.h));
        glm::vec3 grass = shot.At(grassAt);
        EXPECT_LT(Luma(asphalt) + 0.15f, Luma(grass));
        EXPECT_GT(grass.g, grass.r);
    }
}

// Every vehicle shows its own colour on its top, and each passenger's gem its colour, where the
// game's camera puts them.
TEST_F(LotRender, VehiclesAndGemsShowTheirColoursWhereTheyStand) {
    const int w = 720, h = 1280, level = 4;
    Twin twin(w, h, level);
    const TarvaneGame& g = *twin.game;
    // At every quality: the scene multisampled and resolved into the window, drawn straight in,
    // and drawn at 3/4 of the window's size and stretched over it.
    // Frames of a fixed 0.3 s, so that by frame 12 the level's banner (2.6 s) has left the lot
    // however fast the machine draws.
    Shot full, reduced;
    for (const char* quality : {"--msaa 4", "--msaa 0", "--msaa low"}) {
        SCOPED_TRACE(quality);
        Shot shot = Take(w, h, level, std::string("--frame-time 0.3 ") + quality);
        ASSERT_EQ(shot.width, w);
        if (quality == std::string("--msaa 0")) full = shot;
        if (quality == std::string("--msaa low")) reduced = shot;
        const std::vector<int> colors = LevelColors(g);
        ASSERT_GE(colors.size(), 3u);
        int vehicles = 0;
        for (const VehicleRef& v : g.board.vehicles) {
            int own = 0, coloured = 0;
            for (glm::vec3 p : TopPoints(g, *v)) {
                glm::vec2 at = twin.Screen(p);
                // Leave out points a vehicle in front (nearer the camera) hides.
                std::optional<PickHit> first = Pick(g.scene, g.View().ScreenRay(at));
                if (UnderUi(g, at) || !first || !(first->node == v->hit)) continue;
                int c = NearestColor(shot.At(at), colors);
                coloured += c >= 0;
                own += c == v->color;
            }
            if (coloured < 4) continue;  // mostly hidden
            ++vehicles;
            // Its own colour dominates what is left: the sticker's face and the pale arrow are grey.
            EXPECT_GE(own * 2, coloured) << "vehicle " << v->id << " of colour " << v->color << ": " << own
                                         << " of " << coloured << " coloured points";
        }
        EXPECT_GE(vehicles, int(g.board.vehicles.size()) - 4);
        int gems = 0;
        for (const PassengerRef& p : g.queue) {
            const SceneNode* gem = g.scene.Get(g.scene.FindChild(p->gem, "GemColor"));
            if (!gem) continue;
            glm::vec2 at = twin.Screen(g.scene.WorldPosition(g.scene.FindChild(p->gem, "GemColor")));
            if (UnderUi(g, at) || at.y > float(h)) continue;
            ++gems;
            glm::vec3 px = shot.At(at);
            EXPECT_EQ(NearestColor(px, colors), p->color)
                << "gem of passenger " << gems << " at " << at.x << "," << at.y << ": " << px.r << " " << px.g
                << " " << px.b;
        }
        EXPECT_GE(gems, 10);
    }
    // At the reduced resolution only the scene is softer: the interface's lowest button (opaque,
    // its text's edges) is the same as at full size, while the lot's edges differ.
    ASSERT_FALSE(g.uiRects.empty());
    ScreenRect button = *std::max_element(g.uiRects.begin(), g.uiRects.end(),
                                          [](const ScreenRect& a, const ScreenRect& b) { return a.y < b.y; });
    double uiDiff = 0, sceneDiff = 0;
    int uiCount = 0, sceneCount = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            glm::vec3 d = glm::abs(full.Px(x, y) - reduced.Px(x, y));
            double diff = double(d.r + d.g + d.b);
            if (x >= button.x + 8 && x < button.x + button.width - 8 && y >= button.y + 8 &&
                y < button.y + button.height - 8) {
                uiDiff += diff;
                ++uiCount;
            } else if (!UnderUi(g, glm::vec2(x, y))) {
                sceneDiff += diff > 0.1 ? 1 : 0;
                ++sceneCount;
            }
        }
    ASSERT_GT(uiCount, 1000);
    EXPECT_LT(uiDiff / uiCount, 0.002) << "the interface is blurred with the scene";
    EXPECT_GT(sceneDiff / sceneCount, 0.01) << "the scene was not drawn at a reduced resolution";
}

// Whether the ray from o along d meets the box lo..hi.
bool RayMeetsBox(glm::vec3 o, glm::vec3 d, glm::vec3 lo, glm::vec3 hi) {
    float t0 = 0, t1 = 1e9f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-6f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
    }
    return t0 <= t1;
}

// On the largest lot at a phone's default zoom every vehicle is parted from the lot and from its
// neighbours by its dark outline: beside each body, where the rim projects, the picture is near
// black against the pale lot.
TEST_F(LotRender, EveryVehicleOnTheLargestLotShowsItsDarkOutline) {
    const int w = 720, h = 1280, level = 8260;
    Twin twin(w, h, level);
    const TarvaneGame& g = *twin.game;
    // At one sample, as the arrow check: the rim is one or two pixels wide there, and multisampling
    // blends its edge pixels with the lot beside it.
    Shot shot = Take(w, h, level, "--msaa 0");
    ASSERT_EQ(shot.width, w);
    const glm::vec3 toCamera = -g.View().forward;
    int checked = 0;
    std::set<int> types;
    for (const VehicleRef& v : g.board.vehicles) {
        const NodeHandle node = g.scene.FindChild(v->modelT, std::string(OutlineNode));
        const SceneNode* outline = g.scene.Get(node);
        if (!outline || !outline->active || v->frozen || v->hidden || v->belt) continue;
        const Mesh& shell = *outline->mesh->mesh;
        const glm::mat4 m = g.scene.WorldMatrix(node);
        const glm::vec3 up = glm::normalize(glm::vec3(glm::inverse(m) * glm::vec4(toCamera, 0)));
        // The body as a box (stickers and roof details on top): the rim shows where the line of
        // sight through a point just inside the shell passes the body, in front and behind.
        const glm::vec3 bodyLo(-v->footHalf.x, 0, v->footCentre.y - v->footHalf.y);
        const glm::vec3 bodyHi(v->footHalf.x, v->roofY + 0.15f, v->footCentre.y + v->footHalf.y);
        const glm::vec3 lo = shell.boundsMin + 0.02f, hi = shell.boundsMax - 0.02f, mid = (lo + hi) * 0.5f;
        std::vector<glm::vec3> rims;
        for (float y : {lo.y, mid.y, hi.y})
            for (glm::vec3 p : {glm::vec3(lo.x, y, mid.z), glm::vec3(hi.x, y, mid.z),
                                glm::vec3(mid.x, y, lo.z), glm::vec3(mid.x, y, hi.z)})
                if (!RayMeetsBox(p, up, bodyLo, bodyHi) && !RayMeetsBox(p, -up, bodyLo, bodyHi))
                    rims.push_back(p);
        for (glm::vec3 local : rims) {
            const glm::vec2 at = twin.Screen(glm::vec3(m * glm::vec4(local, 1)));
            std::optional<PickHit> first = Pick(g.scene, g.View().ScreenRay(at));
            if (UnderUi(g, at) || !first || !(first->node == v->hit) || NearChain(g, twin, at)) continue;
            ++checked;
            types.insert(v->type);
            const float rim = Luma(shot.Px(int(at.x), int(at.y)));
            EXPECT_LT(rim, 0.22f) << "beside vehicle " << v->id << " (type " << v->type << ", colour "
                                  << v->color << ") at " << at.x << "," << at.y;
        }
    }
    EXPECT_GE(checked, 60);
    EXPECT_GE(types.size(), 5u);
}

// A click at a free vehicle's projected centre sends it off; a drag that starts on another free
// vehicle moves nothing.
TEST_F(LotRender, ATapSendsTheVehicleUnderItAndADragDoesNot) {
    const int w = 720, h = 1280, level = 4;
    Twin twin(w, h, level);
    TarvaneGame& g = *twin.game;
    std::vector<VehicleRef> free;
    for (const VehicleRef& v : g.board.vehicles)
        if (g.PathClear(*v) && !UnderUi(g, twin.Screen(g.scene.WorldPosition(v->root)))) free.push_back(v);
    ASSERT_GE(free.size(), 2u);
    VehicleRef sent = free[0], dragged = free[1];
    auto centre = [&](const VehicleRef& v) {
        glm::vec2 s = twin.Screen(g.scene.WorldPosition(v->hit) + glm::vec3(0, v->roofY * 0.5f, 0));
        return glm::ivec2(glm::round(s));
    };
    glm::ivec2 a = centre(dragged), b = centre(sent);
    const std::vector<int> colors = LevelColors(g);
    // Where each vehicle's top is before anything moves.
    std::vector<glm::vec2> sentPts, draggedPts;
    for (glm::vec3 p : TopPoints(g, *sent)) sentPts.push_back(twin.Screen(p));
    for (glm::vec3 p : TopPoints(g, *dragged)) draggedPts.push_back(twin.Screen(p));

    // The twin takes the same input and agrees: the drag sends nothing, the tap sends its vehicle.
    auto frame = [&](glm::vec2 at, bool down) {
        twin.platform.InjectPointer(at, down);
        twin.platform.BeginFrame(1.0 / 60);
        g.Frame();
    };
    frame(a, true);
    frame(a + glm::ivec2(60, 0), true);
    frame(a + glm::ivec2(60, 0), false);
    EXPECT_EQ(g.moves, 0);
    frame(b, true);
    frame(b, false);
    ASSERT_EQ(g.moves, 1);
    ASSERT_GE(sent->bay, 0);
    EXPECT_LT(dragged->bay, 0);

    std::string input = "--drag '" + std::to_string(a.x) + "," + std::to_string(a.y) + ">" +
                        std::to_string(a.x + 60) + "," + std::to_string(a.y) + "@6' --tap " +
                        std::to_string(b.x) + "," + std::to_string(b.y) + "@10";
    Shot after = Take(w, h, level, input, 30);
    ASSERT_EQ(after.width, w);
    // The share of a vehicle's old top points that still show its colour.
    auto own = [&](const std::vector<glm::vec2>& pts, int color) {
        int k = 0;
        for (glm::vec2 at : pts) k += NearestColor(after.At(at), colors) == color;
        return float(k) / float(pts.size());
    };
    EXPECT_LT(own(sentPts, sent->color), 0.2f) << "the tapped vehicle stayed";
    EXPECT_GT(own(draggedPts, dragged->color), 0.5f) << "the dragged vehicle moved";
}

// A chain shows its lock's colour itself, as its padlock and key do: near each point of the arch
// (the line is a few pixels wide; the search allows for its bob and rounding) a pixel matches it.
TEST_F(LotRender, ChainsShowTheirLockColour) {
    const int w = 720, h = 1280, level = 29;
    Twin twin(w, h, level);
    const TarvaneGame& g = *twin.game;
    Shot shot = Take(w, h, level);
    ASSERT_EQ(shot.width, w);
    int chains = 0;
    for (const VehicleRef& v : g.board.vehicles) {
        const SceneNode* chain = g.scene.Get(v->chainObj);
        if (!chain || !chain->line) continue;
        // The lock colours go round the chains in the order of the vehicles.
        const glm::vec3 c = TarvaneGame::LockColors[size_t(chains++ % 3)];
        int matched = 0, seen = 0;
        // The inner points: the ends lie on the padlock and the key.
        for (size_t i = 2; i + 2 < chain->line->points.size(); ++i) {
            glm::vec2 at = twin.Screen(chain->line->points[i]);
            if (UnderUi(g, at)) continue;
            ++seen;
            float best = 1e9f;
            for (int dy = -9; dy <= 9; ++dy)
                for (int dx = -9; dx <= 9; ++dx) {
                    glm::vec3 d = glm::abs(shot.Px(int(at.x) + dx, int(at.y) + dy) - c);
                    best = std::min(best, std::max({d.r, d.g, d.b}));
                }
            matched += best < 0.06f;
        }
        EXPECT_GE(matched * 4, seen * 3) << "chain of vehicle " << v->id << " in " << c.r << " " << c.g << " "
                                         << c.b << ": " << matched << " of " << seen << " points";
    }
    EXPECT_GT(chains, 0);
}

// Each paint looks its own from the play camera on every body colour: one roof of each colour,
// sampled at the same points under each of the five paints, differs between any two of them.
TEST_F(LotRender, EveryPaintShowsOnEveryBodyColour) {
    const int w = 720, h = 1280, level = 27;
    Twin twin(w, h, level);
    const TarvaneGame& g = *twin.game;
    // The most visible vehicle of each colour that shows its paint (fog greys a body, ice covers
    // it): its roof points that nothing hides.
    std::map<int, std::vector<glm::vec2>> roofs;
    std::map<int, size_t> best;
    std::map<int, int> kinds;
    for (const VehicleRef& v : g.board.vehicles) {
        if (v->mystery || v->frozen || v->hidden) continue;
        std::vector<glm::vec2> pts;
        for (glm::vec3 p : TopPoints(g, *v)) {
            glm::vec2 at = twin.Screen(p);
            std::optional<PickHit> first = Pick(g.scene, g.View().ScreenRay(at));
            if (!UnderUi(g, at) && first && first->node == v->hit) pts.push_back(at);
        }
        // Of those nearly all seen, the longest (a motorbike's top is mostly its rider).
        size_t score = (pts.size() >= 30 ? 1000 : 0) + 10 * size_t(v->len) + pts.size() / 10;
        if (score > best[v->color]) best[v->color] = score, roofs[v->color] = pts, kinds[v->color] = v->type;
    }
    ASSERT_EQ(roofs.size(), TarvaneGame::Palette.size()) << "the level shows every body colour: " << roofs.size() << " of " << g.board.vehicles.size();
    const std::vector<std::string> paints{"paint_classic", "paint_gloss", "paint_two", "paint_neon", "paint_ice"};
    std::vector<Shot> shots;
    for (const std::string& paint : paints) {
        std::filesystem::remove_all(dir / "data");
        ASSERT_TRUE(SkipTutorial(dir));
        {
            std::string error;
            auto prefs = PrefStore::Open((dir / "data" / "prefs.db").string(), error);
            ASSERT_TRUE(prefs) << error;
            prefs->SetString(std::string(KeyOwned), paint);
            prefs->SetString(std::string(KeyEquippedPrefix) + "0", paint);
            ASSERT_TRUE(prefs->Flush());
        }
        shots.push_back(Take(w, h, level));
        ASSERT_EQ(shots.back().width, w) << paint;
    }
    for (const auto& [color, pts] : roofs) {
        ASSERT_GE(pts.size(), 8u) << "colour " << color;
        for (size_t a = 0; a < paints.size(); ++a)
            for (size_t b = a + 1; b < paints.size(); ++b) {
                // The largest channel difference at each point, averaged over the half of the
                // roof that differs most: the sticker and the arrow look the same in any paint.
                std::vector<float> diff;
                for (glm::vec2 at : pts) {
                    glm::vec3 d = glm::abs(shots[a].Px(int(at.x), int(at.y)) - shots[b].Px(int(at.x), int(at.y)));
                    diff.push_back(std::max({d.r, d.g, d.b}));
                }
                std::sort(diff.rbegin(), diff.rend());
                float mean = 0;
                for (size_t i = 0; i < diff.size() / 2; ++i) mean += diff[i] / float(diff.size() / 2);
                EXPECT_GT(mean, 0.08f) << paints[a] << " and " << paints[b] << " on colour " << color
                                       << " (type " << kinds[color] << ")";
            }
    }
}

// Every vehicle's arrow shows whole at the default zoom of a phone: inside the arrow, its pale
// colour under the theme's grade at every sampled point (no sticker over it), and just past its
// tip the dark rim; checked on every vehicle type and colour of a level that has them all.
TEST_F(LotRender, EveryArrowShowsWholeWithItsDarkRim) {
    const int w = 720, h = 1280, level = 33;
    Twin twin(w, h, level);
    const TarvaneGame& g = *twin.game;
    // One sample a pixel: the points beside the notch of a small vehicle's arrow lie within a
    // pixel of its rim, where multisampling blends the two.
    Shot shot = Take(w, h, level, "--msaa 0");
    ASSERT_EQ(shot.width, w);
    // Points inside the arrow mesh (a head on +z with a notch at the back), and one on its rim.
    const std::vector<glm::vec3> inside{{0, 0, 0.22f}, {0.1f, 0, 0.02f}, {-0.1f, 0, 0.02f}};
    const glm::vec3 rim(0, 0, 0.58f);
    std::set<int> types, colors;
    int checked = 0;
    for (const VehicleRef& v : g.board.vehicles) {
        const SceneNode* arrow = g.scene.Get(v->arrow);
        // Left out: what covers a roof on purpose (fog, ice, padlocks, keys) and vehicles on belts,
        // which move while the game runs up to its screenshot.
        if (!arrow || !arrow->active || v->mystery || v->frozen || v->hidden || v->lockedBy ||
            !v->keyObj.IsNone() || v->belt)
            continue;
        const glm::mat4 m = g.scene.WorldMatrix(v->arrow);
        auto seen = [&](glm::vec3 local) {
            glm::vec2 at = twin.Screen(glm::vec3(m * glm::vec4(local, 1)));
            std::optional<PickHit> first = Pick(g.scene, g.View().ScreenRay(at));
            return !UnderUi(g, at) && first && first->node == v->hit ? std::optional<glm::vec2>(at) : std::nullopt;
        };
        std::vector<glm::vec2> pts;
        for (glm::vec3 p : inside)
            if (auto at = seen(p); at && !NearChain(g, twin, *at)) pts.push_back(*at);
        std::optional<glm::vec2> rimAt = seen(rim);
        if (pts.size() < inside.size() || !rimAt) continue;  // a vehicle in front hides part of it
        ++checked;
        types.insert(v->type);
        colors.insert(v->color);
        const glm::vec3 pale = Graded(g.scene.grade, glm::vec3(arrow->mesh->materials[0]->Color()));
        for (glm::vec2 at : pts) {
            glm::vec3 d = glm::abs(shot.Px(int(at.x), int(at.y)) - pale);
            EXPECT_LT(std::max({d.r, d.g, d.b}), 0.08f)
                << "arrow of vehicle " << v->id << " (type " << v->type << ", colour " << v->color << ") at "
                << at.x << "," << at.y;
        }
        // The rim is a pixel or two wide on a small car: the darkest pixel around its point.
        float dark = 1;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) dark = std::min(dark, Luma(shot.Px(int(rimAt->x) + dx, int(rimAt->y) + dy)));
        EXPECT_LT(dark, 0.3f)
            << "rim of vehicle " << v->id << " (type " << v->type << ", colour " << v->color << ")";
    }
    EXPECT_EQ(types.size(), TarvaneGame::TypeModel.size()) << checked << " arrows checked";
    EXPECT_EQ(colors.size(), TarvaneGame::Palette.size());
}

}  // namespace
}  // namespace tarvane
