// The VCL's date and time values: days since 30 December 1899, the time as the
// fraction of the day.
#pragma once

#include "platform/vcl/SysUtils.h"

using TDateTime = double;

// The date; throws EConvertError for a month outside 1..12 or a day the month lacks.
TDateTime EncodeDate(int year, int month, int day);
// Answers whether the date exists, and then stores it.
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
void DecodeDate(TDateTime date, int& year, int& month, int& day);
int DaysInMonth(int year, int month);
// The machine's local date and time now.
TDateTime Now();
