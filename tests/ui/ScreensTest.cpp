// The screens played through injected pointer events: the result screen, zoom, settings, the
// advert, which layer takes a click, the keyboard and the rectangles the HUD reports.
#include <gtest/gtest.h>

#include <map>

#include "meta/PrefKeys.h"
#include "tests/ui/UiFixture.h"

namespace tarvane {
namespace {

TEST_F(UiGame, ResultScreenCardsAndButtonsOn720x1280) {
    Win();
    EXPECT_EQ(game->PanelRect(), (Rect{30, 290, 660, 700}));
    Seconds(1.0);
    const GuiCommand* next = Text("SIGUIENTE NIVEL");
    ASSERT_NE(next, nullptr);
    // The wide button 162 units above the card's bottom, its face drawn where it rests.
    EXPECT_NEAR(next->rect.x, 60, 1e-3);
    EXPECT_NEAR(next->rect.y, 290 + 700 - 162, 1e-3);
    EXPECT_NEAR(next->rect.w, 600, 1e-3);
    const GuiCommand* map = Text("MAPA");
    ASSERT_NE(map, nullptr);
    EXPECT_NEAR(map->rect.x, 60 + (600 - 20) / 3.0f + 10, 1e-3);
    EXPECT_NEAR(map->rect.y, 290 + 700 - 78, 1e-3);
    game->state = State::Lost;
    EXPECT_EQ(game->PanelRect(), (Rect{30, 360, 660, 560}));
}

TEST_F(UiGame, ResultScreenTimings) {
    game->bumps = 0;
    Win();
    ASSERT_EQ(game->stars, 3);
    // At 0 the card is at 2 % of its size.
    Frame(0);
    const GuiCommand* title = Text("\xC2\xA1NIVEL COMPLETADO!");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->screen.w, 660 * 0.02f, 0.5f);
    // The counters count from 1.5 s to 2.5 s; the flyers leave at 2.7 s.
    Seconds(1.5);
    EXPECT_TRUE(Shows("+0 XP"));
    EXPECT_FALSE(game->launched);
    Seconds(1.1);
    char xp[32];
    std::snprintf(xp, sizeof xp, "+%d XP", game->rewardXp);
    EXPECT_TRUE(Shows(xp));
    EXPECT_FALSE(game->launched);
    Seconds(0.15);
    EXPECT_TRUE(game->launched);
    EXPECT_FALSE(game->confetti.empty());
}

// Nothing on the result card lies over anything else: the bunting under the header, the stars,
// the four statistics rows, the reward counters, the half-pay line and the buttons.
TEST_F(UiGame, NothingOnTheResultCardOverlaps) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        game->NewLevel(game->EffLevel());
        Frames(2);
        platform.Prefs().SetInt(std::string(KeyMax), 5);  // a replay: the half-pay line shows
        game->moves = game->bumps = 0;
        if (won) Win();
        else Lose();
        Seconds(game->LaunchTime() - 0.3);  // settled, counters full, flyers not yet gone
        ASSERT_TRUE(game->replayHalf);
        const auto& cmds = G().Commands();
        size_t first = cmds.size(), last = 0;
        for (size_t i = 0; i < cmds.size(); ++i) {
            if (cmds[i].kind == GuiCommand::Kind::Image && cmds[i].text == "tri" && first == cmds.size()) first = i;
            if (cmds[i].kind == GuiCommand::Kind::Text && cmds[i].text == "MENÚ") last = i;
        }
        ASSERT_LT(first, last);
        // Each piece of the card by kind; pieces of one kind may touch (a star's layers).
        std::map<std::string, std::vector<Rect>> parts;
        const Rect card = game->PanelRect();
        for (size_t i = first; i <= last; ++i) {
            const GuiCommand& c = cmds[i];
            const Rect& r = c.screen;
            if (c.kind == GuiCommand::Kind::Image && c.text == "tri" && r.y < card.y + 140) parts["pennant"].push_back(r);
            else if (c.kind == GuiCommand::Kind::Image && c.text == "star" && r.w > 100) parts["star"].push_back(r);
            else if (c.kind == GuiCommand::Kind::Text && !c.text.empty() && c.text.find("NIVEL") == std::string::npos &&
                     c.text != "$" && r.y > card.y + 100)
                parts[c.text.substr(0, 1) == "+" ? std::string("reward") : "text " + c.text].push_back(r);
        }
        ASSERT_EQ(parts["pennant"].size(), 14u);
        EXPECT_EQ(parts["star"].size(), won ? 6u : 0u);  // dark and gold, three each
        auto overlap = [](const Rect& a, const Rect& b) {
            return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        };
        // A statistics row's label and value share its line box by design.
        auto sameRow = [&](const std::string& a, const std::string& b, const Rect& ra, const Rect& rb) {
            return a.rfind("text", 0) == 0 && b.rfind("text", 0) == 0 && ra.y == rb.y;
        };
        for (auto a = parts.begin(); a != parts.end(); ++a)
            for (auto b = std::next(a); b != parts.end(); ++b)
                for (const Rect& ra : a->second)
                    for (const Rect& rb : b->second)
                        EXPECT_FALSE(overlap(ra, rb) && !sameRow(a->first, b->first, ra, rb))
                            << a->first << " over " << b->first;
        Click(won ? "REPETIR" : "REINTENTAR");
    }
}

