#include "plan/DateTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "base/TextId.h"

namespace {

using namespace QV;

const TDateTime kNoCalendar(0.0);

TEST(DateTexts, WeekdaysWithAndWithoutACalendar) {
  struct Case {
    double date;
    int day;
    int weekday;
  };
  const Case cases[] = {
      {0, 0, 0}, {0, 6, 6}, {0, 7, 0}, {0, 13, 6}, {0, -1, 6}, {0, -7, 0},  // day 0 is a Monday
      {EncodeDate(2024, 1, 1), 0, 0},  {EncodeDate(2024, 1, 1), 6, 6}, {EncodeDate(2024, 1, 1), 366, 2},
      {EncodeDate(2005, 3, 5), 0, 5},  {EncodeDate(2005, 3, 5) + 0.75, 1, 6},  // the time of day is ignored
      {EncodeDate(1899, 12, 29), 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date << " + " << c.day);
    EXPECT_EQ(DayOfWeek(c.date, c.day), c.weekday);
    EXPECT_EQ(IsLastDayOfWeek(c.date, c.day), c.weekday == 6);
  }
}

TEST(DateTexts, MonthAndQuarterEnds) {
  const TDateTime jan1(EncodeDate(2024, 1, 1));
  struct Case {
    TDateTime date;
    int day;
    bool month_end;
    bool quarter_end;
  };
  const Case cases[] = {
      {jan1, 30, true, false},   // 31 January
      {jan1, 29, false, false},
      {jan1, 59, true, false},   // 29 February of a leap year
      {jan1, 90, true, true},    // 31 March
      {jan1, 181, true, true},   // 30 June
      {jan1, 365, true, true},   // 31 December
      {jan1, 366, false, false},
      {kNoCalendar, 27, true, false}, {kNoCalendar, 28, false, false}, {kNoCalendar, 83, true, true},
      {kNoCalendar, 167, true, true}, {kNoCalendar, 84, false, false},  {kNoCalendar, -1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date.Val << " + " << c.day);
    EXPECT_EQ(IsLastDayOfMonth(c.date, c.day), c.month_end);
    EXPECT_EQ(IsLastDayOfQuarter(c.date, c.day), c.quarter_end);
    EXPECT_EQ(IsFirstDayOfMonth(c.date, c.day + 1), c.month_end);
    EXPECT_EQ(IsFirstDayOfQuarter(c.date, c.day + 1), c.quarter_end);
  }
}

TEST(DateTexts, WeekOfTheYear) {
  const TDateTime jan1(EncodeDate(2024, 1, 1));
  EXPECT_EQ(WeekOfYear(jan1, 0), UnicodeString(u"1"));
  EXPECT_EQ(WeekOfYear(jan1, 6), UnicodeString(u"1"));
  EXPECT_EQ(WeekOfYear(jan1, 7), UnicodeString(u"2"));
  EXPECT_EQ(WeekOfYear(jan1, 365), UnicodeString(u"53"));  // 31 December
  EXPECT_EQ(WeekOfYear(jan1, 366), UnicodeString(u"1"));   // a new year
}

TEST(DateTexts, DayNames) {
  struct Case {
    int day;
    int format;
    const char16_t* text;
  };
  const Case cases[] = {{0, dtfLong, u"Pn"}, {0, dtfShort, u"P"}, {0, dtfNumber, u"P"}, {0, dtfMedium, u""},
                        {2, dtfLong, u"Śr"}, {2, dtfNumber, u"Ś"}, {5, dtfLong, u"So"}, {6, dtfLong, u"N"},
                        {-1, dtfLong, u"N"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.day << " format " << c.format);
    EXPECT_EQ(DayName(kNoCalendar, c.day, c.format), UnicodeString(c.text));
  }
  // 5 March 2005 was a Saturday.
  EXPECT_EQ(DayName(EncodeDate(2005, 3, 5), 0, dtfLong), UnicodeString(u"So"));
}

TEST(DateTexts, WeekNames) {
  const TDateTime monday(EncodeDate(2024, 1, 1));
  struct Case {
    TDateTime date;
    int day;
    int format;
    bool relative;
    const char16_t* text;
  };
  const Case cases[] = {
      // Counted from the start's week: a plan starting on a Monday begins with week 1.
      {monday, 0, dtfNumber, true, u"1"},
      {monday, 6, dtfNumber, true, u"1"},
      {monday, 7, dtfShort, true, u"2. tyd."},
      {monday, 7, dtfMedium, true, u"2. tydzień"},
      {monday, 14, dtfLong, true, u"3. tydzień"},
      {monday, -1, dtfNumber, true, u"0"},
      // Day 0 without a calendar is 30 December 1899, a Saturday: its Monday starts week 2.
      {kNoCalendar, 1, dtfNumber, true, u"1"},
      {kNoCalendar, 2, dtfNumber, true, u"2"},
      {monday, 5, dtfNumber, false, u"6.01.24"},
      {monday, 5, dtfShort, false, u"6 Jan 24"},
      {monday, 5, dtfMedium, false, u"6 Jan 2024"},
      {monday, 5, dtfLong, false, u"6 January 2024"},
      {monday, 365, dtfNumber, false, u"31.12.24"},
      {monday, 366, dtfShort, false, u"1 Jan 25"},
      {monday, 5, 7, false, u""},
      {monday, 5, 7, true, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.day << " format " << c.format << (c.relative ? " relative" : ""));
    EXPECT_EQ(WeekName(c.date, c.day, c.format, c.relative), UnicodeString(c.text));
  }
}

TEST(DateTexts, MonthNames) {
  const TDateTime march5(EncodeDate(2005, 3, 5));
  const TDateTime dec30(EncodeDate(2024, 12, 30));
  struct Case {
    TDateTime date;
    int day;
    int format;
    bool relative;
    const char16_t* text;
  };
  const Case cases[] = {
      {march5, 0, dtfNumber, false, u"3.5"},
      {march5, 0, dtfShort, false, u"Mar 2005"},
      {march5, 0, dtfLong, false, u"Marzec 2005"},
      {march5, 0, dtfMedium, false, u""},
      {dec30, 1, dtfLong, false, u"Grudzień 2024"},
      {dec30, 2, dtfLong, false, u"Styczeń 2025"},  // across the year's end
      {dec30, 2, dtfNumber, false, u"1.25"},
      {dec30, 2, dtfShort, false, u"Sty 2025"},
      {march5, 0, dtfNumber, true, u"1"},
      {march5, 30, dtfShort, true, u"1. m-c"},
      {march5, 31, dtfShort, true, u"2. m-c"},  // 31 days pass 30.4375
      {march5, 365, dtfLong, true, u"12. miesiąc"},
      {march5, 366, dtfLong, true, u"13. miesiąc"},
      {march5, 31, dtfMedium, true, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.day << " format " << c.format << (c.relative ? " relative" : ""));
    EXPECT_EQ(MonthName(c.date, c.day, c.format, c.relative), UnicodeString(c.text));
  }
}

TEST(DateTexts, QuarterNames) {
  const TDateTime aug10(EncodeDate(2024, 8, 10));
  struct Case {
    int day;
    int format;
    bool relative;
    const char16_t* text;
  };
  const Case cases[] = {
      {0, dtfLong, false, u"III kw. 2024"},
      {0, dtfShort, false, u"III.2024"},
      {0, dtfNumber, false, u"III.24"},
      {0, dtfMedium, false, u""},
      {60, dtfNumber, false, u"IV.24"},   // 9 October
      {145, dtfNumber, false, u"I.25"},   // 2 January
      {170, dtfLong, false, u"I kw. 2025"},
      {91, dtfNumber, true, u"1"},        // 2.99 months
      {92, dtfShort, true, u"2. kw."},
      {200, dtfLong, true, u"3. kwartał"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.day << " format " << c.format << (c.relative ? " relative" : ""));
    EXPECT_EQ(QuarterName(aug10, c.day, c.format, c.relative), UnicodeString(c.text));
  }
}

// The host's texts of the table, as a language file might give them.
const char16_t* g_week_short = nullptr;
const char16_t* g_quarter_year = nullptr;
const char16_t* translated(const char* key) {
  const std::string k = key;
  if (k == "schedule.week_no_short") return g_week_short;
  if (k == "schedule.quarter_year_short") return g_quarter_year;
  if (k == "number.third") return u"III";
  return u"?";
}

// A translated text formats the numbers only when it reads the first of them (or none) as
// the built-in text does, with fields of at most 64 characters; any other text (a text or
// a pointer where a number is, a number too many, the order swapped, a field wider than
// that) would make the formatter read what is not there or pad without bound, and the
// built-in text speaks instead. The rows of wide fields keep the texts short even without
// the bound (at most 1,000 characters).
TEST(DateTexts, ATranslationIsAFormatOnlyWhenItReadsTheBuiltInTextsArguments) {
  const TDateTime monday(EncodeDate(2024, 1, 1));
  const TDateTime aug10(EncodeDate(2024, 8, 10));
  struct Row {
    const char* name;
    const char16_t* week_short;  // formatted with the week's number
    const char16_t* quarter_year;  // formatted with the numeral and the year
    const char16_t* week;  // the week text of day 7 (the second week)
    const char16_t* quarter;  // the quarter text of August 2024
  } rows[] = {
      {"translations that keep the directives", u"wk %d", u"%s Q %d", u"wk 2", u"III Q 2024"},
      {"flags and widths may differ", u"wk %03d (100%%)", u"%-4s|%6d", u"wk 002 (100%)", u"III |  2024"},
      // Reading fewer of the numbers is harmless (these rows once gave the built-in texts).
      {"no number, the first argument only", u"wk", u"%s Q", u"wk", u"III Q"},
      {"a text where a number is", u"%s wk", u"%d Q %d", u"2. tyd.", u"III kw. 2024"},
      {"a write through a pointer", u"wk %n", u"%s Q %n", u"2. tyd.", u"III kw. 2024"},
      {"a number too many", u"wk %d of %d", u"%s Q %d %d", u"2. tyd.", u"III kw. 2024"},
      {"the order swapped", u"wk %d", u"%d Q %s", u"wk 2", u"III kw. 2024"},
      {"the second argument only", u"wk %d", u"Q %d", u"wk 2", u"III kw. 2024"},
      {"widths past the bound", u"wk %65d", u"%1000s Q %d", u"2. tyd.", u"III kw. 2024"},
      {"precisions past the bound", u"wk %.1000d", u"%s Q %.65d", u"2. tyd.", u"III kw. 2024"},
  };
  SetLocalizationEvent(&translated);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_week_short = row.week_short;
    g_quarter_year = row.quarter_year;
    EXPECT_EQ(WeekName(monday, 7, dtfShort, true), UnicodeString(row.week));
    EXPECT_EQ(QuarterName(aug10, 0, dtfLong, false), UnicodeString(row.quarter));
  }
  SetLocalizationEvent(nullptr);
}

}  // namespace
