#include "platform/vcl/UnicodeString.h"

#include <gtest/gtest.h>

#include "platform/vcl/SysUtils.h"

namespace {

TEST(UnicodeString, OneBasedPositionsAndSubstrings) {
  const UnicodeString text(u"collision test");
  EXPECT_EQ(text[1], u'c');
  EXPECT_EQ(text.Pos(u"test"), 11);
  EXPECT_EQ(text.Pos(u"none"), 0);
  EXPECT_EQ(text.SubString(11, 100), UnicodeString(u"test"));
  EXPECT_EQ(text.SubString(0, 3), UnicodeString(u"co"));
  EXPECT_EQ(text.SubString(20, 3), UnicodeString());
  EXPECT_EQ(UnicodeString(u"a\\b/c").LastDelimiter(u"\\/"), 4);
}

TEST(UnicodeString, CaseOfPolishLetters) {
  EXPECT_EQ(UnicodeString(u"zażółć gęślą jaźń ÿ").UpperCase(), UnicodeString(u"ZAŻÓŁĆ GĘŚLĄ JAŹŃ Ÿ"));
  EXPECT_EQ(UnicodeString(u"ZAŻÓŁĆ GĘŚLĄ JAŹŃ Ÿ").LowerCase(), UnicodeString(u"zażółć gęślą jaźń ÿ"));
}

TEST(UnicodeString, NumbersAndNarrowText) {
  EXPECT_EQ(UnicodeString(42), UnicodeString(u"42"));
  EXPECT_EQ(UnicodeString(0.1), UnicodeString(u"0.1"));
  EXPECT_EQ(UnicodeString(u" 17 ").ToInt(), 17);
  EXPECT_EQ(UnicodeString(u"x").ToIntDef(-1), -1);
  EXPECT_THROW(UnicodeString(u"1.5x").ToDouble(), EConvertError);
  EXPECT_EQ(UnicodeString("\xB3\xF3\x64\x9F"), UnicodeString(u"łódź"));
  EXPECT_EQ(to_ansi(u"łódź"), "\xB3\xF3\x64\x9F");
}

}  // namespace
