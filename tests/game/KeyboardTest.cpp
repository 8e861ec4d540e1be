// Keyboard play: the focus ring's choice of the next vehicle, the view and bay keys, keys that
// stay quiet under windows, and a whole level played without a pointer.
#include <gtest/gtest.h>

#include "meta/PrefKeys.h"
#include "tests/game/PlayFixture.h"

namespace tarvane {
namespace {

TEST(FocusDirection, NearestVehicleThatWay) {
    // Positions in world x-z: +x is right on screen, +z up (away from the terminal).
    const std::vector<glm::vec2> lot{{0, 2.4f}, {2.4f, 0}, {2.4f, 2.4f}, {-3.6f, 0.6f}, {0, -6}, {1.2f, 6}};
    struct Case {
        glm::vec2 dir;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {{0, 1}, 0, "straight up beats the nearer diagonal"},
        {{1, 0}, 1, "straight right"},
        {{-1, 0}, 3, "left, a little off the line"},
        {{0, -1}, 4, "far, but the only one below"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TarvaneGame::NearestToward(lot, {0, 0}, c.dir), c.expected) << c.why;
    // Nothing within 45 degrees: the nearest on that side, across counting double.
    EXPECT_EQ(TarvaneGame::NearestToward({{3, 3.2f}, {1, 5}}, {0, 0}, {1, 0}), 0);
    EXPECT_EQ(TarvaneGame::NearestToward({{-1, 0}, {0, -2}}, {0, 0}, {1, 0}), -1);
    EXPECT_EQ(TarvaneGame::NearestToward({}, {0, 0}, {0, 1}), -1);
}

struct Keys : PlayLot {
    void Press(Key k) {
        platform.InjectKey(k);
        Frames(1);
    }
};

TEST_F(Keys, TabGoesInReadingOrderAndArrowsMoveTheRing) {
    TarvaneGame& g = *game;
    VehicleRef topLeft = Add(1, 0, {0, 4}, 0);
    VehicleRef topRight = Add(1, 1, {3, 4}, 0);
    VehicleRef bus = Add(2, 2, {1, 3}, 2);  // cells (1,3) and (1,4): on the top row, left of topRight
    VehicleRef low = Add(1, 3, {3, 0}, 1);
    EXPECT_EQ(g.FocusOrder(), (std::vector<VehicleRef>{topLeft, bus, topRight, low}));
    EXPECT_FALSE(g.focusShown);
    Press(Key::Tab);
    EXPECT_EQ(g.focused.lock(), topLeft);
    ASSERT_TRUE(g.scene.ActiveInHierarchy(g.focusRing));
    Press(Key::Tab);
    EXPECT_EQ(g.focused.lock(), bus);
    Press(Key::Tab);
    EXPECT_EQ(g.focused.lock(), topRight);
    Press(Key::Down);
    EXPECT_EQ(g.focused.lock(), low);
    Press(Key::Tab);
    EXPECT_EQ(g.focused.lock(), topLeft);  // round again
    // A click puts the ring away; Tab brings it back where it was.
    platform.InjectPointer({5, 5}, true);
    Frames(1);
    platform.InjectPointer({5, 5}, false);
    Frames(1);
    EXPECT_FALSE(g.scene.ActiveInHierarchy(g.focusRing));
    Press(Key::Tab);
    EXPECT_EQ(g.focused.lock(), topLeft);
}

TEST_F(Keys, EnterTapsTheFocusedVehicleAndTheRingMovesOn) {
    TarvaneGame& g = *game;
    VehicleRef a = Add(1, 0, {0, 4}, 0);
    VehicleRef b = Add(1, 1, {2, 4}, 0);
    Press(Key::Tab);
    Press(Key::Enter);
    EXPECT_EQ(a->bay, 0);
    EXPECT_EQ(g.moves, 1);
    Frames(1);
    EXPECT_EQ(g.focused.lock(), b);
    EXPECT_TRUE(g.scene.ActiveInHierarchy(g.focusRing));
}

TEST_F(Keys, HintViewAndBayKeys) {
    TarvaneGame& g = *game;
    VehicleRef v = Add(1, 0, {0, 4}, 0);
    Queue({0});
    Press(Key::H);
    EXPECT_EQ(g.HintVehicle(), v);
    Press(Key::Plus);
    EXPECT_FLOAT_EQ(g.zoom, 0.8f);
    Press(Key::Plus);
    Press(Key::Minus);
    EXPECT_NEAR(g.zoom, 0.8f, 1e-6f);
    // Zoomed in and without the ring, the arrows pan; F fits the lot again.
    Press(Key::Plus);
    Press(Key::Plus);
    Press(Key::Right);
    Press(Key::Up);
    EXPECT_GT(g.pan.x, 0.0f);
    EXPECT_GT(g.pan.y, 0.0f);
    Press(Key::F);
    EXPECT_EQ(g.zoom, 1.0f);
    EXPECT_EQ(g.pan, glm::vec2(0.0f));
    // B spends a banked extra bay at once, or asks for the advert.
    platform.Prefs().SetInt(std::string(KeyBayTokens), 1);
    Press(Key::B);
    EXPECT_EQ(g.board.unlocked, 3);
    EXPECT_EQ(platform.Prefs().GetInt(std::string(KeyBayTokens), -1), 0);
    Press(Key::B);
    EXPECT_TRUE(g.adActive);
}

TEST_F(Keys, QuietUnderWindowsAndOutsideTheLevel) {
    TarvaneGame& g = *game;
    VehicleRef v = Add(1, 0, {0, 4}, 0);
    Press(Key::Tab);
    ASSERT_TRUE(g.focusShown);
    // The pause window covers the lot: Enter is the window's, not a tap.
    Press(Key::Escape);
    ASSERT_TRUE(g.settingsOpen);
    for (Key k : {Key::Enter, Key::Plus, Key::B, Key::Right}) Press(k);
    EXPECT_EQ(v->bay, -1);
    EXPECT_EQ(g.zoom, 1.0f);
    EXPECT_EQ(g.board.unlocked, 2);
    Press(Key::Escape);
    ASSERT_FALSE(g.settingsOpen);
    // In the menu, nothing either.
    g.inMenu = true;
    Press(Key::Enter);
    Press(Key::Plus);
    EXPECT_EQ(v->bay, -1);
    EXPECT_EQ(g.zoom, 1.0f);
    g.inMenu = false;
    Press(Key::Enter);
    EXPECT_EQ(v->bay, 0);
}

// A whole generated level, won with Tab and Enter alone: the player tabs to the vehicle the proven
// plan sends next and presses Enter once the plan would.
TEST(KeyboardPlay, ALevelToItsEndByKeysAlone) {
    HeadlessPlatform platform;
    LogSink old = SetLogSink([](const std::string&) {});
    auto game = TarvaneGame::Boot(platform);
    TarvaneGame& g = *game;
    auto frame = [&] {
        platform.BeginFrame(1.0 / 60);
        g.Frame();
    };
    frame();
    g.level = 3;
    g.NewLevel(g.EffLevel());
    g.inMenu = false;
    for (int i = 0; i < 40; ++i) frame();
    ASSERT_FALSE(g.board.plan.empty());
    size_t next = 0;
    int presses = 0;
    for (int f = 0; f < 60 * 600 && g.state == State::Playing; ++f) {
        if (next < g.board.plan.size()) {
            const VehicleRef& v = g.board.plan[next];
            int boarded = g.totalPassengers - int(g.queue.size());
            int bay = boarded < v->planAt ? -1 : g.ChooseBay(*v);
            bool ready = g.Focusable(*v) && !v->busy && !v->settling && !v->frozen && !v->lockedBy &&
                         bay >= 0 && g.PathClear(*v) && !g.ReservedBayClearing(*v, bay);
            if (v->bay >= 0) {
                ++next;
            } else if (ready) {
                // Tab round to it, then Enter.
                for (size_t guard = 0; guard <= g.board.vehicles.size() && g.focused.lock() != v; ++guard) {
                    platform.InjectKey(Key::Tab);
                    frame();
                    ++presses;
                }
                ASSERT_EQ(g.focused.lock(), v);
                platform.InjectKey(Key::Enter);
                ++presses;
                frame();
                ASSERT_GE(v->bay, 0);
                ++next;
                continue;
            }
        }
        frame();
    }
    SetLogSink(old);
    EXPECT_EQ(g.state, State::Won);
    EXPECT_TRUE(g.queue.empty());
    EXPECT_EQ(g.moves, int(g.board.plan.size()));
    EXPECT_GT(presses, int(g.board.plan.size()));
}

}  // namespace
}  // namespace tarvane