// A loss lets its moment be seen first: the passenger no bay could take is marked, nothing
// celebrates, and the card that follows shows no empty "+0 XP".
TEST_F(UiGame, ALostLevelShowsWhoFoundNoBayAndNeverCelebrates) {
    // Confetti still falling from a win must not rain on the loss after it.
    Win();
    Seconds(3.0);
    ASSERT_FALSE(game->confetti.empty());
    Click("SIGUIENTE NIVEL");
    Frames(2);
    Lose();
    EXPECT_TRUE(game->confetti.empty());
    Seconds(TarvaneGame::LossPause - 0.4);
    EXPECT_TRUE(Shows("¡SIN BAHÍA!"));
    EXPECT_FALSE(Shows("BAHÍAS LLENAS"));
    EXPECT_FALSE(Shows("REINTENTAR"));
    // The chip stands over the front passenger.
    glm::vec3 feet = game->View().WorldToScreen(game->scene.WorldPosition(game->queue.front()->t));
    const GuiCommand* chip = Text("¡SIN BAHÍA!");
    ASSERT_NE(chip, nullptr);
    EXPECT_NEAR(chip->screen.x + chip->screen.w / 2, feet.x, 2);
    EXPECT_LT(chip->screen.y, feet.y);
    Seconds(1.0);
    EXPECT_TRUE(Shows("BAHÍAS LLENAS"));
    EXPECT_FALSE(Shows("¡SIN BAHÍA!"));
    Seconds(3.0);
    // Nobody boarded: nothing earned, so a tip instead of "+0 XP"; no sunburst and no confetti.
    ASSERT_EQ(game->rewardXp, 0);
    for (const GuiCommand& c : G().Commands()) {
        EXPECT_NE(c.text.rfind("+0", 0), 0u) << c.text;
        EXPECT_FALSE(c.kind == GuiCommand::Kind::Image && c.text == "wedge");
    }
    EXPECT_TRUE(game->confetti.empty());
    EXPECT_TRUE(Shows("Consejo: llena primero los vehículos que ya esperan en las bahías"));
    // A win's backdrop does have its sunburst.
    Click("REINTENTAR");
    Frames(2);
    Win();
    Seconds(1.0);
    bool rays = false;
    for (const GuiCommand& c : G().Commands()) rays = rays || (c.kind == GuiCommand::Kind::Image && c.text == "wedge");
    EXPECT_TRUE(rays);
}

TEST_F(UiGame, WonResultButtons) {
    Win();
    Seconds(1.0);
    Click("SIGUIENTE NIVEL");
    EXPECT_EQ(game->level, 2);
    EXPECT_EQ(game->state, State::Playing);

    Win();
    Seconds(1.0);
    Click("REPETIR");
    EXPECT_EQ(game->level, 2);
    EXPECT_EQ(game->state, State::Playing);

    Win();
    Seconds(1.0);
    Click("MAPA");
    EXPECT_TRUE(game->inMenu);
    EXPECT_EQ(game->panel, Panel::Map);
    EXPECT_EQ(game->level, 3);
}

TEST_F(UiGame, LostResultContinuesThroughTheAdvert) {
    int unlocked = game->board.unlocked;
    Lose();
    Seconds(TarvaneGame::LossPause + 1.0);
    Click("+1 BAHÍA (ANUNCIO)");
    EXPECT_TRUE(game->adActive);
    EXPECT_TRUE(Shows("3 s"));
    // The lost card's buttons lie under the advert and take nothing.
    Click("REINTENTAR");
    EXPECT_EQ(game->state, State::Lost);
    Seconds(2.5);
    EXPECT_FALSE(game->adActive);
    EXPECT_EQ(game->state, State::Playing);
    EXPECT_EQ(game->board.unlocked, unlocked + 1);

    // With every bay open the wide place stays empty; REINTENTAR and MENU work.
    game->board.unlocked = int(game->bays.size());
    Lose();
    Seconds(TarvaneGame::LossPause + 1.0);
    EXPECT_FALSE(Shows("+1 BAHÍA (ANUNCIO)"));
    Click("MENÚ");
    EXPECT_TRUE(game->inMenu);
}

