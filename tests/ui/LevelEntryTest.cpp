// Every way into a level starts it alike, and every way back to the menu shows the menu alike:
// the buttons of the menu, the map, the result screen, the settings window, the development tools
// and the intro, the command line's --level and the menu steps of a replay.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "meta/PrefKeys.h"
#include "tests/ui/UiFixture.h"

namespace tarvane {
namespace {

struct LevelEntry : UiGame {
    LevelEntry() {
        platform.Prefs().SetInt(std::string(KeyIntroPages), 1);
        platform.Prefs().SetInt(std::string(KeyMax), 6);
        game->introOpen = false;  // the first run's intro pages, seen
    }
    int Stored(std::string_view key) { return platform.Prefs().GetInt(std::string(key), -1); }
    // Clicks the last-drawn text that reads `text` once its size and colour tags are left out.
    void ClickText(const std::string& text) {
        std::optional<Rect> box;
        for (const GuiCommand& c : G().Commands())
            if (c.kind == GuiCommand::Kind::Text && StripRichText(c.text) == text) box = c.screen;
        ASSERT_TRUE(box) << "no button " << text;
        ClickAt(box->Center());
    }
    // The menu over the stored level, past its entrance.
    void ToMenu() {
        game->ShowMenu();
        Seconds(1.0);
    }
    // Level `n` in play, past its banner.
    void InLevel(int n) {
        game->PlayLevel(n, TarvaneGame::LevelChoice::Any);
        Seconds(3.0);
    }
};

TEST_F(LevelEntry, EveryWayIntoALevelStartsItAlike) {
    struct Case {
        const char* name;
        std::function<void(LevelEntry&)> setUp, act;
        int level;
        bool fromMenu;  // the menu was on screen, so its veil fades out over the level
    };
    const Case cases[] = {
        {"the menu's JUGAR plays the highest level reached",
         [](LevelEntry& t) {
             t.InLevel(3);
             t.ToMenu();
         },
         [](LevelEntry& t) { t.ClickText("JUGAR\nNivel 6"); }, 6, true},
        {"the map plays the chosen level",
         [](LevelEntry& t) {
             t.ToMenu();
             t.game->OpenMap();
             t.game->mapSel = 4;
             t.Seconds(1.0);
         },
         [](LevelEntry& t) { t.ClickText("REJUGAR NIVEL 4"); }, 4, true},
        {"the result screen's next level",
         [](LevelEntry& t) {
             t.InLevel(2);
             t.Win();
             t.Seconds(1.0);
         },
         [](LevelEntry& t) { t.ClickText("SIGUIENTE NIVEL"); }, 3, false},
        {"the settings window plays the tutorial again",
         [](LevelEntry& t) {
             t.InLevel(5);
             t.ToMenu();
             t.game->settingsOpen = true;
             t.Seconds(1.0);
         },
         [](LevelEntry& t) { t.ClickText("VER TUTORIAL DE NUEVO"); }, 1, true},
        {"the development button past the highest level",
         [](LevelEntry& t) {
             t.platform.SetDevFlag(true);
             t.InLevel(6);
             if (!t.Shows("Nivel -")) t.ClickText("DEV");
         },
         [](LevelEntry& t) { t.ClickText("Nivel +"); }, 7, false},
        {"the development button inside a daily challenge leaves it",
         [](LevelEntry& t) {
             t.platform.SetDevFlag(true);
             t.InLevel(4);
             t.game->StartDaily();
             t.Seconds(3.0);
             if (!t.Shows("Nivel -")) t.ClickText("DEV");
         },
         [](LevelEntry& t) { t.ClickText("Nivel -"); }, 3, false},
        {"the intro's last page",
         [](LevelEntry& t) {
             t.ToMenu();
             t.game->OpenIntro();
             for (int page = 0; page < 3; ++page) {
                 t.Seconds(1.0);
                 t.ClickText("SIGUIENTE");
             }
             t.Seconds(1.0);
         },
         [](LevelEntry& t) { t.ClickText("¡A JUGAR!"); }, 6, true},
        {"--level opens on any level", [](LevelEntry&) {}, [](LevelEntry& t) { t.game->OpenOnLevel(40); }, 40,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.SetDevFlag(false);
        c.setUp(*this);
        const NodeHandle before = game->root;
        c.act(*this);
        Frame();
        EXPECT_NE(game->root, before);  // built afresh
        EXPECT_EQ(game->level, c.level);
        EXPECT_EQ(game->state, State::Playing);
        EXPECT_EQ(game->moves, 0);
        EXPECT_FALSE(game->inMenu);
        EXPECT_FALSE(game->daily);
        EXPECT_FALSE(game->introOpen);
        EXPECT_FALSE(game->settingsOpen);
        EXPECT_EQ(game->panel, Panel::None);
        // The level is the player's now: stored, and reached.
        EXPECT_EQ(Stored(KeyLevel), c.level);
        EXPECT_GE(game->MaxLevel(), c.level);
        // Its banner greets it from the start, and the menu's veil fades only where a menu was seen.
        EXPECT_LT(game->LevelBannerClock(), 0.1f);
        EXPECT_EQ(game->MenuClock() < 0.1f, c.fromMenu);
        // Back to the stored level behind the menu for the next case.
        platform.Prefs().SetInt(std::string(KeyMax), 6);
    }
}

TEST_F(LevelEntry, EveryWayBackToTheMenuShowsItAlike) {
    struct Case {
        const char* name;
        std::function<void(LevelEntry&)> setUp, act;
        int level;     // the stored level behind the menu
        bool rebuilt;  // an ended level is rebuilt behind the menu; a paused one stays as it stands
        std::optional<Panel> panel;
    };
    const Case cases[] = {
        {"the result's menu after a win moves on",
         [](LevelEntry& t) {
             t.InLevel(3);
             t.Win();
             t.Seconds(1.0);
         },
         [](LevelEntry& t) { t.ClickText("MENÚ"); }, 4, true, Panel::None},
        {"the result's map after a loss",
         [](LevelEntry& t) {
             t.InLevel(3);
             t.Lose();
             t.Seconds(3.0);
         },
         [](LevelEntry& t) { t.ClickText("MAPA"); }, 3, true, Panel::Map},
        {"the won daily challenge's button",
         [](LevelEntry& t) {
             t.InLevel(2);
             t.game->StartDaily();
             t.Seconds(3.0);
             t.Win();
             t.Seconds(1.0);
         },
         [](LevelEntry& t) { t.ClickText("VOLVER AL MENÚ"); }, 2, true, Panel::None},
        {"the pause window's main menu",
         [](LevelEntry& t) {
             t.InLevel(5);
             t.ClickText("MENÚ");
             t.Seconds(1.0);
         },
         [](LevelEntry& t) { t.ClickText("MENÚ PRINCIPAL"); }, 5, false, Panel::None},
        {"the settings window's intro over an ended level",
         [](LevelEntry& t) {
             t.InLevel(2);
             t.Win();
             t.Seconds(1.0);
             t.game->settingsOpen = true;
             t.Seconds(1.0);
         },
         [](LevelEntry& t) { t.ClickText("VER INTRODUCCIÓN"); }, 3, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp(*this);
        const NodeHandle before = game->root;
        c.act(*this);
        Frame();
        EXPECT_TRUE(game->inMenu);
        EXPECT_EQ(game->level, c.level);
        EXPECT_EQ(Stored(KeyLevel), c.level);
        EXPECT_FALSE(game->daily);
        EXPECT_FALSE(game->settingsOpen);
        EXPECT_EQ(game->state, State::Playing);  // no result card stays live under the menu
        EXPECT_EQ(game->root != before, c.rebuilt);
        if (c.panel) {
            EXPECT_EQ(game->panel, *c.panel);
        }
        // The menu comes in afresh: its veil and entrance start over.
        EXPECT_LT(game->MenuClock(), 0.1f);
        game->panel = Panel::None;
        game->introOpen = false;
    }
}

}  // namespace
}  // namespace tarvane
