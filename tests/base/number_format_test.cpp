/*
 * Tests the number, date and conversion helpers from base/number_format.h under a fixture that
 * sets the global FormatSettings decimal separator to a comma. Expected texts therefore use ','
 * where a helper follows the user setting and '.' where it ignores it. SetUp saves the whole
 * settings record and TearDown restores it. TearDown also clears the two global show-zero
 * switches, so a test that turns one on does not affect the next. Several checks rely on the
 * formatters returning pointers into a shared ring of result buffers.
 */
#include "base/number_format.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/DateTime.h"
#include "platform/vcl/UnicodeString.h"

namespace {

// Runs with the decimal separator of the user set to ','.
class NumberFormat : public ::testing::Test {
 protected:
  // Copies the whole settings record before the change so TearDown can put it back exactly.
  void SetUp() override {
    saved_ = FormatSettings;
    FormatSettings.DecimalSeparator = u',';
  }
  void TearDown() override {
    FormatSettings = saved_;
    // show_zero_cena and show_zero_ilosc are globals read by the formatters; Values turns
    // show_zero_cena on, and resetting both returns later tests to printing nothing for zero.
    show_zero_cena = show_zero_ilosc = false;
  }
  TFormatSettings saved_;
};

TEST_F(NumberFormat, Rounding) {
  struct Row {
    const char* name;
    double x;
    int decimals;
    double expected;
  };
  // Each row goes through round_double: ties go away from zero in both signs, a small bias lifts
  // 0.4999999 to 1 at zero decimals, and the decimals are clamped so that 9 acts as 6 and -3 acts
  // as 0.
  const Row rows[] = {{"half up", 2.345, 2, 2.35},
                      {"half away from zero", -2.345, 2, -2.35},
                      {"the bias", 0.4999999, 0, 1},
                      {"six decimals", 0.1234567, 6, 0.123457},
                      {"decimals above 6 clamp", 1.23456789, 9, 1.234568},
                      {"negative decimals clamp", 1.6, -3, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The 1e-12 tolerance absorbs the binary representation of the decimal expectations.
    EXPECT_NEAR(round_double(row.x, row.decimals), row.expected, 1e-12);
  }
  double price = 1.005;
  // round_cena rounds in place through the pointer and returns that pointer; 1.005 is held in
  // binary just below 1.005, yet the result is 1.01.
  EXPECT_NEAR(*round_cena(&price), 1.01, 1e-12);
  // round_up_to_int moves any fraction away from zero, so 2.01 gives 3 and -2.01 gives -3, while a
  // whole 2.0 stays 2.
  EXPECT_EQ(round_up_to_int(2.0), 2);
  EXPECT_EQ(round_up_to_int(2.01), 3);
  EXPECT_EQ(round_up_to_int(-2.01), -3);
}

TEST_F(NumberFormat, Values) {
  // Zero formats as an empty text rather than as digits.
  EXPECT_STREQ(format_wartosc(0, 2), "");
  // Thousands are grouped with the byte 0xA0, and the fractional part follows the comma set by the
  // fixture.
  EXPECT_STREQ(format_wartosc(1234567.891, 2), "1\xA0" "234\xA0" "567,89");
  // A value too large for fixed notation falls back to exponent form, so only the presence of 'e'
  // is checked.
  EXPECT_NE(std::string(format_wartosc(2e18, 0)).find('e'), std::string::npos);
  // format_ilosc trims trailing zeros, so 2.0 gives "2", and a value below its precision gives
  // empty text.
  EXPECT_STREQ(format_ilosc(1.5), "1,5");
  EXPECT_STREQ(format_ilosc(2.0), "2");
  EXPECT_STREQ(format_ilosc(0.0000001), "");
  // The results show a maximum and a minimum count of decimals: with 4 as the maximum, a minimum
  // of 1 keeps "1,5", 0 trims 2.0 to "2", and 2 pads it to "2,00".
  EXPECT_STREQ(format_wartosc_ex(1.5, 4, 1), "1,5");
  EXPECT_STREQ(format_wartosc_ex(2.0, 4, 0), "2");
  EXPECT_STREQ(format_wartosc_ex(2.0, 4, 2), "2,00");
  EXPECT_STREQ(format_wartosc_ex(100.0, 0, 0), "100");
  // The wide variant groups with U+00A0 and returns UTF-16 text.
  EXPECT_EQ(std::u16string(format_wartosc_exw(1234.5, 2, 0)), u"1\u00A0" u"234,5");
  // A factor of exactly 1 is left blank, and other factors print with the given decimals.
  EXPECT_STREQ(format_krotnosc(1.0, 2), "");
  EXPECT_STREQ(format_krotnosc(2.0, 2), "2,00");
  // format_cena hides a value that rounds to zero until show_zero_cena is set, and then prints it
  // as "0,00".
  EXPECT_STREQ(format_cena(0.0001), "");
  show_zero_cena = true;
  EXPECT_STREQ(format_cena(0.0001), "0,00");
  EXPECT_STREQ(format_cena(12.345), "12,35");
  EXPECT_STREQ(format_int_not_zero(0), "");
  EXPECT_STREQ(format_int_with_delimiter(1234567), "1\xA0" "234\xA0" "567");
  // cena_to_str, and double_to_str_dokl with false, write '.', while double_to_str with true
  // follows the user separator.
  EXPECT_STREQ(cena_to_str(1.5), "1.50");
  EXPECT_STREQ(double_to_str(0.25, true), "0,25");
  // 0.25 is exact in binary, yet at one decimal it gives 0.2, so this conversion does not follow
  // round_double's ties-away rule.
  EXPECT_STREQ(double_to_str_dokl(0.25, 1, false), "0.2");
  // The integer 1 comes out with six decimals and the comma.
  EXPECT_STREQ(value_to_str(1), "1,000000");
  const std::uint64_t v = 0xABCDEFull;
  // Hex output is upper case with no prefix and no leading zeros, and parsing it gives back the
  // same 64-bit value.
  EXPECT_STREQ(int64_to_hex_str(&v), "ABCDEF");
  EXPECT_EQ(hex_str_to_int64(const_cast<char*>("ABCDEF")), v);
  EXPECT_EQ(std::u16string(int_to_wstr(-12)), u"-12");
}

TEST_F(NumberFormat, HugeValuesStayInsideTheBuffer) {
  // Narrow results stay within 100 bytes and wide ones within 49 characters, even for values whose
  // fixed form would be far longer.
  const std::string huge = format_wartosc_zero(1e300, 6, true, true);
  EXPECT_LE(huge.size(), 100u);
  EXPECT_LE(std::string(double_to_str_dokl(1e300, 200, false)).size(), 100u);
  EXPECT_LE(std::u16string(format_wartosc_exw(1e60, 6, 0)).size(), 49u);
  EXPECT_LE(std::string(format_wartosc_zero(-1e74, 1, true, true)).size(), 100u);  // a sign and the largest grouped part
  EXPECT_LE(std::u16string(format_wartosc_exw(-1e35, 1, 0)).size(), 49u);
}

TEST_F(NumberFormat, TheRingHoldsTwentyTexts) {
  // format_wartosc returns a pointer into a ring of twenty buffers, so a result stays intact only
  // until twenty more calls have been made.
  const char* first = format_wartosc(1, 0);
  for (int i = 2; i <= 20; ++i) format_wartosc(i, 0);
  EXPECT_STREQ(first, "1");
  format_wartosc(21, 0);
  EXPECT_STREQ(first, "21");  // the 21st result overwrites the first
}

TEST_F(NumberFormat, Dates) {
  Qv_Short_Date date;
  date.set(2024, 3, 15);
  // The raw packed value is compared to pin the bit layout of Qv_Short_Date.
  EXPECT_EQ(date.value, 0x30F3);
  int y = 0, m = 0, d = 0;
  date.get(&y, &m, &d);
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(d, 15);
  EXPECT_STREQ(format_date(date), "2024-03-15");
  // An unset date formats to nullptr, not to an empty string.
  EXPECT_EQ(format_date(Qv_Short_Date{}), nullptr);
  // A six-character YYMMDD text is expanded to YYYY-MM-DD with a four-digit year.
  EXPECT_STREQ(format_to_yyyy_mm_dd("240315"), "2024-03-15");
  EXPECT_EQ(format_to_yyyy_mm_dd(nullptr), nullptr);
  EXPECT_EQ(format_to_yyyy_mm_dd("2403"), nullptr);  // too short to hold a date
  // format_date also accepts a TDateTime built by EncodeDate, including a leap day.
  EXPECT_STREQ(format_date(EncodeDate(2024, 2, 29)), "2024-02-29");
  // prepare_date builds YYMMDD text; a zero year gives nullptr, while a day that does not exist in
  // its month gives an empty text, so callers have to tell the two results apart.
  EXPECT_STREQ(prepare_date(2024, 3, 15), "240315");
  EXPECT_EQ(prepare_date(0, 3, 15), nullptr);
  EXPECT_STREQ(prepare_date(2024, 2, 30), "");
  // The one-int overload of set takes the serial day number of a TDateTime, and set(0) clears the
  // value.
  date.set(static_cast<int>(EncodeDate(2025, 12, 31).Val));
  EXPECT_STREQ(format_date(date), "2025-12-31");
  date.set(0);
  EXPECT_EQ(date.value, 0);
}

TEST_F(NumberFormat, SeparatorsAndDecimals) {
  // find_value_round counts the digits after either separator and caps the count at 6: seven
  // digits give 6, and no separator gives 0.
  EXPECT_EQ(find_value_round("12,3456789"), 6);
  EXPECT_EQ(find_value_round("12"), 0);
  EXPECT_EQ(find_value_round(u"1.25"), 2);
  char text[] = "1.5";
  // Both helpers rewrite the buffer in place and return it, so the second call sees the comma
  // written by the first.
  EXPECT_STREQ(change_dot_to_DS(text), "1,5");
  EXPECT_STREQ(change_DS_to_dot(text), "1.5");
  UnicodeString wide(u"1.000.5");
  // Only the first '.' becomes the decimal separator; the second stays as it was.
  change_ds_separator_to_DS(&wide);
  EXPECT_EQ(wide, UnicodeString(u"1,000.5"));
  unsigned flags = 0xF2;
  // 0xF2 with code 1 gives 0xF1: the high bits are kept and only the alignment part is replaced.
  EXPECT_EQ(set_text_left_right_flags(&flags, 1), 0xF1u);
  // The number of zeros after the point follows the rounding constant: three for SRV_RND_3, and
  // none (with no point) for SRV_RND_0.
  EXPECT_EQ(std::u16string(get_excel_number_format(SRV_RND_3)), u"# ### ### ##0.000");
  EXPECT_EQ(std::u16string(get_excel_number_format(SRV_RND_0)), u"# ### ### ##0");
}

TEST_F(NumberFormat, Ids) {
  std::uint64_t id = 0;
  // create_id64 reports success, and two calls give different values.
  EXPECT_TRUE(create_id64(&id));
  std::uint64_t other = 0;
  create_id64(&other);
  EXPECT_NE(id, other);
}

}  // namespace
