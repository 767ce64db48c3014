// The runtime library's pattern-based number formatting (FormatFloat): up to three
// sections separated by ';' for positive, negative and zero values; in a section '0' is
// a digit always written, '#' a digit written when needed, '.' the place of the decimal
// separator, ',' anywhere before it asks for thousands separators, and text in quotes
// or around the digits is written as it stands. The separators are the format
// settings'. An empty pattern writes the number in its shortest general form.
#pragma once

#include "platform/vcl/DateTime.h"

UnicodeString FormatFloat(const UnicodeString& pattern, double value, const TFormatSettings& settings);
UnicodeString FormatFloat(const UnicodeString& pattern, double value);
