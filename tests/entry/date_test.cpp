// SPDX-License-Identifier: MIT
#include "entry/date.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bfentry::entry::Date;
using bfentry::entry::DateFormat;
using bfentry::entry::DateRefusal;
using bfentry::entry::ParseDate;

TEST(DateTest, ReadsEachLayoutAndWritesItBack) {
  struct Case {
    DateFormat format;
    const char* text;
    Date date;
  };
  const Case cases[] = {
      {DateFormat::kYearMonthDay, "1999-12-31", {1999, 12, 31}},
      {DateFormat::kDayMonthYear, "31/12/1999", {1999, 12, 31}},
      {DateFormat::kMonthDayYear, "12/31/1999", {1999, 12, 31}},
      {DateFormat::kDayMonthYearDots, "05.03.0007", {7, 3, 5}},
      {DateFormat::kYearMonthDay, "0001-01-01", {1, 1, 1}},
      {DateFormat::kYearMonthDay, "9999-12-31", {9999, 12, 31}},
  };
  for (const Case& c : cases) {
    const auto d = ParseDate(c.text, c.format);
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(*d, c.date) << c.text;
    EXPECT_EQ(bfentry::entry::FormatDate(*d, c.format), c.text);
    EXPECT_EQ(DateRefusal(c.text, c.format), std::nullopt) << c.text;
  }
}

TEST(DateTest, RefusesWhatIsNoDayOfTheCalendar) {
  struct Case {
    DateFormat format;
    const char* text;
  };
  const Case cases[] = {
      {DateFormat::kDayMonthYear, "31/13/1999"},   // month 13
      {DateFormat::kDayMonthYear, "00/12/1999"},   // day 0
      {DateFormat::kDayMonthYear, "31/04/1999"},   // April has 30
      {DateFormat::kMonthDayYear, "31/12/1999"},   // day and month the other way round
      {DateFormat::kYearMonthDay, "0000-01-01"},   // no year 0
      {DateFormat::kYearMonthDay, "1999/12/31"},   // another layout's separators
      {DateFormat::kDayMonthYearDots, "31/12/1999"},
      {DateFormat::kDayMonthYear, " 1/ 2/1999"},   // blanks left in the field
      {DateFormat::kDayMonthYear, "1/2/1999"},     // not the field's ten characters
      {DateFormat::kDayMonthYear, "31/12/1999 "},
      {DateFormat::kDayMonthYear, "  /  /    "},
      {DateFormat::kDayMonthYear, ""},
      {DateFormat::kYearMonthDay, "+999-01-01"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDate(c.text, c.format), std::nullopt) << c.text;
  EXPECT_EQ(DateRefusal("31/13/1999", DateFormat::kDayMonthYear),
            "31/13/1999 is not a date (DD/MM/YYYY)");
  EXPECT_EQ(DateRefusal("1999-02-30", DateFormat::kYearMonthDay),
            "1999-02-30 is not a date (YYYY-MM-DD)");
}

TEST(DateTest, LeapDaysFollowTheGregorianRule) {
  struct Case {
    const char* text;
    bool real;
  };
  const Case cases[] = {
      {"2000-02-29", true},   // divisible by 400
      {"1900-02-29", false},  // by 100 but not 400
      {"2024-02-29", true},   // by 4
      {"2023-02-29", false},
      {"2100-02-29", false},
      {"2000-02-30", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseDate(c.text, DateFormat::kYearMonthDay).has_value(), c.real) << c.text;
  EXPECT_EQ(bfentry::entry::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(bfentry::entry::DaysInMonth(2000, 13), 0);
}

TEST(DateTest, BoundsAreInclusiveAndNamedInTheFieldsLayout) {
  const Date earliest{1900, 1, 1}, latest{2099, 12, 31};
  const DateFormat f = DateFormat::kDayMonthYear;
  EXPECT_EQ(DateRefusal("01/01/1900", f, earliest, latest), std::nullopt);
  EXPECT_EQ(DateRefusal("31/12/2099", f, earliest, latest), std::nullopt);
  EXPECT_EQ(DateRefusal("31/12/1899", f, earliest, latest),
            "31/12/1899 is before 01/01/1900, the earliest date allowed");
  EXPECT_EQ(DateRefusal("01/01/2100", f, earliest, latest),
            "01/01/2100 is after 31/12/2099, the latest date allowed");
  // One bound alone; a date that is no date is that first, whatever the bounds.
  EXPECT_EQ(DateRefusal("01/01/2100", f, std::nullopt, latest),
            "01/01/2100 is after 31/12/2099, the latest date allowed");
  EXPECT_EQ(DateRefusal("01/01/0500", f, std::nullopt, latest), std::nullopt);
  EXPECT_EQ(DateRefusal("29/02/1900", f, earliest, latest), "29/02/1900 is not a date (DD/MM/YYYY)");
  // Order is by the day, not the text: 02/01 after 01/02 in DD/MM.
  EXPECT_TRUE((Date{2000, 1, 2} < Date{2000, 2, 1}));
  EXPECT_EQ(DateRefusal("02/01/2000", f, Date{2000, 2, 1}),
            "02/01/2000 is before 01/02/2000, the earliest date allowed");
}

TEST(DateTest, NamesAndPictures) {
  for (const char* name : {"YYYY-MM-DD", "DD/MM/YYYY", "MM/DD/YYYY", "DD.MM.YYYY"}) {
    const auto f = bfentry::entry::DateFormatNamed(name);
    ASSERT_TRUE(f) << name;
    EXPECT_EQ(bfentry::entry::DateFormatName(*f), name);
  }
  EXPECT_EQ(bfentry::entry::DateFormatNamed("dd/mm/yyyy"), std::nullopt);
  EXPECT_EQ(bfentry::entry::DateFormatNamed("YYYY/MM/DD"), std::nullopt);
  EXPECT_EQ(bfentry::entry::DatePicture(DateFormat::kYearMonthDay), "9999-99-99");
  EXPECT_EQ(bfentry::entry::DatePicture(DateFormat::kDayMonthYearDots), "99.99.9999");
}

}  // namespace
