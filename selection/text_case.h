// Case folding and character classes of UTF-16 text by our own tables, the same on every
// machine: ASCII, Latin-1, Latin Extended-A (the Polish letters among them), Greek and
// Cyrillic.
#pragma once

#include <string_view>

namespace utils {

// The small letter of a capital letter; every other character unchanged.
char16_t foldCase(char16_t c);
// Whether the character is a letter: Latin (with Latin-1 and the extended Latin
// blocks), Greek or Cyrillic.
bool isLetter(char16_t c);
// Whether the character is white space: the control characters tab to carriage return,
// the blank, the next-line character, the no-break spaces and the spaces of the General
// Punctuation and CJK blocks, the line and paragraph separators.
bool isWhiteSpace(char16_t c);
// Whether the character is a blank: the space, the tab or the no-break space.
inline bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0xA0; }
// Whether the character is a decimal digit '0'-'9'.
inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Whether the two texts are equal ignoring case.
bool sameText(std::u16string_view a, std::u16string_view b);
// The order of the two texts ignoring case, character by character (a shorter text that
// begins the other comes first): negative, 0 or positive.
int compareText(std::u16string_view a, std::u16string_view b);

}  // namespace utils
