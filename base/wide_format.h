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
