// MetaFixture: a headless game with a settable local date, for the progression tests.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "game/TarvaneGame.h"
#include "platform/headless/HeadlessPlatform.h"

namespace tarvane {

class MetaTest : public ::testing::Test {
protected:
    MetaTest() : game(TarvaneGame::Boot(p)) { SetDate(2026, 6, 15); }

    void SetDate(int year, int month, int day) { p.GetClock().SetLocal(LocalDateTime{year, month, day, 12, 0, 0}); }
    PrefStore& Prefs() { return p.Prefs(); }
    int Int(const std::string& key, int fallback = 0) { return p.Prefs().GetInt(key, fallback); }

    HeadlessPlatform p;
    std::unique_ptr<TarvaneGame> game;
};

}  // namespace tarvane
