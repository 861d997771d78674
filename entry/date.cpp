// SPDX-License-Identifier: MIT
#include "entry/date.h"

#include <array>

namespace bfentry::entry {

namespace {

// Where each part starts in the ten characters, and the separator.
struct Layout {
  std::string_view name;
  std::string_view picture;
  size_t year, month, day;
  char separator;
};

constexpr std::array<Layout, 4> kLayouts = {{
    {"YYYY-MM-DD", "9999-99-99", 0, 5, 8, '-'},
    {"DD/MM/YYYY", "99/99/9999", 6, 3, 0, '/'},
    {"MM/DD/YYYY", "99/99/9999", 6, 0, 3, '/'},
    {"DD.MM.YYYY", "99.99.9999", 6, 3, 0, '.'},
}};

constexpr size_t kDateLength = 10;

const Layout& LayoutOf(DateFormat format) { return kLayouts[static_cast<size_t>(format)]; }

// The number `count` digits at `at` spell, or -1 when one is not a digit.
int Digits(std::string_view text, size_t at, size_t count) {
  int n = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

void PutDigits(std::string& out, size_t at, size_t count, int n) {
  for (size_t i = at + count; i-- > at; n /= 10) out[i] = static_cast<char>('0' + n % 10);
}

}  // namespace

std::string_view DateFormatName(DateFormat format) { return LayoutOf(format).name; }

std::optional<DateFormat> DateFormatNamed(std::string_view name) {
  for (size_t i = 0; i < kLayouts.size(); ++i)
    if (kLayouts[i].name == name) return static_cast<DateFormat>(i);
  return std::nullopt;
}

std::string_view DatePicture(DateFormat format) { return LayoutOf(format).picture; }

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<size_t>(month - 1)];
}

std::optional<Date> ParseDate(std::string_view text, DateFormat format) {
  const Layout& l = LayoutOf(format);
  if (text.size() != kDateLength) return std::nullopt;
  for (size_t i = 0; i < kDateLength; ++i)
    if (l.picture[i] != '9' && text[i] != l.separator) return std::nullopt;
  Date d;
  d.year = Digits(text, l.year, 4);
  d.month = Digits(text, l.month, 2);
  d.day = Digits(text, l.day, 2);
  if (d.year < 1 || d.day < 1 || d.day > DaysInMonth(d.year, d.month)) return std::nullopt;
  return d;
}

std::string FormatDate(const Date& date, DateFormat format) {
  const Layout& l = LayoutOf(format);
  std::string out(l.picture);
  for (char& c : out)
    if (c != '9') c = l.separator;
  PutDigits(out, l.year, 4, date.year);
  PutDigits(out, l.month, 2, date.month);
  PutDigits(out, l.day, 2, date.day);
  return out;
}

std::optional<std::string> DateRefusal(std::string_view text, DateFormat format,
                                       const std::optional<Date>& earliest,
                                       const std::optional<Date>& latest) {
  const std::optional<Date> d = ParseDate(text, format);
  const std::string quoted(text);
  if (!d) return quoted + " is not a date (" + std::string(DateFormatName(format)) + ")";
  if (earliest && *d < *earliest)
    return quoted + " is before " + FormatDate(*earliest, format) + ", the earliest date allowed";
  if (latest && *latest < *d)
    return quoted + " is after " + FormatDate(*latest, format) + ", the latest date allowed";
  return std::nullopt;
}

}  // namespace bfentry::entry
