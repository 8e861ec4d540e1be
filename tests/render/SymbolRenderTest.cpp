// Render test of the colour symbols: the real tarvane window under Xvfb, with the setting on and
// off, checked where the same level built headless puts each sticker's symbol.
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
#include "meta/PrefKeys.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/TestPaths.h"

namespace tarvane {
namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // The median of each channel over the 3 x 3 pixels around p, 0 to 1.
    glm::vec3 At(glm::vec2 p) const {
        glm::vec3 out;
        for (int c = 0; c < 3; ++c) {
            std::vector<int> v;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int x = std::clamp(int(p.x) + dx, 0, width - 1),
                        y = std::clamp(int(p.y) + dy, 0, height - 1);
                    v.push_back(rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)]);
                }
            std::nth_element(v.begin(), v.begin() + 4, v.end());
            out[c] = float(v[4]) / 255.0f;
        }
        return out;
    }
};

class SymbolRender : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvane-symbols-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The window's last frame with the setting as given, stored where the game will read it.
    Picture Take(int w, int h, int level, bool symbols) {
        {
            HeadlessPlatform store((dir / "data" / "prefs.db").string());
            store.Prefs().SetInt(std::string(KeySymbols), symbols ? 1 : 0);
            // The tutorial of the first levels done, so its overlay does not dim the lot.
            store.Prefs().SetInt(std::string(KeyTutorial), 7);
            store.Prefs().Flush();
        }
        fs::path file = dir / "shot.png";
        std::string cmd = "TARVANE_DATA_DIR='" + (dir / "data").string() + "' xvfb-run -a -s '-screen 0 " +
                          "2600x2600x24' '" + TARVANE_EXE + "' --size " + std::to_string(w) + "x" +
                          std::to_string(h) + " --level " + std::to_string(level) +
                          " --frames 12 --screenshot '" + file.string() + "' >'" +
                          (dir / "out.txt").string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        std::ifstream out(dir / "out.txt");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << std::string(std::istreambuf_iterator<char>(out), {});
        Picture p;
        int channels = 0;
        if (unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3)) {
            p.rgb.assign(data, data + size_t(p.width) * size_t(p.height) * 3);
            stbi_image_free(data);
        }
        return p;
    }
    fs::path dir;
};

// Each sticker's symbol shows white in the middle of its tag when the setting is on; with it off
// the same place shows the vehicle beneath.
TEST_F(SymbolRender, StickersCarryTheirSymbolOnlyWhenOn) {
    const int w = 720, h = 1280, level = 1;
    // The level as the window will show it, built headless at the same size.
    HeadlessPlatform platform;
    LogSink old = SetLogSink([](const std::string&) {});
    platform.SetScreenSize(w, h);
    auto game = TarvaneGame::Boot(platform);
    platform.BeginFrame(1.0 / 60);
    game->Frame();
    game->level = level;
    game->NewLevel(game->EffLevel());
    game->inMenu = false;
    for (int i = 0; i < 3; ++i) {
        platform.BeginFrame(1.0 / 60);
        game->Frame();
    }
    SetLogSink(old);
    const TarvaneGame& g = *game;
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
    Picture on = Take(w, h, level, true);
    Picture off = Take(w, h, level, false);
    ASSERT_EQ(on.width, w);
    ASSERT_EQ(off.width, w);
    for (glm::vec2 m : marks) {
        SCOPED_TRACE(testing::Message() << "symbol at " << m.x << "," << m.y);
        glm::vec3 a = on.At(m), b = off.At(m);
        EXPECT_GT(std::min({a.r, a.g, a.b}), 0.62f);  // white, not the tag's dark colour
        EXPECT_GT(glm::length(a - b), 0.2f);
    }
}

}  // namespace
}  // namespace tarvane
