/*
 * Checks the texts that floatToStr and wholeToStr give. The general form keeps 15 significant
 * digits and switches to an exponent for large values. The whole form truncates toward zero.
 */
#include "selection/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(NumberText, GeneralAndWholeTexts) {
  EXPECT_EQ(utils::floatToStr(12.5), UnicodeString(u"12.5"));
  EXPECT_EQ(utils::floatToStr(0.1 + 0.2), UnicodeString(u"0.3"));  // 15 significant digits
  EXPECT_EQ(utils::floatToStr(1e20), UnicodeString(u"1E+20"));
  EXPECT_EQ(utils::floatToStr(-0.5), UnicodeString(u"-0.5"));
  EXPECT_EQ(utils::floatToStr(std::numeric_limits<double>::quiet_NaN()), UnicodeString(u"NAN"));
  EXPECT_EQ(utils::wholeToStr(5e9), UnicodeString(u"5000000000"));
  // Truncating -0.5 gives zero, and the text carries no minus sign.
  EXPECT_EQ(utils::wholeToStr(-0.5), UnicodeString(u"0"));
  EXPECT_EQ(utils::wholeToStr(-7.9), UnicodeString(u"-7"));
}

}  // namespace
