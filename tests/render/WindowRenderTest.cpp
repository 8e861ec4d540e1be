// Render tests: the real tarvane executable under Xvfb, checked through its screenshots.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/PrefStore.h"
#ifdef TARVANE_CLOUD_EXE
#include "cloud/ServerFixture.h"
#include "tests/TestPaths.h"
#include "tests/render/OneSample.h"
#endif

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

class WindowRender : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvane-render-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs tarvane with its data in the test's folder; returns the exit status. Under X the scene
    // is drawn at one sample unless the arguments say or the test looks at the stored quality.
    // screen: the Xvfb screen, or empty for xvfb-run's own default (1280x1024).
    // more: further variables for the run ("NAME=value ").
    int Run(const std::string& args, bool underX = true, const std::string& screen = "1920x1920x24",
            const std::string& more = "") {
        std::string env = more + "TARVANE_DATA_DIR='" + (dir / "data").string() + "' ";
        std::string exe = std::string("'") + TARVANE_EXE + "' ";
        std::string server = screen.empty() ? "" : "-s '-screen 0 " + screen + "' ";
        std::string cmd = underX ? env + "xvfb-run -a " + server + exe + (storedQuality ? args : tarvane::AtOneSample(args))
                                 : env + exe + args;
        cmd += " >'" + (dir / "out.txt").string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    Picture Load(const fs::path& file) {
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
        if (data) {
            p.rgb.assign(data, data + size_t(p.width) * size_t(p.height) * 3);
            stbi_image_free(data);
        }
        return p;
    }

    std::string Output() {
        std::ifstream in(dir / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The frame shows a drawn scene, not only the colour it was cleared to: many colours, and
    // no single one covering most of the picture.
    void ExpectScene(const Picture& p) {
        std::map<int, int> colours;
        int samples = 0;
        for (int y = 0; y < p.height; y += 7)
            for (int x = 0; x < p.width; x += 7, ++samples) {
                const unsigned char* c = p.At(x, y);
                ++colours[(c[0] / 8) << 10 | (c[1] / 8) << 5 | (c[2] / 8)];
            }
        int largest = 0;
        for (auto& [colour, count] : colours) largest = std::max(largest, count);
        EXPECT_GT(colours.size(), 20u);
        EXPECT_LT(largest, samples * 7 / 10);
    }

    fs::path dir;
    bool storedQuality = false;  // the scene's samples as the player's stored quality has them
};

TEST_F(WindowRender, PortraitWindowShowsTheScene) {
    fs::path shot = dir / "portrait.png";
    ASSERT_EQ(Run("--level 1 --frames 10 --screenshot '" + shot.string() + "'", true, ""), 0) << Output();
    Picture p = Load(shot);
    ASSERT_FALSE(p.rgb.empty());
    EXPECT_GT(p.height, p.width);
    // 720 x 1280 logical, scaled down to fit the 1024-pixel-high display with room for a frame.
    EXPECT_LT(p.height, 1024);
    EXPECT_GT(p.height, 800);
    EXPECT_NEAR(double(p.width) / p.height, 720.0 / 1280.0, 0.01);
    ExpectScene(p);
}

TEST_F(WindowRender, PortraitWindowKeepsItsLogicalSizeWhenTheDisplayIsTallEnough) {
    fs::path shot = dir / "full.png";
    ASSERT_EQ(Run("--frames 5 --screenshot '" + shot.string() + "'"), 0) << Output();
    Picture p = Load(shot);
    EXPECT_EQ(p.width, 720);
    EXPECT_EQ(p.height, 1280);
}

TEST_F(WindowRender, SizeFlagGivesALandscapeWindow) {
    fs::path shot = dir / "landscape.png";
    ASSERT_EQ(Run("--level 1 --size 1280x720 --frames 10 --screenshot '" + shot.string() + "'"), 0) << Output();
    Picture p = Load(shot);
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    ExpectScene(p);
}

TEST_F(WindowRender, ProgressStoreIsCreatedInTheDataFolder) {
    ASSERT_EQ(Run("--frames 3"), 0) << Output();
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.db"));
}

TEST_F(WindowRender, BadFlagsExitWithStatus2) {
    for (const char* args :
         {"--bogus", "--size 12", "--size 0x100", "--frames", "--frames -3", "--frames x"}) {
        EXPECT_EQ(Run(args, false), 2) << args;
        EXPECT_NE(Output().find("tarvane:"), std::string::npos) << args;
    }
}

TEST_F(WindowRender, UnwritableDataFolderIsAClearError) {
    // A file where the data folder should be: it can be neither created nor written.
    std::ofstream(dir / "data") << "not a folder";
    EXPECT_EQ(Run("--frames 3"), 1);
    EXPECT_NE(Output().find("data folder"), std::string::npos) << Output();
}

// ---- The main menu and its windows ----

// A stored profile in the test's data folder, as a player's earlier runs would leave it.
void StoreProfile(const fs::path& dataDir, const std::vector<std::pair<std::string, int>>& values) {
    fs::create_directories(dataDir);
    std::string error;
    auto store = tarvane::PrefStore::Open((dataDir / "prefs.db").string(), error);
    ASSERT_TRUE(store) << error;
    for (const auto& [key, value] : values) store->SetInt(key, value);
    ASSERT_TRUE(store->Flush());
}

bool Near(const unsigned char* px, int r, int g, int b, int tolerance) {
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance &&
           std::abs(px[2] - b) <= tolerance;
}
bool Greenish(const unsigned char* px) {
    return px[1] > px[0] + 60 && px[1] > px[2] + 30;
}
bool Reddish(const unsigned char* px) {
    return px[0] > 200 && px[1] < 120 && px[2] < 120;
}

// The samples per window pixel of the last frame's passes and of the mean frame, from
// --render-stats ("mean.shadow" and so on); empty when the line is missing.
std::map<std::string, double> FrameSamples(const std::string& output) {
    std::map<std::string, double> out;
    size_t at = output.find("samples per pixel: last frame ");
    if (at == std::string::npos) return out;
    double v[10] = {};
    if (std::sscanf(output.c_str() + at,
                    "samples per pixel: last frame %lf (shadow %lf, opaque %lf, translucent %lf, gui %lf); "
                    "mean %lf (shadow %lf, opaque %lf, translucent %lf, gui %lf)",
                    &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9]) != 10)
        return out;
    const char* names[5] = {"total", "shadow", "opaque", "translucent", "gui"};
    for (int i = 0; i < 5; ++i) {
        out[names[i]] = v[i];
        out[std::string("mean.") + names[i]] = v[5 + i];
    }
    return out;
}

TEST_F(WindowRender, RenderStatsCountTheSamplesOfEveryPassAndAHiddenLevelIsNotDrawn) {
    storedQuality = true;
    StoreProfile(dir / "data", {{"vrk.intro2", 1}, {"vrk.tut", 7}});
    ASSERT_EQ(
        Run("--size 360x640 --level 1 --frame-time 0.05 --frames 12 --render-stats", true, "2400x2600x24"), 0)
        << Output();
    auto level = FrameSamples(Output());
    ASSERT_EQ(level.size(), 10u) << Output();
    // The lot fills the screen under its HUD, lit and shadowed (the shadow map at least once: it
    // is drawn again only when a caster moves); the passes add up to the total.
    EXPECT_GT(level["opaque"], 0.9) << Output();
    EXPECT_GT(level["mean.shadow"], 0.0) << Output();
    EXPECT_GT(level["gui"], 0.0) << Output();
    EXPECT_NEAR(level["total"], level["shadow"] + level["opaque"] + level["translucent"] + level["gui"],
                0.03);

    // The menu's street hides the level built behind it: none of the level's passes is drawn.
    ASSERT_EQ(Run("--size 360x640 --frame-time 0.05 --frames 12 --render-stats", true, "2400x2600x24"), 0)
        << Output();
    auto menu = FrameSamples(Output());
    ASSERT_EQ(menu.size(), 10u) << Output();
    for (const char* pass :
         {"shadow", "opaque", "translucent", "mean.shadow", "mean.opaque", "mean.translucent"})
        EXPECT_EQ(menu[pass], 0.0) << pass << "\n" << Output();
    EXPECT_GE(menu["gui"], 1.0) << Output();
    EXPECT_NE(Output().find("render: 0 draw calls"), std::string::npos) << Output();
}

// The menu's light rays are drawn in the street's own draw, so that they paint no pixels of their
// own: they look as the rays drawn as triangles of their own, but for the clouds and the top bar
// that now lie over them.
TEST_F(WindowRender, TheMenuRaysDrawnWithTheStreetLookAsRaysOfTheirOwn) {
    const std::string run = "--dev --size 720x1280 --frame-time 0.25 --frames 6 --render-stats --screenshot ";
    Picture shots[2];
    double gui[2] = {};
    for (int apart = 0; apart < 2; ++apart) {
        fs::remove_all(dir / "data");
        StoreProfile(dir / "data", {{"vrk.intro2", 1}, {"vrk.tut", 7}});
        fs::path shot = dir / ("menu-" + std::to_string(apart) + ".png");
        ASSERT_EQ(Run(run + "'" + shot.string() + "'", true, "2400x2600x24",
                      apart ? "TARVANE_RAYS_IN_PLACE=1 " : ""),
                  0)
            << Output();
        shots[apart] = Load(shot);
        gui[apart] = FrameSamples(Output())["gui"];
        ASSERT_EQ(shots[apart].width, 720);
        ASSERT_EQ(shots[apart].height, 1280);
    }
    int differing = 0;
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x) {
            const unsigned char *a = shots[0].At(x, y), *b = shots[1].At(x, y);
            differing += std::abs(a[0] - b[0]) > 8 || std::abs(a[1] - b[1]) > 8 || std::abs(a[2] - b[2]) > 8;
        }
    // Rays turned, placed or shaped otherwise would differ over a tenth of the screen.
    EXPECT_LT(differing, 720 * 1280 * 2 / 100);
    // At rest, in the window the figure is asked of, the street paints the screen once and what
    // moves over it adds under one more layer; drawn apart, the two fans cost about a fifth more.
    EXPECT_LE(gui[0], 2.0);
    EXPECT_GT(gui[1] - gui[0], 0.2) << gui[0] << " " << gui[1];
}

