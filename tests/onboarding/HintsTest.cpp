// Hints on small hand-made lots: which vehicle the hint marks, what it costs, and the frame's life.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/PlayFixture.h"
#include "meta/PrefKeys.h"

namespace tarvane {
namespace {

constexpr int Away = 0, Towards = 2;

struct Hints : PlayLot {
    Hints() {
        game->ResetHelp();
        SetBank(0);
    }
    void SetBank(int n) { platform.Prefs().SetInt(std::string(KeyHintsBank), n); }
    int Bank() { return platform.Prefs().GetInt(std::string(KeyHintsBank), 0); }
    SceneNode* Frame() { return game->scene.Get(game->hintObj); }
    bool FrameShown() { return Frame() && Frame()->active; }
    // A vehicle standing at bay i, off the lot.
    VehicleRef AtBay(int i, int color, int type = 1) {
        VehicleRef v = Add(type, color, {0, 0}, Away, false);
        v->bay = i;
        game->bays[size_t(i)] = v;
        return v;
    }
    void RedLightAt(Int2 cell) {
        auto b = std::make_shared<Barrier>();
        b->cell = cell;
        b->phase = 3.0f - float(platform.GetClock().Time());  // red now, for 2.4 s
        game->board.barriers.push_back(b);
        game->board.barrierAt[game->board.Idx(cell)] = b.get();
    }
};

// The plan's next vehicle, and the greedy choice whenever the plan's vehicle cannot be sent now.
TEST_F(Hints, FollowsThePlanAndFallsBackWhenItsVehicleCannotGo) {
    struct Case {
        const char* name;
        std::function<void(Hints&, VehicleRef&, VehicleRef&)> setup;
        char
            want;  // 'a' the plan's next vehicle, 'b' the greedy pick, 'c' the greedy pick once b is at a bay
    };
    const std::vector<Case> cases = {
        {"kept to the plan", [](Hints&, VehicleRef&, VehicleRef&) {}, 'a'},
        {"frozen", [](Hints&, VehicleRef& a, VehicleRef&) { a->frozen = true; }, 'b'},
        {"locked", [](Hints&, VehicleRef& a, VehicleRef& b) { a->lockedBy = b.get(); }, 'b'},
        {"hidden in its garage", [](Hints&, VehicleRef& a, VehicleRef&) { a->hidden = true; }, 'b'},
        {"settling", [](Hints&, VehicleRef& a, VehicleRef&) { a->settling = true; }, 'b'},
        {"bumping", [](Hints&, VehicleRef& a, VehicleRef&) { a->busy = true; }, 'b'},
        {"behind a red light",
         [](Hints& t, VehicleRef&, VehicleRef&) {
             t.RedLightAt({0, 0});
         },
         'b'},
        {"blocked",
         [](Hints& t, VehicleRef&, VehicleRef&) {
             t.Obstacle({0, 0});
         },
         'b'},
        {"no bay it may take",
         [](Hints& t, VehicleRef&, VehicleRef&) {
             t.game->board.bayFixed[0] = 1;
             t.game->board.bayFixed[1] = 1;
         },
         'b'},
        {"played out of order",
         [](Hints& t, VehicleRef&, VehicleRef& b) {
             t.game->board.occ[size_t(t.game->board.Idx(b->cells[0]))] = nullptr;
             b->bay = 0;
             t.game->bays[0] = b;
         },
         'c'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lot(5, 5, 2);
        // a: the plan's first, colour 0; b: the plan's second, colour 1; d: a bus of colour 2.
        VehicleRef a = Add(1, 0, {0, 1}, Towards);
        VehicleRef b = Add(1, 1, {2, 1}, Towards);
        VehicleRef d = Add(2, 2, {4, 1}, Towards);
        game->board.plan = {a, b};
        Queue({1, 2, 0});
        c.setup(*this, a, b);
        VehicleRef want = c.want == 'a' ? a : c.want == 'b' ? b : d;
        EXPECT_EQ(game->PickHint(), want);
    }
}

TEST_F(Hints, GreedyWantsTheFirstUnservedColourAmongFourteenPassengers) {
    struct Case {
        const char* name;
        int servedAhead;  // passengers of the bay vehicle's colour ahead of the colour-2 one
        int bayReserved;  // seats promised in the bay vehicle (of 4)
        bool vipFront;
        int want;  // 0 the bus of colour 3, 1 the car of colour 2
    };
    const std::vector<Case> cases = {
        {"thirteen served ahead", 13, 0, false, 1},
        {"fourteen served ahead: beyond the look", 14, 0, false, 0},
        {"bay vehicle full of promises serves nobody", 14, 4, false, 0},
        {"a VIP front still counts one free seat as served", 1, 3, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lot(5, 5, 2);
        VehicleRef bus = Add(3, 3, {0, 2}, Towards);  // 8 seats, colour 3
        VehicleRef car = Add(1, 2, {2, 0}, Towards);  // 4 seats, colour 2
        VehicleRef bay = AtBay(0, 1);
        bay->reserved = c.bayReserved;
        std::vector<int> q(size_t(c.servedAhead), 1);
        if (c.vipFront) q[0] = -2;
        q.push_back(2);
        Queue(q);
        VehicleRef want = c.want == 0 ? bus : car;
        EXPECT_EQ(game->PickHint(), want);
    }
}

TEST_F(Hints, SeatsThenTheEarlierVehicleBreakTies) {
    VehicleRef first = Add(1, 4, {0, 0}, Towards);
    VehicleRef bus = Add(2, 5, {2, 1}, Towards);
    VehicleRef second = Add(1, 4, {4, 0}, Towards);
    Queue({4});
    EXPECT_EQ(game->PickHint(), first);  // the wanted colour beats the larger bus
    game->queue.clear();
    EXPECT_EQ(game->PickHint(), bus);  // nothing wanted: the most seats
    game->board.occ[size_t(game->board.Idx(bus->cells[0]))] = nullptr;
    game->board.occ[size_t(game->board.Idx(bus->cells[1]))] = nullptr;
    bus->bay = 0;
    EXPECT_EQ(game->PickHint(), first);  // equal seats: the earlier in the list
    first->frozen = true;
    EXPECT_EQ(game->PickHint(), second);
}

TEST_F(Hints, TwoFreeThenTheBankThenTheAdvert) {
    VehicleRef v = Add(1, 0, {0, 0}, Towards);
    Queue({0});
    SetBank(1);
    int flushes = int(platform.Prefs().Commits());
    for (int expectLeft : {1, 0}) {
        ClearSounds();
        game->UseHint();
        EXPECT_EQ(game->hintsLeft, expectLeft);
        EXPECT_EQ(Bank(), 1);
        EXPECT_EQ(game->HintVehicle(), v);
        ASSERT_FALSE(Sounds().empty());
        EXPECT_EQ(Sounds().back().clip, "hint");
    }
    EXPECT_EQ(int(platform.Prefs().Commits()), flushes);
    game->UseHint();  // the banked token, flushed at once
    EXPECT_EQ(Bank(), 0);
    EXPECT_EQ(int(platform.Prefs().Commits()), flushes + 1);
    EXPECT_FALSE(game->adActive);

    game->hintVehicle.reset();
    game->UseHint();  // nothing left: the advert, and no hint yet
    ASSERT_TRUE(game->adActive);
    EXPECT_EQ(game->adPlacement, "hint");
    EXPECT_EQ(game->HintVehicle(), nullptr);
    double end = game->adEnd;
    Run(1.0);
    game->UseHint();  // a second press while it runs changes nothing
    EXPECT_EQ(game->adEnd, end);
    ClearSounds();
    Run(1.6);
    EXPECT_FALSE(game->adActive);
    EXPECT_EQ(game->hintsLeft, 2);
    EXPECT_EQ(game->HintVehicle(), nullptr);  // the payout shows nothing by itself
    ASSERT_FALSE(Sounds().empty());
    EXPECT_EQ(Sounds().back().clip, "unlock");
    game->UseHint();
    EXPECT_EQ(game->hintsLeft, 1);
    EXPECT_EQ(game->HintVehicle(), v);
}

TEST_F(Hints, NothingToShowSpendsNothing) {
    Add(1, 0, {0, 1}, Towards);
    Obstacle({0, 0});
    Queue({0});
    game->UseHint();
    EXPECT_EQ(game->hintsLeft, 2);
    game->hintsLeft = 0;
    SetBank(2);
    game->UseHint();
    EXPECT_EQ(Bank(), 2);
    EXPECT_FALSE(game->adActive);
    EXPECT_EQ(game->HintVehicle(), nullptr);
}

TEST_F(Hints, AnAdvertThatEndsAfterANewLevelPaysNothing) {
    game->hintsLeft = 0;
    game->UseHint();
    ASSERT_TRUE(game->adActive);
    game->NewLevel(game->EffLevel());  // a screen turn rebuilds the level while the advert runs
    EXPECT_EQ(game->hintsLeft, 2);
    Run(2.6);
    EXPECT_FALSE(game->adActive);
    EXPECT_EQ(game->hintsLeft, 2);
}

TEST_F(Hints, TheFrameFramesTheVehicleAndGoesAtSevenSeconds) {
    VehicleRef v = Add(2, 0, {1, 2}, Towards);  // two cells long
    Queue({0});
    game->UseHint();
    Frames(1);
    ASSERT_TRUE(FrameShown());
    glm::vec3 at = game->scene.WorldPosition(game->hintObj), car = game->scene.WorldPosition(v->root);
    EXPECT_NEAR(at.x, car.x, 1e-4f);
    EXPECT_NEAR(at.y, car.y + v->roofY + 0.04f, 1e-4f);  // level with the roof
    EXPECT_NEAR(at.z, car.z, 1e-4f);
    EXPECT_NEAR(Frame()->localScale.x, 1.6f, 1e-5f);
    EXPECT_NEAR(Frame()->localScale.y, 2 * 1.2f - 0.15f + 0.8f, 1e-5f);
    // Lying flat, its long side along the arrow.
    glm::vec3 along = game->scene.WorldRotation(game->hintObj) * glm::vec3(0, 1, 0);
    EXPECT_NEAR(along.y, 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(along.z), 1.0f, 1e-4f);
    Run(6.8);
    EXPECT_TRUE(FrameShown());
    Run(0.3);
    EXPECT_FALSE(FrameShown());
    EXPECT_EQ(game->HintVehicle(), nullptr);
}

TEST_F(Hints, TheFrameGoesOnSendAndAtTheLevelsEnd) {
    for (bool send : {true, false}) {
        SCOPED_TRACE(send ? "sent" : "level lost");
        Lot(5, 5, 2);
        game->ResetHelp();
        VehicleRef v = Add(1, 0, {0, 0}, Towards);
        Queue({0});
        game->UseHint();
        Frames(1);
        ASSERT_TRUE(FrameShown());
        if (send)
            game->Tap(v);
        else
            game->EndLevel(false);
        Frames(1);
        EXPECT_FALSE(FrameShown());
        EXPECT_EQ(game->HintVehicle(), nullptr);
        if (!send) {
            game->state = State::Playing;  // as a continue after the loss does
            Frames(1);
            EXPECT_FALSE(FrameShown());
        }
    }
}

TEST_F(Hints, ANewLevelForgetsTheHint) {
    Add(1, 0, {0, 0}, Towards);
    Queue({0});
    game->UseHint();
    Frames(1);
    NodeHandle old = game->hintObj;
    game->hintsLeft = 0;
    game->NewLevel(game->EffLevel());
    EXPECT_FALSE(game->scene.Alive(old));
    EXPECT_TRUE(game->hintObj.IsNone());
    EXPECT_EQ(game->HintVehicle(), nullptr);
    EXPECT_EQ(game->hintsLeft, 2);
}

TEST_F(Hints, TheFrameHidesWhileARedLightHoldsTheVehicle) {
    VehicleRef v = Add(1, 0, {0, 2}, Towards);
    Queue({0});
    auto b = std::make_shared<Barrier>();
    b->cell = {0, 0};
    game->board.barriers.push_back(b);
    game->board.barrierAt[game->board.Idx(b->cell)] = b.get();
    b->phase = 1.6f - float(platform.GetClock().Time());  // green for one more second
    game->UseHint();
    Run(0.5);
    EXPECT_TRUE(FrameShown());
    Run(1.0);  // red
    EXPECT_FALSE(FrameShown());
    EXPECT_EQ(game->HintVehicle(), v);  // still the hint, only hidden
    Run(2.4);                           // green again, within the seven seconds
    EXPECT_TRUE(FrameShown());
}

TEST_F(Hints, AFailedLevelBuildResetsTheHelp) {
    Add(1, 0, {0, 0}, Towards);
    Queue({0});
    game->UseHint();
    game->hintsLeft = 0;
    Frames(1);
    LevelCfg c = Cfg(31);
    c.maxBays = 0;  // no bay at all: every attempt fails
    game->BuildLevel(c, game->EffLevel());
    ASSERT_FALSE(game->genOk);
    EXPECT_EQ(game->hintsLeft, 2);
    EXPECT_EQ(game->HintVehicle(), nullptr);
    Frames(2);  // nothing points into the old level
    EXPECT_FALSE(FrameShown());
    game->UseHint();
    EXPECT_EQ(game->hintsLeft, 2);
}

}  // namespace
}  // namespace tarvane
