// Intro page tests on the headless game: a first start opens them before the menu, their buttons
// and the key they store, the page clock, and the runs that never open them.
#include <memory>

#include "meta/PrefKeys.h"
#include "tests/ui/UiFixture.h"

namespace tarvane {
namespace {

struct IntroTest : ::testing::Test {
    static constexpr double Dt = 1.0 / 60.0;
    HeadlessPlatform p;
    std::unique_ptr<TarvaneGame> game;

    IntroTest() { p.Interface().SetRecording(true); }
    void Boot() { game = TarvaneGame::Boot(p); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            p.BeginFrame(Dt);
            game->Frame();
        }
    }
    bool Shows(const std::string& s) {
        for (const GuiCommand& c : p.Interface().Commands())
            if (c.kind == GuiCommand::Kind::Text && StripRichText(c.text) == s) return true;
        return false;
    }
    void Click(const std::string& label) {
        const GuiCommand* found = nullptr;
        for (const GuiCommand& c : p.Interface().Commands())
            if (c.kind == GuiCommand::Kind::Text && c.text == label) found = &c;
        ASSERT_NE(found, nullptr) << "no button " << label;
        glm::vec2 at = found->screen.Center();
        p.InjectPointer(at, true);
        Frames(1);
        p.InjectPointer(at, false);
        Frames(1);
    }
    int Seen() { return p.Prefs().GetInt(std::string(KeyIntroPages), 0); }
};

TEST_F(IntroTest, AFirstStartShowsThePagesBeforeTheMenuAndOmitirLeadsToIt) {
    Boot();
    Frames(30);
    ASSERT_TRUE(game->introOpen);
    EXPECT_TRUE(Shows("¡BIENVENIDO!"));
    EXPECT_FALSE(Shows("JUGAR\nNivel 1"));
    EXPECT_TRUE(Shows("OMITIR"));
    EXPECT_FALSE(Shows("ATRÁS"));  // nothing to go back to on the first page
    Click("OMITIR");
    EXPECT_FALSE(game->introOpen);
    EXPECT_EQ(Seen(), 1);
    EXPECT_TRUE(game->inMenu);
    Frames(40);
    EXPECT_TRUE(Shows("JUGAR\nNivel 1"));
    // The next start goes straight to the menu.
    game.reset();
    Boot();
    Frames(30);
    EXPECT_FALSE(game->introOpen);
    EXPECT_TRUE(Shows("JUGAR\nNivel 1"));
}

TEST_F(IntroTest, SiguienteAndAtrasTurnThePagesAndTheLastOnePlaysTheHighestLevel) {
    p.Prefs().SetInt(std::string(KeyMax), 5);
    Boot();
    Frames(10);
    const char* titles[] = {"¡BIENVENIDO!", "SACA LOS VEHÍCULOS", "MISMO COLOR", "ESTRELLAS Y PREMIOS"};
    for (int page = 1; page < 4; ++page) {
        Click("SIGUIENTE");
        Frames(1);
        EXPECT_EQ(game->introPage, page);
        EXPECT_TRUE(Shows(titles[page]));
        EXPECT_TRUE(Shows("ATRÁS"));
    }
    EXPECT_FALSE(Shows("OMITIR"));
    EXPECT_FALSE(Shows("SIGUIENTE"));
    // Back a page starts its picture over.
    Frames(60);
    Click("ATRÁS");
    EXPECT_EQ(game->introPage, 2);
    EXPECT_LT(game->introPageClock, 0.1f);
    Frames(1);
    Click("SIGUIENTE");
    EXPECT_EQ(Seen(), 0);  // only closing stores the key
    Frames(1);
    Click("¡A JUGAR!");
    EXPECT_FALSE(game->introOpen);
    EXPECT_FALSE(game->inMenu);
    EXPECT_EQ(game->level, 5);
    EXPECT_EQ(Seen(), 1);
}

TEST_F(IntroTest, ThePageClockMovesOncePerFrameHoweverOftenThePageIsDrawn) {
    Boot();
    Frames(1);
    ASSERT_TRUE(game->introOpen);
    float before = game->introPageClock;
    p.BeginFrame(Dt);
    game->Frame();
    // A second pass in the same frame draws the page again without moving its clock.
    game->GuiPass();
    game->GuiPass();
    EXPECT_NEAR(game->introPageClock - before, float(Dt), 1e-6f);
    // A slow drawn frame runs three play steps before its one pass: the pictures keep their pace.
    before = game->introPageClock;
    for (int i = 0; i < 3; ++i) {
        p.BeginFrame(Dt);
        game->Step();
    }
    game->GuiPass();
    EXPECT_NEAR(game->introPageClock - before, float(3 * Dt), 1e-5f);
}

TEST_F(IntroTest, TheAutomaticPlayerAndADirectLevelNeverOpenIt) {
    // As the executable starts --autoplay and --level N, before the first frame.
    for (bool autoplay : {true, false}) {
        SCOPED_TRACE(autoplay ? "--autoplay" : "--level");
        game.reset();
        Boot();
        if (autoplay)
            game->autoPlay = true;
        else
            game->introChecked = true;
        Frames(5);
        EXPECT_FALSE(game->introOpen);
        EXPECT_EQ(Seen(), 0);
        game->GoMenu(false);
        Frames(5);
        EXPECT_FALSE(game->introOpen);
    }
}

}  // namespace
}  // namespace tarvane
