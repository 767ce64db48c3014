// Number texts of property values, the same on every machine: rounding half away from
// zero to a number of decimals, and the shortest general text of a double with up to 15
// significant digits and a point as decimal separator.
#pragma once

#include "platform/vcl/UnicodeString.h"

namespace utils {

// floor(|x| / step + 0.5000001) * step with the sign of x; step = 10^-decimals (0 to 6).
double roundDouble(double x, int decimals);
// The general text of x: up to 15 significant digits, no trailing zeros, an exponent only
// for very large or small magnitudes.
UnicodeString floatToStr(double x);
// The decimal text of a whole number; values beyond 64 bits keep their full digits.
UnicodeString wholeToStr(double x);

}  // namespace utils
