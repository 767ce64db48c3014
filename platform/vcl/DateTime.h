// The VCL's date-time value (days since 30 December 1899, the time of day as the
// fraction) and the process's format settings that number texts follow.
#pragma once

#include "platform/vcl/UnicodeString.h"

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
// The last-write time of the file (following links) in local time, to the millisecond;
// false when the file cannot be examined.
bool FileAge(const UnicodeString& path, TDateTime& age);

// The process's number and date format: the user's separators, the order of a date's
// parts and how two-digit years are read. They do not come from the machine's locale;
// whoever knows the user's choice sets them.
struct TFormatSettings {
  char16_t DecimalSeparator = u'.';
  char16_t ThousandSeparator = u',';
  char16_t DateSeparator = u'-';
  char16_t TimeSeparator = u':';
  // The short date pattern; the order of its first 'y', 'm' and 'd' (in either case) is
  // the order of a date's numbers. Static text: the settings only point at it.
  const char16_t* ShortDateFormat = u"yyyy-mm-dd";
  // The markers of a twelve-hour time, compared without letter case.
  const char16_t* TimeAMString = u"AM";
  const char16_t* TimePMString = u"PM";
  // A year written with one or two digits falls in the hundred years that start this
  // many years before the current year; 0 puts it in the current century.
  int TwoDigitYearCenturyWindow = 50;
};
extern TFormatSettings FormatSettings;

// Reads a date, a date followed by a time, or a time alone, written with the settings'
// separators: a date is three numbers (two, without the year, mean the current year) in
// the order of ShortDateFormat; a time is hours and minutes, optionally seconds with a
// fraction after the decimal separator, optionally followed by the AM or PM marker.
// Blanks around the whole text and between the date and the time are allowed; nothing
// else. A time alone gives day 0. False, the output untouched, for any other text or a
// date or time that does not exist.
bool TryStrToDateTime(const UnicodeString& text, TDateTime& out, const TFormatSettings& settings);
bool TryStrToDateTime(const UnicodeString& text, TDateTime& out);
// The same; throws EConvertError naming the text when it cannot be read.
TDateTime StrToDateTime(const UnicodeString& text);