// The scene's samples a pixel, from --render-stats' last line.
int SceneSamples(const std::string& out) {
    size_t at = out.find(" samples a pixel");
    size_t from = out.rfind(' ', at - 1);
    return at == std::string::npos || from == std::string::npos ? -1 : std::atoi(out.c_str() + from + 1);
}

TEST_F(WindowRender, TheSceneStartsAtTheStoredQualityAndTheFlagKeepsAnother) {
    storedQuality = true;
    const std::string run = "--size 360x640 --level 1 --frame-time 0.05 --frames 3 --render-stats";
    // A player starts at the best; a run that stepped down stored where it ended.
    StoreProfile(dir / "data", {{"vrk.intro2", 1}, {"vrk.tut", 7}});
    ASSERT_EQ(Run(run, true, "2400x2600x24"), 0) << Output();
    EXPECT_EQ(SceneSamples(Output()), 4) << Output();
    StoreProfile(dir / "data", {{"vrk.msaa", 1}});
    ASSERT_EQ(Run(run, true, "2400x2600x24"), 0) << Output();
    EXPECT_EQ(SceneSamples(Output()), 1) << Output();
    EXPECT_NE(Output().find("the scene at 1.00 of the window"), std::string::npos) << Output();
    // The step below one sample: the scene at a reduced resolution.
    StoreProfile(dir / "data", {{"vrk.msaa", 0}});
    ASSERT_EQ(Run(run, true, "2400x2600x24"), 0) << Output();
    EXPECT_EQ(SceneSamples(Output()), 1) << Output();
    EXPECT_NE(Output().find("the scene at 0.75 of the window"), std::string::npos) << Output();
    ASSERT_EQ(Run(run + " --msaa 4", true, "2400x2600x24"), 0) << Output();
    EXPECT_EQ(SceneSamples(Output()), 4) << Output();
}

