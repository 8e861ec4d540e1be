// Tests of the board geometry: cell, bay and queue positions, bay gaps and colours, free bays.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include "game/TarvaneGame.h"
#include "platform/headless/HeadlessPlatform.h"

namespace tarvane {
namespace {

// Checks the positions, gaps and colours the game computes for its lot, bays and queue against
// numbers worked out by hand. Each test gets a fresh game on a headless platform, sets board
// fields or the screen size directly, and then calls the geometry methods without running a frame.
// Because the results follow the current fields, a test can change one of them halfway and ask
// again.
struct BoardGeometryTest : ::testing::Test {
    HeadlessPlatform platform;
    TarvaneGame game{platform};
    // Leaves each bay empty (null) and unreserved (-1). Bays with an index below `open` are
    // unlocked, so Bays(6, 3) opens 0 to 2.
    void Bays(int count, int open) {
        game.bays.assign(size_t(count), nullptr);
        game.board.bayFixed.assign(size_t(count), -1);
        game.board.unlocked = open;
    }
};

TEST_F(BoardGeometryTest, CellsSitOnTheLotFromRowZeroAway) {
    ExpectNear(game.CellPos({0, 0}), {0, 0, 7.4f});
    ExpectNear(game.CellPos({3, 2}), {3.6f, 0, 9.8f});
    EXPECT_FLOAT_EQ(game.Cx(), 4.8f);
    EXPECT_FLOAT_EQ(game.LotRight(), 10.4f);
    // Row 7 is the last one; 0.8 is the margin beyond its centre, as on the right, where 9.6 + 0.8
    // gives 10.4.
    EXPECT_FLOAT_EQ(game.LotTop(), 7 * 1.2f + 7.4f + 0.8f);
    EXPECT_TRUE(game.board.InBounds({8, 7}));
    EXPECT_FALSE(game.board.InBounds({9, 0}));
    EXPECT_FALSE(game.board.InBounds({0, -1}));
    EXPECT_EQ(game.board.Idx({2, 3}), 3 * 9 + 2);
}

TEST_F(BoardGeometryTest, BayGapSpreadsTheBaysOverTheLotUpToACap) {
    struct Case {
        int cols, bays;
        float gap;
    } cases[] = {
        {9, 8, 1.4f},     // 11.2 / 8
        {9, 7, 1.5f},     // 11.2 / 7 is over the cap
        {7, 8, 1.375f},   // 8.8 is raised to 11
        {20, 10, 1.5f},   // wide lots never spread past the cap
        {20, 20, 24.4f / 20},  // 19 x 1.2 + 0.8 + 0.8, shared by 20
    };
    for (const Case& c : cases) {
        game.board.cols = c.cols;
        // Three bays stay locked, yet the expected gap divides by the full count: locked bays take
        // up room too.
        Bays(c.bays, c.bays - 3);
        EXPECT_NEAR(game.BayGap(), c.gap, 1e-5f) << c.cols << " columns, " << c.bays << " bays";
    }
}

TEST_F(BoardGeometryTest, BaysFormOneRowCentredUnderTheLotAndOpeningOneMovesNone) {
    Bays(8, 5);
    // Eight bays have seven gaps between them, so the ends lie 3.5 gaps from the centre, at x =
    // -0.1 and 9.7.
    ExpectNear(game.BayPos(0), {4.8f - 1.4f * 3.5f, 0, 2.7f});
    ExpectNear(game.BayPos(7), {4.8f + 1.4f * 3.5f, 0, 2.7f});
    // Bay 5 is still locked here; unlocking it must not shift the row.
    glm::vec3 before = game.BayPos(5);
    game.board.unlocked = 6;
    ExpectNear(game.BayPos(5), before);
}

TEST_F(BoardGeometryTest, QueueSnakesOverTwoRowsAndStacksAtTheEnd) {
    platform.SetScreenSize(720, 1280);
    ExpectNear(game.QueuePos(0), {2.0f, 0, -0.15f});
    ExpectNear(game.QueuePos(8), {7.6f, 0, -0.15f});
    // The second row starts beneath the end of the first and runs back, so neighbours in the queue
    // stay adjacent at the turn. Portrait fits nine per row, 0.7 apart.
    ExpectNear(game.QueuePos(9), {7.6f, 0, -1.25f});
    ExpectNear(game.QueuePos(17), {2.0f, 0, -1.25f});
    // Places past the last visible one share its spot.
    ExpectNear(game.QueuePos(30), game.QueuePos(17));
    EXPECT_EQ(game.QueueVisible(), 18);
    platform.SetScreenSize(1280, 720);
    EXPECT_EQ(game.QueuePerRow(), 20);
    EXPECT_EQ(game.QueueVisible(), 40);
    // Twenty places, 0.5 apart, have 19 gaps: the row runs from x = 0.05 to 9.55.
    ExpectNear(game.QueuePos(0), {4.8f - 0.5f * 19 * 0.5f, 0, -0.15f});
    ExpectNear(game.QueuePos(20), {4.8f + 0.5f * 19 * 0.5f, 0, -1.25f});
}

TEST_F(BoardGeometryTest, FreeBayIsTheLowestOpenFreeOne) {
    Bays(6, 3);
    EXPECT_EQ(game.FreeBay(), 0);
    game.bays[0] = std::make_shared<Vehicle>();
    // Filling 0 and 2 leaves a hole at 1, so counting the parked vehicles would give the wrong
    // bay.
    game.bays[2] = std::make_shared<Vehicle>();
    EXPECT_EQ(game.FreeBay(), 1);
    game.bays[1] = std::make_shared<Vehicle>();
    // Bays 3 to 5 are empty but locked.
    EXPECT_EQ(game.FreeBay(), -1);
    game.board.unlocked = 4;
    EXPECT_EQ(game.FreeBay(), 3);
}

TEST_F(BoardGeometryTest, BayColoursShowLockedAndReservedBays) {
    Bays(5, 3);
    game.board.bayFixed[1] = 2;  // green
    EXPECT_EQ(game.BayColor(0), game.BayOpen);
    glm::vec4 tinted = game.BayColor(1);
    glm::vec4 green = TarvaneGame::Palette[2];
    // A reserved bay is blended 55% of the way to its palette colour: a channel going from 0.2
    // towards 1.0 ends at 0.64. Alpha is checked separately.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(tinted[c], game.BayOpen[c] + (green[c] - game.BayOpen[c]) * 0.55f, 1e-5f);
    EXPECT_FLOAT_EQ(tinted.a, 1.0f);
    EXPECT_EQ(game.BayColor(3), game.BayLocked);
    game.board.bayFixed[4] = 1;  // a locked bay shows locked even when reserved
    EXPECT_EQ(game.BayColor(4), game.BayLocked);
}

}  // namespace
}  // namespace tarvane
