// Renderer tests: the renderer's own scenes under Xvfb, checked at the screen points of known
// parts, on desktop GL and on OpenGL ES 3.0.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "tests/render/OneSample.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
    int status = -1;
    std::string output;
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::map<std::string, std::pair<int, int>> probes;
    std::map<std::string, long> stats;

    std::array<int, 3> At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
    std::array<int, 3> Probe(const std::string& name) const {
        auto it = probes.find(name);
        EXPECT_NE(it, probes.end()) << name;
        return it == probes.end() ? std::array<int, 3>{-1, -1, -1} : At(it->second.first, it->second.second);
    }
};

int Sum(const std::array<int, 3>& c) {
    return c[0] + c[1] + c[2];
}

class Renderer : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvane-renderer-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Shot Run(const std::string& args, const std::string& env = {}) {
        static int n = 0;
        fs::path png = dir / ("shot" + std::to_string(n++) + ".png");
        fs::path out = dir / "out.txt";
        std::string cmd = env + " xvfb-run -a -s '-screen 0 1920x1920x24' '" + TARVANE_RENDER_SCENE_EXE +
                          "' " + tarvane::AtOneSample(args) + " --screenshot '" + png.string() + "' >'" + out.string() + "' 2>&1";
        Shot s;
        int status = std::system(cmd.c_str());
        s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(out);
        s.output.assign(std::istreambuf_iterator<char>(in), {});
        std::istringstream lines(s.output);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string head;
            words >> head;
            if (head == "probe") {
                std::string name;
                int x = 0, y = 0;
                words >> name >> x >> y;
                s.probes[name] = {x, y};
            } else if (head == "draws") {
                s.stats["draws"] = 0;
                words >> s.stats["draws"];
                std::string key;
                long value = 0;
                while (words >> key >> value) s.stats[key] = value;
            }
        }
        int channels = 0;
        unsigned char* data = stbi_load(png.c_str(), &s.width, &s.height, &channels, 3);
        if (data) {
            s.rgb.assign(data, data + size_t(s.width) * size_t(s.height) * 3);
            stbi_image_free(data);
        }
        return s;
    }

    fs::path dir;
};

TEST_F(Renderer, PartsHaveTheirColoursLightAndShadowWhereTheyStand) {
    // At both qualities: the scene multisampled and resolved into the window, and drawn straight in.
    for (const char* quality : {"--msaa 4", "--msaa 0"}) {
        SCOPED_TRACE(quality);
        Shot s = Run(std::string("--frames 20 ") + quality);
        ASSERT_EQ(s.status, 0) << s.output;
        ASSERT_EQ(s.width, 720);
        // A lit red box stays clearly red; an unlit colour is drawn exactly.
        auto red = s.Probe("red");
        EXPECT_GT(red[0], 180);
        EXPECT_LT(red[1], 110);
        auto unlit = s.Probe("unlit");
        EXPECT_NEAR(unlit[0], 153, 3);
        EXPECT_NEAR(unlit[1], 51, 3);
        EXPECT_NEAR(unlit[2], 204, 3);
        // The post's shadow darkens the floor, but only partly (strength 0.5).
        auto floor = s.Probe("floor"), shadow = s.Probe("shadow");
        EXPECT_LT(Sum(shadow), Sum(floor) * 92 / 100);
        EXPECT_GT(Sum(shadow), Sum(floor) * 55 / 100);
        // The dark post shows through the glass; the glass tints what it covers blue.
        auto glassPost = s.Probe("glass_post"), glassFloor = s.Probe("glass_floor");
        EXPECT_LT(Sum(glassPost) + 60, Sum(glassFloor));
        EXPECT_GT(glassPost[2], glassPost[0]);
        EXPECT_GT(glassFloor[2], glassFloor[0]);
        // The sticker: a white face inside a dark red ring, drawn over the floor.
        auto face = s.Probe("face"), ring = s.Probe("ring");
        EXPECT_GT(Sum(face), 700);
        EXPECT_GT(ring[0], 2 * ring[1]);
        EXPECT_LT(Sum(ring), 300);
        // Each paint looks its own on the same colour: none is shaded as the plain one.
        auto plain = s.Probe("paint_plain");
        for (const char* paint : {"paint_gloss", "paint_two", "paint_neon", "paint_ice"}) {
            auto c = s.Probe(paint);
            EXPECT_GT(std::abs(c[0] - plain[0]) + std::abs(c[1] - plain[1]) + std::abs(c[2] - plain[2]), 30)
                << paint;
        }
    }
}

