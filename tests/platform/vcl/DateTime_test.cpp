/*
 * Tests TDateTime as a double of days counted from 30 December 1899, with the time of day as the
 * fraction. It checks encoding and decoding of dates and times, Now, and FileAge on a temporary
 * file. It also checks StrToDateTime and TryStrToDateTime under the default FormatSettings, under
 * changed ones and under settings passed to the call. FormatSettingsGuard puts the process's
 * settings back after a test changes them. A refused text leaves the output untouched, and the
 * throwing form raises EConvertError.
 */
#include "platform/vcl/DateTime.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/vcl/SysUtils.h"

namespace {

TEST(DateTime, EncodeAndDecode) {
  struct Row {
    unsigned short y, m, d;
    double serial;
  };
  // Serial 0 is 30 December 1899. 31 December is 1, so 1 January 1900 is 2, and the day before 0
  // is -1.
  const Row rows[] = {{1899, 12, 30, 0}, {1900, 1, 1, 2}, {2024, 3, 15, 45366}, {1899, 12, 29, -1}, {2000, 2, 29, 36585}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.serial);
    EXPECT_EQ(EncodeDate(row.y, row.m, row.d).Val, row.serial);
    unsigned short y = 0, m = 0, d = 0;
    // The time of day is the fraction away from zero: -1.75 is 29 December 1899, 18:00.
    TDateTime(row.serial + (row.serial < 0 ? -0.75 : 0.75)).DecodeDate(&y, &m, &d);
    EXPECT_EQ(y, row.y);
    EXPECT_EQ(m, row.m);
    EXPECT_EQ(d, row.d);
  }
  TDateTime out;
  // 2023 is no leap year, and 13 is no month.
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, out));
  EXPECT_FALSE(TryEncodeDate(2023, 13, 1, out));
  unsigned short h = 0, mi = 0, s = 0, ms = 0;
  // 0.5 is noon, so adding 0:30:15.250 gives 12:30:15.250; the milliseconds must survive the
  // double.
  TDateTime(0.5 + EncodeTime(0, 30, 15, 250).Val).DecodeTime(&h, &mi, &s, &ms);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(mi, 30);
  EXPECT_EQ(s, 15);
  EXPECT_EQ(ms, 250);
  EXPECT_GT(Now().Val, 45000.0);
}

TEST(DateTime, NowAndFileAgeCountDaysSince1899InLocalTime) {
  const TDateTime now = Now();
  // 25569: 1 January 1970; the value is later than that and has a time of day.
  EXPECT_GT(now.Val, 25569.0);
  // The process id in the name keeps parallel runs from sharing the file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("datetime_test_" + std::to_string(::getpid()));
  { std::ofstream(file) << "x"; }
  TDateTime age;
  ASSERT_TRUE(FileAge(from_utf8(file.string()), age));
  // 1.0 / 1440: one minute.
  EXPECT_NEAR(age.Val, now.Val, 1.0 / 1440);
  std::filesystem::remove(file);
  // Once the file is removed, FileAge returns false.
  EXPECT_FALSE(FileAge(from_utf8(file.string()), age));
}

}  // namespace

namespace {

// Runs with other format settings and puts the process's back afterwards.
class FormatSettingsGuard {
 public:
  // The whole settings object is copied and copied back, so each field a test changes is undone,
  // even when an ASSERT returns from the test early.
  FormatSettingsGuard() : saved_(FormatSettings) {}
  ~FormatSettingsGuard() { FormatSettings = saved_; }

