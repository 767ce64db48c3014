/*
 * Implements the string members that need more than a line: decimal text of numbers, 1-based
 * slicing, searching and editing that clip bad positions instead of throwing, case mapping for
 * ASCII, Latin-1 and Latin Extended-A, blank trimming, and strict text-to-number reads. The reads
 * throw EConvertError quoting a shortened copy of the text. ToIntDef builds on ToInt, and Trim on
 * TrimLeft and TrimRight. Narrow and UTF-8 text go through the win helpers.
 */
#include "platform/vcl/UnicodeString.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/vcl/SysUtils.h"
#include "platform/win/codepage.h"
#include "platform/win/utf.h"

namespace {

std::u16string widen_ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Every code unit up to and including the space counts as a blank, so tabs, line breaks and NUL
// are trimmed too.
bool is_space(char16_t c) { return c <= u' '; }

// ASCII and Latin-1 small letters move down by 32, skipping the division sign 0xF7. ÿ maps to
// 0x178, which is outside Latin-1, and 0xDF stays as it is.
char16_t upper(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x178;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 32);
  // Letters listed here, such as 0x130 and 0x17F, are returned unchanged. For example, 0x101 is
  // odd below 0x138, so it is small and gives 0x100; 0x13A is even between 0x139 and 0x149, so it
  // gives 0x139.
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x178 && c != 0x17F) {
    // Latin Extended-A: capital and small letters alternate; the pairs change parity at 0x139 and 0x179.
    const bool odd_is_small = (c >= 0x100 && c < 0x138) || (c >= 0x14A && c < 0x178);
    const bool small = odd_is_small ? (c % 2 == 1) : (c % 2 == 0);
    if (small) return static_cast<char16_t>(c - 1);
  }
  return c;
}

// Mirrors upper: 0xC0 to 0xDE, except the multiplication sign 0xD7, move up by 32, and 0x178 maps
// to ÿ.
char16_t lower(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c == 0x178) return 0xFF;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x178 && c != 0x17F) {
    const bool odd_is_small = (c >= 0x100 && c < 0x138) || (c >= 0x14A && c < 0x178);
    const bool capital = odd_is_small ? (c % 2 == 0) : (c % 2 == 1);
    if (capital) return static_cast<char16_t>(c + 1);
  }
  return c;
}

}  // namespace

UnicodeString::UnicodeString(const char* text) : text_(win::ansi_to_wide(text != nullptr ? text : "")) {}
UnicodeString::UnicodeString(int value) : text_(widen_ascii(std::to_string(value))) {}
UnicodeString::UnicodeString(unsigned value) : text_(widen_ascii(std::to_string(value))) {}
UnicodeString::UnicodeString(long long value) : text_(widen_ascii(std::to_string(value))) {}
UnicodeString::UnicodeString(unsigned long long value) : text_(widen_ascii(std::to_string(value))) {}

UnicodeString::UnicodeString(double value) {
  // The shortest text that reads back as the same number, as the VCL's FloatToStr.
  char buffer[32];
  // Precision rises until the text parses back equal, so 0.1 stops at 1 as "0.1". NaN never
  // compares equal, so the 17-digit attempt is what stays in the buffer.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*G", precision, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  text_ = widen_ascii(buffer);
}