TEST_F(UiGame, AdvertCountsDownAndFillsItsBar) {
    game->RequestRewarded("test", [] {});
    Frame();
    EXPECT_TRUE(Shows("ANUNCIO (SIMULADO)"));
    EXPECT_TRUE(Shows("3 s"));
    Seconds(2.45);
    EXPECT_TRUE(Shows("1 s"));
    float barRight = 0;
    for (const GuiCommand& c : G().Commands())
        if (c.kind == GuiCommand::Kind::Image && c.color.g > 0.99f && c.color.r < 0.31f)
            barRight = std::max(barRight, c.screen.x + c.screen.w);
    EXPECT_NEAR(barRight, 360 + 180, 6);
}

TEST_F(UiGame, ZoomButtonsAndDragsThatNeverClick) {
    Click("+");
    EXPECT_FLOAT_EQ(game->zoom, 0.8f);
    Click("-");
    EXPECT_FLOAT_EQ(game->zoom, 1.0f);
    Click("+");
    Click("+");
    game->pan = {1, 1};
    Click("FIT");
    EXPECT_FLOAT_EQ(game->zoom, 1.0f);

    // A press on "+" that wanders 20 pixels before coming back is a drag.
    const GuiCommand* plus = Text("+");
    ASSERT_NE(plus, nullptr);
    glm::vec2 p(plus->screen.x + plus->screen.w / 2, plus->screen.y + plus->screen.h / 2);
    platform.InjectPointer(p, true);
    Frame();
    platform.InjectPointer(p + glm::vec2(0, 20), true);
    Frame();
    platform.InjectPointer(p, true);
    Frame();
    platform.InjectPointer(p, false);
    Frame();
    EXPECT_FLOAT_EQ(game->zoom, 1.0f);
}

TEST_F(UiGame, UiRectsHoldTheButtonsOfTheLastPass) {
    // The development tools as --dev turns them on, so a release build counts the same buttons.
    platform.SetDevFlag(true);
    Frame();
    // Portrait level with development tools: three zoom buttons, the menu button, the hint and
    // extra-bay buttons and the folded development buttons; open, their five (one bay still
    // locked).
    ASSERT_LT(game->board.unlocked, int(game->bays.size()));
    EXPECT_EQ(game->uiRects.size(), 7u);
    Click("DEV");
    EXPECT_EQ(game->uiRects.size(), 12u);
    auto has = [&](const ScreenRect& r) {
        for (const ScreenRect& u : game->uiRects)
            if (u.x == r.x && u.y == r.y && u.width == r.width && u.height == r.height) return true;
        return false;
    };
    EXPECT_TRUE(has(game->hGear));
    EXPECT_TRUE(has(game->helpHintRect.ToScreenRect()));
    EXPECT_TRUE(has(game->helpBayRect.ToScreenRect()));
    // The result screen hides the development buttons.
    Win();
    Seconds(1.0);
    EXPECT_FALSE(Shows("Reset perfil (debug)"));
    // The zoom buttons and the card's four; the in-level menu button gives way to the card.
    EXPECT_EQ(game->uiRects.size(), 3u + 4u);
}

TEST_F(UiGame, PauseWindowTogglesStoreTheirKeysAndCoverTheLevel) {
    Click("MENÚ");
    ASSERT_TRUE(game->settingsOpen);
    Seconds(0.5);
    EXPECT_TRUE(Shows("PAUSA"));
    EXPECT_TRUE(Shows("REINICIAR NIVEL"));
    GameAudio::SfxOn = GameAudio::MusicOn = GameAudio::HapticsOn = true;
    Frame();
    // The last row that says SI: "Vibracion"; below it "Simbolos de color", off.
    Click("SÍ");
    EXPECT_FALSE(GameAudio::HapticsOn);
    EXPECT_TRUE(GameAudio::SfxOn);
    EXPECT_EQ(platform.Prefs().GetInt(std::string(KeyHaptics), -1), 0);
    Frame();
    Click("NO");
    EXPECT_TRUE(game->SymbolsSetting());
    EXPECT_FALSE(GameAudio::HapticsOn);
    EXPECT_EQ(platform.Prefs().GetInt(std::string(KeySymbols), -1), 1);
    // The zoom buttons lie under the window's backdrop: no click reaches them.
    game->settingsOpen = true;
    ClickAt({700, 200});
    EXPECT_FLOAT_EQ(game->zoom, 1.0f);
    Click("CONTINUAR");
    EXPECT_FALSE(game->settingsOpen);
}

