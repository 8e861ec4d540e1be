// Tests of the lot shapes: membership, mask layout, the shape order of the levels and ChooseShape.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "game/TarvaneGame.h"
#include "platform/headless/HeadlessPlatform.h"

namespace tarvane {
namespace {

using G = TarvaneGame;

TEST(LotShapes, MembershipAtTellingPoints) {
    struct Case {
        int shape;
        float u, v;
        bool in;
    } cases[] = {
        {0, -1, -1, true},        {1, 0.99f, 0.99f, true},   {-1, 0.99f, -0.99f, true},  // full grid
        {23, 0.5f, 0.5f, true},   {1000, -0.9f, 0.9f, true},                             // full grid
        {2, 0, 0, true},          {2, 0.75f, 0.75f, false},                              // circle
        {3, 0.45f, 0.45f, true},  {3, 0.55f, 0.55f, false},                              // diamond
        {4, 0, 0.9f, true},       {4, 0.5f, 0.9f, false},    {4, 0.9f, -0.9f, true},     // apex points away
        {5, 0.9f, 0, true},       {5, 0.9f, 0.9f, false},                                // cross
        {6, 0, 0, true},          {6, 0, 0.95f, true},       {6, 0.8f, 0.8f, false},     // star
        {6, 0, -0.5f, false},  // between the lower points
        {7, 0, -0.8f, true},      {7, 0, 0.95f, false},      {7, 0.4f, 0.6f, true},     // heart, lobes away
        {8, 0, 0.9f, false},      {8, 0.9f, 0, true},                                   // hexagon
        {9, 0, 0, false},         {9, 0.7f, 0, true},                                   // ring
        {10, 0.6f, 0, false},     {10, 0.6f, 0.2f, true},    {10, 0, -0.9f, true},      // arrow, head away
        {11, 0.8f, 0, false},     {11, 0.5f, 0.2f, true},    {11, 0, -0.97f, false},    // house
        {12, 0, -0.6f, true},     {12, 0.33f, 0.5f, false},  {12, 0.66f, 0.5f, true},   // crown
        {13, 0, 0, true},         {13, 0.5f, 0.4f, true},    {13, 0.9f, -0.9f, false},  // butterfly
        {14, -0.9f, 0.9f, true},  {14, 0.9f, 0.9f, false},   {14, 0.9f, -0.9f, true},   // L
        {15, 0.9f, 0.9f, true},   {15, 0.9f, 0, false},                                 // T
        {16, 0, 0.9f, false},     {16, 0.9f, 0.9f, true},    {16, 0, -0.9f, true},      // U
        {17, -0.9f, -0.6f, true}, {17, -0.9f, -0.4f, false}, {17, 0.9f, 0.9f, true},    // stairs rise right
        {18, 0, -0.8f, true},     {18, 0, 0.9f, true},       {18, 0.6f, 0.6f, false},   // drop
        {19, -0.8f, 0, true},     {19, 0.5f, 0, false},                                 // moon opens right
        {20, 0.95f, 0, true},     {20, 0.6f, 0.35f, false},                             // flower petals
        {21, 0.9f, 0.95f, true},  {21, 0.5f, 0, false},                                 // hourglass
        {22, 0.5f, 0.5f, true},   {22, 0.9f, 0, false},                                 // diagonal cross
    };
    for (const Case& c : cases)
        EXPECT_EQ(InShape(c.shape, c.u, c.v), c.in) << "shape " << c.shape << " at " << c.u << ", " << c.v;
}

TEST(LotShapes, EveryShapeIsAProperPartOfItsGrid) {
    for (int s = 2; s < ShapeCount; s++) {
        const int n = CountMask(MakeMask(s, 12, 12));
        EXPECT_GT(n, 12) << ShapeName[size_t(s)];
        EXPECT_LT(n, 144) << ShapeName[size_t(s)];
    }
    EXPECT_LT(CountMask(MakeMask(6, 12, 12)), 72);  // the star covers well under half
    EXPECT_EQ(CountMask(MakeMask(0, 7, 5)), 35);
}

TEST(LotShapes, MaskIsRowMajorFromTheTerminal) {
    // The L on a wide grid: its foot runs along row 0, its stem up the left side.
    const int W = 10, H = 6;
    const std::vector<bool> m = MakeMask(14, W, H);
    ASSERT_EQ(m.size(), size_t(W * H));
    EXPECT_TRUE(m[0 + (H - 1) * W]);
    EXPECT_FALSE(m[(W - 1) + (H - 1) * W]);
    EXPECT_TRUE(m[(W - 1) + 0 * W]);
    // The triangle narrows away from the terminal.
    const std::vector<bool> t = MakeMask(4, 9, 9);
    const auto rowCount = [&](int y) { return std::count(t.begin() + y * 9, t.begin() + y * 9 + 9, true); };
    EXPECT_GT(rowCount(0), rowCount(8));
}

TEST(LotShapes, ShapeOrderOfTheLevels) {
    for (int L = 1; L <= 23; L++) EXPECT_EQ(ShapeFor(L), ShapeOrder0[size_t(L - 1)]) << L;
    EXPECT_STREQ(ShapeName[size_t(ShapeFor(1))], "Cuadrado");
    EXPECT_STREQ(ShapeName[size_t(ShapeFor(4))], "Triangulo");
    EXPECT_STREQ(ShapeName[size_t(ShapeFor(9))], "Corazon");
    EXPECT_STREQ(ShapeName[size_t(ShapeFor(23))], "Equis");
    // The player reads them spelled in full.
    EXPECT_STREQ(ShapeTitleOf(ShapeFor(9)), "Corazón");

    // Each block of 23 levels shows every shape once, and no shape twice in a row, seams included.
    const int blocks = 400;
    for (int b = 0; b < blocks; b++) {
        std::array<int, ShapeCount> seen{};
        for (int i = 0; i < ShapeCount; i++) {
            const int s = ShapeFor(b * ShapeCount + i + 1);
            ASSERT_GE(s, 0);
            ASSERT_LT(s, ShapeCount);
            seen[size_t(s)]++;
        }
        for (int s = 0; s < ShapeCount; s++) EXPECT_EQ(seen[size_t(s)], 1) << "block " << b << " shape " << s;
    }
    for (int L = 1; L < blocks * ShapeCount; L++) EXPECT_NE(ShapeFor(L), ShapeFor(L + 1)) << L;
    // The first shuffled block as pcg32 deals it (seed 40507 + 11), and the first seam where the
    // shuffle dealt the previous block's last shape first (level 1265 closes on shape 1): the
    // first two entries swap and the block still shows every shape once.
    const std::array<int, ShapeCount> block1{18, 13, 22, 5, 0, 19, 12, 2, 20, 17, 7, 11,
                                             21, 4,  15, 1, 9, 16, 8,  3, 6,  10, 14};
    for (int i = 0; i < ShapeCount; i++) EXPECT_EQ(ShapeFor(24 + i), block1[size_t(i)]) << 24 + i;
    EXPECT_EQ(ShapeFor(1265), 1);
    EXPECT_EQ(ShapeFor(1266), 20);
    EXPECT_EQ(ShapeFor(1267), 1);
    EXPECT_EQ(ShapeFor(1268), 16);
    // Past the largest level the block number still computes.
    EXPECT_EQ(ShapeFor(2147483647), ShapeFor(2147483647));
}

TEST(LotShapes, ChooseShapeSizes) {
    struct Case {
        int preferred, need;
        bool fits;
        int shape, W, H;
    } cases[] = {
        {0, 8, true, 0, 4, 4},  // never smaller than four rows
        {0, 16, true, 0, 4, 4},
        {0, 17, true, 0, 5, 5},
        {1, 24, true, 1, 6, 4},  // the rectangle is wider than tall
        {1, 40, true, 1, 8, 5},
        {1, 120, true, 1, 12, 10},
        {1, 144, true, 1, 12, 12},
        {6, 30, true, 6, 10, 10},    // the star holds a small lot
        {6, 100, true, 2, 12, 12},   // but not a large one: a circle instead
        {2, 120, true, 1, 12, 10},   // too much for a circle: a rectangle
        {0, 145, false, 0, 14, 14},  // past 12 x 12: a plain square
        {0, 1024, false, 0, 33, 33},
        {0, 2000, false, 0, 34, 34},  // the largest grid, even when it holds fewer
        {-3, 10, true, 0, 4, 4},      // unknown numbers are the full square
        {30, 10, true, 0, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("preferred " + std::to_string(c.preferred) + " need " + std::to_string(c.need));
        int shape = -1, W = 0, H = 0;
        std::vector<bool> m;
        EXPECT_EQ(ChooseShape(c.preferred, c.need, shape, W, H, m), c.fits);
        EXPECT_EQ(shape, c.shape);
        EXPECT_EQ(W, c.W);
        EXPECT_EQ(H, c.H);
        EXPECT_EQ(m, MakeMask(shape, W, H));
    }
}

// The first candidate that fits wins, on the smallest grid that fits it.
TEST(LotShapes, ChooseShapeTakesTheFirstFitOnTheSmallestGrid) {
    const auto widthFor = [](int s, int h) {
        return s == 1 ? std::min(int(std::nearbyint(1.6 * h)), 12) : h;
    };
    const auto fitsAt = [&](int s, int h, int need) {
        return CountMask(MakeMask(s, widthFor(s, h), h)) >= need;
    };
    for (int preferred = 0; preferred < ShapeCount; preferred++) {
        for (int need = 1; need <= 144; need += 5) {
            SCOPED_TRACE("preferred " + std::to_string(preferred) + " need " + std::to_string(need));
            int shape = -1, W = 0, H = 0;
            std::vector<bool> m;
            ASSERT_TRUE(ChooseShape(preferred, need, shape, W, H, m));
            EXPECT_GE(CountMask(m), need);
            EXPECT_EQ(W, widthFor(shape, H));
            if (H > 4) {
                EXPECT_FALSE(fitsAt(shape, H - 1, need));
            }
            if (shape != preferred) {
                EXPECT_FALSE(fitsAt(preferred, 12, need));
            }
            if (shape != preferred && shape != 2) {
                EXPECT_FALSE(fitsAt(2, 12, need));
            }
        }
    }
}

TEST(LotShapes, TheGameKeepsTheChosenLotAndAnswersInMask) {
    HeadlessPlatform platform;
    TarvaneGame game{platform};
    EXPECT_TRUE(game.ChooseShape(2, 40));
    EXPECT_EQ(game.board.shapeId, 2);
    EXPECT_EQ(game.board.cols, 8);
    EXPECT_EQ(game.board.rows, 8);
    ASSERT_EQ(game.board.mask, MakeMask(2, 8, 8));
    int inside = 0;
    for (int y = 0; y < game.board.rows; y++)
        for (int x = 0; x < game.board.cols; x++) inside += game.board.InMask(x, y);
    EXPECT_EQ(inside, CountMask(game.board.mask));
    EXPECT_FALSE(game.board.InMask(0, 0));  // a circle leaves its corners out
    EXPECT_TRUE(game.board.InMask(4, 4));
    for (auto [x, y] : {std::pair{-1, 4}, {4, -1}, {8, 4}, {4, 8}, {1000, 1000}})
        EXPECT_FALSE(game.board.InMask(x, y));
    // A grid the mask does not cover answers false instead of reading past it.
    game.board.cols = 20;
    EXPECT_FALSE(game.board.InMask(19, 7));
}

}  // namespace
}  // namespace tarvane
