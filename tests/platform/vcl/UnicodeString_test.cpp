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

// A whole number is read alike in the 64-bit and the 32-bit build (where a long is 32
// bits): one past int's range is no number, never its nearest bound. Blanks around the
// number and one sign before it are read; ToIntDef answers its fallback where ToInt
// throws.
TEST(UnicodeString, ToIntReadsTheRangeOfAnIntInEveryBuild) {
  struct Row {
    const char16_t* text;
    bool number;
    int value;
  };
  const Row rows[] = {
      {u"2147483647", true, 2147483647},
      {u"-2147483648", true, -2147483647 - 1},
      {u"2147483648", false, 0},
      {u"-2147483649", false, 0},
      {u"99999999999", false, 0},
      {u"-99999999999", false, 0},
      // 2^32: a 32-bit long cannot hold it either; a wrapped int would be 0.
      {u"4294967296", false, 0},
      // Past even a 64-bit number.
      {u"99999999999999999999", false, 0},
      {u"  2147483647  ", true, 2147483647},
      {u"+17", true, 17},
      {u" -17", true, -17},
      {u"\t42\r\n", true, 42},
      {u"007", true, 7},
      {u"", false, 0},
      {u"   ", false, 0},
      {u"+", false, 0},
      {u"- 1", false, 0},
      {u"+-1", false, 0},
      {u"1 2", false, 0},
      {u"0x10", false, 0},
      {u"12abc", false, 0},
  };
  for (const Row& row : rows) {
    const UnicodeString text(row.text);
    SCOPED_TRACE(to_utf8(text));
    if (row.number) {
      EXPECT_EQ(text.ToInt(), row.value);
      EXPECT_EQ(text.ToIntDef(-5), row.value);
    } else {
      EXPECT_THROW(text.ToInt(), EConvertError);
      EXPECT_EQ(text.ToIntDef(-5), -5);
    }
  }
}

}  // namespace