TEST_F(UiGame, SettingsOverTheResultTakeTheClickAlone) {
    Win();
    Seconds(1.0);
    game->settingsOpen = true;
    Seconds(0.5);
    EXPECT_TRUE(Shows("AJUSTES"));
    EXPECT_FALSE(Shows("REINICIAR NIVEL"));
    EXPECT_TRUE(Shows("COPIA EN LA NUBE / RECUPERAR"));
    // "CERRAR" lies over the result's buttons: it closes the window and nothing else.
    Click("CERRAR");
    EXPECT_FALSE(game->settingsOpen);
    EXPECT_EQ(game->state, State::Won);
    EXPECT_EQ(game->level, 1);
}

TEST_F(UiGame, OpeningWindowPopsInFromItsFirstPass) {
    Click("MENÚ");
    // The pass of the click already drew the window at 5 %.
    const GuiCommand* title = Text("PAUSA");
    ASSERT_NE(title, nullptr);
    EXPECT_LT(title->screen.w, 0.06f * 660);
    Seconds(0.4);
    EXPECT_NEAR(Text("PAUSA")->screen.w, 660, 1);
}

TEST_F(UiGame, EscapeAndEnter) {
    platform.InjectKey(Key::Escape);
    Frame();
    EXPECT_TRUE(game->settingsOpen);
    platform.InjectKey(Key::Escape);
    Frame();
    EXPECT_FALSE(game->settingsOpen);
    Win();
    Seconds(1.0);
    platform.InjectKey(Key::Enter);
    Frame();
    EXPECT_EQ(game->level, 2);
    EXPECT_EQ(game->state, State::Playing);
}

TEST_F(UiGame, DevelopmentLevelButtons) {
    platform.SetDevFlag(true);  // as --dev turns them on, so a release build has them too
    Frame();
    EXPECT_FALSE(Shows("Nivel -"));
    Click("DEV");
    Click("Nivel -");
    EXPECT_EQ(game->level, 1);
    Click("Nivel +");
    EXPECT_EQ(game->level, 2);
    Click("Nivel -");
    EXPECT_EQ(game->level, 1);
}

TEST_F(UiGame, HudInPortraitAndLandscape) {
    Frame();
    EXPECT_FALSE(Shows("<color=#9AA3B5>MOVS</color>  0"));
    EXPECT_TRUE(Shows("SIGUE"));
    platform.SetScreenSize(1280, 720);
    Frames(2);
    EXPECT_TRUE(Shows("<color=#9AA3B5>MOVS</color>  0"));
}

