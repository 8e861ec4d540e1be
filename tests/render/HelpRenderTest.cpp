// Render tests of the help: the hint's frame and badge on the lot, and a mechanic's introduction,
// in the real window under Xvfb, checked where the same level built headless puts them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "RenderSupport.h"
#include "meta/PrefKeys.h"
#include "platform/PrefStore.h"

namespace tarvane {
namespace {

namespace fs = std::filesystem;

constexpr int W = 540, H = 960;

class HelpRender : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvane-help-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A screenshot a few frames into a level (llvmpipe is slow: keep it short), on frames of a
    // fixed length so that the picture is the same on a fast machine as on a loaded one.
    Shot Take(int level, int frames, const std::string& extra = "") {
        fs::path file = dir / "shot.png";
        fs::remove(file);
        EXPECT_EQ(RunGame(dir, "--size " + std::to_string(W) + "x" + std::to_string(H) + " --level " +
                                   std::to_string(level) + " --frames " + std::to_string(frames) +
                                   " --frame-time 0.3 " +
                                   extra + " --screenshot '" + file.string() + "'"),
                  0)
            << GameOutput(dir);
        return Shot::Load(file);
    }
    fs::path dir;
};

// The largest rise of green over red near p between two pictures of the same lot.
float GreenRise(const Shot& before, const Shot& after, glm::vec2 p) {
    float best = -1;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            glm::vec3 a = before.Px(int(p.x) + dx, int(p.y) + dy), b = after.Px(int(p.x) + dx, int(p.y) + dy);
            best = std::max(best, (b.g - b.r) - (a.g - a.r));
        }
    return best;
}

int DarkGreen(const Shot& s, glm::vec2 c) {
    int n = 0;
    for (int y = int(c.y) - 24; y <= int(c.y) + 24; ++y)
        for (int x = int(c.x) - 50; x <= int(c.x) + 50; ++x) {
            glm::vec3 p = s.Px(x, y);
            n += p.g > p.r + 0.12f && p.g > p.b + 0.08f && p.g < 0.5f;
        }
    return n;
}

// The hint button marks the vehicle PickHint finds: a green frame round it on the lot and the
// "TOCA AQUI" badge above it.
TEST_F(HelpRender, TheHintFramesItsVehicleAndShowsItsBadge) {
    Twin twin(W, H, 4);
    TarvaneGame& g = *twin.game;
    VehicleRef v = g.PickHint();
    ASSERT_NE(v, nullptr);
    glm::vec2 button = g.helpHintRect.Center();
    Shot plain = Take(4, 10);
    Shot hinted =
        Take(4, 10, "--tap " + std::to_string(int(button.x)) + "," + std::to_string(int(button.y)) + "@5");
    ASSERT_EQ(hinted.width, W);
    ASSERT_EQ(plain.width, W);

    // The frame's long sides run 0.64 either side of the vehicle's centre line, level with its roof.
    glm::vec3 at = g.scene.WorldPosition(v->root) + glm::vec3(0, v->roofY + 0.04f, 0);
    glm::quat rot = g.scene.WorldRotation(v->root);
    glm::vec3 across = rot * glm::vec3(1, 0, 0), along = rot * glm::vec3(0, 0, 1);
    int risen = 0;
    for (float side : {-0.64f, 0.64f})
        for (float k : {-0.3f, 0.0f, 0.3f})
            risen += GreenRise(plain, hinted, twin.Screen(at + across * side + along * k)) > 0.02f;
    EXPECT_GE(risen, 3);

    glm::vec2 badge = twin.Screen(at + glm::vec3(0, 1.05f, 0));
    EXPECT_GT(DarkGreen(hinted, badge), DarkGreen(plain, badge) + 150);
}

// A first level with a garage introduces it in the tip box, stores it as seen, and the next
// start of the same level says nothing.
TEST_F(HelpRender, AGarageIsIntroducedOnceInTheTipBox) {
    Twin twin(W, H, 10);
    TarvaneGame& g = *twin.game;
    float u = g.Ui();
    Rect frame = g.TipFrame();
    glm::vec2 stripe(frame.x + 4 * u, frame.y + 10 * u);
    auto yellow = [](glm::vec3 c) { return c.r > 0.85f && c.g > 0.7f && c.b < 0.4f; };

    Shot first = Take(10, 8);
    EXPECT_TRUE(yellow(first.Px(int(stripe.x), int(stripe.y)))) << "no tip box at its place";
    {
        std::string error;
        auto prefs = PrefStore::Open((dir / "data" / "prefs.db").string(), error);
        ASSERT_TRUE(prefs) << error;
        EXPECT_EQ(prefs->GetInt(std::string(KeyIntroPrefix) + "garage", 0), 1);
    }
    Shot again = Take(10, 8);
    EXPECT_FALSE(yellow(again.Px(int(stripe.x), int(stripe.y))));
}

}  // namespace
}  // namespace tarvane
