/*
 * Converts between the TDateTime day count and calendar dates and times, reads the local clock and
 * file times, and parses date and time text. Whole days go through days_from_civil and
 * civil_from_days, which count days from 1 January 1970, and are shifted by kEpoch1899 so that 30
 * December 1899 becomes day 0. Now, Date and FileAge turn a POSIX time into local calendar fields
 * and encode them. TryStrToDateTime moves a Scanner through scan_date and scan_time, and each of
 * those rewinds when it fails so the other reading can be tried. The FormatSettings global
 * supplies the separators, the order of the date's parts and the century window.
 */
#include "platform/vcl/DateTime.h"

#include <sys/stat.h>

#include <cmath>
#include <ctime>

#include "platform/vcl/SysUtils.h"

// The process-wide settings start from the member defaults; the two-argument TryStrToDateTime
// reads them.
TFormatSettings FormatSettings;

namespace {

// Day number of 30 December 1899 counted from 1 March of year 0 (proleptic Gregorian).
long long days_from_civil(long long y, unsigned m, unsigned d) {
  // January and February count as months 13 and 14 of the year before, so each counted year starts
  // on 1 March and a leap day is its last day.
  y -= m <= 2;
  // The subtraction makes the division round down for negative years: y = -1 gives era -1, not 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Gives the day of the March-based year: 1 March gives 0, and 10 February gives (153*11+2)/5 + 9
  // = 346.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  // Adds a day for every fourth year of the era, takes one away for every hundredth, and then adds
  // the day within the year.
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The subtraction moves 1970-01-01 to day 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;  // days since 1970-01-01
}

// This value is negative; subtracting it turns days since 1970 into TDateTime days, so 1970-01-01
// becomes 25569.
const long long kEpoch1899 = days_from_civil(1899, 12, 30);

// Does the reverse of days_from_civil: z counts days since 1970-01-01, and the results are the
// proleptic Gregorian year, month (1-12) and day.
void civil_from_days(long long z, int& y, unsigned& m, unsigned& d) {
  z += 719468;
  // Makes the division round down for days before the era's start, as in days_from_civil.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Removes the leap days inside the era so that dividing by 365 gives the year within the era
  // (0-399).
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March: values 0 to 9 are March to December, and 10 and 11 are January
  // and February.
  m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the next calendar year, which reverses the shift made in
  // days_from_civil.
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

bool leap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

// The date part is truncated toward zero, so -1.25 decodes as 29 December 1899. A null pointer
// skips its part.
void TDateTime::DecodeDate(unsigned short* year, unsigned short* month, unsigned short* day) const {
  int y = 0;
  unsigned m = 0, d = 0;
  civil_from_days(static_cast<long long>(std::trunc(Val)) + kEpoch1899, y, m, d);
  if (year != nullptr) *year = static_cast<unsigned short>(y);
  if (month != nullptr) *month = static_cast<unsigned short>(m);
  if (day != nullptr) *day = static_cast<unsigned short>(d);
}

void TDateTime::DecodeTime(unsigned short* hour, unsigned short* minute, unsigned short* second, unsigned short* msec) const {
  // The fraction is taken without its sign, so -1.25 decodes as 06:00.
  const double fraction = std::fabs(Val - std::trunc(Val));
  long long ms = std::llround(fraction * 86400000.0);
  // Rounding can reach a full day, for example a fraction just below 1.0. The value is held at
  // 23:59:59.999 so it is never read as hour 24.
  if (ms >= 86400000) ms = 86399999;
  if (hour != nullptr) *hour = static_cast<unsigned short>(ms / 3600000);
  if (minute != nullptr) *minute = static_cast<unsigned short>(ms / 60000 % 60);
  if (second != nullptr) *second = static_cast<unsigned short>(ms / 1000 % 60);
  if (msec != nullptr) *msec = static_cast<unsigned short>(ms % 1000);
}

// Checks the range and the month's length. On failure the function answers false and leaves out
// unchanged.
bool TryEncodeDate(unsigned short year, unsigned short month, unsigned short day, TDateTime& out) {
  static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  // February gains a day in leap years: 2024-02-29 passes, and 2023-02-29 fails.
  const unsigned days = kDays[month - 1] + (month == 2 && leap(year) ? 1 : 0);
  if (day > days) return false;
  // 1900-01-01 gives 2.
  out = TDateTime(static_cast<double>(days_from_civil(year, month, day) - kEpoch1899));
  return true;
}

TDateTime EncodeDate(unsigned short year, unsigned short month, unsigned short day) {
  TDateTime out;
  // An invalid date returns 0, which cannot be told apart from 30 December 1899.
  return TryEncodeDate(year, month, day, out) ? out : TDateTime(0.0);
}

TDateTime EncodeTime(unsigned short hour, unsigned short minute, unsigned short second, unsigned short msec) {
  // The parts are not range-checked, and the sum is done in double, so 12:00:00.000 gives 0.5 and
  // 25:00 gives more than 1.0.
  return TDateTime((((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / 86400000.0);
}

namespace {

// The local clock reading of a moment, to the millisecond.
TDateTime local_time(std::time_t seconds, long nanoseconds) {
  std::tm local{};
  // localtime_r applies the local time zone and daylight saving time to the seconds.
  localtime_r(&seconds, &local);
  return TDateTime(EncodeDate(static_cast<unsigned short>(local.tm_year + 1900), static_cast<unsigned short>(local.tm_mon + 1),
                              static_cast<unsigned short>(local.tm_mday))
                       .Val +
                   EncodeTime(static_cast<unsigned short>(local.tm_hour), static_cast<unsigned short>(local.tm_min),
                              static_cast<unsigned short>(local.tm_sec), static_cast<unsigned short>(nanoseconds / 1000000))
                       .Val);
}

}  // namespace

TDateTime Now() {
  timespec now{};
  // CLOCK_REALTIME is the wall clock; the nanoseconds are cut to milliseconds in local_time.
  clock_gettime(CLOCK_REALTIME, &now);
  return local_time(now.tv_sec, now.tv_nsec);
}

// floor drops the time of day, which leaves local midnight.
TDateTime Date() { return TDateTime(std::floor(Now().Val)); }

bool FileAge(const UnicodeString& path, TDateTime& age) {
  struct stat status {};
  // stat follows symbolic links; the path is passed as UTF-8.
  if (::stat(to_utf8(path).c_str(), &status) != 0) return false;
  age = local_time(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
  return true;
}

// ---------------------------------------------------------------------------------------
// Reading dates and times

namespace {

// The order of a date's numbers.
enum class DateOrder { YMD, MDY, DMY };

// Only the first of the letters y, m and d decides the order, so "dd/mm/yyyy" gives DMY and
// "mm/dd/yy" gives MDY. A null pattern, or one with none of these letters, gives YMD.
DateOrder date_order(const char16_t* pattern) {
  for (const char16_t* p = pattern; p != nullptr && *p != 0; ++p) {
    switch (*p) {
      case u'y': case u'Y': return DateOrder::YMD;
      case u'm': case u'M': return DateOrder::MDY;
      case u'd': case u'D': return DateOrder::DMY;
      default: break;
    }
  }
  return DateOrder::YMD;
}

// Folds only ASCII letters.
char16_t fold(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// A cursor over the text; every scan either moves past what it read and answers true,
// or leaves the cursor where it was and answers false.
class Scanner {
 public:
  // Holds a reference, so the text must outlive the scanner.
  explicit Scanner(const std::u16string& text) : text_(text) {}

  bool at_end() const { return at_ == text_.size(); }
  std::size_t position() const { return at_; }
  void rewind(std::size_t position) { at_ = position; }

  // Skips blanks; answers whether there were any.
  bool blanks() {
    const std::size_t start = at_;
    while (at_ < text_.size() && (text_[at_] == u' ' || text_[at_] == u'\t')) ++at_;
    return at_ > start;
  }
  bool character(char16_t c) {
    if (at_ == text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // 1 to max_digits decimal digits; digits gets how many were read.
  bool number(int max_digits, unsigned& value, int& digits) {
    // Finds the whole run of digits first, so a run longer than max_digits is rejected without
    // being consumed: "12345" with a limit of 4 fails rather than reading "1234".
    std::size_t end = at_;
    while (end < text_.size() && text_[end] >= u'0' && text_[end] <= u'9') ++end;
    const std::size_t count = end - at_;
    if (count == 0 || count > static_cast<std::size_t>(max_digits)) return false;
    value = 0;
    for (; at_ < end; ++at_) value = value * 10 + static_cast<unsigned>(text_[at_] - u'0');
    digits = static_cast<int>(count);
    return true;
  }
  bool number(int max_digits, unsigned& value) {
    int digits = 0;
    return number(max_digits, value, digits);
  }
  // The word, compared without letter case.
  bool word(const char16_t* w) {
    // An empty or null word never matches.
    if (w == nullptr || *w == 0) return false;
    std::size_t i = at_;
    // Moves a lookahead index and commits it only after every character matches.
    for (const char16_t* p = w; *p != 0; ++p, ++i)
      if (i == text_.size() || fold(text_[i]) != fold(*p)) return false;
    at_ = i;
    return true;
  }

 private:
  const std::u16string& text_;
  std::size_t at_ = 0;
};

// The year of today's local date.
int current_year() {
  unsigned short year = 0;
  Date().DecodeDate(&year, nullptr, nullptr);
  return year;
}

// A year written with one or two digits, placed by the century window.
unsigned full_year(unsigned year, int digits, const TFormatSettings& settings) {
  // A year of three or four digits is taken as written, so "099" is year 99.
  if (digits > 2) return year;
  const int now = current_year();
  if (settings.TwoDigitYearCenturyWindow <= 0) return static_cast<unsigned>(now / 100 * 100) + year;
  const int first = now - settings.TwoDigitYearCenturyWindow;  // the window's first year
  // With the year 2025 and a window of 50, the window starts at 1975. So "30" gives 1930, which is
  // moved to 2030, and "80" gives 1980.
  int full = first / 100 * 100 + static_cast<int>(year);
  if (full < first) full += 100;
  return static_cast<unsigned>(full);
}

bool scan_date(Scanner& in, const TFormatSettings& settings, TDateTime& date) {
  const std::size_t start = in.position();
  unsigned n[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int count = 0;
  // 4 digits: a year; the other parts never need more.
  if (!in.number(4, n[0], digits[0])) return false;
  count = 1;
  // Reads at most three numbers; a fourth separator stays unread, and the end-of-text check later
  // rejects it.
  while (count < 3 && in.character(settings.DateSeparator)) {
    if (!in.number(4, n[count], digits[count])) {
      in.rewind(start);
      return false;
    }
    ++count;
  }
  // A single number is not a date. Rewinding lets "12:30" be read again by scan_time.
  if (count < 2) {
    in.rewind(start);
    return false;
  }
  unsigned year = 0, month = 0, day = 0;
  const DateOrder order = date_order(settings.ShortDateFormat);
  // With two numbers the year is missing, and both YMD and MDY put the month first.
  if (count == 2) {
    year = static_cast<unsigned>(current_year());
    if (order == DateOrder::DMY) {
      day = n[0];
      month = n[1];
    } else {
      month = n[0];
      day = n[1];
    }
  } else {
    // Where each part stands among the three numbers.
    const int y = order == DateOrder::YMD ? 0 : 2;
    const int m = order == DateOrder::DMY ? 1 : (order == DateOrder::MDY ? 0 : 1);
    const int d = order == DateOrder::YMD ? 2 : (order == DateOrder::MDY ? 1 : 0);
    // The century window applies only to three-number dates.
    year = full_year(n[y], digits[y], settings);
    month = n[m];
    day = n[d];
  }
  // TryEncodeDate also rejects zeros and days past the month's end, such as 31 April; any failure
  // puts the cursor back.
  if (year > 9999 || month > 12 || day > 31 ||
      !TryEncodeDate(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                     static_cast<unsigned short>(day), date)) {
    in.rewind(start);
    return false;
  }
  return true;
}

bool scan_time(Scanner& in, const TFormatSettings& settings, TDateTime& time) {
  const std::size_t start = in.position();
  auto fail = [&] {
    in.rewind(start);
    return false;
  };
  unsigned hour = 0, minute = 0, second = 0, msec = 0;
  // Hours and minutes are required with one or two digits each, so "9:5" is accepted.
  if (!in.number(2, hour) || !in.character(settings.TimeSeparator) || !in.number(2, minute)) return fail();
  if (in.character(settings.TimeSeparator)) {
    if (!in.number(2, second)) return fail();
    if (in.character(settings.DecimalSeparator)) {
      // A fraction of a second, to the millisecond.
      unsigned fraction = 0;
      int digits = 0;
      // The fraction is scaled to milliseconds: ".5" gives 500 and ".05" gives 50. More than three
      // digits fails.
      if (!in.number(3, fraction, digits)) return fail();
      for (; digits < 3; ++digits) fraction *= 10;
      msec = fraction;
    }
  }
  // If no marker follows, going back here leaves the blanks before it unread.
  const std::size_t before_marker = in.position();
  in.blanks();
  const bool am = in.word(settings.TimeAMString);
  const bool pm = !am && in.word(settings.TimePMString);
  if (am || pm) {
    if (hour < 1 || hour > 12) return fail();
    // 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13.
    hour = hour % 12 + (pm ? 12 : 0);
  } else {
    in.rewind(before_marker);
  }
  if (hour > 23 || minute > 59 || second > 59) return fail();
  time = EncodeTime(static_cast<unsigned short>(hour), static_cast<unsigned short>(minute),
                    static_cast<unsigned short>(second), static_cast<unsigned short>(msec));
  return true;
}

}  // namespace

bool TryStrToDateTime(const UnicodeString& text, TDateTime& out, const TFormatSettings& settings) {
  // The scanner refers to the string that text.str() returns.
  Scanner in(text.str());
  in.blanks();
  TDateTime date(0.0);
  TDateTime time(0.0);
  if (scan_date(in, settings, date)) {
    // A time after the date needs blanks before it.
    const std::size_t after_date = in.position();
    // If no time follows the blanks, the cursor goes back to just after the date, so only trailing
    // blanks may remain.
    if (!(in.blanks() && scan_time(in, settings, time))) {
      in.rewind(after_date);
      time = TDateTime(0.0);
    }
  } else if (!scan_time(in, settings, time)) {
    return false;
  }
  in.blanks();
  // Leftover text fails, and out is left unchanged.
  if (!in.at_end()) return false;
  // Before 30 December 1899 the time counts away from zero, as the day does.
  out = TDateTime(date.Val >= 0 ? date.Val + time.Val : date.Val - time.Val);
  return true;
}

bool TryStrToDateTime(const UnicodeString& text, TDateTime& out) { return TryStrToDateTime(text, out, FormatSettings); }

TDateTime StrToDateTime(const UnicodeString& text) {
  TDateTime out;
  if (!TryStrToDateTime(text, out)) throw EConvertError(u"'" + quoted_piece(text.view()) + u"' is not a valid date and time");
  return out;
}
