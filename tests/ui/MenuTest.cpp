// Tests of the main menu, by injected pointer events: resuming play, the daily challenge, the
// red dots of the bottom bar, the meta panels opening and closing.
#include "meta/Missions.h"
#include "tests/ui/MenuFixture.h"

namespace tarvane {
namespace {

constexpr glm::vec4 RedDot{1, 0.25f, 0.25f, 1};

// Red dots drawn inside the box (grown a little: the dot sits on the entry's corner).
int RedDotsNear(Gui& g, const Rect& box) {
    int n = 0;
    for (const GuiCommand& c : g.Commands())
        if (c.kind == GuiCommand::Kind::Image && c.text == "circle" && c.color == RedDot &&
            box.Grown(50).Contains(c.screen.Center()))
            ++n;
    return n;
}

TEST_F(MenuTest, TheGameOpensOnTheMenuAndPlayResumesTheLevelBuiltBehindIt) {
    Settle();
    EXPECT_TRUE(game->inMenu);
    EXPECT_TRUE(Shows("TARVANE"));
    EXPECT_TRUE(Shows("Saca los vehículos y llena las paradas"));
    std::optional<Rect> play = Find("JUGAR\nNivel 1");
    ASSERT_TRUE(play);
    // The play button stands in the middle of a portrait screen, below the logo.
    EXPECT_NEAR(play->Center().x, 360, 80);
    EXPECT_GT(play->y, 0.38f * 1280 - 10);
    NodeHandle root = game->root;
    Tap("JUGAR\nNivel 1");
    EXPECT_FALSE(game->inMenu);
    EXPECT_EQ(game->root, root);  // the same level, not rebuilt
    EXPECT_FALSE(Shows("JUGAR\nNivel 1"));
}

TEST_F(MenuTest, UnderAPhonesNotchTheLogoStartsBelowTheBarAboveIt) {
    p.SetSafeArea({0, 150, 720, 1100});
    Settle();
    std::optional<Rect> logo = Find("TARVANE"), gear = Find("AJUSTES");
    ASSERT_TRUE(logo && gear);
    EXPECT_GE(gear->y, 150);
    EXPECT_GE(logo->y, gear->y + gear->h);
}

TEST_F(MenuTest, PlayStartsTheHighestLevelAfreshAfterAnOlderOne) {
    SetInt(KeyMax, 7);
    Settle();
    ASSERT_EQ(game->level, 1);  // the stored level to resume at is still 1
    Tap("JUGAR\nNivel 7");
    EXPECT_FALSE(game->inMenu);
    EXPECT_EQ(game->level, 7);
}

TEST_F(MenuTest, TheDailyButtonPlaysTheDaysLevelAndThenShowsItDone) {
    Settle();
    std::optional<Rect> day = Find("RETO DIARIO\nUn nivel nuevo cada día");
    ASSERT_TRUE(day);
    EXPECT_EQ(RedDotsNear(p.Interface(), *day), 1);
    Tap("RETO DIARIO\nUn nivel nuevo cada día");
    EXPECT_TRUE(game->daily);
    EXPECT_FALSE(game->inMenu);
    EXPECT_EQ(game->EffLevel(), DailyEffLevelFor(game->Today()));
    game->EndLevel(true);
    Frames(5);
    game->NextLevel();  // after the daily challenge the game goes back to the menu
    Settle();
    EXPECT_TRUE(game->inMenu);
    day = Find("RETO DIARIO\nCompletado hoy");
    ASSERT_TRUE(day);
    EXPECT_EQ(RedDotsNear(p.Interface(), *day), 0);
}

TEST_F(MenuTest, TheDailyButtonShowsTheStreak) {
    SetInt(KeyStreak, 3);
    SetInt(KeyLastDaily, 20260614);  // won yesterday, so the streak still stands
    Settle();
    EXPECT_TRUE(Shows("RETO DIARIO\nRacha de 3 días")) << TextsStarting("RETO");
}

TEST_F(MenuTest, RedDotsSitBesideMissionsAndPassExactlyWhileSomethingCanBeClaimed) {
    Settle();
    game->EnsureMissions();
    Frames(1);
    std::optional<Rect> missions = Find("MISIONES"), pass = Find("PASE"), map = Find("MAPA");
    ASSERT_TRUE(missions && pass && map);
    EXPECT_EQ(RedDotsNear(p.Interface(), *missions), 0);
    EXPECT_EQ(RedDotsNear(p.Interface(), *pass), 0);

    SetInt(KeyWith(KeyMissionProgressPrefix, 1), game->MissionGoal(1));
    SetInt(KeyWith(KeySeasonPointsPrefix, game->SeasonId()), 100);
    Frames(1);
    EXPECT_EQ(RedDotsNear(p.Interface(), *missions), 1);
    EXPECT_EQ(RedDotsNear(p.Interface(), *pass), 1);
    EXPECT_EQ(RedDotsNear(p.Interface(), *map), 0);

    game->ClaimMission(1);
    game->ClaimPass(false, 1);
    Frames(1);
    EXPECT_EQ(RedDotsNear(p.Interface(), *missions), 0);
    EXPECT_EQ(RedDotsNear(p.Interface(), *pass), 0);
}

TEST_F(MenuTest, APanelHidesTheButtonsAndEscapeClosesIt) {
    Settle();
    struct Case {
        const char* entry;
        Panel panel;
        const char* title;
    };
    for (const Case& c :
         {Case{"MAPA", Panel::Map, "MAPA DE NIVELES"}, Case{"MISIONES", Panel::Missions, "MISIONES DEL DÍA"},
          Case{"PASE", Panel::Pass, "PASE DE TEMPORADA"}, Case{"GARAJE", Panel::Garage, "GARAJE"}}) {
        Tap(c.entry);
        Frames(20);
        EXPECT_EQ(game->panel, c.panel) << c.entry;
        EXPECT_TRUE(Shows(c.title)) << c.entry;
        EXPECT_TRUE(Shows("TARVANE")) << c.entry;  // the logo stays
        EXPECT_FALSE(Shows("JUGAR\nNivel 1")) << c.entry;
        EXPECT_FALSE(Shows("MISIONES")) << c.entry;
        p.InjectKey(Key::Escape);
        Frames(2);
        EXPECT_EQ(game->panel, Panel::None) << c.entry;
        Settle();
        EXPECT_TRUE(Shows("JUGAR\nNivel 1")) << c.entry;
    }
}

TEST_F(MenuTest, SettingsOverAnEndedLevelLeaveForTheMenuBeforeTheAccountWindow) {
    Settle();
    Tap("JUGAR\nNivel 1");
    game->EndLevel(false);
    game->settingsOpen = true;
    Frames(30);
    Tap("COPIA EN LA NUBE / RECUPERAR");
    EXPECT_TRUE(game->inMenu);
    EXPECT_EQ(game->state, State::Playing);  // the result screen is gone
    EXPECT_EQ(game->panel, Panel::Account);
}

}  // namespace
}  // namespace tarvane