TEST_F(WindowRender, TheMenuShowsThePlayButtonAndTheDailyDotOnEveryScreenShape) {
    struct Case {
        int w, h;
    };
    // The menu's last part (the bottom bar) has risen in 0.7 s after the start: six frames of 0.25 s.
    for (Case c : {Case{720, 1280}, Case{1280, 720}, Case{1080, 2400}}) {
        fs::path shot = dir / ("menu-" + std::to_string(c.w) + ".png");
        std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        StoreProfile(dir / "data", {{"vrk.intro2", 1}});  // past the intro pages of a first start
        ASSERT_EQ(Run("--size " + size + " --frame-time 0.25 --frames 6 --screenshot '" + shot.string() + "'",
                      true, "2400x2600x24"),
                  0)
            << Output();
        Picture p = Load(shot);
        ASSERT_EQ(p.width, c.w);
        ASSERT_EQ(p.height, c.h);
        float u = std::clamp(float(std::min(c.w, c.h)) / 720.0f, 0.6f, 3.4f);
        // The play button: centred, its top at 0.38 of the height, 104 units high.
        int playY = int(0.38f * float(c.h) + 70 * u);
        EXPECT_TRUE(Greenish(p.At(c.w / 2, playY))) << size;
        EXPECT_FALSE(Greenish(p.At(c.w / 2, int(0.38f * float(c.h) - 30 * u)))) << size;
        // The daily button's red dot, 12 units in from its top-right corner.
        float pw = std::min(400 * u, float(c.w) - 40 * u);
        int dotX = int(float(c.w) / 2 + pw / 2 - 12 * u), dotY = int(0.38f * float(c.h) + 134 * u);
        EXPECT_TRUE(Reddish(p.At(dotX, dotY))) << size;
    }
}

