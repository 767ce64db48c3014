// Calendar arithmetic and texts of the plan chart's time axis.
#include "plan/DateTexts.h"

#include <cmath>
#include <cstdarg>

#include "base/TextId.h"
#include "base/wide_format.h"

namespace QV {

namespace {

// The month names of the date formats (the stand-in system's locale is English).
const char16_t* const kShortMonths[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                        u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
// Indexed by month - 1, like kShortMonths, so a month outside 1 ... 12 would read past either
// table.
const char16_t* const kLongMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                       u"July",    u"August",   u"September", u"October", u"November", u"December"};

// A date value of 0 means the plan has no calendar start; the day tests then count weeks of 7
// days, months of 28 and quarters of 84 from day 0.
bool has_calendar(const TDateTime& date) { return date.Val != 0; }

// The whole day number of day `day` of the plan.
double whole_day(const TDateTime& date, int day) { return std::floor(date.Val) + day; }

struct CalendarDate {
  unsigned short year = 0;
  unsigned short month = 0;
  unsigned short day = 0;
};

// Splits a day value into year, month and day by TDateTime::DecodeDate.
CalendarDate decode(double value) {
  CalendarDate d;
  TDateTime(value).DecodeDate(&d.year, &d.month, &d.day);
  return d;
}

// Remainders that stay in 0 ... n - 1 for days before day 0 too.
int floor_mod(int value, int n) { return ((value % n) + n) % n; }

// Monday = 0 of a whole day value; day 0 of the calendar (30 December 1899) is a
// Saturday.
int calendar_weekday(double value) { return floor_mod(static_cast<int>(std::fmod(value, 7.0)) + 5, 7); }

UnicodeString number(int n) { return StringPrintf(u"%d", n); }

// Callers reach a text by adding an offset to a base id, such as TXT_DAY_MO plus the weekday.
UnicodeString text(int id) { return UnicodeString(GetLocalizationText(static_cast<TextId>(id))); }
// A text of the table that is formatted with numbers: never one that reads them otherwise.
const char16_t* format_text(int id) { return GetLocalizationFormat(static_cast<TextId>(id)); }

// Whole months of 30.4375 days from the start.
int relative_months(int day) { return static_cast<int>(day / 30.4375); }

// D, MM, MMM, MMMM, YY and YYYY of a date.
UnicodeString format_date(const CalendarDate& d, int format) {
  const int year = d.year;
  // For 5 March 2024: dtfNumber gives "5.03.24", dtfShort "5 Mar 24", dtfMedium "5 Mar 2024" and
  // dtfLong "5 March 2024".
  switch (format) {
    case dtfNumber: return StringPrintf(u"%d.%02d.%02d", d.day, d.month, year % 100);
    case dtfShort: return StringPrintf(u"%d %s %02d", d.day, kShortMonths[d.month - 1], year % 100);
    case dtfMedium: return StringPrintf(u"%d %s %04d", d.day, kShortMonths[d.month - 1], year);
    case dtfLong: return StringPrintf(u"%d %s %04d", d.day, kLongMonths[d.month - 1], year);
    default: return UnicodeString();
  }
}

}  // namespace

// Monday = 0 in both cases; without a calendar day 0 is a Monday, and floor_mod keeps earlier days
// in range: day -1 gives 6.
int DayOfWeek(const TDateTime& date, int day) {
  return has_calendar(date) ? calendar_weekday(whole_day(date, day)) : floor_mod(day, 7);
}

// 6 is Sunday in the Monday = 0 numbering.
bool IsLastDayOfWeek(const TDateTime& date, int day) { return DayOfWeek(date, day) == 6; }

bool IsFirstDayOfMonth(const TDateTime& date, int day) {
  return has_calendar(date) ? decode(whole_day(date, day)).day == 1 : floor_mod(day, 28) == 0;
}

// A quarter starts on 1 January, April, July or October: (month - 1) % 3 is 0 only for months 1,
// 4, 7 and 10.
bool IsFirstDayOfQuarter(const TDateTime& date, int day) {
  if (!has_calendar(date)) return floor_mod(day, 84) == 0;
  const CalendarDate d = decode(whole_day(date, day));
  return d.day == 1 && (d.month - 1) % 3 == 0;
}

// A day is the last of its month when the next day is a first.
bool IsLastDayOfMonth(const TDateTime& date, int day) { return IsFirstDayOfMonth(date, day + 1); }

bool IsLastDayOfQuarter(const TDateTime& date, int day) { return IsFirstDayOfQuarter(date, day + 1); }

// Counts days from 1 January of the day's own year in blocks of 7: 1 January gives 1 and 8 January
// gives 2.
UnicodeString WeekOfYear(const TDateTime& date, int day) {
  const double value = date.Val + day;
  const CalendarDate d = decode(std::floor(value));
  const int days = static_cast<int>(value - EncodeDate(d.year, 1, 1).Val);
  return number(days / 7 + 1);
}

UnicodeString StringPrintf(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::u16string out = qv_vformat(format, args);
  va_end(args);
  return UnicodeString(std::move(out));
}

// Weekday texts follow TXT_DAY_MO in Monday-first order; dtfNumber and dtfShort keep the first
// character, and dtfMedium gives an empty text.
UnicodeString DayName(const TDateTime& date, int day, int format) {
  const UnicodeString name = text(TXT_DAY_MO + DayOfWeek(date, day));
  switch (format) {
    case dtfLong: return name;
    case dtfNumber:
    case dtfShort: return name.SubString(1, 1);
    default: return UnicodeString();
  }
}

// Relative weeks are counted from the Monday of the start date's week: for a Wednesday start, day
// 0 is week 1, day 5 (Monday) week 2, and day -3 week 0.
UnicodeString WeekName(const TDateTime& date, int day, int format, bool relative) {
  if (!relative) return format_date(decode(whole_day(date, day)), format);
  // Weeks from the start date's own week: its weekday with Monday = 1.
  const int weekday = calendar_weekday(std::floor(date.Val)) + 1;
  const int offset = day + weekday - 1;
  // Rounds negative offsets down: offset -1 gives -1, so the week before week 1 is 0.
  const int n = (offset >= 0 ? offset / 7 : -((-offset + 6) / 7)) + 1;
  switch (format) {
    case dtfNumber: return number(n);
    case dtfShort: return StringPrintf(format_text(TXT_SCHEDULE_WEEK_NO_SHORT), n);
    case dtfMedium:
    case dtfLong: return StringPrintf(format_text(TXT_SCHEDULE_WEEK_NO_LONG), n);
    default: return UnicodeString();
  }
}

// Relative months are 30.4375 days long, a year of 365.25 days over 12: day 30 is month 1 and day
// 31 month 2. dtfMedium has no case here and gives an empty text.
UnicodeString MonthName(const TDateTime& date, int day, int format, bool relative) {
  if (relative) {
    const int m = relative_months(day) + 1;
    switch (format) {
      case dtfNumber: return number(m);
      case dtfShort: return StringPrintf(format_text(TXT_SCHEDULE_MONTH_NO_SHORT), m);
      case dtfLong: return StringPrintf(format_text(TXT_SCHEDULE_MONTH_NO_LONG), m);
      default: return UnicodeString();
    }
  }
  const CalendarDate d = decode(whole_day(date, day));
  const UnicodeString name = text(TXT_MONTH_JANUARY + d.month - 1);
  switch (format) {
    case dtfLong: return name + u" " + number(d.year);
    // For March 2024, dtfShort gives "Mar 2024" and dtfNumber gives "3.24".
    case dtfShort: return name.SubString(1, 3) + u" " + number(d.year);
    case dtfNumber: return number(d.month) + u"." + number(d.year % 100);
    default: return UnicodeString();
  }
}

UnicodeString QuarterName(const TDateTime& date, int day, int format, bool relative) {
  if (relative) {
    // Three relative months to a quarter: day 100 is month 4, so quarter 2.
    const int q = relative_months(day) / 3 + 1;
    switch (format) {
      case dtfNumber: return number(q);
      case dtfShort: return StringPrintf(format_text(TXT_SCHEDULE_QUARTER_NO_SHORT), q);
      case dtfLong: return StringPrintf(format_text(TXT_SCHEDULE_QUARTER_NO_LONG), q);
      default: return UnicodeString();
    }
  }
  const CalendarDate d = decode(whole_day(date, day));
  // Quarter numerals follow TXT_NUMBER_FIRST: May gives (5 - 1) / 3 = 1, the second numeral.
  const UnicodeString numeral = text(TXT_NUMBER_FIRST + (d.month - 1) / 3);
  switch (format) {
    // The format text must take a string and then a number, in that order.
    case dtfLong: return StringPrintf(format_text(TXT_SCHEDULE_QUARTER_YEAR_SHORT), numeral.c_str(), d.year);
    case dtfShort: return numeral + u"." + number(d.year);
    case dtfNumber: return numeral + u"." + number(d.year % 100);
    default: return UnicodeString();
  }
}

}  // namespace QV
