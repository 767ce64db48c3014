// Number texts of property values, the same on every machine and in every locale: the
// general text of a double with up to 15 significant digits and a point as decimal
// separator, as the VCL's FloatToStr writes it (the base library's double_to_str writes
// "e" and "nan" and depends on the C locale; UnicodeString(double) writes up to 17 digits).
#pragma once

#include "platform/vcl/UnicodeString.h"

namespace utils {

// The general text of x: up to 15 significant digits, no trailing zeros, an exponent only
// for very large or small magnitudes.
UnicodeString floatToStr(double x);
// The decimal text of a whole number; values beyond 64 bits keep their full digits.
UnicodeString wholeToStr(double x);

}  // namespace utils
