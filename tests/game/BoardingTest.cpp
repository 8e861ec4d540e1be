// Tests of boarding, departures, the lose and win tests, the end of a level and the extra bays.
#include <algorithm>

#include "meta/PrefKeys.h"
#include "tests/game/PlayFixture.h"

namespace tarvane {
namespace {

struct Boarding : PlayLot {
    // A vehicle standing at bay i, arrived, with `reserved` seats promised.
    VehicleRef AtBay(int i, int type, int color, int reserved = 0) {
        auto v = Add(type, color, {0, 4}, 0, false);
        v->bay = i;
        v->arrived = true;
        v->reserved = reserved;
        v->openSeq = game->openCounter++;
        game->bays[size_t(i)] = v;
        game->scene.Get(v->root)->localPosition = game->BayPos(i);
        return v;
    }
};

TEST_F(Boarding, MostPromisedVehicleFirstThenTheOneSentEarlier) {
    auto a = AtBay(0, 1, 0);
    auto b = AtBay(1, 1, 0);
    Queue({0, 0, 0});
    game->lastBoard = -10;  // no streak running
    StartBoarding();
    Run(0.09);
    // Equal promises: the one sent first takes the passenger; it then has the most promised.
    EXPECT_EQ(a->reserved, 1);
    EXPECT_EQ(b->reserved, 0);
    Run(0.17);
    EXPECT_EQ(a->reserved, 3);
    EXPECT_EQ(b->reserved, 0);
    EXPECT_EQ(game->queue.size(), 0u);
    // The streak raises the pitch of quick boardings.
    EXPECT_EQ(game->boardStreak, 2);
}

TEST_F(Boarding, PassengerWaitsForTheChosenVehicleStillDrivingIn) {
    auto far = AtBay(0, 1, 0, 1);
    far->arrived = false;  // more promised, but still on its way
    AtBay(1, 1, 0);
    Queue({0});
    StartBoarding();
    Run(0.5);
    EXPECT_EQ(game->queue.size(), 1u);
    EXPECT_EQ(game->state, State::Playing);
    far->arrived = true;
    Run(0.1);
    EXPECT_EQ(game->queue.size(), 0u);
    EXPECT_EQ(far->reserved, 2);
}

TEST_F(Boarding, HopFillsAndAFullVehicleDepartsFreeingItsBay) {
    auto v = AtBay(0, 0, 2);  // a moto: two seats
    Queue({2, 2, 1});
    StartBoarding();
    Run(0.2);
    EXPECT_EQ(v->reserved, 2);
    EXPECT_EQ(v->filled, 0);  // the hops are still in the air
    Run(0.45);
    EXPECT_EQ(v->filled, 2);
    EXPECT_TRUE(v->leaving);
    EXPECT_EQ(game->bays[0], nullptr);
    EXPECT_TRUE(game->board.vehicles.end() != std::find(game->board.vehicles.begin(), game->board.vehicles.end(), v));
    Run(5.0);
    EXPECT_TRUE(game->board.vehicles.end() == std::find(game->board.vehicles.begin(), game->board.vehicles.end(), v));
    EXPECT_FALSE(game->scene.Alive(v->root));
    EXPECT_EQ(game->byBody.count(v->hit), 0u);
}

TEST_F(Boarding, VipNeedsTwoFreeSeats) {
    auto v = AtBay(0, 0, 3, 1);  // one free seat left
    AtBay(1, 0, 3, 1);
    Queue({-4});  // a VIP of colour 3
    StartBoarding();
    Run(0.1);
    EXPECT_EQ(v->reserved, 1);
    EXPECT_EQ(game->state, State::Lost);
}

TEST_F(Boarding, LoseTest) {
    struct Case {
        const char* name;
        int bay0color, bay0reserved;  // -1: empty bay
        int bay1color, bay1reserved;
        int fixed0;
        bool pendingOfColour;
        bool lost;
    };
    const Case cases[] = {
        {"every promised seat leaves", 1, 4, 1, 1, -1, false, false},
        {"a vehicle of the colour with a seat", 1, 1, 0, 3, -1, false, false},
        {"free bay and the colour still to send", -1, 0, 1, 1, -1, true, false},
        {"free bay but nothing of the colour left", -1, 0, 1, 1, -1, false, true},
        {"free bay reserved for another colour", -1, 0, 1, 1, 5, true, true},
        {"free bay reserved for this colour", -1, 0, 1, 1, 0, true, false},
        {"all stuck", 1, 1, 2, 1, -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lot(5, 5, 2);
        if (c.bay0color >= 0) AtBay(0, 1, c.bay0color, c.bay0reserved);
        AtBay(1, 1, c.bay1color, c.bay1reserved);
        game->board.bayFixed[0] = c.fixed0;
        if (c.pendingOfColour) Add(1, 0, {2, 2}, 2);
        // A locked bay never counts, even though it is free.
        Add(1, 7, {4, 4}, 0);
        auto front = std::make_shared<Passenger>();
        front->color = 0;
        game->CheckLose(*front);
        EXPECT_EQ(game->state, c.lost ? State::Lost : State::Playing);
    }
}

// The only free bay waits for the front passenger's colour, but that vehicle is boxed in by one
// that has nowhere to go: unless something can still change, the front passenger never boards.
TEST_F(Boarding, ALotWhereNothingCanEverMoveIsLost) {
    struct Case {
        const char* name;
        std::function<void(PlayLot&, const VehicleRef& atBay)> change;
        bool lost;
    };
    const Case cases[] = {
        {"nothing can move", [](PlayLot&, const VehicleRef&) {}, true},
        {"the blocker may take an ordinary bay", [](PlayLot& t, const VehicleRef&) { t.game->board.bayFixed[1] = -1; },
         false},
        {"the bay vehicle is still driving in", [](PlayLot&, const VehicleRef& v) { v->arrived = false; }, false},
        {"the bay vehicle leaves once its seats are filled",
         [](PlayLot&, const VehicleRef& v) { v->reserved = v->cap; }, false},
        {"an advert may open a bay",
         [](PlayLot& t, const VehicleRef&) { t.game->RequestRewarded("extra_bay", [] {}); }, false},
        {"a traffic light keeps cycling",
         [](PlayLot& t, const VehicleRef&) {
             auto light = std::make_shared<Barrier>();
             light->cell = {2, 2};
             t.game->board.barriers.push_back(light);
             t.game->board.barrierAt[t.game->board.Idx(light->cell)] = light.get();
         },
         false},
        {"a belt keeps turning",
         [](PlayLot& t, const VehicleRef&) {
             auto belt = std::make_shared<Belt>();
             auto rider = t.Add(1, 4, {0, 2}, 2);
             belt->m = 1;
             belt->slots = {rider.get()};
             rider->belt = belt.get();
             t.game->board.belts.push_back(belt);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lot(3, 3, 2);
        auto atBay = AtBay(0, 1, 2, 1);     // green, one seat promised, nobody else to board it
        game->board.bayFixed[1] = 0;              // the free bay is kept for red
        Add(1, 0, {1, 2}, 2);               // red, boxed in by
        Add(1, 1, {1, 1}, 2);               // blue, whose way is clear but which has no bay
        c.change(*this, atBay);
        Queue({0});
        StartBoarding();
        Run(0.3);
        EXPECT_EQ(game->state, c.lost ? State::Lost : State::Playing);
    }
}

TEST_F(Boarding, AnExtraBayContinuesALevelWhereNothingCouldMove) {
    Lot(3, 3, 2);
    AtBay(0, 1, 2, 1);
    game->board.bayFixed[1] = 0;
    auto red = Add(1, 0, {1, 2}, 2);
    auto blue = Add(1, 1, {1, 1}, 2);
    Queue({0});
    StartBoarding();
    Run(0.3);
    ASSERT_EQ(game->state, State::Lost);
    game->ContinueWithExtraBay();
    Run(2.6);  // the simulated advert
    ASSERT_EQ(game->state, State::Playing);
    game->Tap(blue);
    EXPECT_EQ(blue->bay, 2);
    Run(0.3);
    EXPECT_EQ(game->state, State::Playing);
    game->Tap(red);
    EXPECT_EQ(red->bay, 1);
}

TEST_F(Boarding, WinEndsTheLevelOnceWithItsResultLine) {
    AtBay(0, 1, 0);
    Queue({0, 0});
    game->moves = 3;
    game->bumps = 1;
    StartBoarding();
    Run(0.3);
    EXPECT_EQ(game->state, State::Won);
    auto results = std::count_if(log.begin(), log.end(),
                                 [](const std::string& l) { return l.rfind("[Resultado]", 0) == 0; });
    EXPECT_EQ(results, 1);
    auto line = *std::find_if(log.begin(), log.end(),
                              [](const std::string& l) { return l.rfind("[Resultado]", 0) == 0; });
    EXPECT_EQ(line.substr(0, 50), "[Resultado] Nivel 1 GANADO: 3 movs, 1 colisiones, ");
    EXPECT_NE(line.find("s, cola restante 0/2"), std::string::npos);
    // Acting once: a second end changes nothing.
    int coins = game->coins;
    game->EndLevel(false);
    EXPECT_EQ(game->state, State::Won);
    EXPECT_EQ(game->coins, coins);
    Run(0.5);
    results = std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("[Resultado]", 0) == 0; });
    EXPECT_EQ(results, 1);
}

TEST_F(Boarding, ExtraBayWithTokensOpensAtOnce) {
    platform.Prefs().SetInt(std::string(KeyBayTokens), 2);
    game->UseExtraBay();
    EXPECT_EQ(game->board.unlocked, 3);
    EXPECT_EQ(game->extraUsed, 1);
    EXPECT_EQ(platform.Prefs().GetInt(std::string(KeyBayTokens)), 1);
    EXPECT_FALSE(game->adActive);
}

TEST_F(Boarding, ExtraBayByAdvertOpensAfterTwoAndAHalfSeconds) {
    game->UseExtraBay();
    EXPECT_TRUE(game->adActive);
    EXPECT_EQ(game->adPlacement, "extra_bay");
    // A second request during the advert is ignored.
    game->UseExtraBay();
    game->RequestRewarded("hint", [this] { game->board.unlocked = 99; });
    Run(2.4);
    EXPECT_EQ(game->board.unlocked, 2);
    Run(0.2);
    EXPECT_EQ(game->board.unlocked, 3);
    EXPECT_FALSE(game->adActive);
    EXPECT_EQ(game->extraUsed, 1);
    // Every extra bay open: nothing more to request.
    game->UnlockBay();
    game->UnlockBay();
    game->UnlockBay();
    EXPECT_EQ(game->board.unlocked, 5);
    game->UseExtraBay();
    EXPECT_FALSE(game->adActive);
}

TEST_F(Boarding, ContinueAfterALoss) {
    AtBay(0, 1, 1, 1);
    AtBay(1, 1, 2, 1);
    Add(1, 0, {2, 2}, 2);  // a red car still on the lot
    Queue({0, 0});
    StartBoarding();
    Run(0.1);
    ASSERT_EQ(game->state, State::Lost);
    game->ContinueWithExtraBay();
    EXPECT_EQ(game->adPlacement, "continue");
    Run(2.6);
    EXPECT_EQ(game->state, State::Playing);
    EXPECT_EQ(game->board.unlocked, 3);
    EXPECT_EQ(game->rewardXp, 0);
    EXPECT_EQ(game->queue.size(), 2u);
    // The level goes on: the red car is sent to the new bay and carries both passengers.
    auto red = game->board.vehicles[2];
    game->Tap(red);
    EXPECT_EQ(red->bay, 2);
    Run(5.0);
    EXPECT_EQ(game->state, State::Won);
}

TEST_F(Boarding, LostAgainAfterContinueWhenNothingCanTakeTheFront) {
    AtBay(0, 1, 1, 1);
    AtBay(1, 1, 2, 1);
    Queue({0});
    StartBoarding();
    Run(0.1);
    ASSERT_EQ(game->state, State::Lost);
    game->ContinueWithExtraBay();
    Run(2.7);
    // The new bay was opened, but no vehicle of the front's colour is left to send to it.
    EXPECT_EQ(game->board.unlocked, 3);
    EXPECT_EQ(game->state, State::Lost);
    auto results = std::count_if(log.begin(), log.end(),
                                 [](const std::string& l) { return l.rfind("[Resultado]", 0) == 0; });
    EXPECT_EQ(results, 2);
}

TEST_F(Boarding, AutomaticPlayerSkipsAndWaits) {
    auto first = Add(1, 0, {1, 1}, 2);
    auto second = Add(1, 1, {3, 1}, 2);
    second->planAt = 1;  // only once one passenger has boarded
    game->board.plan = {first, second};
    Queue({0, 1});
    // A planned vehicle that is shaking at that moment is skipped, not tapped.
    first->busy = true;
    game->AutoStep();
    EXPECT_EQ(game->planIndex, 1);
    EXPECT_EQ(first->bay, -1);
    first->busy = false;
    // Not before the planned number of passengers has boarded.
    game->AutoStep();
    EXPECT_EQ(game->planIndex, 1);
    EXPECT_EQ(second->bay, -1);
    game->queue.erase(game->queue.begin());
    game->AutoStep();
    EXPECT_EQ(game->planIndex, 2);
    EXPECT_GE(second->bay, 0);
}

TEST_F(Boarding, AutomaticPlayerWaitsForItsFlaggedBayAboutToFree) {
    game->board.bayFixed[0] = 0;
    auto leaving = AtBay(0, 0, 0, 2);  // every seat promised: it leaves once its passengers are in
    auto next = Add(1, 0, {2, 2}, 2);
    game->board.plan = {next};
    Queue({0});
    game->AutoStep();
    // It would take the ordinary bay 1, which the plan keeps for a later vehicle.
    EXPECT_EQ(next->bay, -1);
    EXPECT_EQ(game->planIndex, 0);
    game->bays[0] = nullptr;
    game->AutoStep();
    EXPECT_EQ(next->bay, 0);
    EXPECT_EQ(game->planIndex, 1);
}

TEST_F(Boarding, AutomaticPlayerReplaysALostLevel) {
    game->level = 2;
    game->NewLevel(game->EffLevel());
    game->autoPlay = true;
    Frames(1);
    game->EndLevel(false);
    Run(2.4);
    EXPECT_EQ(game->state, State::Lost);
    Run(0.2);
    EXPECT_EQ(game->state, State::Playing);
    EXPECT_EQ(game->level, 2);
    // Built afresh a moment ago: nobody has boarded yet.
    EXPECT_LT(game->levelTime, 0.2f);
    EXPECT_EQ(int(game->queue.size()), game->totalPassengers);
}

TEST_F(Boarding, AutomaticPlayerWinsARealLevel) {
    // A generated level, played through the tick with the automatic player.
    game->level = 3;
    game->NewLevel(game->EffLevel());
    game->autoPlay = true;
    ASSERT_GT(game->totalPassengers, 0);
    for (int i = 0; i < 60 * 120 && game->state == State::Playing; ++i) Frames(1);
    EXPECT_EQ(game->state, State::Won);
    EXPECT_FALSE(game->inMenu);
    // A won level moves on by itself 1.2 seconds later.
    Run(1.3);
    EXPECT_EQ(game->level, 4);
    EXPECT_EQ(game->state, State::Playing);
}

}  // namespace
}  // namespace tarvane
