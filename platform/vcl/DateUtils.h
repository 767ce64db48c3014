// Date arithmetic and date texts of the runtime library as the date picker uses them:
// days in a month, moving by months and days, the day of the week, and a date written
// with the short date pattern of the format settings.
#pragma once

#include "platform/vcl/DateTime.h"

// 28 to 31; 0 for a month outside 1-12.
int DaysInAMonth(unsigned short year, unsigned short month);
// The date moved by whole months; a day that the target month lacks becomes its last
// day. The time of day is kept.
TDateTime IncMonth(const TDateTime& date, int months);
TDateTime IncDay(const TDateTime& date, int days);
// 1 for Monday to 7 for Sunday.
int DayOfTheWeek(const TDateTime& date);
// The date part only (midnight of the day, also before 1899).
TDateTime DateOf(const TDateTime& date);
// The date written with the settings' ShortDateFormat: "yyyy" the four-digit year, "yy"
// two digits, "mm" and "dd" two-digit month and day, "m" and "d" without a leading zero;
// any other character of the pattern is written as the date separator when it is '/'
// or '-', else as it stands.
UnicodeString DateToStr(const TDateTime& date, const TFormatSettings& settings);
UnicodeString DateToStr(const TDateTime& date);
// The names of the months, January first, as the calendar heads its page.
extern const char16_t* const LongMonthNames[12];
// Two-letter names of the days of the week, Monday first.
extern const char16_t* const ShortDayNames[7];
