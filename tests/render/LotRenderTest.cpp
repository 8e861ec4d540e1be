// Render tests of the lot: the real tarvane window under Xvfb, checked at the screen points where
// the same level, built on the headless platform at the same screen size, projects its pieces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "RenderSupport.h"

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

    // A screenshot of the level in a window of w x h a few frames in (llvmpipe is slow: keep it short).
    Shot Take(int w, int h, int level) {
        fs::path file = dir / "shot.png";
        EXPECT_TRUE(SkipTutorial(dir));
        EXPECT_EQ(
            RunGame(dir, "--size " + std::to_string(w) + "x" + std::to_string(h) + " --level " +
                             std::to_string(level) + " --frames 12 --screenshot '" + file.string() + "'"),
            0)
            << GameOutput(dir);
        return Shot::Load(file);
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
