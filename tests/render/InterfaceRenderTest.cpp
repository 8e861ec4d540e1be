// Render tests of the interface: the real tarvane window under Xvfb, frames of a fixed length so
// that frame F is the same moment of every animation, checked where a player would look. With
// $TARVANE_UI_SHOTS set, every screenshot is also kept in that folder (docs/interface.md).
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/TestPaths.h"
#include "tests/render/OneSample.h"

namespace tarvane {
namespace {

namespace fs = std::filesystem;

struct Colour {
    int r = 0, g = 0, b = 0;
    int Luma() const { return (30 * r + 59 * g + 11 * b) / 100; }
};

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // The median of each channel over the 5 x 5 pixels round (x, y): a stray glyph edge or
    // confetto does not decide a test.
    Colour At(float fx, float fy) const {
        std::vector<int> ch[3];
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                int x = std::clamp(int(fx) + dx, 0, width - 1), y = std::clamp(int(fy) + dy, 0, height - 1);
                for (int c = 0; c < 3; ++c)
                    ch[c].push_back(rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)]);
            }
        for (auto& v : ch) std::nth_element(v.begin(), v.begin() + 12, v.end());
        return {ch[0][12], ch[1][12], ch[2][12]};
    }
    glm::ivec3 Pixel(int x, int y) const {
        const unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
    // Pixels of r (clipped to the picture) for which pred holds.
    template <class Pred>
    int Count(const Rect& r, Pred pred) const {
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(height, int(r.y + r.h)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(width, int(r.x + r.w)); ++x)
                n += pred(Pixel(x, y));
        return n;
    }
    // Nearly white pixels in r: text drawn there.
    int TextPixels(const Rect& r) const {
        return Count(r, [](glm::ivec3 p) { return p.r > 225 && p.g > 225 && p.b > 225; });
    }
};

bool Green(Colour c) {
    return c.g > c.r + 50 && c.g > c.b + 30;
}
bool Blue(Colour c) {
    return c.b > c.r + 60 && c.b > c.g + 20;
}
bool Orange(Colour c) {
    return c.r > 180 && c.g > 90 && c.g < 190 && c.b < 90;
}
bool Red(Colour c) {
    return c.r > 130 && c.r > c.g + 60 && c.r > c.b + 50;
}
bool Violet(Colour c) {
    return c.b > 180 && c.r > 80 && c.g < c.r && c.b > c.g + 80;
}

// The same screen on the headless platform, for the places of the HUD and of the cards.
struct Layout {
    HeadlessPlatform platform;
    std::unique_ptr<TarvaneGame> game;
    float u = 1;
    Layout(int w, int h) {
        LogSink old = SetLogSink([](const std::string&) {});
        platform.SetScreenSize(w, h);
        platform.Prefs().SetInt(std::string(KeyTutorial), 7);
        platform.Prefs().SetInt(std::string(KeyIntroPages), 1);
        game = TarvaneGame::Boot(platform);
        platform.BeginFrame(1.0 / 60);
        game->Frame();
        game->level = 1;
        game->NewLevel(game->EffLevel());
        game->inMenu = false;
        platform.BeginFrame(1.0 / 60);
        game->Frame();
        SetLogSink(old);
        u = game->Ui();
    }
    // Where the front passenger stands on screen: its feet, and 1.5 above them.
    glm::vec3 FrontPassenger(float lift = 0) {
        glm::vec3 feet = game->scene.WorldPosition(game->queue.front()->t);
        return game->View().WorldToScreen(feet + glm::vec3(0, lift, 0));
    }
    Rect Card(State s) {
        State old = game->state;
        game->state = s;
        Rect r = game->PanelRect();
        game->state = old;
        return r;
    }
    // Opens the settings window (over the menu, or as the pause window over the level) and lets
    // it pop in, recording what it draws.
    void OpenSettings(bool inMenu) {
        game->inMenu = inMenu;
        game->settingsOpen = true;
        platform.Interface().SetRecording(true);
        for (int i = 0; i < 40; ++i) {
            platform.BeginFrame(1.0 / 60);
            game->Frame();
        }
    }
    // Where the last pass drew the labels containing `text` (a button's label fills its face).
    std::vector<Rect> Drawn(const std::string& text) const {
        std::vector<Rect> out;
        for (const GuiCommand& c : const_cast<HeadlessPlatform&>(platform).Interface().Commands())
            if (c.kind == GuiCommand::Kind::Text && c.text.find(text) != std::string::npos &&
                c.color == glm::vec4(1.0f))
                out.push_back(c.screen);
        return out;
    }
    Rect DrawnOnce(const std::string& text) const {
        std::vector<Rect> r = Drawn(text);
        EXPECT_EQ(r.size(), 1u) << text;
        return r.empty() ? Rect{} : r.front();
    }
};