 private:
  TFormatSettings saved_;
};

TDateTime at(unsigned short y, unsigned short m, unsigned short d, unsigned short h = 0, unsigned short mi = 0,
             unsigned short s = 0, unsigned short ms = 0) {
  // Adding the time to the date's serial is right only from day 0 on. For 29 December 1899 at
  // 18:00 it would give -0.25, not the -1.75 that parsing gives.
  return TDateTime(EncodeDate(y, m, d).Val + EncodeTime(h, mi, s, ms).Val);
}

unsigned short this_year() {
  unsigned short year = 0;
  // Month and day are passed as nullptr because only the year is needed.
  Date().DecodeDate(&year, nullptr, nullptr);
  return year;
}

TEST(StrToDateTime, ReadsDatesAndTimesWithTheDefaultSettings) {
  struct Row {
    const char* name;
    const char16_t* text;
    TDateTime expected;
  };
  const Row rows[] = {
      {"date", u"2024-03-15", at(2024, 3, 15)},
      {"date and time", u"2024-03-15 12:30", at(2024, 3, 15, 12, 30)},
      {"with seconds", u"2024-03-15 12:30:45", at(2024, 3, 15, 12, 30, 45)},
      {"with a fraction", u"2024-03-15 12:30:45.25", at(2024, 3, 15, 12, 30, 45, 250)},
      {"single digits", u"2024-3-5 7:05", at(2024, 3, 5, 7, 5)},
      {"blanks around", u"  2024-03-15\t 23:59:59  ", at(2024, 3, 15, 23, 59, 59)},
      {"leap day", u"2000-02-29", at(2000, 2, 29)},
      {"time alone", u"18:00", TDateTime(0.75)},
      {"afternoon", u"2024-03-15 1:05 pm", at(2024, 3, 15, 13, 5)},
      {"midnight", u"2024-03-15 12:00 AM", at(2024, 3, 15)},
      {"noon", u"2024-03-15 12:00PM", at(2024, 3, 15, 12)},
      {"without the year", u"03-15", at(this_year(), 3, 15)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The output starts at -99, so a success that never wrote it would fail the comparison.
    TDateTime out(-99.0);
    ASSERT_TRUE(TryStrToDateTime(row.text, out));
    EXPECT_NEAR(out.Val, row.expected.Val, 1e-9);  // 1e-9 days: far below a millisecond
    EXPECT_NEAR(StrToDateTime(row.text).Val, row.expected.Val, 1e-9);
  }
}

TEST(StrToDateTime, BeforeTheEpochTheTimeCountsAwayFromZero) {
  TDateTime out;
  // Parsing must count the time away from zero, and decoding must give back day 29 and hour 18.
  ASSERT_TRUE(TryStrToDateTime(u"1899-12-29 18:00", out));
  EXPECT_DOUBLE_EQ(out.Val, -1.75);
  unsigned short y = 0, m = 0, d = 0, h = 0;
  out.DecodeDate(&y, &m, &d);
  out.DecodeTime(&h, nullptr, nullptr, nullptr);
  EXPECT_EQ(d, 29);
  EXPECT_EQ(h, 18);
}

TEST(StrToDateTime, RefusesWhatIsNoDateOrTime) {
  // The refused texts include parts out of range, 13 PM and 0 AM, the T separator, an hour alone,
  // text after the time, the wrong separator, five-digit and negative years, four fraction digits,
  // a digit outside ASCII, and a day-first date that the default pattern does not allow.
  const char16_t* const texts[] = {
      u"", u"   ", u"2024", u"2024-02-30", u"2023-02-29", u"2024-13-01", u"2024-00-10", u"0000-01-01",
      u"2024-03-15 24:00", u"2024-03-15 12:60", u"2024-03-15 12:30:60", u"2024-03-15 13:00 PM",
      u"2024-03-15 0:30 AM", u"2024-03-15T12:30", u"2024-03-15 12", u"2024-03-15 12:30 x", u"2024/03/15",
      u"12345-01-01", u"2024-03-15-01", u"-2024-03-15", u"2024-03-15 12:30:45.1234", u"\uff12024-03-15",
      u"15.03.2024",
  };
  for (const char16_t* text : texts) {
    SCOPED_TRACE(to_utf8(text));
    // The output starts at 7.0 so the check below can see that a refusal leaves it untouched.
    TDateTime out(7.0);
    EXPECT_FALSE(TryStrToDateTime(text, out));
    EXPECT_EQ(out.Val, 7.0);  // untouched
    EXPECT_THROW(StrToDateTime(text), EConvertError);
  }
}

TEST(StrToDateTime, FollowsTheProcesssFormatSettings) {
  FormatSettingsGuard guard;
  FormatSettings.DateSeparator = u'.';
  FormatSettings.TimeSeparator = u'-';
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ShortDateFormat = u"dd.MM.yyyy";
  // With a day-first pattern and ',' as decimal separator, ",5" is half a second, and a date
  // without a year takes this year.
  EXPECT_NEAR(StrToDateTime(u"15.03.2024 12-30-45,5").Val, at(2024, 3, 15, 12, 30, 45, 500).Val, 1e-9);
  EXPECT_NEAR(StrToDateTime(u"15.03").Val, at(this_year(), 3, 15).Val, 1e-9);
  TDateTime out;
  // The ISO text is refused once the date separator is '.'.
  EXPECT_FALSE(TryStrToDateTime(u"2024-03-15", out));

  FormatSettings.DateSeparator = u'/';
  FormatSettings.TimeSeparator = u':';
  FormatSettings.ShortDateFormat = u"M/d/yyyy";
  EXPECT_NEAR(StrToDateTime(u"3/15/2024 1:05 PM").Val, at(2024, 3, 15, 13, 5).Val, 1e-9);
  // With a month-first pattern, "15/3/2024" is refused because 15 is no month.
  EXPECT_FALSE(TryStrToDateTime(u"15/3/2024", out));

  // Settings given to the call win over the process's.
  TFormatSettings iso;
  // A default TFormatSettings reads ISO text here, although the process's settings were changed
  // above.
  ASSERT_TRUE(TryStrToDateTime(u"2024-03-15", out, iso));
  EXPECT_EQ(out.Val, at(2024, 3, 15).Val);
}

TEST(StrToDateTime, TwoDigitYearsFallInTheCenturyWindow) {
  FormatSettingsGuard guard;
  const int year = this_year();
  // With the window of 50 the years from 50 years ago to 49 years ahead are reachable.
  const int first = year - 50;
  for (int written : {0, 1, 49, 50, 99}) {
    SCOPED_TRACE(written);
    // The expected year is the first one at or after the window's start that ends in the written
    // digits. In 2025 the window starts at 1975, so 0 gives 1900, which is too early and becomes
    // 2000, and 99 gives 1999.
    int expected = first / 100 * 100 + written;
    if (expected < first) expected += 100;
    TDateTime out;
    // The two digits are put in front of "-01-02", units first, so 7 would give "07-01-02".
    std::u16string text = u"-01-02";
    text.insert(text.begin(), static_cast<char16_t>(u'0' + written % 10));
    text.insert(text.begin(), static_cast<char16_t>(u'0' + written / 10));
    ASSERT_TRUE(TryStrToDateTime(text, out));
    EXPECT_EQ(out.Val, at(static_cast<unsigned short>(expected), 1, 2).Val);
  }
  // Window 0: the current century.
  FormatSettings.TwoDigitYearCenturyWindow = 0;
  // In 2025, "07" gives 2007 with window 0.
  EXPECT_EQ(StrToDateTime(u"07-01-02").Val, at(static_cast<unsigned short>(year / 100 * 100 + 7), 1, 2).Val);
  // Three digits are a year as written.
  EXPECT_EQ(StrToDateTime(u"007-01-02").Val, at(7, 1, 2).Val);
}

}  // namespace
