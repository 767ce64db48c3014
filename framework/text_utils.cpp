/*
 * Converts wide texts to narrow ones through one shared static buffer, parses numbers that use the
 * locale's decimal separator, and offers small text helpers. The narrow and wide parsers share one
 * template. It rebuilds the number in the '.' form that std::from_chars reads, so the result does
 * not depend on the C locale.
 */
#include "framework/text_utils.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <string>

#include "base/QvStr.h"
#include "base/number_format.h"
#include "base/wide_format.h"
#include "platform/win/codepage.h"

namespace {

// The buffer behind char_from_string and char_from_wchar.
std::string& shared_buffer() {
  // A pointer answered by char_from_string or char_from_wchar stays valid only until the next call
  // of either function, because each call overwrites this one buffer; the buffer is not
  // thread-local.
  static std::string buffer = [] {
    std::string initial;
    initial.reserve(260);  // a path's worth: short texts never move the buffer
    return initial;
  }();
  return buffer;
}

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }
bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Parses text[begin, end) as [blanks][sign]digits[separator digits][e[sign]digits][blanks]
// with at least one mantissa digit; the value is finite, or an underflow read as zero.
template <class Char>
bool parse_number(const Char* text, char16_t separator, double* value) {
  if (text == nullptr) return false;
  std::size_t i = 0;
  while (is_blank(static_cast<char16_t>(text[i]))) ++i;
  std::string plain;  // the number in the form std::from_chars reads
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  int mantissa_digits = 0;
  int leading_digits = 0;     // digits before the separator, leading zeros not counted
  int fraction_zeros = 0;     // zeros after the separator before the first other digit
  bool in_fraction = false;
  bool significant = false;
  for (;; ++i) {
    // Going through the unsigned type keeps a narrow byte above 127 at its own value, so it can
    // equal the separator's low byte.
    const char16_t c = static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(text[i]));
    if (is_digit(c)) {
      ++mantissa_digits;
      if (c != u'0') significant = true;
      if (!in_fraction && significant) ++leading_digits;
      if (in_fraction && !significant) ++fraction_zeros;
      plain += static_cast<char>(c);
    } else if (c == separator && !in_fraction) {
      in_fraction = true;
      plain += '.';
    } else {
      break;
    }
  }
  if (mantissa_digits == 0) return false;
  long long exponent = 0;
  if (text[i] == 'e' || text[i] == 'E') {
    plain += 'e';
    ++i;
    bool negative_exponent = false;
    if (text[i] == '+' || text[i] == '-') negative_exponent = text[i++] == '-';
    if (negative_exponent) plain += '-';
    int exponent_digits = 0;
    while (is_digit(static_cast<char16_t>(text[i]))) {
      // Growth stops at 100000, far past the range of any double, so a long exponent cannot
      // overflow; its digits are still copied into plain.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
      plain += static_cast<char>(text[i++]);
      ++exponent_digits;
    }
    if (exponent_digits == 0) return false;
    if (negative_exponent) exponent = -exponent;
  }
  while (is_blank(static_cast<char16_t>(text[i]))) ++i;
  // Any other trailing character, such as a second separator or a unit, rejects the whole text.
  if (text[i] != 0) return false;

  double parsed = 0.0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
  if (end != plain.data() + plain.size()) return false;
  if (error == std::errc::result_out_of_range) {
    // The decimal magnitude tells an overflow (refused) from an underflow (zero).
    const long long magnitude = significant ? (leading_digits > 0 ? leading_digits : -fraction_zeros) + exponent : 0;
    if (magnitude > 0) return false;
    parsed = 0.0;
  } else if (error != std::errc{}) {
    return false;
  }
  if (!std::isfinite(parsed)) return false;
  *value = negative ? -parsed : parsed;
  return true;
}

// Narrow texts carry the separator's low byte.
char16_t narrow_decimal_separator() { return static_cast<char16_t>(decimal_separator() & 0xFF); }

}  // namespace

const char* char_from_string(const UnicodeString& text) {
  std::string& buffer = shared_buffer();
  buffer = win::wide_to_ansi(text.view());
  return buffer.c_str();
}

const char* char_from_wchar(const char16_t* text) {
  std::string& buffer = shared_buffer();
  buffer = text != nullptr ? win::wide_to_ansi(text) : std::string{};
  return buffer.c_str();
}

bool str_to_double(const char* text, double* value) { return parse_number(text, narrow_decimal_separator(), value); }

bool str_to_double(const char16_t* text, double* value) { return parse_number(text, decimal_separator(), value); }

double str_to_double_def(const QvStr& text, double fallback) {
  double value = 0.0;
  return str_to_double(text.c_str(), &value) ? value : fallback;
}

bool str_to_double_ex(const char* text, double* value) {
  *value = 0.0;
  if (text == nullptr) return false;
  // A copy is handed to change_dot_to_DS, so the caller's text is never passed to it.
  std::string copy(text);
  return str_to_double(change_dot_to_DS(copy.data()), value);
}

bool str_to_double_ex(const char16_t* text, double* value) {
  *value = 0.0;
  if (text == nullptr) return false;
  std::u16string copy(text);
  return str_to_double(change_dot_to_DS(copy.data()), value);
}

void remove_chars(UnicodeString& text, char16_t a, char16_t b) {
  std::u16string kept;
  kept.reserve(static_cast<std::size_t>(text.Length()));
  // Drops every a and every b and keeps the other characters in order.
  for (char16_t c : text.view())
    if (c != a && c != b) kept += c;
  text = UnicodeString(std::move(kept));
}

UnicodeString number_to_letters(int n) {
  std::u16string letters;
  // Zero and negative numbers answer the empty text.
  if (n <= 0) return UnicodeString();
  int m = 0;
  do {
    // Bijective base 26: 1 gives "A", 26 gives "Z", 27 gives "AA" and 28 gives "AB". Subtracting
    // one before each digit is what leaves out a zero letter.
    m = n - 1;
    letters.insert(letters.begin(), static_cast<char16_t>(u'A' + m % 26));
    n = m / 26;
  } while (m > 25);
  return UnicodeString(std::move(letters));
}

UnicodeString string_printf(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::u16string text = qv_vformat(format, args);
  va_end(args);
  return UnicodeString(std::move(text));
}
