// Calendar: the day before a date, and the game's calendar values from the device's local clock.
#include "meta/Calendar.h"

#include "game/TarvaneGame.h"

namespace tarvane {

// Turns the device's local clock into a few calendar values. The month lengths decide which day
// precedes the first of a month, whether a date key is real and how many days a season has left.
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

CalendarDay DayBefore(const CalendarDay& d) {
    if (d.day > 1) return {d.year, d.month, d.day - 1};
    if (d.month > 1) return {d.year, d.month - 1, DaysInMonth(d.year, d.month - 1)};
    return {d.year - 1, 12, 31};
}

bool ValidDateKey(int32_t key) {
    CalendarDay d = DayOfKey(key);
    // DaysInMonth rejects the impossible days: key 20260229 splits into month 2, day 29, but
    // February 2026 has 28.
    return key > 0 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= DaysInMonth(d.year, d.month);
}

int TarvaneGame::Yesterday() const {
    return DateKeyOf(DayBefore(DayOf(platform.GetClock().LocalNow())));
}

int TarvaneGame::SeasonId() const {
    return SeasonIdOf(DayOf(platform.GetClock().LocalNow()));
}

int TarvaneGame::DaysLeftInSeason() const {
    LocalDateTime now = platform.GetClock().LocalNow();
    // Today counts: on 30 April this gives 30 - 30 + 1 = 1, never 0.
    return DaysInMonth(now.year, now.month) - now.day + 1;
}

}  // namespace tarvane