TEST_F(WindowRender, TheMissionsEntryHasARedDotOnlyWhileAMissionCanBeClaimed) {
    // Menu at 720 x 1280: the missions entry is the second quarter of the bottom bar; its dot
    // sits at 0.26 of the bar's height right of the entry's centre, 0.14 of it below its top.
    auto dotPixel = [&](bool done) {
        fs::remove_all(dir / "data");
        // Today's missions as the game stores them: "win 1 level" in every slot, won or not.
        std::time_t now = std::time(nullptr);
        std::tm local = *std::localtime(&now);
        int today = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
        std::vector<std::pair<std::string, int>> v{{"vrk.mdate", today}, {"vrk.intro2", 1}};
        for (int i = 0; i < 3; ++i) {
            v.push_back({"vrk.mt" + std::to_string(i), 0});
            v.push_back({"vrk.mg" + std::to_string(i), 1});
            v.push_back({"vrk.mp" + std::to_string(i), done ? 1 : 0});
        }
        StoreProfile(dir / "data", v);
        fs::path shot = dir / (done ? "dot.png" : "nodot.png");
        EXPECT_EQ(Run("--frame-time 0.25 --frames 6 --screenshot '" + shot.string() + "'"), 0) << Output();
        Picture p = Load(shot);
        float barX = 10, barW = 700, barTop = 1280 - 94;
        int x = int(barX + barW / 4 * 1.5f + 0.26f * 88), y = int(barTop + 0.14f * 88);
        return std::vector<unsigned char>(p.At(x, y), p.At(x, y) + 3);
    };
    std::vector<unsigned char> with = dotPixel(true), without = dotPixel(false);
    EXPECT_TRUE(Reddish(with.data()));
    EXPECT_FALSE(Reddish(without.data()));
}

