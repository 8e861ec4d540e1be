// Render tests of the intro pages: the real executable under Xvfb from an empty data folder shows
// them before the menu, OMITIR leads to the menu, and the automatic player never shows them.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/render/RenderSupport.h"

namespace tarvane {
namespace {

namespace fs = std::filesystem;

class IntroRender : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvane-intro-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A first start in a 540 x 960 window (the interface unit is 0.75), from an empty data folder.
    Shot Take(const std::string& args) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::path file = dir / "shot.png";
        EXPECT_EQ(RunGame(dir, "--size 540x960 " + args + " --screenshot '" + file.string() + "'"), 0)
            << GameOutput(dir);
        Shot s = Shot::Load(file);
        EXPECT_EQ(s.width, 540);
        EXPECT_EQ(s.height, 960);
        return s;
    }
    fs::path dir;
};

// The intro's SIGUIENTE button, blue, left of its label; its centre is 71 units above the card's
// bottom.
bool BlueButtonAt(const Shot& s) {
    glm::vec3 p = s.At({165, 835});
    return p.b > 0.78f && p.b > p.r + 0.35f;
}
bool Greenish(glm::vec3 p) {
    return p.g > p.r + 0.24f && p.g > p.b + 0.12f;
}

TEST_F(IntroRender, AFirstStartShowsThePagesThenOmitirShowsTheMenuAndTheAutomaticPlayerNeither) {
    Shot intro = Take("--frame-time 0.1 --frames 12");
    EXPECT_TRUE(BlueButtonAt(intro));
    // The card's header of the first page is blue across its width.
    glm::vec3 header = intro.At({120, 120});
    EXPECT_GT(header.b, header.r + 0.24f);

    // OMITIR at the card's top right: the menu, with its green play button at 0.38 of the height.
    Shot menu = Take("--frame-time 0.1 --frames 24 --tap 474,104@5");
    EXPECT_FALSE(BlueButtonAt(menu));
    EXPECT_TRUE(Greenish(menu.At({270, 0.38f * 960 + 70 * 0.75f})));

    Shot autoplay = Take("--dev --autoplay --frame-time 0.1 --frames 12");
    EXPECT_FALSE(BlueButtonAt(autoplay));
}

}  // namespace
}  // namespace tarvane
