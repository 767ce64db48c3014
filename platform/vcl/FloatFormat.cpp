// Pattern-based number formatting: the section, its digit placeholders, rounding and
// the separators.
#include "platform/vcl/FloatFormat.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Splits the pattern at each ';' outside quotes and keeps the quote characters, so "0.0;(0.0)"
// gives two parts. There is always at least one part, and ";" gives two empty ones. An unclosed
// quote takes in the rest of the pattern.
std::vector<std::u16string> sections(const std::u16string& pattern) {
  std::vector<std::u16string> parts(1);
  char16_t quote = 0;
  for (char16_t c : pattern) {
    if (quote != 0) {
      if (c == quote) quote = 0;
      parts.back() += c;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
      parts.back() += c;
    } else if (c == u';') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// The point and comma count as well, so the placeholder range spans the separators.
bool is_placeholder(char16_t c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; }

// The literal text of a piece of a section, quotes taken away.
std::u16string literal(const std::u16string& text) {
  std::u16string out;
  char16_t quote = 0;
  for (char16_t c : text) {
    if (quote != 0) {
      if (c == quote) quote = 0;
      else out += c;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else {
      out += c;
    }
  }
  return out;
}

// For example, "#,##0.00" with 1234.5 gives min_int 1, min_dec 2, max_dec 2 and grouping. Rounding
// to 123450 / 100 then printf yields "1234.50", which is written as "1,234.50" with the settings'
// separators.
std::u16string format_section(const std::u16string& section, double magnitude, const TFormatSettings& settings) {
  // The placeholders run from the first to the last digit, point or comma outside quotes.
  std::size_t first = std::u16string::npos, last = 0;
  char16_t quote = 0;
  for (std::size_t i = 0; i < section.size(); ++i) {
    const char16_t c = section[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
      continue;
    }
    if (is_placeholder(c)) {
      if (first == std::u16string::npos) first = i;
      last = i;
    }
  }
  // A section without placeholders is written as literal text and does not show the value.
  if (first == std::u16string::npos) return literal(section);
  // A '#' before the point adds nothing, because the whole part is always written in full; a comma
  // after the point is ignored.
  int min_int = 0, min_dec = 0, max_dec = 0;
  bool point = false, grouping = false;
  for (std::size_t i = first; i <= last; ++i) {
    const char16_t c = section[i];
    if (c == u'.') point = true;
    else if (c == u',' && !point) grouping = true;
    else if (c == u'0') (point ? ++min_dec, ++max_dec : ++min_int);
    else if (c == u'#' && point) ++max_dec;
  }
  // Half away from zero at the last written decimal (printf alone rounds half to even).
  const double scale = std::pow(10.0, max_dec);
  // The bound is about 2^52: above it doubles are spaced 1 or more apart, so adding 0.5 could not
  // round correctly.
  if (magnitude * scale < 4.5e15) magnitude = std::floor(magnitude * scale + 0.5) / scale;
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", max_dec, magnitude);
  std::string digits(buffer);
  std::string whole = digits, fraction;
  if (const auto dot = digits.find('.'); dot != std::string::npos) {
    whole = digits.substr(0, dot);
    fraction = digits.substr(dot + 1);
  }
  while (static_cast<int>(fraction.size()) > min_dec && !fraction.empty() && fraction.back() == '0') fraction.pop_back();
  // With no '0' before the point, a zero whole part disappears: "#.##" with 0.25 gives ".25".
  if (whole == "0" && min_int == 0) whole.clear();
  while (static_cast<int>(whole.size()) < min_int) whole.insert(whole.begin(), '0');
  std::u16string out = literal(section.substr(0, first));
  for (std::size_t i = 0; i < whole.size(); ++i) {
    out += static_cast<char16_t>(whole[i]);
    const std::size_t left = whole.size() - i - 1;
    // A separator follows a digit whenever the digits left are a non-zero multiple of three:
    // "1234567" becomes "1,234,567".
    if (grouping && left > 0 && left % 3 == 0) out += settings.ThousandSeparator;
  }
  // When there is no fraction left, no decimal separator is written either, so "#.##" with 3 gives
  // "3".
  if (!fraction.empty()) {
    out += settings.DecimalSeparator;
    for (char c : fraction) out += static_cast<char16_t>(c);
  }
  out += literal(section.substr(last + 1));
  return out;
}

// Text with no digits at all also counts as zero.
bool all_zero(const std::u16string& text) {
  for (char16_t c : text)
    if (c >= u'1' && c <= u'9') return false;
  return true;
}

}  // namespace

UnicodeString FormatFloat(const UnicodeString& pattern, double value, const TFormatSettings& settings) {
  // An empty pattern, NaN or an infinity falls back to "%.15g". Only the '.' is swapped for the
  // decimal separator, so 0.1 gives "0.1" and an infinity gives printf's "inf".
  if (pattern.IsEmpty() || !std::isfinite(value)) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::u16string out;
    for (const char* p = buffer; *p != 0; ++p) out += *p == '.' ? settings.DecimalSeparator : static_cast<char16_t>(*p);
    return UnicodeString(out);
  }
  const auto parts = sections(pattern.str());
  // The third section is used only when it is present and non-empty; -0.0 also compares equal to 0
  // here.
  if (value == 0 && parts.size() > 2 && !parts[2].empty()) return UnicodeString(format_section(parts[2], 0, settings));
  // The negative section receives the magnitude with no sign added; its own text must show that
  // the value is negative.
  if (value < 0 && parts.size() > 1 && !parts[1].empty())
    return UnicodeString(format_section(parts[1], -value, settings));
  std::u16string text = format_section(parts[0], std::fabs(value), settings);
  // A negative value that rounds to zero is written without its sign.
  if (value < 0 && !all_zero(text)) text.insert(text.begin(), u'-');
  return UnicodeString(text);
}

// Uses the global format settings.
UnicodeString FormatFloat(const UnicodeString& pattern, double value) { return FormatFloat(pattern, value, FormatSettings); }