UnicodeString UnicodeString::SubString(int start, int count) const {
  // A start before 1 shortens the count by the characters before it: SubString(-1, 5) becomes
  // SubString(1, 3). substr clips a count that runs past the end.
  if (start < 1) {
    count += start - 1;
    start = 1;
  }
  if (count <= 0 || start > Length()) return {};
  return UnicodeString(text_.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

int UnicodeString::Pos(const UnicodeString& sub) const {
  // Empty text is reported as not found (0), not as found at 1.
  if (sub.IsEmpty()) return 0;
  const std::size_t found = text_.find(sub.text_);
  return found == std::u16string::npos ? 0 : static_cast<int>(found) + 1;
}

int UnicodeString::LastDelimiter(const UnicodeString& delimiters) const {
  const std::size_t found = text_.find_last_of(delimiters.text_);
  return found == std::u16string::npos ? 0 : static_cast<int>(found) + 1;
}

UnicodeString& UnicodeString::Delete(int start, int count) {
  // A start outside 1..Length, or a count of zero or less, leaves the text unchanged; erase clips
  // a count that runs past the end.
  if (start >= 1 && start <= Length() && count > 0) text_.erase(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
  return *this;
}

UnicodeString& UnicodeString::Insert(const UnicodeString& text, int index) {
  if (index < 1) index = 1;
  if (index > Length() + 1) index = Length() + 1;
  text_.insert(static_cast<std::size_t>(index - 1), text.text_);
  return *this;
}

UnicodeString UnicodeString::UpperCase() const {
  std::u16string out = text_;
  for (char16_t& c : out) c = upper(c);
  return out;
}

UnicodeString UnicodeString::LowerCase() const {
  std::u16string out = text_;
  for (char16_t& c : out) c = lower(c);
  return out;
}

UnicodeString UnicodeString::Trim() const { return TrimLeft().TrimRight(); }

UnicodeString UnicodeString::TrimLeft() const {
  std::size_t first = 0;
  while (first < text_.size() && is_space(text_[first])) ++first;
  return UnicodeString(text_.substr(first));
}

UnicodeString UnicodeString::TrimRight() const {
  std::size_t end = text_.size();
  while (end > 0 && is_space(text_[end - 1])) --end;
  return UnicodeString(text_.substr(0, end));
}

int UnicodeString::ToInt() const {
  // Trimming first lets blanks follow the number as well as precede it. Base 10 means "0x10" stops
  // at the x and fails.
  const std::string narrow = to_utf8(Trim());
  char* end = nullptr;
  // Read as a long long in every build: a long is 32 bits in the 32-bit build, where strtol
  // would bring a number past int's range to its bound instead of failing the check below
  // (a number past even a long long's range reads as its bound, which fails it too).
  const long long value = std::strtoll(narrow.c_str(), &end, 10);
  // Rejects blank text, leftover characters ("12a" stops at the a) and values outside int. The
  // message quotes the untrimmed text, shortened.
  if (narrow.empty() || end == nullptr || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
    throw EConvertError(u"'" + quoted_piece(text_) + u"' is not a valid integer value");
  return static_cast<int>(value);
}

int UnicodeString::ToIntDef(int fallback) const {
  // Only conversion failures fall back; any other exception passes through.
  try {
    return ToInt();
  } catch (const EConvertError&) {
    return fallback;
  }
}

double UnicodeString::ToDouble() const {
  const std::string narrow = to_utf8(Trim());
  char* end = nullptr;
  const double value = std::strtod(narrow.c_str(), &end);
  // Overflowing input such as "1e400" reads as infinity, and "inf" or "nan" text also parses; the
  // finiteness check rejects all of these.
  if (narrow.empty() || end == nullptr || *end != '\0' || !std::isfinite(value))
    throw EConvertError(u"'" + quoted_piece(text_) + u"' is not a valid floating point value");
  return value;
}

UnicodeString quoted_piece(std::u16string_view text) {
  const auto most = static_cast<std::size_t>(kMaxQuotedLength);
  // Lengths count UTF-16 code units. Longer text is cut to kMaxQuotedLength units and ends with an
  // ellipsis.
  if (text.size() <= most) return UnicodeString(text);
  std::size_t length = most;
  // A high surrogate whose low one would be cut off goes with it.
  if (text[length - 1] >= 0xD800 && text[length - 1] < 0xDC00) --length;
  return UnicodeString(text.substr(0, length)) + u"\u2026";
}

std::string to_utf8(const UnicodeString& text) { return win::to_utf8(text.view()); }
UnicodeString from_utf8(std::string_view text) { return UnicodeString(win::from_utf8(text)); }
std::string to_ansi(const UnicodeString& text) { return win::wide_to_ansi(text.view()); }
