// SPDX-License-Identifier: MIT
// Calendar dates as a field holds them: four layouts of day, month and a
// four-digit year, the picture a field of each takes, and the check a value
// must pass on leaving such a field: a real day of the Gregorian calendar
// (leap years included, years 1 to 9999), optionally not before or after a
// bound.  Pure functions over text; nothing here touches engine state.
//
// A date's text is exactly as the field shows it, ten characters with the
// layout's separators ("31/12/1999"); nothing else is read as a date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bfentry::entry {

enum class DateFormat : uint8_t {
  kYearMonthDay = 0,      // YYYY-MM-DD
  kDayMonthYear = 1,      // DD/MM/YYYY
  kMonthDayYear = 2,      // MM/DD/YYYY
  kDayMonthYearDots = 3,  // DD.MM.YYYY
};

// The layout's name as people write it ("DD/MM/YYYY"), and the layout of
// such a name; nothing for any other name.
std::string_view DateFormatName(DateFormat format);
std::optional<DateFormat> DateFormatNamed(std::string_view name);

// The picture of a field holding dates of `format`: digits where the
// layout has them, its separators as literals ("99/99/9999").
std::string_view DatePicture(DateFormat format);

struct Date {
  int year = 1;   // 1..9999
  int month = 1;  // 1..12
  int day = 1;    // 1..DaysInMonth(year, month)
};

// Dates compare by the day they name.
inline int DateOrder(const Date& a, const Date& b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}
inline bool operator==(const Date& a, const Date& b) { return DateOrder(a, b) == 0; }
inline bool operator!=(const Date& a, const Date& b) { return DateOrder(a, b) != 0; }
inline bool operator<(const Date& a, const Date& b) { return DateOrder(a, b) < 0; }

bool IsLeapYear(int year);
// Days of `month` (1..12) in `year`; 0 for a month out of range.
int DaysInMonth(int year, int month);

// The date `text` names in `format`, or nothing when it is not a real day
// so written (a blank, a 13th month, 29 February of a common year, year 0).
std::optional<Date> ParseDate(std::string_view text, DateFormat format);
// `date` written in `format`, as ParseDate reads it back.
std::string FormatDate(const Date& date, DateFormat format);

// Why `text` cannot stand as a date of `format` within the bounds (each
// optional, inclusive), as a message that quotes the text as given:
//   "31/13/1999 is not a date (DD/MM/YYYY)"
//   "31/12/1899 is before 01/01/1900, the earliest date allowed"
//   "01/01/2100 is after 31/12/2099, the latest date allowed"
// Nothing when it can.  Whether a blank value may stand is the caller's.
std::optional<std::string> DateRefusal(std::string_view text, DateFormat format,
                                       const std::optional<Date>& earliest = std::nullopt,
                                       const std::optional<Date>& latest = std::nullopt);

}  // namespace bfentry::entry
