#include "base/wide_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string format(const char16_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::u16string text = qv_vformat(fmt, args);
  va_end(args);
  return text;
}

TEST(WideFormat, WindowsMeaningOfConversions) {
  EXPECT_EQ(format(u"%s|%hs|%ls|%S", u"wide", "narrow", u"long", "cap"), u"wide|narrow|long|cap");
  EXPECT_EQ(format(u"%hs", "\xA3\xF3" "d\x9F"), u"Łódź");  // narrow text is Windows-1250
  EXPECT_EQ(format(u"%c%hc", u'Ł', '\xB3'), u"Łł");
  EXPECT_EQ(format(u"%d %5.2f %-4s| %x %llu %%", -3, 2.5, u"ab", 255u, 1ull << 40), u"-3  2.50 ab  | ff 1099511627776 %");
  EXPECT_EQ(format(u"%*d|%.2s", 4, 7, u"abcdef"), u"   7|ab");
  EXPECT_EQ(format(u"%q and %"), u"%q and %");  // unknown or cut-off directives stand as written
  EXPECT_EQ(format(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
}

// A text from outside stands in for a built-in format only when it reads the first
// arguments of the built-in format as that format reads them, or none of them, and pads
// or cuts no field past the bound; every other difference of its directives is a reason
// to refuse it. The rows "no number" and "the first of two only" pin that a text reading
// fewer arguments than the built-in one is used (it was once refused).
TEST(WideFormat, FormatsReadTheSameArgumentsOnlyWithTheSameDirectives) {
  struct Row {
    const char* name;
    const char16_t* format;
    const char16_t* model;
    bool same;
  } rows[] = {
      {"the same number", u"week %d", u"%d. tyd.", true},
      {"flags and widths may differ", u"%-03d|%5.2s", u"%d|%s", true},
      {"a percent sign is no directive", u"100%% of %d", u"%d", true},
      {"I64 is the long long prefix", u"%I64u", u"%llu", true},
      {"no number", u"week", u"%d. tyd.", true},
      {"the first of two only", u"%s Q", u"%s kw. %d", true},
      {"the widest width and precision", u"%64.64s Q %-64d", u"%s kw. %d", true},
      {"a text for a number", u"%s. tyd.", u"%d. tyd.", false},
      {"a write through a pointer", u"%n. tyd.", u"%d. tyd.", false},
      {"a write through a pointer after the numbers", u"%d %n", u"%d", false},
      {"an extra number", u"%d. week %d", u"%d. tyd.", false},
      {"the order swapped", u"%d Q %s", u"%s kw. %d", false},
      {"the second of two only", u"Q %d", u"%s kw. %d", false},
      {"another length", u"%ld", u"%d", false},
      {"a signed for an unsigned number", u"%d", u"%u", false},
      {"a width read from the arguments", u"%*d", u"%d", false},
      {"a precision read from the arguments", u"%.*s", u"%s", false},
      {"a directive cut off at the end", u"%d %", u"%d", false},
      {"a directive cut off where the number is", u"week %", u"%d", false},
      {"a width past the bound", u"%65d", u"%d", false},
      {"a precision past the bound", u"%.65s", u"%s", false},
      {"a width of two thousand million", u"%2147483647s Q %d", u"%s kw. %d", false},
      {"a precision of two thousand million", u"%s Q %.2147483647d", u"%s kw. %d", false},
      // More digits than an int holds: read without overflow, and past the bound.
      {"a width of twenty digits", u"%99999999999999999999d", u"%d", false},
      {"no directives at all", u"plain", u"text", true},
      {"both null", nullptr, nullptr, true},
      {"one null", nullptr, u"%d", false},
      {"a text for a null model", u"plain", nullptr, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(reads_arguments_of(row.format, row.model), row.same);
  }
}

TEST(WideFormat, OutputIsBounded) {
  char16_t out[5];
  EXPECT_EQ(qv_snwprintf(out, 5, u"%s", u"abcdefgh"), 4);
  EXPECT_EQ(std::u16string(out), u"abcd");
  char16_t one[1];
  EXPECT_EQ(qv_snwprintf(one, 1, u"%d", 12345), 0);
  EXPECT_EQ(one[0], 0);
}

}  // namespace
