// Tests of the sounds and vibration of taps, boarding, departures, the end of a level and the mechanics.
#include "tests/game/PlayFixture.h"

namespace tarvane {
namespace {

// Plays hand-made lots and checks which clips and vibration pulses the game asks for, in order.
// Each test sets up its vehicles, calls ClearSounds so that setup leaves no trace, triggers one
// event and compares what the recording voices and vibrator collected. Sounds and Pulses don't
// empty what they read, so a second reading without ClearSounds still holds the earlier entries.
struct Feedback : PlayLot {
    using Expect = std::vector<std::tuple<std::string, float, float>>;
    void ExpectHeard(const Expect& want) {
        auto got = Sounds();
        // The sizes must match before the loop indexes got. A failed ASSERT leaves only this
        // helper, so the calling test goes on to its next check.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].clip, std::get<0>(want[i]));
            EXPECT_FLOAT_EQ(got[i].volume, std::get<1>(want[i]));
            EXPECT_FLOAT_EQ(got[i].pitch, std::get<2>(want[i]));
        }
    }
};

TEST_F(Feedback, Taps) {
    struct Case {
        const char* name;
        int rule;  // 0 frozen, 1 locked, 2 blocked, 3 red light, 4 no bay, 5 sent
        Expect heard;
        std::vector<int> pulses;
    };
    const Case cases[] = {
        {"frozen", 0, {{"bump", 0.5f, 1.0f}}, {}},
        {"locked", 1, {{"bump", 0.5f, 1.0f}}, {}},
        {"blocked", 2, {{"bump", 1.0f, 1.0f}}, {35}},
        {"red light", 3, {{"bump", 0.4f, 1.0f}}, {}},
        {"no bay", 4, {}, {}},
        {"sent", 5, {{"tap", 1.0f, 1.0f}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lot(5, 5, 1);
        Run(0.2);
        auto v = Add(1, 0, {2, 2}, 2);
        if (c.rule == 0) v->frozen = true;
        if (c.rule == 1) v->lockedBy = Add(1, 1, {4, 4}, 0).get();
        if (c.rule == 2) Add(1, 1, {2, 0}, 1);
        auto light = std::make_shared<Barrier>();
        light->cell = {2, 0};
        // Cancels the running clock, which Lot doesn't reset between cases: time plus phase is 3
        // now, so the light is at the same point of its cycle whichever cases ran before.
        light->phase = 3.0f - float(platform.GetClock().Time());
        if (c.rule == 3) {
            game->board.barriers.push_back(light);
            game->board.barrierAt[game->board.Idx(light->cell)] = light.get();
        }
        // Fills the only open bay. With place false the vehicle takes no grid cell, so the tapped
        // one still has a clear way.
        if (c.rule == 4) game->bays[0] = Add(1, 1, {4, 4}, 0, false);
        ClearSounds();
        game->Tap(v);
        // No frame runs after Tap, so its sounds and pulses must come from within the call.
        ExpectHeard(c.heard);
        EXPECT_EQ(Pulses(), c.pulses);
    }
}

TEST_F(Feedback, BoardingFullDepartureAndWin) {
    Run(0.2);
    auto v = Add(0, 2, {0, 4}, 0, false);  // a moto standing at bay 0
    v->bay = 0;
    v->arrived = true;
    game->bays[0] = v;
    Queue({2, 2});
    // Puts the last boarding far in the past, so the streak starts afresh and the first pitch is
    // 1.0.
    game->lastBoard = -10;
    ClearSounds();
    StartBoarding();
    Run(0.7);
    auto heard = Sounds();
    ASSERT_GE(heard.size(), 5u);
    // Boarding with a rising streak, the vehicle full, its horn, then the win.
    EXPECT_EQ(heard[0].clip, "board");
    EXPECT_FLOAT_EQ(heard[0].volume, 0.7f);
    EXPECT_FLOAT_EQ(heard[0].pitch, 1.0f);
    EXPECT_EQ(heard[1].clip, "board");
    EXPECT_FLOAT_EQ(heard[1].pitch, 1.045f);
    // The win clip comes before the full and horn clips.
    EXPECT_EQ(heard[2].clip, "win");
    EXPECT_EQ(heard[3].clip, "full");
    EXPECT_EQ(heard[4].clip, "horn");
    EXPECT_FLOAT_EQ(heard[4].volume, 0.6f);
    EXPECT_GE(heard[4].pitch, 0.95f);
    EXPECT_LE(heard[4].pitch, 1.15f);
    EXPECT_EQ(Pulses(), (std::vector<int>{60, 25}));
    Run(0.3);
    heard = Sounds();
    // Counts from the same ClearSounds: the five clips above plus the departure, 60 frames after
    // boarding started.
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard[5].clip, "depart");
    EXPECT_FLOAT_EQ(heard[5].volume, 0.5f);
}

TEST_F(Feedback, LossVibratesLonger) {
    Run(0.2);
    Queue({3});
    ClearSounds();
    game->CheckLose(*game->queue[0]);
    ExpectHeard({{"lose", 1.0f, 1.0f}});
    EXPECT_EQ(Pulses(), (std::vector<int>{100}));
}

TEST_F(Feedback, MechanicsLettingGo) {
    Lot(6, 6, 3);
    auto g = std::make_shared<Garage>();
    g->cell = {1, 1};
    g->dir = 2;
    auto front = Add(1, 0, {1, 1}, 2);
    // Shares the front vehicle's cell but isn't placed, so the grid still points to front.
    auto next = Add(1, 0, {1, 1}, 2, false);
    next->hidden = true;
    front->garage = next->garage = g.get();
    g->items = {front.get(), next.get()};
    game->board.garages.push_back(g);
    auto frozen = Add(1, 1, {2, 1}, 2);
    frozen->frozen = true;
    // Stands far from the garage, so only the lock ties it to front.
    auto chained = Add(1, 1, {5, 5}, 0);
    chained->lockedBy = front.get();
    auto fogged = Add(1, 1, {1, 3}, 2);
    fogged->mystery = true;
    // Blocks the fogged vehicle, which faces down column 1 from row 3.
    Obstacle({1, 2});
    Frames(1);
    ClearSounds();
    game->Tap(front);
    // The garage's next vehicle, the thaw of the neighbour, the lock, then the send itself.
    ExpectHeard(
        {{"unlock", 0.35f, 1.3f}, {"unlock", 0.5f, 1.5f}, {"unlock", 0.6f, 1.2f}, {"tap", 1.0f, 1.0f}});
    // Fog lifts, with its own sound, in the first frame the way is clear.
    ClearSounds();
    game->board.occ[size_t(game->board.Idx({1, 2}))] = nullptr;
    // The garage's cell lies on the same way out, so it must be emptied too.
    game->board.occ[size_t(game->board.Idx({1, 1}))] = nullptr;
    Frames(1);
    ExpectHeard({{"unlock", 0.35f, 1.7f}});
    EXPECT_FALSE(fogged->mystery);
}

}  // namespace
}  // namespace tarvane
