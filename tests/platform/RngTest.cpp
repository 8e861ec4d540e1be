// Tests of Rng: reference outputs of the seeded generator and its draw helpers.
#include <gtest/gtest.h>

#include "platform/Rng.h"

namespace tarvane {

// Pins the raw 32-bit stream to fixed values, then checks several draw helpers against a second
// generator given the same seed. Stepping both side by side shows the helper's arithmetic and also
// how many outputs it takes, since one draw too many would put the later comparisons out of step.
TEST(Rng, MatchesTheReferenceOutputsForSeed42) {
    Rng rng(42);
    const uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t e : expected) EXPECT_EQ(rng.NextU32(), e);
}

TEST(Rng, NegativeSeedsUseTheirLow32Bits) {
    Rng a(-1), b(0);
    b.Seed(int32_t(0xffffffffu));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a.NextU32(), b.NextU32());
}

TEST(Rng, BoundedDrawsAreTheRemainderOfAcceptedOutputs) {
    // With n = 3 the threshold is (2^32 - 3) mod 3 = 1, which the first outputs all pass.
    Rng raw(42), rng(42);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(uint32_t(rng.Next(3)), raw.NextU32() % 3);
    Rng r2(42), raw2(42);
    EXPECT_EQ(r2.Next(10, 20), int32_t(10 + raw2.NextU32() % 10));
}

TEST(Rng, EmptyRangesGiveTheirStartWithoutDrawing) {
    Rng rng(7), ref(7);
    EXPECT_EQ(rng.Next(0), 0);
    EXPECT_EQ(rng.Next(-5), 0);
    EXPECT_EQ(rng.Next(5, 5), 5);
    EXPECT_EQ(rng.Next(9, 2), 9);
    EXPECT_EQ(rng.Range(3, 3), 3);
    EXPECT_EQ(rng.NextU32(), ref.NextU32());  // nothing was drawn
}

TEST(Rng, WideRangesStayInside) {
    Rng rng(1);
    for (int i = 0; i < 1000; ++i) {
        // The span here is 2^32 - 1, too wide for int32_t, so a width worked out in signed
        // arithmetic would overflow.
        int32_t v = rng.Next(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
        int32_t w = rng.Next(-3, 4);
        EXPECT_GE(w, -3);
        EXPECT_LT(w, 4);
    }
}

TEST(Rng, FloatDrawsScaleTheOutput) {
    Rng a(42), raw(42);
    EXPECT_DOUBLE_EQ(a.NextDouble(), double(raw.NextU32()) / 4294967296.0);
    // Dividing by 2^32 - 1 lets the largest output give exactly 1, which NextDouble's 2^32 keeps
    // out.
    EXPECT_FLOAT_EQ(a.Value(), float(double(raw.NextU32()) / 4294967295.0));
}

}  // namespace tarvane
