// Tutorial tests on the headless game with a stepped clock and injected clicks: level 1's steps
// and their time-outs, levels 2 and 3, the stored bits, skipping, leaving mid-way, where it never
// runs, the typewriter, and the overlay's layout on awkward screens.
#include "meta/PrefKeys.h"
#include "tests/ui/UiFixture.h"

namespace tarvane {
namespace {

struct TutorialTest : UiGame {
    int Bits() { return platform.Prefs().GetInt(std::string(KeyTutorial), 0); }
    // Past the level banner, which the tutorial waits for.
    void PastBanner() { Seconds(2.4); }
    void Play(int lvl) {
        // Reached already, as a player going on from the level before would have.
        platform.Prefs().SetInt(std::string(KeyMax), std::max(lvl, game->MaxLevel()));
        game->PlayLevel(lvl);
        ASSERT_EQ(game->level, lvl);
        Frames(2);
        PastBanner();
    }
    // Clicks the vehicle the spotlight shows, where it stands on screen.
    void TapPointedVehicle() {
        ASSERT_TRUE(game->tutVehicle);
        glm::vec3 s = game->View().WorldToScreen(game->CellPos(game->tutVehicle->cells.front()) +
                                                 glm::vec3(0, 0.3f, 0));
        ClickAt({s.x, s.y});
        Frames(2);
    }
};

TEST_F(TutorialTest, LevelOneWaitsForTheBannerThenWalksItsStepsOnTheButtonAndTheTaps) {
    // Still under the level banner: nothing yet.
    EXPECT_TRUE(game->tutText.empty());
    PastBanner();
    EXPECT_EQ(game->tutStep, 0);
    EXPECT_EQ(game->tutSpot, TutorialSpot::Queue);
    EXPECT_TRUE(Shows("OMITIR TUTORIAL"));
    Seconds(2);  // typed out by now
    EXPECT_TRUE(Shows(std::string(game->tutText)));
    Click("SIGUIENTE");
    Frames(2);
    ASSERT_EQ(game->tutStep, 1);
    EXPECT_EQ(game->tutSpot, TutorialSpot::Vehicle);
    ASSERT_TRUE(game->tutVehicle);
    // Waiting never moves this step on: only a vehicle sent does.
    Seconds(40);
    EXPECT_EQ(game->tutStep, 1);
    TapPointedVehicle();
    EXPECT_EQ(game->moves, 1);
    EXPECT_EQ(game->tutStep, 2);
    EXPECT_EQ(game->tutSpot, TutorialSpot::OpenBays);
    Frames(1);
    Click("SIGUIENTE");
    Frames(2);
    EXPECT_EQ(game->tutStep, 3);
    // Two more vehicles sent end step 3.
    for (int i = 0; i < 2 && game->tutStep == 3; ++i) {
        Frames(1);
        TapPointedVehicle();
        Seconds(0.5);
    }
    EXPECT_EQ(game->tutStep, 4);
    Frames(1);
    Click("¡A JUGAR!");
    Frames(2);
    EXPECT_TRUE(game->tutText.empty());
    EXPECT_EQ(Bits(), 1);
    EXPECT_FALSE(Shows("OMITIR TUTORIAL"));
}

// "Mira cómo suben los pasajeros" holds: the first vehicle pointed at is of the head passenger's
// colour, so the queue starts boarding it as soon as it stands at its bay.
TEST_F(TutorialTest, TheFirstVehiclePointedAtBoardsAtOnce) {
    PastBanner();
    Click("SIGUIENTE");
    Frames(2);
    ASSERT_EQ(game->tutStep, 1);
    ASSERT_TRUE(game->tutVehicle);
    ASSERT_FALSE(game->queue.empty());
    EXPECT_EQ(game->tutVehicle->color, game->queue.front()->color);
    VehicleRef first = game->tutVehicle;
    int waiting = int(game->queue.size());
    TapPointedVehicle();
    ASSERT_GE(first->bay, 0);
    Seconds(4);
    EXPECT_GT(first->filled, 0);
    EXPECT_LT(int(game->queue.size()), waiting);
    // Step 3 points at a vehicle the queue can take too: of the first colour no bay serves.
    Click("SIGUIENTE");
    Frames(2);
    ASSERT_EQ(game->tutStep, 3);
    ASSERT_TRUE(game->tutVehicle);
    bool takes = false;
    for (const PassengerRef& p : game->queue) {
        bool served = false;
        for (const VehicleRef& b : game->bays) served = served || (b && b->color == p->color && b->reserved < b->cap);
        if (!served) {
            takes = game->tutVehicle->color == p->color;
            break;
        }
    }
    EXPECT_TRUE(takes);
}

// Levels chained from the result screen are greeted by their banner too, and the tutorial
// waits for it to go.
TEST_F(TutorialTest, AChainedLevelShowsItsBannerBeforeTheTutorial) {
    platform.Prefs().SetInt(std::string(KeyTutorial), 1);  // level 1 taught, level 2 not yet
    Play(1);
    Win();
    Seconds(3.0);
    Click("SIGUIENTE NIVEL");
    ASSERT_EQ(game->level, 2);
    Seconds(0.6);
    EXPECT_TRUE(Shows("NIVEL 2"));
    EXPECT_TRUE(game->tutText.empty());
    Seconds(1.4);
    EXPECT_TRUE(game->tutText.empty());
    Seconds(0.6);
    EXPECT_FALSE(game->tutText.empty());
    Seconds(0.5);
    EXPECT_FALSE(Shows("NIVEL 2"));
}

TEST_F(TutorialTest, TheVehicleToTapIsFramedAsAHintWithoutCuttingShortAPaidOne) {
    PastBanner();
    Click("SIGUIENTE");
    Frames(2);
    ASSERT_EQ(game->tutStep, 1);
    ASSERT_TRUE(game->tutVehicle);
    EXPECT_EQ(game->HintVehicle(), game->tutVehicle);
    double now = platform.GetClock().UnscaledTime();
    EXPECT_LE(game->hintUntil, now + 0.41);
    // The player asks for a hint as well: it lasts its full seven seconds.
    game->UseHint();
    Seconds(1);
    EXPECT_GT(game->hintUntil, platform.GetClock().UnscaledTime() + 5);
    EXPECT_EQ(game->hintsLeft, 1);
}

TEST_F(TutorialTest, TimedStepsMoveOnAtTheirTimeOuts) {
    struct Case {
        int level, step;
        float limit;
        int nextStep;  // -1: the level's tutorial is done
    };
    for (Case c :
         {Case{1, 2, 10, 3}, Case{1, 3, 25, 4}, Case{1, 4, 14, -1}, Case{2, 0, 16, -1}, Case{3, 0, 16, -1}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " step " << c.step);
        platform.Prefs().SetInt(std::string(KeyTutorial), 0);
        Play(c.level);
        game->tutStep = c.step;
        game->tutTimer = 0;
        // A level with one vehicle sent already, so step 3 only ends by its clock.
        Seconds(c.limit - 0.5);
        EXPECT_EQ(game->tutStep, c.step);
        EXPECT_FALSE(game->tutText.empty());
        Seconds(1);
        if (c.nextStep >= 0) {
            EXPECT_EQ(game->tutStep, c.nextStep);
        } else {
            EXPECT_TRUE(game->tutText.empty());
            EXPECT_TRUE(game->TutorialDone(c.level));
        }
    }
}

TEST_F(TutorialTest, LevelsTwoAndThreePointAtTheirButtonAndEndOnEntendido) {
    Play(2);
    EXPECT_EQ(game->tutSpot, TutorialSpot::HintButton);
    EXPECT_EQ(game->tutHighlight, HelpButton::Hint);
    Frames(1);
    Click("ENTENDIDO");
    Frames(2);
    EXPECT_TRUE(game->tutText.empty());
    EXPECT_EQ(Bits(), 2);
    Play(3);
    EXPECT_EQ(game->tutSpot, TutorialSpot::BayButton);
    EXPECT_EQ(game->tutHighlight, HelpButton::ExtraBay);
    Rect hint = game->helpHintRect, bay = game->helpBayRect;
    std::optional<Rect> hole = game->TutorialHole(hint, bay);
    ASSERT_TRUE(hole);
    EXPECT_TRUE(hole->Contains(bay.Center()));
    Frames(1);
    Click("ENTENDIDO");
    Frames(2);
    EXPECT_EQ(Bits(), 6);
    // Played again, a finished level teaches nothing.
    Play(2);
    EXPECT_TRUE(game->tutText.empty());
}

TEST_F(TutorialTest, SkippingInLevelOneEndsTheTutorialOfAllThreeLevels) {
    PastBanner();
    Click("OMITIR TUTORIAL");
    Frames(2);
    EXPECT_EQ(Bits(), 7);
    EXPECT_TRUE(game->tutText.empty());
    for (int lvl : {1, 2, 3}) {
        Play(lvl);
        EXPECT_TRUE(game->tutText.empty()) << "level " << lvl;
    }
}

TEST_F(TutorialTest, LeavingMidWayStartsTheScriptOverAndStoresNothing) {
    PastBanner();
    Click("SIGUIENTE");
    Frames(2);
    TapPointedVehicle();
    ASSERT_EQ(game->tutStep, 2);
    game->GoMenu(false);
    Frames(2);
    EXPECT_EQ(game->tutStep, 0);
    EXPECT_TRUE(game->tutText.empty());  // not behind the menu
    EXPECT_FALSE(game->tutVehicle);
    game->PlayFromMenu();
    Frames(2);
    PastBanner();
    EXPECT_EQ(game->tutStep, 0);
    EXPECT_EQ(game->tutSpot, TutorialSpot::Queue);
    EXPECT_EQ(Bits(), 0);
}

TEST_F(TutorialTest, NeverOnTheDailyChallengeNorPastLevelThree) {
    game->StartDaily();
    Frames(2);
    PastBanner();
    EXPECT_TRUE(game->daily);
    EXPECT_TRUE(game->tutText.empty());
    // Level 4 and later, whatever the stored bits say.
    game->daily = false;
    platform.Prefs().SetInt(std::string(KeyMax), 9);
    for (int bits : {0, -1, 8}) {
        platform.Prefs().SetInt(std::string(KeyTutorial), bits);
        Play(4);
        EXPECT_TRUE(game->tutText.empty()) << bits;
    }
}

TEST_F(TutorialTest, ARebuiltLevelForgetsTheStepAndTheVehicleEvenWhenTheBuildFails) {
    PastBanner();
    Click("SIGUIENTE");
    Frames(2);
    ASSERT_TRUE(game->tutVehicle);
    game->tutTimer = 3;
    // A recipe that no attempt can satisfy: not a single bay for the passengers.
    LevelCfg broken = Cfg(1);
    broken.maxBays = 0;
    game->BuildLevel(broken, game->EffLevel());
    ASSERT_FALSE(game->genOk);
    EXPECT_EQ(game->tutStep, 0);
    EXPECT_EQ(game->tutTimer, 0);
    EXPECT_FALSE(game->tutVehicle);
    EXPECT_TRUE(game->tutText.empty());
    // The empty lot keeps running: no vehicle to point at, the bubble still speaks once the
    // rebuilt level's banner has gone.
    PastBanner();
    EXPECT_FALSE(game->tutText.empty());
}

TEST_F(TutorialTest, WithAnEmptyQueueTheFirstStepHasNoSpotlightButStillSpeaks) {
    PastBanner();
    ASSERT_EQ(game->tutSpot, TutorialSpot::Queue);
    Rect hint = game->helpHintRect, bay = game->helpBayRect;
    ASSERT_TRUE(game->TutorialHole(hint, bay));
    // The queue emptied before the rules have ended the level.
    game->queue.clear();
    EXPECT_FALSE(game->TutorialHole(hint, bay));
    game->GuiPass();
    EXPECT_TRUE(Shows("SIGUIENTE"));
    EXPECT_TRUE(Shows("OMITIR TUTORIAL"));
}

TEST_F(TutorialTest, TheSpotlightNeverDrawsANegativeSizeWhateverItsHole) {
    for (Rect hole : {Rect{-300, -200, 100, 50}, Rect{5000, 5000, 40, 40}, Rect{100, 100, -80, -60},
                      Rect{-50, 600, 2000, 30}}) {
        platform.BeginFrame(Dt);
        G().BeginPass(platform.Screen(), platform.Pointer(), platform.Keyboard(), 1.0);
        game->DrawSpotlight(hole, 0.58f);
        G().EndPass();
        for (const GuiCommand& c : G().Commands()) {
            EXPECT_GE(c.rect.w, 0) << hole.x << "," << hole.y;
            EXPECT_GE(c.rect.h, 0) << hole.x << "," << hole.y;
        }
    }
}

TEST(Typewriter, CountsLettersNotBytesAndKeepsTagsWhole) {
    struct Case {
        const char* text;
        int visible;
        const char* shown;
    };
    for (Case c : {
             Case{"Hola", 0, ""},
             Case{"Hola", 2, "Ho"},
             Case{"Hola", 99, "Hola"},
             Case{"¡Sí, señor!", 3, "¡Sí"},
             Case{"¡Sí, señor!", 8, "¡Sí, señ"},
             Case{"<color=#FFD54A>NUEVO</color> hielo", 0, "<color=#FFD54A></color>"},
             Case{"<color=#FFD54A>NUEVO</color> hielo", 3, "<color=#FFD54A>NUE</color>"},
             Case{"<color=#FFD54A>NUEVO</color> hielo", 7, "<color=#FFD54A>NUEVO</color> h"},
             Case{"3 < 5 y más", 4, "3 < "},
             Case{"a<b", 2, "a<"},
             Case{"x <b>ñ</b>", 3, "x <b>ñ</b>"},
         }) {
        EXPECT_EQ(TarvaneGame::Typewriter(c.text, c.visible), c.shown) << c.text << " @" << c.visible;
    }
    EXPECT_EQ(TarvaneGame::Typewriter("", 5), "");
    EXPECT_EQ(TarvaneGame::Typewriter("abc", -3), "");
}

TEST(BubbleTop, StaysBetweenItsBoundsAndKeepsTheTopOnAShortScreen) {
    EXPECT_EQ(TarvaneGame::BubbleTop(500, 200, 100, 900), 400);   // centred
    EXPECT_EQ(TarvaneGame::BubbleTop(120, 200, 100, 900), 100);   // below the HUD
    EXPECT_EQ(TarvaneGame::BubbleTop(1200, 200, 100, 900), 900);  // above the bottom band
    EXPECT_EQ(TarvaneGame::BubbleTop(300, 400, 100, 40), 100);    // too short for both bounds
}

TEST_F(TutorialTest, OnAShortWideScreenTheBubbleStaysUnderTheHud) {
    platform.SetScreenSize(900, 260);
    Frames(3);
    Play(1);
    ASSERT_FALSE(game->tutText.empty());
    const GuiCommand* skip = Text("OMITIR TUTORIAL");
    ASSERT_NE(skip, nullptr);
    // The bubble's text starts under the top band, never above the screen.
    const GuiCommand* next = Text("SIGUIENTE");
    ASSERT_NE(next, nullptr);
    EXPECT_GT(next->screen.y, game->hudTopPx);
}

}  // namespace
}  // namespace tarvane
