/*
 * Checks FormatFloat against a table of patterns. Every value is formatted with a comma as the
 * decimal separator and a space as the thousands separator, so each expected text shows which
 * separator the pattern put where.
 */
#include "platform/vcl/FloatFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatFloat, Patterns) {
  TFormatSettings settings;
  settings.DecimalSeparator = u',';
  settings.ThousandSeparator = u' ';
  struct Case {
    const char16_t* pattern;
    double value;
    const char16_t* expected;
  };
  // Rows of note: '#' digits drop the leading zero (0.5 gives ',5'); -0.04 rounds to 0,0 and keeps
  // no minus sign; quoted text is copied as is; the ';' sections pick the negative form without
  // its own minus, and 'zero' for 0; an empty pattern still prints 0,25.
  const Case cases[] = {
      {u"0.########", 0, u"0"},
      {u"0.########", 2.5, u"2,5"},
      {u"0.########", -1234.125, u"-1234,125"},
      {u"0.########", 1.0 / 3, u"0,33333333"},
      {u"0.00", 2.5, u"2,50"},
      {u"#,##0.00", 1234567.891, u"1 234 567,89"},
      {u"#.##", 0.5, u",5"},
      {u"0", 2.5, u"3"},  // half away from zero
      {u"0.0", -0.04, u"0,0"},
      {u"0.00 'm'", 12, u"12,00 m"},
      {u"0.0;(0.0);zero", -3, u"(3,0)"},
      {u"0.0;(0.0);zero", 0, u"zero"},
      {u"", 0.25, u"0,25"},
  };
  for (const Case& c : cases) {
    // The trace labels a failing row with its pattern, since every row runs in one test.
    SCOPED_TRACE(to_utf8(UnicodeString(c.pattern)));
    EXPECT_EQ(FormatFloat(c.pattern, c.value, settings), UnicodeString(c.expected));
  }
}

}  // namespace
