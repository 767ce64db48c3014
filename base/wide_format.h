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
// The widest field, in characters, that a text from outside may pad or cut to with a width
// or precision (64: no translated or host text pads a number or a name wider); a text that
// asks for more is refused as a format.
constexpr int kMaxOutsideFieldWidth = 64;
// Whether `format` can stand for the built-in format `model`: its directives are the first
// ones of `model`, in order, each with the same conversion, the same length modifier and a
// '*' width or precision in the same places, so that it reads the first arguments of
// `model` as what they are (none at all, or only the first, is fine; flags may differ), and
// no width or precision it writes as a number is past kMaxOutsideFieldWidth. "%%" is no
// directive. A text from outside is used as a format only when it can stand for the
// built-in format it replaces. A null format can stand only for a null model.
bool reads_arguments_of(const char16_t* format, const char16_t* model);