glm::vec2 Mid(const ScreenRect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

class InterfaceRender : public ::testing::Test {
  protected:
    void SetUp() override {
        name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("tarvane-ui-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A player past the tutorial of the first levels and the intro pages of the first start.
        StoreInt(KeyTutorial, 7);
        StoreInt(KeyIntroPages, 1);
    }
    void TearDown() override { fs::remove_all(dir); }

    void StoreInt(std::string_view key, int value) {
        fs::create_directories(dir / "data");
        std::string error;
        auto store = PrefStore::Open((dir / "data" / "prefs.db").string(), error);
        ASSERT_TRUE(store) << error;
        store->SetInt(std::string(key), value);
        ASSERT_TRUE(store->Flush());
    }

    // The last of `frames` frames of `step` seconds in a w x h window (long frames: few of them
    // reach the later moments of the screens); `shotName` names the copy kept in $TARVANE_UI_SHOTS.
    Shot Take(int w, int h, int frames, const std::string& args, const std::string& shotName,
              const char* step = "0.1") {
        fs::path file = dir / (shotName + ".png");
        std::string cmd = "TARVANE_DATA_DIR='" + (dir / "data").string() + "' xvfb-run -a -s '-screen 0 " +
                          "2600x2600x24' '" + TARVANE_EXE + "' --size " + std::to_string(w) + "x" +
                          std::to_string(h) + " --frame-time " + step + " --frames " +
                          std::to_string(frames) + " " + AtOneSample(args) + " --screenshot '" + file.string() + "' >'" +
                          (dir / "out.txt").string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Output();
        Shot s;
        int channels = 0;
        if (unsigned char* data = stbi_load(file.c_str(), &s.width, &s.height, &channels, 3)) {
            s.rgb.assign(data, data + size_t(s.width) * size_t(s.height) * 3);
            stbi_image_free(data);
        }
        EXPECT_EQ(s.width, w);
        EXPECT_EQ(s.height, h);
        if (const char* keep = std::getenv("TARVANE_UI_SHOTS"); keep && *keep && fs::exists(file))
            fs::copy_file(file, fs::path(keep) / (shotName + ".png"), fs::copy_options::overwrite_existing);
        return s;
    }
    std::string Output() {
        std::ifstream in(dir / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string Tap(glm::vec2 p, int frame) {
        return "--tap " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "@" +
               std::to_string(frame);
    }

    std::string name;
    fs::path dir;
};

// The HUD once the level banner has gone: the pills with their text, the orange menu button, the
// coin on its counter, the next-passengers strip beside the menu button, and the moves pill only
// in landscape.
void CheckHud(const Shot& s, const Layout& L, bool landscape) {
    ASSERT_FALSE(s.rgb.empty());
    const TarvaneGame& g = *L.game;
    float u = L.u;
    for (const ScreenRect* pill : {&g.hLevel, &g.hQueue, &g.hBays, &g.hXp, &g.hCoin}) {
        // Dark glass, with its label and value written on it.
        EXPECT_LT(s.At(pill->x + pill->width - 0.3f * pill->height, pill->y + 0.15f * pill->height).Luma(),
                  70);
        EXPECT_GT(s.TextPixels(Rect(*pill)), int(20 * u * u));
    }
    EXPECT_EQ(g.hMoves.width > 0, landscape);
    if (g.hMoves.width > 0) {
        EXPECT_GT(s.TextPixels(Rect(g.hMoves)), int(20 * u * u));
    }
    EXPECT_TRUE(Orange(s.At(g.hGear.x + g.hGear.width * 0.8f, g.hGear.y + g.hGear.height * 0.7f)));
    // The coin sits in the left square of its counter.
    Colour coin =
        s.At(g.hCoin.x + g.hCoin.height / 2, g.hCoin.y + g.hCoin.height / 2 + 0.25f * g.hCoin.height);
    EXPECT_TRUE(coin.r > 200 && coin.g > 130 && coin.b < 110) << coin.r << "," << coin.g << "," << coin.b;
    // "SIGUE", then the first passenger waiting, large and ringed in white.
    EXPECT_GT(s.Count({g.hNext.x, g.hNext.y, 80 * u, g.hNext.height}, [](glm::ivec3 p) { return p.b > 170; }),
              int(40 * u * u));
    float x0 = g.hNext.x + 84 * u, cy = g.hNext.y + g.hNext.height / 2;
    EXPECT_GT(s.TextPixels({x0 - 3 * u, cy - 20 * u, 40 * u, 40 * u}), int(100 * u * u));
    // The menu button and the strip do not overlap.
    EXPECT_FALSE(g.hGear.y < g.hNext.y + g.hNext.height && g.hNext.y < g.hGear.y + g.hGear.height &&
                 g.hGear.x < g.hNext.x + g.hNext.width && g.hNext.x < g.hGear.x + g.hGear.width);
}

// 2.8 s into the level, in frames of 0.2 s: the software renderer is slow on large windows.
TEST_F(InterfaceRender, HudPortrait) {
    Layout L(720, 1280);
    CheckHud(Take(720, 1280, 14, "--level 1", "hud-portrait", "0.2"), L, false);
}

TEST_F(InterfaceRender, HudOnATallPhone) {
    Layout L(1080, 2400);
    CheckHud(Take(1080, 2400, 14, "--level 1", "hud-1080x2400", "0.2"), L, false);
}

TEST_F(InterfaceRender, HudInLandscape) {
    Layout L(1280, 720);
    CheckHud(Take(1280, 720, 14, "--level 1", "hud-1280x720", "0.2"), L, true);
}

// One second into a level the banner has slid to the middle: a blue card with the level's name
// in large white letters and its first difficulty dot lit green.
TEST_F(InterfaceRender, LevelBannerGreetsTheLevel) {
    Layout L(720, 1280);
    const TarvaneGame& g = *L.game;
    Shot s = Take(720, 1280, 10, "--level 1", "level-banner");
    ASSERT_FALSE(s.rgb.empty());
    float w = 640, x = (720 - w) / 2;
    float top = g.hudTopPx + (1280 - g.hudTopPx - g.hudBottomPx) * 0.12f;
    EXPECT_TRUE(Blue(s.At(x + w - 40, top + 40)));
    EXPECT_TRUE(Blue(s.At(x + 40, top + 170)));
    EXPECT_GT(s.TextPixels({x, top + 8, w, 70}), 1500);
    EXPECT_TRUE(Green(s.At(x + 150, top + 125)));
    EXPECT_FALSE(Green(s.At(x + 150 + 22 * 4, top + 125)));
}

// The pause window, opened by the menu button in the banner's first second: the window at full
// size over its painted backdrop, the banner out of its way, the sound, music and vibration
// toggles on (green "SI"), the blue "REINICIAR NIVEL" and the green "CONTINUAR".
TEST_F(InterfaceRender, PauseWindowOverTheLevel) {
    Layout L(720, 1280);
    glm::vec2 gear = Mid(L.game->hGear);
    L.OpenSettings(false);
    Shot s = Take(720, 1280, 10, "--level 1 " + Tap(gear, 3), "pause");
    ASSERT_FALSE(s.rgb.empty());
    EXPECT_GT(s.TextPixels(L.DrawnOnce("PAUSA")), 400);
    std::vector<Rect> on = L.Drawn("SÍ");
    EXPECT_GE(on.size(), 3u);
    for (const Rect& b : on) EXPECT_TRUE(Green(s.At(b.x + 0.15f * b.w, b.y + 0.7f * b.h))) << b.y;
    EXPECT_GT(s.TextPixels(L.DrawnOnce("Sonido").Grown(2)), 150);
    Rect restart = L.DrawnOnce("REINICIAR NIVEL"), resume = L.DrawnOnce("CONTINUAR");
    EXPECT_TRUE(Blue(s.At(restart.x + 20, restart.y + 0.7f * restart.h)));
    EXPECT_TRUE(Green(s.At(resume.x + 20, resume.y + 0.7f * resume.h)));
    // The lot is hidden behind the backdrop: no asphalt grey beside the card.
    Colour beside = s.At(10, 640);
    EXPECT_GT(beside.b, beside.r + 10);
}

// The settings window of the main menu: "AJUSTES", the toggles, and the cloud entry in blue.
TEST_F(InterfaceRender, SettingsWindowOverTheMenu) {
    Layout L(720, 1280);
    glm::vec2 gear = Mid(L.game->hGear);
    L.OpenSettings(true);
    Shot s = Take(720, 1280, 18, Tap(gear, 12), "settings");
    ASSERT_FALSE(s.rgb.empty());
    EXPECT_GT(s.TextPixels(L.DrawnOnce("AJUSTES")), 400);
    for (const Rect& b : L.Drawn("SÍ")) EXPECT_TRUE(Green(s.At(b.x + 0.15f * b.w, b.y + 0.7f * b.h))) << b.y;
    Rect cloud = L.DrawnOnce("NUBE"), close = L.DrawnOnce("CERRAR");
    EXPECT_TRUE(Blue(s.At(cloud.x + 20, cloud.y + 0.7f * cloud.h)));
    EXPECT_GT(s.TextPixels(cloud), 300);
    EXPECT_TRUE(Green(s.At(close.x + 20, close.y + 0.7f * close.h)));
}

// A won level 3.8 s after its end: green header, three gold stars, the counters counted up, the
// green "SIGUIENTE NIVEL", and coins flying up over the backdrop to the wallet, which shows above
// the result screen.
TEST_F(InterfaceRender, WonResultWithFlyersInFlight) {
    Layout L(720, 1280);
    const TarvaneGame& g = *L.game;
    Rect card = L.Card(State::Won);
    Shot s = Take(720, 1280, 19, "--dev --level 1 --end won", "result-won", "0.2");
    ASSERT_FALSE(s.rgb.empty());
    EXPECT_TRUE(Green(s.At(card.x + card.w - 30, card.y + 20)));
    EXPECT_GT(s.TextPixels({card.x, card.y, card.w, 92}), 1500);
    for (int k = -1; k <= 1; ++k) {
        Rect star{card.x + card.w / 2 + float(k) * 120 - 52, card.y + 104, 104, 104};
        EXPECT_GT(s.Count(star, [](glm::ivec3 p) { return p.r > 230 && p.g > 180 && p.g < 230 && p.b < 90; }),
                  1500)
            << "star " << k;
    }
    EXPECT_TRUE(Green(s.At(card.x + 50, card.y + card.h - 162 + 50)));
    // The wallet over the backdrop: its dark pills and the coin.
    EXPECT_LT(s.At(g.hCoin.x + g.hCoin.width - 20, g.hCoin.y + 8).Luma(), 70);
    // Coins in flight between the wallet and the card: their orange rims.
    int coins = s.Count(
        {0, g.hCoin.y + g.hCoin.height, 720, card.y - g.hCoin.y - g.hCoin.height},
        [](glm::ivec3 p) { return std::abs(p.r - 217) < 30 && std::abs(p.g - 140) < 30 && p.b < 60; });
    EXPECT_GT(coins, 40);
}

// The experience landing from a win lifts the player from level 1 to 2: the violet banner
// "¡SUBES A NIVEL 2!" shows under the wallet, over the result screen.
TEST_F(InterfaceRender, LevelUpBannerOverTheResult) {
    Layout L(720, 1280);
    const TarvaneGame& g = *L.game;
    StoreInt(KeyXp, 140);  // 10 short of player level 2
    Shot s = Take(720, 1280, 22, "--dev --level 1 --end won", "level-up", "0.2");
    ASSERT_FALSE(s.rgb.empty());
    Rect banner{360 - 230, g.hudTopPx + 6, 460, 54};
    EXPECT_TRUE(Violet(s.At(banner.x + 12, banner.y + 27)));
    EXPECT_TRUE(Violet(s.At(banner.x + banner.w - 12, banner.y + 27)));
    EXPECT_GT(s.TextPixels(banner), 800);
}

// A lost level: the red header "BAHIAS LLENAS", the orange advert button and the green retry.
// The moment of a loss, before its card: the lot dims but for the bays and the front passenger,
// whom a red "¡SIN BAHÍA!" chip marks.
TEST_F(InterfaceRender, LossMomentMarksThePassengerWithNoBay) {
    Layout L(720, 1280);
    Rect card = L.Card(State::Lost);
    Shot s = Take(720, 1280, 8, "--dev --level 1 --end lost", "loss-moment");
    ASSERT_FALSE(s.rgb.empty());
    glm::vec3 top = L.FrontPassenger(1.5f);
    EXPECT_TRUE(Red(s.At(top.x, top.y - 20 * L.u)));
    EXPECT_GT(s.TextPixels({top.x - 70 * L.u, top.y - 37 * L.u, 140 * L.u, 34 * L.u}), 40);
    // No card yet: its red header's place shows the dimmed lot.
    EXPECT_FALSE(Red(s.At(card.x + card.w - 30, card.y + 20)));
    EXPECT_LT(s.At(10, 600).Luma(), 90);  // the grass beside the lot, dimmed
}

TEST_F(InterfaceRender, LostResult) {
    Layout L(720, 1280);
    Rect card = L.Card(State::Lost);
    // The card one second after the loss's pause.
    int frame = int(std::lround(TarvaneGame::LossPause * 10)) + 10;
    Shot s = Take(720, 1280, frame, "--dev --level 1 --end lost", "result-lost");
    ASSERT_FALSE(s.rgb.empty());
    EXPECT_TRUE(Red(s.At(card.x + card.w - 30, card.y + 20)));
    EXPECT_GT(s.TextPixels({card.x, card.y, card.w, 92}), 1000);
    EXPECT_TRUE(Orange(s.At(card.x + 50, card.y + card.h - 162 + 50)));
    EXPECT_GT(s.TextPixels({card.x + 30, card.y + card.h - 162, card.w - 60, 68}), 500);
    EXPECT_TRUE(Green(s.At(card.x + 50, card.y + card.h - 78 + 40)));
}

// "+1 BAHIA (ANUNCIO)" starts the simulated advert: one second in, the dark veil covers the
// screen, the bar is 40 % green and the countdown says 2 s.
TEST_F(InterfaceRender, AdvertCountsDownOverTheLostResult) {
    Layout L(720, 1280);
    Rect card = L.Card(State::Lost);
    glm::vec2 advert{card.x + card.w / 2, card.y + card.h - 162 + 34};
    int card1s = int(std::lround(TarvaneGame::LossPause * 10)) + 10;
    Shot s = Take(720, 1280, card1s + 10, "--dev --level 1 --end lost " + Tap(advert, card1s), "advert");
    ASSERT_FALSE(s.rgb.empty());
    float y = 0.36f * 1280;
    EXPECT_LT(s.At(20, 20).Luma(), 30);
    EXPECT_LT(s.At(360, card.y + card.h - 100).Luma(), 40);
    EXPECT_GT(s.TextPixels({0, y, 720, 60}), 1200);  // "ANUNCIO (SIMULADO)"
    Rect bar{360 - 180, y + 120, 360, 18};
    EXPECT_TRUE(Green(s.At(bar.x + 0.2f * bar.w, bar.y + 9)));
    EXPECT_FALSE(Green(s.At(bar.x + 0.7f * bar.w, bar.y + 9)));
    int digits = s.TextPixels({300, bar.y + bar.h + 8, 120, 30});
    EXPECT_GT(digits, 60);
}

}  // namespace
}  // namespace tarvane
