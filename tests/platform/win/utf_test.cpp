#include "platform/win/utf.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/win/xml_characters.h"

namespace {

// The characters that XML documents cannot hold, each between two letters, and what the
// text for XML becomes: the replacement character in its place, every other character
// as it was.
struct XmlCase {
  const char* name;
  std::u16string text;
  std::u16string expected;  // in UTF-16, to compare through from_utf8
};

const XmlCase kXmlCases[] = {
    {"U+FFFE", u"a\uFFFEb", u"a\uFFFDb"},
    {"U+FFFF", u"a\uFFFFb", u"a\uFFFDb"},
    {"lone high surrogate", std::u16string{u'a', char16_t(0xD800), u'b'}, u"a\uFFFDb"},
    {"lone high surrogate at the end", std::u16string{u'a', char16_t(0xDBFF)}, u"a\uFFFD"},
    {"lone low surrogate", std::u16string{u'a', char16_t(0xDC00), u'b'}, u"a\uFFFDb"},
    {"pair in the wrong order", std::u16string{char16_t(0xDC00), char16_t(0xD800)}, u"\uFFFD\uFFFD"},
    {"NUL", std::u16string{u'a', u'\0', u'b'}, u"a\uFFFDb"},
    {"controls", u"\x01\x08\x0B\x0C\x0E\x1F", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"tab, line feed and carriage return kept", u"a\tb\nc\rd", u"a\tb\nc\rd"},
    {"surrogate pair kept", u"a\U0001F600b", u"a\U0001F600b"},
    {"the edges of the allowed ranges kept", u" \uD7FF\uE000\uFFFD\U00010000\U0010FFFF",
     u" \uD7FF\uE000\uFFFD\U00010000\U0010FFFF"},
    {"other text kept", u"Zażółć <gęślą> & \"jaźń\"", u"Zażółć <gęślą> & \"jaźń\""},
};

TEST(Utf, TextForXmlHoldsOnlyCharactersXmlAllows) {
  for (const XmlCase& c : kXmlCases) {
    SCOPED_TRACE(c.name);
    const std::string xml = win::to_xml_utf8(c.text);
    EXPECT_EQ(xml_characters::first_disallowed(xml), "");
    EXPECT_EQ(win::from_utf8(xml), c.expected);
  }
}

// The first character that XML cannot hold is found where the text for XML first differs
// from the text: each such character is one code unit, replaced by one.
TEST(Utf, TheFirstCharacterXmlCannotHoldIsTheFirstThatTheTextForXmlReplaces) {
  for (const XmlCase& c : kXmlCases) {
    SCOPED_TRACE(c.name);
    const auto differ = std::mismatch(c.text.begin(), c.text.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(win::first_non_xml_character(c.text), static_cast<std::size_t>(differ.first - c.text.begin()));
  }
  EXPECT_EQ(win::first_non_xml_character(u""), 0u);
}

TEST(Utf, TextForAWriterThatEscapesControlsKeepsThem) {
  // The workbook library writes these as "_x0001_" itself; what it writes as it is, and
  // the NUL that would end its C string, are still replaced.
  const XmlCase cases[] = {
      {"controls kept", u"a\x01" u"b\x08" u"c\x0B" u"d\x0C" u"e\x0E" u"f\x1F", u"a\x01" u"b\x08" u"c\x0B" u"d\x0C" u"e\x0E" u"f\x1F"},
      {"NUL", std::u16string{u'a', u'\0', u'b'}, u"a\uFFFDb"},
      {"U+FFFE and U+FFFF", u"a\uFFFE\uFFFFb", u"a\uFFFD\uFFFDb"},
      {"lone surrogates", std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)}, u"a\uFFFDb\uFFFD"},
      {"tab, line feed, carriage return and a pair kept", u"a\tb\nc\rd\U0001F600", u"a\tb\nc\rd\U0001F600"},
  };
  for (const XmlCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(win::from_utf8(win::to_xml_utf8(c.text, win::XmlControls::Kept)), c.expected);
  }
}

TEST(Utf, PlainConversionKeepsControlsAndReplacesOnlyLoneSurrogates) {
  // Surprising but intended: file names and JSON may hold controls; only XML may not.
  EXPECT_EQ(win::to_utf8(u"a\x01\uFFFE"), "a\x01\xEF\xBF\xBE");
  EXPECT_EQ(win::to_utf8(std::u16string{char16_t(0xDC00)}), "\xEF\xBF\xBD");
}

// The text for the drawing library: every noncharacter and lone surrogate replaced, a NUL
// left out, everything else kept (the controls, which the fonts draw as boxes, among them).
TEST(Utf, TextForDrawingHoldsNoCharacterTheDrawingLibraryRefuses) {
  const struct {
    const char* name;
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {"U+FFFE and U+FFFF", u"a\uFFFE\uFFFFb", u"a\uFFFD\uFFFDb"},
      {"the block U+FDD0 to U+FDEF, and its neighbours kept", u"\uFDCF\uFDD0\uFDE5\uFDEF\uFDF0",
       u"\uFDCF\uFFFD\uFFFD\uFFFD\uFDF0"},
      {"the last two of other planes", u"\U0001FFFE\U0001FFFF\U0008FFFE\U0010FFFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"the characters before them kept", u"\uFFFD\U0001FFFD\U0010FFFD", u"\uFFFD\U0001FFFD\U0010FFFD"},
      {"lone surrogates", std::u16string{char16_t(0xD800), u'a', char16_t(0xDFFF)}, u"\uFFFDa\uFFFD"},
      {"NUL left out", std::u16string{u'a', u'\0', u'\0', u'b'}, u"ab"},
      {"controls and other text kept", u"\x01\t Zażółć \U0001F600", u"\x01\t Zażółć \U0001F600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(win::from_utf8(win::to_drawn_utf8(c.text)), c.expected);
  }
}

}  // namespace

namespace {

TEST(Utf, FromUtf8ReadsRunsOfAsciiAndOtherCharactersAlike) {
  // Runs of ASCII are taken whole; what comes between and after them is read as before.
  struct Row {
    const char* name;
    std::string utf8;
    std::u16string text;
  };
  const Row rows[] = {
      {"empty", "", u""},
      {"ASCII only", "Beam [1] a*b", u"Beam [1] a*b"},
      {"ASCII around two-byte letters", "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 ok", u"zażółć ok"},
      {"a four-byte character between runs", "a\xF0\x9F\x98\x80" "b", u"a\U0001F600b"},
      {"a bad byte after a run", "abc\xFF" "def", u"abc\uFFFDdef"},
      {"a sequence cut off at the end", "abc\xE2\x82", u"abc\uFFFD\uFFFD"},
      {"NUL within a run", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"a long run", std::string(100000, 'x') + "\xC5\x82", std::u16string(100000, u'x') + u"ł"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(win::from_utf8(row.utf8), row.text);
  }
}

}  // namespace
