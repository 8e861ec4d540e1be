// Tests of the calendar: the day before a date, season ids and the days left in a season.
#include "meta/Calendar.h"
#include "tests/meta/MetaFixture.h"

namespace tarvane {

// Checks date arithmetic on literal dates first, then the game's today, yesterday and season
// against a date the test sets. Keys are decimal: 7 March 2026 gives 20260307, and its season
// 202603.
TEST(Calendar, DayBeforeCrossesMonthsYearsAndLeapDays) {
    // 2100 divides by 100 but not by 400, so it has no 29 February; 2000 does.
    struct Case {
        CalendarDay day, before;
    } cases[] = {
        {{2026, 6, 15}, {2026, 6, 14}}, {{2026, 5, 1}, {2026, 4, 30}}, {{2026, 1, 1}, {2025, 12, 31}},
        {{2027, 3, 1}, {2027, 2, 28}},  {{2028, 3, 1}, {2028, 2, 29}}, {{2100, 3, 1}, {2100, 2, 28}},
        {{2000, 3, 1}, {2000, 2, 29}},  {{2026, 8, 1}, {2026, 7, 31}},
    };
    for (const Case& c : cases) {
        CalendarDay b = DayBefore(c.day);
        EXPECT_EQ(b, c.before) << DateKeyOf(c.day) << " gave " << DateKeyOf(b);
    }
}

TEST(Calendar, DateKeysAndTheirValidity) {
    EXPECT_EQ(DateKeyOf({2026, 3, 7}), 20260307);
    EXPECT_EQ(SeasonIdOf({2026, 3, 7}), 202603);
    EXPECT_EQ(DayOfKey(20261231), (CalendarDay{2026, 12, 31}));
    EXPECT_TRUE(ValidDateKey(20280229));
    // In order: 29 February outside a leap year, month 13, day 0, 31 April, zero, and a negative
    // key.
    for (int bad : {20270229, 20261301, 20260100, 20260431, 0, -20260101})
        EXPECT_FALSE(ValidDateKey(bad)) << bad;
}

using CalendarGame = MetaTest;

TEST_F(CalendarGame, TodayYesterdayAndTheSeason) {
    SetDate(2027, 1, 1);
    EXPECT_EQ(game->Today(), 20270101);
    EXPECT_EQ(game->Yesterday(), 20261231);
    EXPECT_EQ(game->SeasonId(), 202701);
    // Today counts as a day left: 30 April gives 1, not 0.
    struct Case {
        int year, month, day, left;
    } cases[] = {{2026, 4, 1, 30}, {2026, 4, 30, 1}, {2026, 2, 1, 28}, {2028, 2, 1, 29}, {2026, 12, 31, 1}};
    for (const Case& c : cases) {
        SetDate(c.year, c.month, c.day);
        EXPECT_EQ(game->DaysLeftInSeason(), c.left) << c.year << "-" << c.month << "-" << c.day;
    }
}

}  // namespace tarvane