// The garage turns what it shows on a stage drawn into its window: the red car of the paints, and
// the night theme tried on darkens the stage's ground and sky.
TEST_F(WindowRender, TheGarageStageShowsTheCarAndATriedOnTheme) {
    // The stage fills the card's width below the tabs, 216 units high.
    const int x0 = 52, x1 = 668, y0 = 306, y1 = 514;
    struct Look {
        int red = 0;
        double light = 0;
    };
    auto stage = [&](const std::string& taps, const char* name) {
        fs::remove_all(dir / "data");
        StoreProfile(dir / "data", {{"vrk.intro2", 1}, {"vrk.tut", 7}});
        fs::path shot = dir / name;
        EXPECT_EQ(Run("--frame-time 0.1 --frames 45 --tap 622,1230@15 " + taps + " --screenshot '" +
                      shot.string() + "'"),
                  0)
            << Output();
        Picture p = Load(shot);
        Look look;
        if (p.width != 720) return look;
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2, ++n) {
                const unsigned char* c = p.At(x, y);
                look.red += c[0] > 150 && c[1] < 90 && c[2] < 90;
                look.light += (c[0] + c[1] + c[2]) / 3.0;
            }
        look.light /= n;
        return look;
    };
    Look paint = stage("", "paint.png");
    EXPECT_GT(paint.red, 800) << "the car's red body on the stage";
    Look night = stage("--tap 596,267@25 --tap 577,937@30", "night.png");
    EXPECT_GT(night.red, 200) << "the car stands on the night stage too";
    EXPECT_LT(night.light, paint.light * 0.6) << paint.light << " then " << night.light;
}

TEST_F(WindowRender, TheMapOpensOnTheHighestLevelWithItsStars) {
    StoreProfile(dir / "data", {{"vrk.max", 57}, {"vrk.level", 57}, {"vrk.st56", 3}, {"vrk.intro2", 1}});
    fs::path shot = dir / "map57.png";
    // Taps the bottom bar's map entry once the bar has risen (1.5 s in); the map has opened 1.5 s later.
    ASSERT_EQ(Run("--frame-time 0.1 --frames 30 --tap 97,1230@15 --screenshot '" + shot.string() + "'"), 0)
        << Output();
    Picture p = Load(shot);
    ASSERT_EQ(p.width, 720);
    // The current node is centred in the viewport, orange; the one below it has three gold stars.
    float cardY = 12, viewTop = cardY + 72, viewBottom = cardY + 1256 - 244 - 8;
    float viewX = 30 + 12, viewW = 660 - 24;
    float cy = (viewTop + viewBottom) / 2;
    auto nodeX = [&](int i) { return viewX + viewW / 2 + float(std::sin(0.9 * i)) * viewW / 4; };
    const unsigned char* node = p.At(int(nodeX(57)) + 18, int(cy) + 18);
    EXPECT_TRUE(node[0] > 200 && node[1] > 90 && node[1] < 170 && node[2] < 80)
        << int(node[0]) << "," << int(node[1]);
    int gold = 0;
    float sy = cy + 128 + 32 + 14;
    for (int k = -1; k <= 1; ++k)
        if (Near(p.At(int(nodeX(56) + 21 * k), int(sy)), 255, 214, 51, 40)) ++gold;
    EXPECT_EQ(gold, 3);
}

// ---- The cloud account window ----

// Rows of a column of the picture, from y0 to y1, grouped into bands of one kind of colour at
// least 8 rows high and 40 pixels wide (a button's face, not the stroke of a letter).
std::vector<std::pair<char, int>> Bands(const Picture& p, int x, int y0, int y1) {
    auto kindAt = [&](int px, int y) {
        const unsigned char* c = p.At(px, y);
        return Greenish(c)                                           ? 'g'
               : c[2] > c[0] + 60 && c[2] > 170 && c[1] > 90         ? 'b'
               : c[0] > 180 && c[1] > 100 && c[1] < 180 && c[2] < 90 ? 'o'
                                                                     : '.';
    };
    std::vector<std::pair<char, int>> bands;
    char run = '.';
    int runLength = 0;
    for (int y = y0; y < y1; ++y) {
        char kind = kindAt(x, y);
        if (kind != kindAt(x + 20, y) || kind != kindAt(x + 40, y)) kind = '.';
        runLength = kind == run ? runLength + 1 : 1;
        run = kind;
        if (kind != '.' && runLength == 8 && (bands.empty() || bands.back().first != kind))
            bands.push_back({kind, y});
    }
    return bands;
}
std::string Kinds(const std::vector<std::pair<char, int>>& bands) {
    std::string s;
    for (auto& b : bands) s += b.first;
    return s;
}

