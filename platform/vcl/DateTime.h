// The platform's date-time: days since 30 December 1899 as a double, local time, with
// the current moment and a file's last-write time.
#pragma once

#include "platform/vcl/UnicodeString.h"

struct TDateTime {
  double Val = 0.0;

  TDateTime() = default;
  explicit TDateTime(double value) : Val(value) {}
  friend bool operator==(const TDateTime& a, const TDateTime& b) { return a.Val == b.Val; }
  friend bool operator!=(const TDateTime& a, const TDateTime& b) { return a.Val != b.Val; }
};

// The current local date and time, to the millisecond.
TDateTime Now();
// The last-write time of the file (following links) in local time; false when the file
// cannot be examined.
bool FileAge(const UnicodeString& path, TDateTime& age);
