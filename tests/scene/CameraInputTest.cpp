// Camera fit, zoom and pan limits, the HUD layout and the pointer's taps and drags.
#include <gtest/gtest.h>

#include "game/PlayFixture.h"

namespace tarvane {
namespace {

void ExpectRect(const ScreenRect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.x, x, 1e-3f) << what;
    EXPECT_NEAR(r.y, y, 1e-3f) << what;
    EXPECT_NEAR(r.width, w, 1e-3f) << what;
    EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

struct CameraInput : PlayLot {
    // A lot of its own with the camera framed on it, in play.
    void Framed(int cols, int rows) {
        Lot(cols, rows, 2);
        game->SetupCamera();
        Frames(1);
    }
    glm::vec2 ScreenOf(glm::vec3 world) {
        glm::vec3 s = game->View().WorldToScreen(world);
        return {s.x, s.y};
    }
    glm::vec2 CentreOf(const VehicleRef& v) {
        return ScreenOf(game->scene.WorldPosition(v->hit) + glm::vec3(0.0f, 0.5f, 0.0f));
    }
    // One frame with the pointer at p, down or up.
    void Pointer(glm::vec2 p, bool down) {
        platform.InjectPointer(p, down);
        Frames(1);
    }
    void Press(glm::vec2 p) { Pointer(p, true); }
    void Release(glm::vec2 p) { Pointer(p, false); }
    glm::vec3 CamPos() { return game->scene.WorldPosition(game->cam); }
};

TEST_F(CameraInput, PortraitHudMatchesTheReferenceScreen) {
    platform.SetScreenSize(720, 1280);
    game->LayoutHud();
    ExpectRect(game->hLevel, 12, 8, 140, 40, "level");
    ExpectRect(game->hQueue, 160, 8, 250, 40, "queue");
    ExpectRect(game->hBays, 418, 8, 190, 40, "bays");
    ExpectRect(game->hMoves, 0, 0, 0, 0, "moves");
    ExpectRect(game->hGear, 12, 54, 124, 44, "gear");
    ExpectRect(game->hXp, 144, 56, 290, 40, "xp");
    ExpectRect(game->hCoin, 442, 56, 180, 40, "coin");
    ExpectRect(game->hNext, 12, 100, 696, 44, "next");
    EXPECT_FLOAT_EQ(game->hudTopPx, 150);
    EXPECT_FLOAT_EQ(game->hudBottomPx, 90);
}

TEST_F(CameraInput, LandscapeHudAndSafeArea) {
    platform.SetScreenSize(1280, 720);
    game->LayoutHud();
    ExpectRect(game->hLevel, 12, 8, 140, 40, "level");
    ExpectRect(game->hMoves, 418, 8, 150, 40, "moves");
    ExpectRect(game->hBays, 576, 8, 190, 40, "bays");
    ExpectRect(game->hCoin, 1088, 8, 180, 40, "coin");
    ExpectRect(game->hXp, 790, 8, 290, 40, "xp");
    ExpectRect(game->hGear, 12, 56, 124, 44, "gear");
    // The next-passengers strip shares the menu button's row, right of it.
    ExpectRect(game->hNext, 144, 52, 1124, 44, "next");
    EXPECT_FLOAT_EQ(game->hudTopPx, 58 + 44);
    EXPECT_FLOAT_EQ(game->hudBottomPx, 8);

    // A notch at the top and a home bar at the bottom push the bands inwards.
    platform.SetScreenSize(720, 1280);
    platform.SetSafeArea({20, 60, 680, 1180});
    game->LayoutHud();
    EXPECT_FLOAT_EQ(game->SafeLeft(), 20);
    EXPECT_FLOAT_EQ(game->SafeRight(), 20);
    EXPECT_FLOAT_EQ(game->SafeTop(), 60);
    EXPECT_FLOAT_EQ(game->SafeBottom(), 40);
    ExpectRect(game->hLevel, 32, 68, 140, 40, "level inside the notch");
    ExpectRect(game->hNext, 32, 68 + 92, 656, 44, "next inside the notch");
    EXPECT_FLOAT_EQ(game->hudBottomPx, 130);

    // A window far too small for the pills gives empty ones, never negative sizes.
    platform.SetScreenSize(40, 90);
    game->LayoutHud();
    for (const ScreenRect* r :
         {&game->hLevel, &game->hQueue, &game->hBays, &game->hXp, &game->hCoin, &game->hNext})
        EXPECT_GE(r->width, 0.0f);
}

TEST_F(CameraInput, TurningTheScreenRelaysTheHudAndRefitsInTheSameFrame) {
    Framed(6, 6);
    platform.SetScreenSize(1280, 720);
    Frames(1);
    EXPECT_FLOAT_EQ(game->hudTopPx, 58 + 44);
    EXPECT_GT(game->hMoves.width, 0.0f);
    // The rebuilt level is framed for the new shape: its bays are on screen between the bands.
    for (int i = 0; i < int(game->bays.size()); ++i) {
        glm::vec2 s = ScreenOf(game->BayPos(i));
        EXPECT_GE(s.x, 0.0f);
        EXPECT_LE(s.x, 1280.0f);
        EXPECT_LE(s.y, 720.0f - game->hudBottomPx);
    }
}

// The whole content (lot, bays, queue) lies inside the screen and between the HUD bands.
TEST_F(CameraInput, WholeLevelFitsBetweenTheBands) {
    struct Case {
        int w, h, cols, rows;
    };
    for (Case c : {Case{720, 1280, 5, 5}, Case{720, 1280, 14, 14}, Case{1080, 2400, 9, 12},
                   Case{1280, 720, 12, 8}, Case{1280, 720, 4, 14}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " lot " << c.cols << "x" << c.rows);
        platform.SetScreenSize(c.w, c.h);
        Framed(c.cols, c.rows);
        TarvaneGame& g = *game;
        std::vector<glm::vec3> pts = {{TarvaneGame::LotLeft, 0, TarvaneGame::LotBottom},
                                      {g.LotRight(), 0, g.LotTop()},
                                      {TarvaneGame::LotLeft, 0, g.LotTop()},
                                      {g.LotRight(), 0, TarvaneGame::LotBottom},
                                      g.BayPos(0),
                                      g.BayPos(int(g.bays.size()) - 1)};
        for (int i = 0; i < g.QueuePerRow() * 2; ++i) pts.push_back(g.QueuePos(i));
        for (glm::vec3 p : pts) {
            glm::vec2 s = ScreenOf(p);
            EXPECT_GE(s.x, 0.0f);
            EXPECT_LE(s.x, float(c.w));
            EXPECT_GE(s.y, g.hudTopPx);
            EXPECT_LE(s.y, float(c.h) - g.hudBottomPx);
        }
        EXPECT_FLOAT_EQ(g.CellPixels(), float(c.h) / (2 * g.fitSize) * TarvaneGame::Cell);
    }
}

TEST_F(CameraInput, PanOnlyWhileZoomedInAndWithinLimits) {
    Framed(6, 6);
    TarvaneGame& g = *game;
    glm::vec3 fitted = CamPos();
    // At zoom 1 a drag moves nothing.
    Press({360, 700});
    for (int i = 1; i <= 10; ++i) Press({360.0f + 30 * i, 700.0f - 30 * i});
    Release({660, 400});
    EXPECT_EQ(g.pan, glm::vec2(0.0f));
    EXPECT_NEAR(glm::distance(CamPos(), fitted), 0.0f, 1e-4f);

    // Zoomed all the way in, a long drag stops at the content's edge.
    for (int i = 0; i < 20; ++i) g.ZoomBy(0.8f);
    EXPECT_FLOAT_EQ(g.zoom, TarvaneGame::MinZoom);
    // Far beyond the screen's edges, as a finger sliding off the glass would report.
    Press({100, 1200});
    for (int i = 1; i <= 20; ++i) Press({100.0f + 300 * i, 1200.0f - 300 * i});
    Release({6100, -4800});
    float size = g.fitSize * g.zoom;
    float limX = g.ContentWidth() / 2 - size * 720.0f / 1280.0f + 1;
    float limZ = (g.LotTop() + 2.15f) / 2 - size / TarvaneGame::SinTilt + 1;
    // Dragging right and up pulls the view to the left and towards the terminal.
    EXPECT_FLOAT_EQ(g.pan.x, -limX);
    EXPECT_FLOAT_EQ(g.pan.y, -limZ);

    // FIT shows the whole level centred again.
    g.ResetView();
    Frames(1);
    EXPECT_NEAR(glm::distance(CamPos(), fitted), 0.0f, 1e-4f);
}

TEST_F(CameraInput, WheelZoomsWithinItsRange) {
    Framed(6, 6);
    platform.InjectScroll(1);
    Frames(1);
    EXPECT_FLOAT_EQ(game->zoom, 0.88f);
    platform.InjectScroll(-1);
    Frames(1);
    EXPECT_FLOAT_EQ(game->zoom, 0.88f * 1.12f);
    for (int i = 0; i < 5; ++i) {
        platform.InjectScroll(-1);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(game->zoom, 1.0f);
    platform.InjectScroll(0.005f);  // too small to count
    Frames(1);
    EXPECT_FLOAT_EQ(game->zoom, 1.0f);
}

TEST_F(CameraInput, APinchZoomsByTheFingersSpreadAndNeverTaps) {
    Framed(5, 5);
    VehicleRef v = Add(1, 0, {2, 2}, 2);
    Frames(1);
    glm::vec2 c = CentreOf(v);
    // The first finger lands on the vehicle; the second spreads away from it by a quarter.
    Press(c);
    platform.InjectPinch(1.25f);
    Press(c);
    EXPECT_FLOAT_EQ(game->zoom, 0.8f);
    Release(c);
    EXPECT_EQ(game->moves, 0);
    EXPECT_LT(v->bay, 0);
    // Pinching in stops at the whole lot.
    platform.InjectPinch(0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(game->zoom, 1.0f);
}

TEST_F(CameraInput, ATapAtAVehicleSendsIt) {
    Framed(5, 5);
    VehicleRef v = Add(1, 0, {2, 2}, 2);
    Frames(1);
    glm::vec2 c = CentreOf(v);
    Press(c);
    Press(c + glm::vec2(6, -5));  // a small wobble is still a tap
    Release(c + glm::vec2(6, -5));
    EXPECT_EQ(game->moves, 1);
    EXPECT_GE(v->bay, 0);
}

TEST_F(CameraInput, PressesThatMustNotTap) {
    Framed(5, 5);
    VehicleRef v = Add(1, 0, {2, 2}, 2);
    Frames(1);
    glm::vec2 c = CentreOf(v);

    // Dragged 20 pixels away and back: no tap.
    Press(c);
    Press(c + glm::vec2(20, 0));
    Press(c);
    Release(c);
    EXPECT_EQ(game->moves, 0);

    // A press that starts on a button never taps the lot, even released over the vehicle.
    glm::vec2 button{40, 40};
    game->uiRects.push_back({20, 20, 100, 50});
    Press(button);
    game->uiRects.clear();  // the next repaint no longer draws the button
    Press(c);
    Release(c);
    EXPECT_EQ(game->moves, 0);

    // The rectangle's right and bottom edges are outside it.
    game->uiRects.assign(1, {20, 20, 100, 50});  // only this rectangle, whatever the HUD drew
    EXPECT_TRUE(game->PointerOverUi({20, 20}));
    EXPECT_FALSE(game->PointerOverUi({120, 40}));
    EXPECT_FALSE(game->PointerOverUi({40, 70}));
    game->uiRects.clear();

    // Settings open or an advert running: nothing reaches the lot.
    game->adEnd = 1e9;
    for (bool* shield : {&game->settingsOpen, &game->adActive}) {
        *shield = true;
        Press(c);
        Release(c);
        *shield = false;
        EXPECT_EQ(game->moves, 0);
    }

    // The main menu takes every touch.
    game->inMenu = true;
    Press(c);
    Release(c);
    game->inMenu = false;
    EXPECT_EQ(game->moves, 0);

    // Released over the vehicle after the level ended.
    Press(c);
    game->state = State::Won;
    Release(c);
    EXPECT_EQ(game->moves, 0);
    EXPECT_LT(v->bay, 0);
}

TEST_F(CameraInput, AHiddenGarageVehicleLetsTheTapReachTheOneInFront) {
    Framed(5, 5);
    VehicleRef front = Add(1, 1, {2, 2}, 2);
    VehicleRef waiting = Add(1, 2, {2, 2}, 2, false);
    waiting->hidden = true;
    game->scene.Get(waiting->root)->active = false;
    Frames(1);
    glm::vec2 c = CentreOf(front);
    Press(c);
    Release(c);
    EXPECT_EQ(game->moves, 1);
    EXPECT_GE(front->bay, 0);
    EXPECT_LT(waiting->bay, 0);
}

}  // namespace
}  // namespace tarvane
