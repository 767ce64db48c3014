// Date arithmetic over the date-time value's day numbers.
#include "platform/vcl/DateUtils.h"

#include <algorithm>
#include <cmath>

const char16_t* const LongMonthNames[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                            u"July",    u"August",   u"September", u"October", u"November", u"December"};
const char16_t* const ShortDayNames[7] = {u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa", u"Su"};

// The Gregorian leap rule: every fourth year, but not a century unless it divides by 400, so 1900
// has 28 days in February and 2000 has 29.
int DaysInAMonth(unsigned short year, unsigned short month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return days[month - 1] + (month == 2 && leap ? 1 : 0);
}

TDateTime DateOf(const TDateTime& date) { return TDateTime(std::trunc(date.Val)); }

TDateTime IncMonth(const TDateTime& date, int months) {
  unsigned short y = 0, m = 0, d = 0;
  date.DecodeDate(&y, &m, &d);
  // Counts months from year 0 so that a move across years is one division: 31 January 2024 plus 1
  // gives 24289, which is year 2024 and month 2, and the day is cut to 29 because February 2024
  // has 29 days.
  const int total = y * 12 + (m - 1) + months;
  const auto year = static_cast<unsigned short>(total / 12);
  const auto month = static_cast<unsigned short>(total % 12 + 1);
  const auto day = static_cast<unsigned short>(std::min<int>(d, DaysInAMonth(year, month)));
  const TDateTime moved = EncodeDate(year, month, day);
  // The time of day is the fraction away from zero, also before 1899.
  const double time = std::fabs(date.Val - std::trunc(date.Val));
  return TDateTime(moved.Val >= 0 ? moved.Val + time : moved.Val - time);
}

TDateTime IncDay(const TDateTime& date, int days) { return TDateTime(date.Val + days); }

int DayOfTheWeek(const TDateTime& date) {
  // 30 December 1899, day 0, was a Saturday.
  const long long day = static_cast<long long>(std::trunc(date.Val));
  // Adding 5 puts Monday at 0, so day 0 gives 5 and the result 6 (Saturday); the extra +7 and %7
  // keep negative days in range, so day -6 gives index 6 and the result 7 (Sunday).
  const long long index = ((day + 5) % 7 + 7) % 7;  // 0 Monday
  return static_cast<int>(index) + 1;
}

UnicodeString DateToStr(const TDateTime& date, const TFormatSettings& settings) {
  unsigned short y = 0, m = 0, d = 0;
  date.DecodeDate(&y, &m, &d);
  // The digit count is a minimum: the do-while writes "0" for zero, number(7, 2) gives "07", and
  // number(2024, 2) still gives "2024".
  auto number = [](int value, int digits) {
    std::u16string text;
    do {
      text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
      value /= 10;
    } while (value > 0 || static_cast<int>(text.size()) < digits);
    return text;
  };
  // A settings object without a short date pattern writes year, month and day in that order.
  const std::u16string pattern = settings.ShortDateFormat != nullptr ? settings.ShortDateFormat : u"yyyy-mm-dd";
  std::u16string out;
  for (std::size_t i = 0; i < pattern.size();) {
    // OR with 0x20 lowercases ASCII letters, so "MM" and "mm" match the same way; each run of one
    // letter is a single field, so "dd.MM.yyyy" splits into dd, ., MM, . and yyyy.
    const char16_t c = static_cast<char16_t>(pattern[i] | 0x20);  // letters in either case
    std::size_t run = 1;
    while (i + run < pattern.size() && static_cast<char16_t>(pattern[i + run] | 0x20) == c) ++run;
    // Any run shorter than four letters writes two digits of the year, so 2024 under "yy" or "yyy"
    // becomes "24".
    if (c == u'y') out += run >= 4 ? number(y, 4) : number(y % 100, 2);
    else if (c == u'm') out += number(m, run >= 2 ? 2 : 1);
    else if (c == u'd') out += number(d, run >= 2 ? 2 : 1);
    else {
      // Every character of a literal run is written, one per pattern character.
      for (std::size_t k = 0; k < run; ++k)
        out += pattern[i] == u'/' || pattern[i] == u'-' ? settings.DateSeparator : pattern[i];
    }
    i += run;
  }
  return UnicodeString(out);
}

UnicodeString DateToStr(const TDateTime& date) { return DateToStr(date, FormatSettings); }
