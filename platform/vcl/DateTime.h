// The VCL's date-time value (days since 30 December 1899, the time of day as the
// fraction) and the process's format settings that number texts follow.
#pragma once

class TDateTime {
 public:
  TDateTime() = default;
  TDateTime(double value) : Val(value) {}
  operator double() const { return Val; }

  // Splits the date part into year, month (1-12) and day (1-31).
  void DecodeDate(unsigned short* year, unsigned short* month, unsigned short* day) const;
  // Splits the time part into hours, minutes, seconds and milliseconds.
  void DecodeTime(unsigned short* hour, unsigned short* minute, unsigned short* second, unsigned short* msec) const;

  double Val = 0.0;
};

// The date-time value of midnight of the given day; false and 0 for an invalid date.
bool TryEncodeDate(unsigned short year, unsigned short month, unsigned short day, TDateTime& out);
TDateTime EncodeDate(unsigned short year, unsigned short month, unsigned short day);
TDateTime EncodeTime(unsigned short hour, unsigned short minute, unsigned short second, unsigned short msec);
// The current local date and time; the current date at midnight.
TDateTime Now();
TDateTime Date();

// The process's number format: the user's decimal and thousands separators. They do
// not come from the machine's locale; whoever knows the user's choice sets them.
struct TFormatSettings {
  char16_t DecimalSeparator = u'.';
  char16_t ThousandSeparator = u',';
};
extern TFormatSettings FormatSettings;
