// Text and number helpers of the framework: conversion to the system's 8-bit code page,
// number parsing with the user's decimal separator, spreadsheet column letters and
// printf-style formatting of wide text, and a few shared text constants.
#pragma once

#include "platform/vcl/UnicodeString.h"

class QvStr;

// The text in the system's code page, in one module-wide buffer: the pointer is valid
// until the next call of char_from_string or char_from_wchar. "" for an empty or null text.
const char* char_from_string(const UnicodeString& text);
const char* char_from_wchar(const char16_t* text);

// Parses a number written with the process's decimal separator (FormatSettings): blanks
// around it, a sign, digits with at most one separator, an exponent. Nothing else counts:
// no locale, no thousands separators, no "inf", "nan" or hexadecimal forms. False, the
// output untouched, for any other text, a null text or a value beyond the finite doubles.
bool str_to_double(const char* text, double* value);
bool str_to_double(const char16_t* text, double* value);
// The same parse of a narrow string (a null string as ""); fallback when it fails.
double str_to_double_def(const QvStr& text, double fallback);
// Sets the output to 0, then parses the text with every '.' read as the decimal separator.
bool str_to_double_ex(const char* text, double* value);
bool str_to_double_ex(const char16_t* text, double* value);

// Removes every occurrence of a and of b.
void remove_chars(UnicodeString& text, char16_t a, char16_t b);
// Spreadsheet column letters: 1 "A", 26 "Z", 27 "AA", 703 "AAA"; empty for n <= 0.
UnicodeString number_to_letters(int n);
// printf-style formatting into a wide string, with the Windows meaning of %s (wide text).
// The format is the program's own, never a text from outside.
UnicodeString string_printf(const char16_t* format, ...);

namespace consts {
inline constexpr const char16_t* Space = u" ";
inline constexpr const char16_t* Colon = u":";
inline constexpr const char16_t* ColonSpace = u": ";
inline constexpr const char16_t* SemiColonSpace = u"; ";
inline constexpr const char16_t* LeftParen = u"(";
inline constexpr const char16_t* RightParen = u")";
inline constexpr const char16_t* NewLine = u"\r\n";
inline constexpr const char16_t* Percent = u"%";
inline constexpr const char16_t* Tab = u"\t";
inline constexpr const char16_t* Pipe = u"|";
inline constexpr const char16_t* SpaceDashSpace = u" - ";
inline constexpr const char16_t* Quote = u"\"";
inline constexpr const char16_t* Equal = u"=";
inline constexpr const char16_t* Comma = u",";
inline constexpr const char16_t* Asterisk = u"*";
}  // namespace consts
