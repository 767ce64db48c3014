/*
 * Writes doubles as texts that do not depend on the locale, through std::to_chars: NaN and the
 * infinities as words; other values in general form with 15 significant digits and an upper-case
 * exponent, or as their whole part in fixed digits.
 */
#include "selection/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace utils {

UnicodeString floatToStr(double x) {
  if (std::isnan(x)) return u"NAN";
  if (std::isinf(x)) return x > 0 ? u"INF" : u"-INF";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15);
  std::string text(buffer, result.ptr);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return UnicodeString(text.c_str());
}

UnicodeString wholeToStr(double x) {
  if (!std::isfinite(x)) return floatToStr(x);
  char buffer[400];
  // Truncating -0.5 gives -0.0, which to_chars would write as "-0"; the comparison turns it into
  // 0.0.
  const double whole = std::trunc(x) == 0.0 ? 0.0 : std::trunc(x);
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
  return UnicodeString(std::string(buffer, result.ptr).c_str());
}

}  // namespace utils
