/*
 * Tests DateUtils helpers on TDateTime serials. It checks month lengths under the Gregorian leap
 * rules and IncMonth, which moves by whole months, takes the target month's last day when the day
 * is missing there and keeps the time. It checks DayOfTheWeek, numbered 1 for Monday to 7 for
 * Sunday, also before serial 0. It checks DateToStr against ShortDateFormat and DateSeparator,
 * with a round trip through TryStrToDateTime.
 */
#include "platform/vcl/DateUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(DateUtils, DaysInAMonth) {
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2023, 2), 28);
  // 1900 is divisible by 100 but not by 400, so it has no leap day; 2000 is divisible by 400 and
  // has one.
  EXPECT_EQ(DaysInAMonth(1900, 2), 28);
  EXPECT_EQ(DaysInAMonth(2000, 2), 29);
  EXPECT_EQ(DaysInAMonth(2024, 4), 30);
  // A month out of range gives 0 rather than failing.
  EXPECT_EQ(DaysInAMonth(2024, 13), 0);
}

TEST(DateUtils, IncMonthKeepsTheDayWhereTheMonthHasIt) {
  struct Case {
    const char* name;
    TDateTime from;
    int months;
    TDateTime to;
  };
  const Case cases[] = {
      {"plain", EncodeDate(2024, 3, 15), 1, EncodeDate(2024, 4, 15)},
      {"into a shorter month", EncodeDate(2024, 1, 31), 1, EncodeDate(2024, 2, 29)},
      {"over the year's end", EncodeDate(2024, 11, 30), 3, EncodeDate(2025, 2, 28)},
      {"backwards over the year", EncodeDate(2024, 1, 10), -2, EncodeDate(2023, 11, 10)},
  };
  // Traced: 31 January plus one month is 29 February in leap 2024, and 30 November 2024 plus three
  // months is 28 February 2025.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IncMonth(c.from, c.months).Val, c.to.Val);
  }
  // The time of day stays.
  EXPECT_DOUBLE_EQ(IncMonth(TDateTime(EncodeDate(2024, 3, 15).Val + 0.25), 1).Val, EncodeDate(2024, 4, 15).Val + 0.25);
}

TEST(DateUtils, DayOfTheWeekFromMonday) {
  EXPECT_EQ(DayOfTheWeek(EncodeDate(1899, 12, 30)), 6);  // a Saturday
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 3, 18)), 1);
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 3, 17)), 7);
  EXPECT_EQ(DayOfTheWeek(EncodeDate(1899, 12, 25)), 1);  // before day 0
}

TEST(DateUtils, DateToStrFollowsTheShortPattern) {
  TFormatSettings settings;
  const TDateTime date = EncodeDate(2024, 3, 5);
  EXPECT_EQ(DateToStr(date, settings), UnicodeString(u"2024-03-05"));
  settings.ShortDateFormat = u"dd.mm.yyyy";
  EXPECT_EQ(DateToStr(date, settings), UnicodeString(u"05.03.2024"));
  // "d" and "m" drop leading zeros, and "yy" keeps two digits. The "/" in the pattern is written
  // as the DateSeparator '.', giving "5.3.24".
  settings.ShortDateFormat = u"d/m/yy";
  settings.DateSeparator = u'.';
  EXPECT_EQ(DateToStr(date, settings), UnicodeString(u"5.3.24"));
  // What it writes reads back.
  TDateTime read;
  settings.ShortDateFormat = u"dd-mm-yyyy";
  settings.DateSeparator = u'-';
  ASSERT_TRUE(TryStrToDateTime(DateToStr(date, settings), read, settings));
  EXPECT_EQ(read.Val, date.Val);
}

}  // namespace