TEST_F(Renderer, AContactShadowDarkensTheGroundAroundItsPieceAndTheGradeColoursThePicture) {
    for (const char* api : {"", " --gles"}) {
        SCOPED_TRACE(api[0] ? "OpenGL ES" : "OpenGL");
        Shot s = Run(std::string("--scene contact --frames 3") + api);
        ASSERT_EQ(s.status, 0) << s.output;
        // Beside the grounded box the floor is darker than beside the plain one...
        int grounded = Sum(s.Probe("grounded_front")), plain = Sum(s.Probe("plain_front"));
        EXPECT_LT(grounded, plain * 88 / 100);
        EXPECT_GT(grounded, plain * 40 / 100);
        // ...and far from both it is the same, and so are the boxes' lit tops.
        EXPECT_NEAR(Sum(s.Probe("grounded_far")), Sum(s.Probe("plain_far")), 6);
        EXPECT_NEAR(Sum(s.Probe("grounded_top")), Sum(s.Probe("plain_top")), 12);
        auto red = s.Probe("plain_top");
        EXPECT_GT(red[0], 2 * red[1]);
    }
    // Graded to no saturation, the red box turns grey.
    Shot grey = Run("--scene contact-grey --frames 3");
    ASSERT_EQ(grey.status, 0) << grey.output;
    auto top = grey.Probe("plain_top");
    EXPECT_NEAR(top[0], top[1], 6);
    EXPECT_NEAR(top[1], top[2], 6);
}

TEST_F(Renderer, LabelsAreDrawnOnTheirStickers) {
    Shot s = Run("--frames 3");
    ASSERT_EQ(s.status, 0) << s.output;
    // The face probe sits beside the number; the number's dark strokes lie between the probe
    // and the sticker's centre.
    auto [fx, fy] = s.probes.at("face");
    auto [rx, ry] = s.probes.at("ring");
    int centre = fx - (rx - fx) * 3 / 2;
    int dark = 0;
    for (int y = fy - 20; y <= fy + 20; ++y)
        for (int x = centre - 15; x <= centre + 15; ++x)
            if (Sum(s.At(x, y)) < 200) ++dark;
    EXPECT_GT(dark, 60);
}

TEST_F(Renderer, OpenGlEsDrawsTheSamePicture) {
    Shot gl = Run("--frames 3");
    Shot es = Run("--frames 3 --gles");
    ASSERT_EQ(gl.status, 0) << gl.output;
    ASSERT_EQ(es.status, 0) << es.output;
    ASSERT_EQ(gl.rgb.size(), es.rgb.size());
    size_t off = 0;
    for (size_t i = 0; i < gl.rgb.size(); ++i)
        if (std::abs(int(gl.rgb[i]) - int(es.rgb[i])) > 8) ++off;
    EXPECT_LT(off, gl.rgb.size() / 500) << "channels differing by more than 8";
    EXPECT_EQ(gl.stats.at("draws"), es.stats.at("draws"));
}

TEST_F(Renderer, ABrokenShaderIsHiddenWithOneLineAndThePartsFallBack) {
    Shot s = Run("--frames 3", "TARVANE_BREAK_SHADER='VRK/TintWhites'");
    ASSERT_EQ(s.status, 0) << s.output;
    const std::string line = "Shader VRK/TintWhites failed to compile";
    size_t at = s.output.find(line);
    ASSERT_NE(at, std::string::npos) << s.output;
    EXPECT_EQ(s.output.find(line, at + 1), std::string::npos) << "logged once";
    EXPECT_EQ(s.output.find("Shader Standard failed"), std::string::npos);
    // The scene still shows its lit parts.
    EXPECT_GT(s.Probe("red")[0], 180);
}

TEST_F(Renderer, ALargeLotIsDrawnInAFewInstancedCalls) {
    Shot s = Run("--scene crowd --frames 3");
    ASSERT_EQ(s.status, 0) << s.output;
    // 196 tiles and 150 vehicles of six parts and a label each, over 1 300 parts; the columns
    // beyond the portrait view's sides are left out. Nothing moves, so by the third frame the
    // shadow map is not drawn again and the triangles are the colour pass's.
    EXPECT_GE(s.stats.at("instances"), 700);
    EXPECT_LE(s.stats.at("draws"), 30);
    EXPECT_GT(s.stats.at("triangles"), 40000);
    EXPECT_EQ(s.stats.at("shadow"), 0) << "the shadow map of casters that stand still is kept";
    EXPECT_GT(Sum(s.Probe("tile")), 450);
}

}  // namespace
