#include "selection/number_text.h"

#include <charconv>
#include <cmath>

namespace utils {

double roundDouble(double x, int decimals) {
  static const double kSteps[] = {1.0, 0.1, 0.01, 0.001, 0.0001, 0.00001, 0.000001};
  const double step = kSteps[decimals < 0 ? 0 : decimals > 6 ? 6 : decimals];
  // 0.5000001: the rounding bias of the house library (0.4999999 rounds up).
  const double rounded = std::floor(std::fabs(x) / step + 0.5000001) * step;
  return x < 0 ? -rounded : rounded;
}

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
  const double whole = std::trunc(x) == 0.0 ? 0.0 : std::trunc(x);
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
  return UnicodeString(std::string(buffer, result.ptr).c_str());
}

}  // namespace utils
