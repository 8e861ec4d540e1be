// Calendar: date keys, season ids and the day before a date, on the device's local calendar.
#pragma once

#include <cstdint>

#include "platform/Clock.h"

namespace tarvane {

// A local calendar day: year, month 1..12, day 1..31.
struct CalendarDay {
    int year = 2026, month = 1, day = 1;
    friend bool operator==(const CalendarDay&, const CalendarDay&) = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// The calendar day before: 1 March follows 28 or 29 February, 1 January follows 31 December.
CalendarDay DayBefore(const CalendarDay& day);

inline CalendarDay DayOf(const LocalDateTime& t) {
    return {t.year, t.month, t.day};
}
// year * 10000 + month * 100 + day.
inline int32_t DateKeyOf(const CalendarDay& d) {
    return d.year * 10000 + d.month * 100 + d.day;
}
// year * 100 + month: one season per calendar month.
inline int32_t SeasonIdOf(const CalendarDay& d) {
    return d.year * 100 + d.month;
}
// The day a date key names (no check that it is a real date).
inline CalendarDay DayOfKey(int32_t key) {
    return {key / 10000, key / 100 % 100, key % 100};
}
// Whether a date key names a real calendar day.
bool ValidDateKey(int32_t key);

}  // namespace tarvane
