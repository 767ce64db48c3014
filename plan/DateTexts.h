// Dates of the plan chart's time axis: day n is the start date + n. With a start date
// of 0 there is no calendar: weeks begin on days divisible by 7 (day 0 is a Monday),
// months are blocks of 28 days and quarters blocks of 84. The texts of days, weeks,
// months and quarters come from the text table, in four lengths.
#pragma once

#include "platform/vcl/DateTime.h"
#include "platform/vcl/UnicodeString.h"

namespace QV {

enum TDateTextFormat { dtfNumber = 0, dtfShort = 1, dtfMedium = 2, dtfLong = 3 };

// The weekday of the day, 0 = Monday ... 6 = Sunday.
int DayOfWeek(const TDateTime& date, int day);
bool IsLastDayOfWeek(const TDateTime& date, int day);
bool IsLastDayOfMonth(const TDateTime& date, int day);
bool IsLastDayOfQuarter(const TDateTime& date, int day);
// The day begins a month (without a calendar: a multiple of 28), or a quarter (1
// January, April, July or October; without a calendar a multiple of 84).
bool IsFirstDayOfMonth(const TDateTime& date, int day);
bool IsFirstDayOfQuarter(const TDateTime& date, int day);
// The number of the day's week in its year, counted from 1 January in whole weeks of
// seven days from 1.
UnicodeString WeekOfYear(const TDateTime& date, int day);
// printf for wide texts (%s takes a wide text).
UnicodeString StringPrintf(const char16_t* format, ...);

// The weekday's name (dtfLong), its first letter (dtfNumber, dtfShort), or nothing.
UnicodeString DayName(const TDateTime& date, int day, int format);
// The week of the day: relative, its number counted from the start date's week;
// otherwise the day's date in the format's length.
UnicodeString WeekName(const TDateTime& date, int day, int format, bool relative);
// The month of the day: relative, counted from the start in months of 30.4375 days;
// otherwise its name and year.
UnicodeString MonthName(const TDateTime& date, int day, int format, bool relative);
// The quarter of the day: relative, counted from the start; otherwise its Roman
// numeral and year.
UnicodeString QuarterName(const TDateTime& date, int day, int format, bool relative);

}  // namespace QV
