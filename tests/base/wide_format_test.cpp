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

TEST(WideFormat, OutputIsBounded) {
  char16_t out[5];
  EXPECT_EQ(qv_snwprintf(out, 5, u"%s", u"abcdefgh"), 4);
  EXPECT_EQ(std::u16string(out), u"abcd");
  char16_t one[1];
  EXPECT_EQ(qv_snwprintf(one, 1, u"%d", 12345), 0);
  EXPECT_EQ(one[0], 0);
}

}  // namespace