class AccountRender : public WindowRender {
  protected:
    // The menu's settings, then their cloud entry; more taps after that, then a screenshot. Frames
    // last a tenth of a second: the settings open 1.5 s in, the account window 0.7 s later.
    Picture Open(const std::string& name, const std::string& more = "", int frames = 34,
                 const std::string& flags = "") {
        fs::path shot = dir / (name + ".png");
        if (!fs::exists(dir / "data" / "prefs.db")) StoreProfile(dir / "data", {{"vrk.intro2", 1}});
        EXPECT_EQ(Run(flags + "--frame-time 0.1 --frames " + std::to_string(frames) +
                      " --tap 74,76@15 --tap 360,738@22 " + more + "--screenshot '" + shot.string() + "'"),
                  0)
            << Output();
        return Load(shot);
    }
    // The content column at 720 x 1280: from 30 units inside the card's left edge.
    static constexpr int Column = 100;
};

TEST_F(AccountRender, NotLinkedOffersCreatingRecoveringAndHelpInTheirColours) {
    Picture p = Open("unlinked");
    ASSERT_EQ(p.width, 720);
    // Green "CREAR COPIA EN LA NUBE", blue "RECUPERAR CON MI CLAVE", orange "PERDÍ MI CLAVE / AYUDA",
    // one under the other between the picture and the bottom button.
    EXPECT_EQ(Kinds(Bands(p, Column, 430, 900)), "gbo");
}

TEST_F(AccountRender, LinkedShowsTheAccountBoxAndItsButtons) {
    StoreProfile(dir / "data", {{"vrk.intro2", 1}});
    {
        std::string error;
        auto store = tarvane::PrefStore::Open((dir / "data" / "prefs.db").string(), error);
        ASSERT_TRUE(store) << error;
        store->SetString("vrk.cloud.id", "VRK-K7P2-9QXM");
        ASSERT_TRUE(store->Flush());
    }
    std::ofstream(dir / "data" / "credentials.json") << R"({"vrk.cloud.token":"t","vrk.cloud.vc":"A1B2C3"})";
    Picture p = Open("linked");
    ASSERT_EQ(p.width, 720);
    // The dark account box with the id in green, then blue "SINCRONIZAR AHORA", and no green
    // "CREAR COPIA EN LA NUBE" below it.
    int idGreen = 0;
    for (int y = 440; y < 490; ++y)
        for (int x = 80; x < 330; ++x) idGreen += Greenish(p.At(x, y));
    EXPECT_GT(idGreen, 300);
    // The box is darker than the window just above it.
    const unsigned char* box = p.At(600, 440);
    const unsigned char* window = p.At(600, 405);
    EXPECT_LT(box[0] + box[1] + box[2] + 40, window[0] + window[1] + window[2]);
    std::string kinds = Kinds(Bands(p, 200, 570, 900));
    EXPECT_EQ(kinds.substr(0, 1), "b") << kinds;
    EXPECT_EQ(kinds.find('g'), std::string::npos) << kinds;
}

#ifdef TARVANE_CLOUD_EXE
TEST_F(AccountRender, CreatingAnAccountShowsTheNewKeyInItsBox) {
    const std::string db = (dir / "cloud.db").string();
    tarvane::ServerProcess server({"--db", db});
    ASSERT_GT(server.port, 0);
    // "CREAR COPIA EN LA NUBE" once the window is up; the answer comes over loopback.
    Picture p = Open("key", "--tap 360,578@30 ", 60, "--api-base " + server.Url() + " ");
    ASSERT_EQ(p.width, 720);
    // The key in green on the dark box under the yellow heading; blue "COPIAR CLAVE" below it;
    // green "YA LA HE GUARDADO" at the bottom instead of "CERRAR".
    int keyGreen = 0, dark = 0;
    for (int y = 495; y < 580; ++y)
        for (int x = 80; x < 640; ++x) {
            const unsigned char* c = p.At(x, y);
            keyGreen += Greenish(c);
            dark += c[0] + c[1] + c[2] < 120;
        }
    EXPECT_GT(keyGreen, 800);
    EXPECT_GT(dark, 10000);
    std::string kinds = Kinds(Bands(p, Column, 590, 1040));
    EXPECT_EQ(kinds.substr(0, 1), "b") << kinds;
    EXPECT_EQ(kinds.back(), 'g') << kinds;
}
#endif

}  // namespace
