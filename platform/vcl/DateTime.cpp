#include "platform/vcl/DateTime.h"

#include <cmath>
#include <ctime>

TFormatSettings FormatSettings;

namespace {

// Day number of 30 December 1899 counted from 1 March of year 0 (proleptic Gregorian).
long long days_from_civil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;  // days since 1970-01-01
}

const long long kEpoch1899 = days_from_civil(1899, 12, 30);

void civil_from_days(long long z, int& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

bool leap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

void TDateTime::DecodeDate(unsigned short* year, unsigned short* month, unsigned short* day) const {
  int y = 0;
  unsigned m = 0, d = 0;
  civil_from_days(static_cast<long long>(std::trunc(Val)) + kEpoch1899, y, m, d);
  if (year != nullptr) *year = static_cast<unsigned short>(y);
  if (month != nullptr) *month = static_cast<unsigned short>(m);
  if (day != nullptr) *day = static_cast<unsigned short>(d);
}

void TDateTime::DecodeTime(unsigned short* hour, unsigned short* minute, unsigned short* second, unsigned short* msec) const {
  const double fraction = std::fabs(Val - std::trunc(Val));
  long long ms = std::llround(fraction * 86400000.0);
  if (ms >= 86400000) ms = 86399999;
  if (hour != nullptr) *hour = static_cast<unsigned short>(ms / 3600000);
  if (minute != nullptr) *minute = static_cast<unsigned short>(ms / 60000 % 60);
  if (second != nullptr) *second = static_cast<unsigned short>(ms / 1000 % 60);
  if (msec != nullptr) *msec = static_cast<unsigned short>(ms % 1000);
}

bool TryEncodeDate(unsigned short year, unsigned short month, unsigned short day, TDateTime& out) {
  static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const unsigned days = kDays[month - 1] + (month == 2 && leap(year) ? 1 : 0);
  if (day > days) return false;
  out = TDateTime(static_cast<double>(days_from_civil(year, month, day) - kEpoch1899));
  return true;
}

TDateTime EncodeDate(unsigned short year, unsigned short month, unsigned short day) {
  TDateTime out;
  return TryEncodeDate(year, month, day, out) ? out : TDateTime(0.0);
}

TDateTime EncodeTime(unsigned short hour, unsigned short minute, unsigned short second, unsigned short msec) {
  return TDateTime((((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / 86400000.0);
}

TDateTime Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return TDateTime(EncodeDate(static_cast<unsigned short>(local.tm_year + 1900), static_cast<unsigned short>(local.tm_mon + 1),
                              static_cast<unsigned short>(local.tm_mday))
                       .Val +
                   EncodeTime(static_cast<unsigned short>(local.tm_hour), static_cast<unsigned short>(local.tm_min),
                              static_cast<unsigned short>(local.tm_sec), 0)
                       .Val);
}

TDateTime Date() { return TDateTime(std::floor(Now().Val)); }
