// Render tests of the lot: the real tarvane window under Xvfb, checked at the screen points where
// the same level, built on the headless platform at the same screen size, projects its pieces.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/TarvaneGame.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"

namespace tarvane {
namespace {

namespace fs = std::filesystem;

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // The median of each channel over the 5 x 5 pixels around (x, y), 0 to 1.
    glm::vec3 At(glm::vec2 p) const {
        std::vector<int> ch[3];
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                int x = std::clamp(int(p.x) + dx, 0, width - 1), y = std::clamp(int(p.y) + dy, 0, height - 1);
                for (int c = 0; c < 3; ++c)
                    ch[c].push_back(rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)]);
            }
        glm::vec3 out;
        for (int c = 0; c < 3; ++c) {
            std::nth_element(ch[c].begin(), ch[c].begin() + 12, ch[c].end());
            out[c] = float(ch[c][12]) / 255.0f;
        }
        return out;
    }
};

// The level as the window will show it: built on the headless platform at the same size, with
// the same first frames as the executable (start-up, then the level asked for, out of the menu).
struct Twin {
    HeadlessPlatform platform;
    std::unique_ptr<TarvaneGame> game;
    Twin(int w, int h, int level) {
        LogSink old = SetLogSink([](const std::string&) {});
        platform.SetScreenSize(w, h);
        game = TarvaneGame::Boot(platform);
        platform.BeginFrame(1.0 / 60);
        game->Frame();
        game->level = level;
        game->NewLevel();
        game->inMenu = false;
        for (int i = 0; i < 3; ++i) {
            platform.BeginFrame(1.0 / 60);
            game->Frame();
        }
        SetLogSink(old);
    }
    glm::vec2 Screen(glm::vec3 world) const {
        glm::vec3 s = game->View().WorldToScreen(world);
        return {s.x, s.y};
    }
};

class LotRender : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvane-lot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A screenshot of the level in a window of w x h a few frames in (llvmpipe is slow: keep it short).
    Shot Take(int w, int h, int level) {
        fs::path file = dir / "shot.png";
        std::string cmd = "TARVANE_DATA_DIR='" + (dir / "data").string() + "' xvfb-run -a -s '-screen 0 " +
                          "2600x2600x24' '" + TARVANE_EXE + "' --size " + std::to_string(w) + "x" +
                          std::to_string(h) + " --level " + std::to_string(level) +
                          " --frames 12 --screenshot '" + file.string() + "' >'" +
                          (dir / "out.txt").string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Output();
        Shot s;
        int channels = 0;
        if (unsigned char* data = stbi_load(file.c_str(), &s.width, &s.height, &channels, 3)) {
            s.rgb.assign(data, data + size_t(s.width) * size_t(s.height) * 3);
            stbi_image_free(data);
        }
        return s;
    }
    std::string Output() {
        std::ifstream in(dir / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

float Luma(glm::vec3 c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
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
            if (i < g.unlocked)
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

}  // namespace
}  // namespace tarvane
