#include "framework/text_utils.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "base/QvStr.h"
#include "platform/vcl/DateTime.h"

namespace {

// Sets the process's decimal separator for one test and puts the old one back.
class DecimalSeparator {
 public:
  explicit DecimalSeparator(char16_t separator) : old_(FormatSettings.DecimalSeparator) {
    FormatSettings.DecimalSeparator = separator;
  }
  ~DecimalSeparator() { FormatSettings.DecimalSeparator = old_; }

 private:
  char16_t old_;
};

TEST(number_to_letters, SpreadsheetColumns) {
  const struct {
    int n;
    const char16_t* letters;
  } cases[] = {{0, u""}, {-5, u""}, {1, u"A"}, {26, u"Z"}, {27, u"AA"}, {52, u"AZ"},
               {53, u"BA"}, {702, u"ZZ"}, {703, u"AAA"}, {16384, u"XFD"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.n);
    EXPECT_EQ(number_to_letters(row.n).str(), row.letters);
  }
}

TEST(str_to_double, ParsesStrictlyWithTheConfiguredSeparator) {
  DecimalSeparator comma(u',');
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"integer", "12", true, 12.0},
      {"separator", "3,5", true, 3.5},
      {"blanks around", "  -3,5\t", true, -3.5},
      {"plus sign", "+0,25", true, 0.25},
      {"leading separator", ",5", true, 0.5},
      {"trailing separator", "5,", true, 5.0},
      {"exponent", "1,5e3", true, 1500.0},
      {"negative exponent", "25E-2", true, 0.25},
      {"largest finite", "1,7976931348623157e308", true, DBL_MAX},
      {"underflow reads as zero", "1e-400", true, 0.0},
      {"point is not the separator", "3.5", false, 0},
      {"two separators", "1,2,3", false, 0},
      {"beyond the finite doubles", "1e309", false, 0},
      {"long overflow", "0,5e400", false, 0},
      {"infinity", "inf", false, 0},
      {"not a number", "nan", false, 0},
      {"hexadecimal", "0x1p3", false, 0},
      {"empty", "", false, 0},
      {"sign alone", "-", false, 0},
      {"separator alone", ",", false, 0},
      {"exponent without digits", "1e", false, 0},
      {"trailing text", "12abc", false, 0},
      {"thousands grouping", "1 234,5", false, 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    double narrow = -7.0;
    EXPECT_EQ(str_to_double(row.text, &narrow), row.ok);
    EXPECT_EQ(narrow, row.ok ? row.value : -7.0);  // untouched on failure
    const std::u16string wide(row.text, row.text + std::char_traits<char>::length(row.text));
    double value = -7.0;
    EXPECT_EQ(str_to_double(wide.c_str(), &value), row.ok);
    EXPECT_EQ(value, row.ok ? row.value : -7.0);
  }
  double value = -7.0;
  EXPECT_FALSE(str_to_double(static_cast<const char*>(nullptr), &value));
  EXPECT_EQ(value, -7.0);
}

TEST(str_to_double_ex, ReadsThePointAsTheSeparator) {
  DecimalSeparator comma(u',');
  double value = -1.0;
  EXPECT_TRUE(str_to_double_ex("3.5", &value));
  EXPECT_EQ(value, 3.5);
  EXPECT_TRUE(str_to_double_ex(u"-0.125", &value));
  EXPECT_EQ(value, -0.125);
  // The output is set to 0 first, also when the parse fails.
  value = -1.0;
  EXPECT_FALSE(str_to_double_ex("abc", &value));
  EXPECT_EQ(value, 0.0);
  // str_to_double with the same text fails and leaves the output alone.
  value = -1.0;
  EXPECT_FALSE(str_to_double("3.5", &value));
  EXPECT_EQ(value, -1.0);
}

TEST(str_to_double_def, FallsBackOnFailure) {
  DecimalSeparator point(u'.');
  EXPECT_EQ(str_to_double_def(QvStr("2.5"), 9.0), 2.5);
  EXPECT_EQ(str_to_double_def(QvStr("x"), 9.0), 9.0);
  EXPECT_EQ(str_to_double_def(QvStr(), 9.0), 9.0);  // a null string reads as ""
}

TEST(char_from_string, ConvertsToTheSystemCodePageInOneSharedBuffer) {
  const char* first = char_from_string(u"\u0141\u00f3d\u017a");
  EXPECT_STREQ(first, "\xa3\xf3" "d\x9f");
  // Both functions share the buffer: the first pointer now shows the second text. The
  // pointer is only valid until the next call; these texts are short enough that the
  // buffer does not move.
  const char* second = char_from_wchar(u"abc");
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "abc");
  EXPECT_STREQ(char_from_wchar(nullptr), "");
  EXPECT_STREQ(char_from_string(UnicodeString()), "");
  EXPECT_STREQ(char_from_string(u"\u4e2d"), "?");  // no byte in the code page
}

TEST(remove_chars, RemovesBothCharacters) {
  UnicodeString text = u"a-b_c-d_";
  remove_chars(text, u'-', u'_');
  EXPECT_EQ(text.str(), u"abcd");
}

TEST(string_printf, FormatsWideTextTheWindowsWay) {
  EXPECT_EQ(string_printf(u"%s: %d of %.2f", u"walls", 3, 4.5).str(), u"walls: 3 of 4.50");
}

}  // namespace
