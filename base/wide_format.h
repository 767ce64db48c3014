// printf-style formatting of wide (UTF-16) text with the Windows meaning of the
// conversions: %s and %c take wide text, %hs and %hc narrow Windows-1250 text (%S the
// narrow too), %ls and %lc wide. The output is bounded by its size and always ends with
// the terminator; %n is not supported and writes nothing.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// Formats into out, at most size - 1 characters and the terminator; returns the number
// of characters written (the text is cut when it does not fit). size must be at least 1.
int qv_vsnwprintf(char16_t* out, std::size_t size, const char16_t* fmt, va_list args);
int qv_snwprintf(char16_t* out, std::size_t size, const char16_t* fmt, ...);
// The whole formatted text, without a bound.
std::u16string qv_vformat(const char16_t* fmt, va_list args);
// Whether `format` reads the arguments that `model` reads: the same directives in the same
// order, each with the same conversion, the same length modifier and a '*' width or
// precision in the same places (flags, and widths and precisions written as numbers, may
// differ; "%%" is no directive). A text from outside is used as a format only when it
// reads the arguments of the built-in format it stands for. Two null formats are alike.
bool same_conversions(const char16_t* format, const char16_t* model);
