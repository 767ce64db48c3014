/*
 * Checks the single-byte code page conversions both ways, and the UTF-8 conversions. Every defined
 * byte must come back unchanged. A character outside the code page becomes "?". Malformed or
 * cut-off UTF-8, and a lone surrogate, become U+FFFD.
 */
#include "platform/win/codepage.h"

#include <gtest/gtest.h>

#include "platform/win/utf.h"

namespace {

TEST(Codepage, EveryDefinedByteRoundTrips) {
  int defined = 0;
  for (int b = 0; b < 256; ++b) {
    const char16_t wide = win::cp1250_to_utf16(static_cast<unsigned char>(b));
    if (wide >= 0x80 && wide < 0xA0 && wide == b) continue;  // one of the five undefined bytes
    ++defined;
    EXPECT_EQ(static_cast<unsigned char>(win::utf16_to_cp1250(wide)), b) << b;
  }
  // That is 256 bytes less the five skipped above, which map to themselves in 0x80 to 0x9F.
  EXPECT_EQ(defined, 251);
}

TEST(Codepage, PolishLettersAndUnknownCharacters) {
  EXPECT_EQ(win::ansi_to_wide("\xA5\xB9\xA3\xB3\x8C\x9C"), u"ĄąŁłŚś");
  EXPECT_EQ(win::wide_to_ansi(u"Zażółć"), "Za\xBF\xF3\xB3\xE6");
  EXPECT_EQ(win::wide_to_ansi(u"日"), "?");
  EXPECT_FALSE(win::cp1250_has(u'日'));
}

TEST(Utf, RoundTripAndMalformedInput) {
  const std::u16string text = u"Łódź 𝄞 x";
  EXPECT_EQ(win::from_utf8(win::to_utf8(text)), text);
  EXPECT_EQ(win::from_utf8("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(win::from_utf8("\xE2\x82"), u"\uFFFD\uFFFD");  // cut-off sequence
  EXPECT_EQ(win::to_utf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
