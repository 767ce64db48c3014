// UTF-8 and UTF-16 conversions at the edges of the platform: file names and JSON on
// Linux are UTF-8, wide text everywhere else is UTF-16. Malformed input becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/assertions.h"

namespace win {

// Whether a code unit is the first (high) or the second (low) half of a surrogate pair.
constexpr bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
constexpr bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }
// Whether code unit `k` of the text starts a character (or is the text's end): everywhere
// except between the two halves of a surrogate pair, where no line, cut or caret may part
// the text.
constexpr bool starts_character(std::u16string_view text, std::size_t k) {
  return k == 0 || k >= text.size() || !(is_low_surrogate(text[k]) && is_high_surrogate(text[k - 1]));
}
// The start of the character before place `k` (0 < k <= the text's size): one code unit
// back, two over a surrogate pair; from between the halves of a pair, the pair's start.
constexpr std::size_t previous_character(std::u16string_view text, std::size_t k) {
  COLL_ASSERT(k > 0 && k <= text.size());
  return starts_character(text, k - 1) ? k - 1 : k - 2;
}
// The end of the character at place `k` (k < the text's size): one code unit on, two over
// a surrogate pair; from between the halves of a pair, the pair's end.
constexpr std::size_t next_character(std::u16string_view text, std::size_t k) {
  COLL_ASSERT(k < text.size());
  return starts_character(text, k + 1) ? k + 1 : k + 2;
}
// The text cut to at most `most` code units, one fewer where the cut would part a
// surrogate pair.
constexpr std::u16string_view whole_prefix(std::u16string_view text, std::size_t most) {
  if (text.size() <= most) return text;
  return text.substr(0, most > 0 && is_high_surrogate(text[most - 1]) ? most - 1 : most);
}

// Whether the character is a noncharacter: U+FDD0 to U+FDEF and the last two of every
// plane (U+FFFE, U+FFFF, U+1FFFE, U+1FFFF, ... U+10FFFF), which a text may hold but the
// drawing library refuses.
constexpr bool is_noncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

std::string to_utf8(std::u16string_view text);
// Appends the character as UTF-8: one to four bytes, whatever its value below 2^21.
void append_utf8(std::string& out, char32_t c);
// Writes the character as UTF-8 at out, which has room for four bytes, as append_utf8
// does, without allocating; how many bytes.
std::size_t put_utf8(char32_t c, char* out);
// The character that starts at text[i], i moved onto its last unit: a surrogate pair
// joined, an unpaired surrogate U+FFFD, as to_utf8 reads them.
char32_t character_at(std::u16string_view text, std::size_t& i);

// The text as UTF-8 that the drawing library takes whole: every noncharacter and unpaired
// surrogate becomes U+FFFD, which the fonts draw, and a NUL, which draws nothing (and would
// end the text where the library reads it up to its first NUL), is left out. For drawing
// and measuring only: the text itself keeps its characters.
std::string to_drawn_utf8(std::u16string_view text);

// Whether an XML 1.0 document can hold the character: tab, line feed, carriage return and
// everything from the blank up, less the surrogates, U+FFFE and U+FFFF (U+FDD0 and the
// other noncharacters it holds).
constexpr bool is_xml_character(char32_t c) {
  if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
  return !(c >= 0xD800 && c < 0xE000) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}
// The index of the first code unit of the text that is no character an XML 1.0 document
// can hold (is_xml_character; an unpaired surrogate is one such unit), or the text's size
// when every character is one. Each such character is one code unit.
std::size_t first_non_xml_character(std::u16string_view text);

// What a text for XML does with the controls U+0001 to U+001F other than tab, line feed
// and carriage return: Replaced by U+FFFD, or Kept for a writer that escapes them in its
// own way (as the workbook library writes "_x0001_" in its shared strings).
enum class XmlControls { Replaced, Kept };
// The text as UTF-8 that an XML 1.0 document can hold: every character that XML does not
// allow (the controls unless kept, U+FFFE, U+FFFF, and unpaired surrogates) becomes
// U+FFFD, the rest is as to_utf8 gives it. A NUL becomes U+FFFD either way: no writer
// escapes it, and it would end a C string.
std::string to_xml_utf8(std::u16string_view text, XmlControls controls = XmlControls::Replaced);
std::u16string from_utf8(std::string_view text);

}  // namespace win