TEST_F(UiGame, TheTipBoxLeavesTheZoomButtonsUncovered) {
#ifndef TARVANE_GUI_IMGUI
    GTEST_SKIP() << "the tip's wrapped height is measured by Dear ImGui";
#endif
    for (auto [w, h] : {std::pair{540, 960}, {720, 1280}, {1080, 2400}, {1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        platform.SetScreenSize(w, h);
        Frames(2);  // a turned screen builds the level again
        game->tipMsg = TarvaneGame::Introductions[0].text;
        game->tipUntil = platform.GetClock().UnscaledTime() + 5;
        Frames(2);
        const GuiCommand* tip = Text(game->tipMsg);
        const GuiCommand* plus = Text("+");
        ASSERT_NE(tip, nullptr);
        ASSERT_NE(plus, nullptr);
        // The box reaches 18 units past its text on either side.
        float boxRight = tip->screen.x + tip->screen.w + 18 * game->Ui();
        bool besideOrApart = boxRight <= plus->screen.x || tip->screen.y + tip->screen.h <= plus->screen.y ||
                             plus->screen.y + plus->screen.h <= tip->screen.y;
        EXPECT_TRUE(besideOrApart) << "box right " << boxRight << ", '+' at " << plus->screen.x;
        EXPECT_NEAR(tip->screen.x + tip->screen.w / 2, w / 2.0f, 1.0f);  // still centred
    }
}

TEST_F(UiGame, LevelBannerShowsOnEnteringTheLevel) {
    game->inMenu = true;
    Frames(2);
    game->inMenu = false;
    Frame();
    Seconds(1.0);
    EXPECT_TRUE(Shows("NIVEL 1"));
    EXPECT_TRUE(Shows("Sin mecánicas especiales"));
    Seconds(2.0);
    EXPECT_FALSE(Shows("NIVEL 1"));
}

// The earned stars turn gold one after the other, 0.4 s apart from 0.55 s, each growing from
// nothing; the pop itself is silent: the only sound over the card is the level's own.
TEST_F(UiGame, StarsPopOneByOneAtTheirTimes) {
    const glm::vec4 gold(1, 0.82f, 0.18f, 1);
    auto goldStars = [&](float* size = nullptr) {
        int n = 0;
        for (const GuiCommand& c : G().Commands())
            if (c.kind == GuiCommand::Kind::Image && c.text == "star" &&
                glm::all(glm::equal(c.color, gold))) {
                ++n;
                if (size) *size = c.rect.w;
            }
        return n;
    };
    for (int earned = 1; earned <= 3; ++earned) {
        SCOPED_TRACE(earned);
        game->NewLevel(game->EffLevel());
        Frame();
        platform.Audio().ClearCalls();
        Win();
        game->stars = earned;
        float clock = 0;
        // Just before and well after each pop time.
        for (float t : {0.5f, 0.6f, 0.9f, 1.0f, 1.3f, 1.4f, 2.4f}) {
            Frame(double(t - clock));
            clock = t;
            int expected = 0;
            for (int i = 0; i < earned; ++i) expected += t > 0.55f + 0.4f * float(i);
            EXPECT_EQ(goldStars(), expected) << "at " << t;
        }
        // Halfway through its pop a star is drawn at EaseOutBack(0.5) of its 104 units.
        game->panelClock = 0.55f + 0.4f * float(earned - 1) + 0.2f - float(Dt);
        Frame();
        float size = 0;
        goldStars(&size);
        EXPECT_NEAR(size, 104 * TarvaneGame::EaseOutBack(0.5f), 0.01f);
        std::map<std::string, int> heard;
        for (size_t v = 0; v < platform.Audio().Voices(); ++v)
            if (RecordingVoice* voice = platform.Audio().Voice(v))
                for (const VoiceCall& c : voice->OneShots()) ++heard[c.clip];
        EXPECT_EQ(heard, (std::map<std::string, int>{{"win", 1}}));
    }
}

// Over an ended level the wallet is drawn above the result screen's backdrop, so the counters
// the flyers land on, and the level-up banner, are seen.
TEST_F(UiGame, WalletShowsOverTheResultScreen) {
    game->xp = 140;  // a level-1 win lifts the player to level 2
    Win();
    Seconds(4.0);
    auto index = [&](const std::string& text) {
        const auto& cmds = G().Commands();
        for (size_t i = 0; i < cmds.size(); ++i)
            if (cmds[i].kind == GuiCommand::Kind::Text && cmds[i].text == text) return int(i);
        return -1;
    };
    int title = index("\xC2\xA1NIVEL COMPLETADO!");
    ASSERT_GE(title, 0);
    EXPECT_GT(index(std::to_string(game->shownCoins)), title);
    EXPECT_GT(index("\xC2\xA1SUBES A NIVEL 2!"), title);
    // Back in play the wallet sits under every window again.
    Click("SIGUIENTE NIVEL");
    Click("MENÚ");
    Seconds(0.5);
    EXPECT_LT(index(std::to_string(game->shownCoins)), index("PAUSA"));
}

// The banner counts the passengers of the level as built (level 1's recipe asks for about 100 and
// its plan has 112), on the daily challenge too.
TEST_F(UiGame, LevelBannerCountsTheBuiltLevelsPassengers) {
    for (bool daily : {false, true}) {
        SCOPED_TRACE(daily ? "daily" : "level 1");
        if (daily) game->StartDaily();
        Seconds(0.6);
        ASSERT_TRUE(Shows(daily ? "RETO DIARIO" : "NIVEL 1"));
        const std::string count = "  -  " + std::to_string(game->totalPassengers) + " pasajeros  -  ";
        bool found = false;
        for (const GuiCommand& c : G().Commands())
            found = found || (c.kind == GuiCommand::Kind::Text && c.text.find(count) != std::string::npos &&
                              c.text.find('~') == std::string::npos);
        EXPECT_TRUE(found) << count;
    }
}

// A window opened while the level banner greets is not hidden behind it.
TEST_F(UiGame, LevelBannerGivesWayToAnOpenWindow) {
    game->SetLevelBannerClock(0);
    Seconds(0.5);
    EXPECT_TRUE(Shows("NIVEL 1"));
    Click("MENÚ");
    Seconds(0.3);
    EXPECT_TRUE(Shows("PAUSA"));
    EXPECT_FALSE(Shows("NIVEL 1"));
    Click("CONTINUAR");
    EXPECT_TRUE(Shows("NIVEL 1"));
}

}  // namespace
}  // namespace tarvane
