// Render test of the colour symbols: the real tarvane window under Xvfb, with the setting on and
// off, checked where the same level built headless puts each sticker's symbol.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "meta/PrefKeys.h"
#include "tests/render/RenderSupport.h"

namespace tarvane {
namespace {

namespace fs = std::filesystem;

// The median of each channel over the 3 x 3 pixels around p, 0 to 1: a symbol is a few pixels wide.
glm::vec3 Median3(const Shot& shot, glm::vec2 p) {
    glm::vec3 out;
    for (int c = 0; c < 3; ++c) {
        std::vector<float> v;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) v.push_back(shot.Px(int(p.x) + dx, int(p.y) + dy)[c]);
        std::nth_element(v.begin(), v.begin() + 4, v.end());
        out[c] = v[4];
    }
    return out;
}

class SymbolRender : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvane-symbols-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The window's last frame with the setting as given, stored where the game will read it: 3 s
    // of game time in frames of a fixed length, after the level banner that crosses the stickers
    // has gone, however long the machine takes over each frame.
    Shot Take(int w, int h, int level, bool symbols) {
        {
            HeadlessPlatform store((dir / "data" / "prefs.db").string());
            store.Prefs().SetInt(std::string(KeySymbols), symbols ? 1 : 0);
            // The tutorial of the first levels done, so its overlay does not dim the lot.
            store.Prefs().SetInt(std::string(KeyTutorial), 7);
            store.Prefs().Flush();
        }
        fs::path file = dir / "shot.png";
        const std::string args = "--size " + std::to_string(w) + "x" + std::to_string(h) + " --level " +
                                 std::to_string(level) + " --frame-time 0.25 --frames 12 --screenshot '" + file.string() + "'";
        EXPECT_EQ(RunGame(dir, args), 0) << GameOutput(dir);
        return Shot::Load(file);
    }
    fs::path dir;
};

// Each sticker's symbol shows white in the middle of its tag when the setting is on; with it off
// the same place shows the vehicle beneath.
TEST_F(SymbolRender, StickersCarryTheirSymbolOnlyWhenOn) {
    const int w = 720, h = 1280, level = 1;
    // The level as the window will show it, built headless at the same size.
    Twin twin(w, h, level);
    const TarvaneGame& g = *twin.game;
    std::vector<glm::vec2> marks;
    for (const VehicleRef& v : g.board.vehicles) {
        // The moon's middle is open: it would show the tag's colour there.
        if (TarvaneGame::SymbolOf(v->color) == TarvaneGame::Symbol::Moon) continue;
        NodeHandle mark = g.scene.FindChild(g.scene.FindChild(v->num, "Symbol"), "SymbolMark");
        ASSERT_TRUE(g.scene.Alive(mark));
        glm::vec3 s = g.View().WorldToScreen(g.scene.WorldPosition(mark));
        bool covered = false;
        for (const ScreenRect& r : g.uiRects)
            covered |=
                s.x >= r.x - 4 && s.x < r.x + r.width + 4 && s.y >= r.y - 4 && s.y < r.y + r.height + 4;
        if (!covered) marks.emplace_back(s.x, s.y);
    }
    ASSERT_GE(marks.size(), 8u);
    Shot on = Take(w, h, level, true);
    Shot off = Take(w, h, level, false);
    ASSERT_EQ(on.width, w);
    ASSERT_EQ(off.width, w);
    for (glm::vec2 m : marks) {
        SCOPED_TRACE(testing::Message() << "symbol at " << m.x << "," << m.y);
        glm::vec3 a = Median3(on, m), b = Median3(off, m);
        EXPECT_GT(std::min({a.r, a.g, a.b}), 0.62f);  // white, not the tag's dark colour
        EXPECT_GT(glm::length(a - b), 0.2f);
    }
}

}  // namespace
}  // namespace tarvane
