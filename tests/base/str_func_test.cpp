/*
 * Checks the C-string helpers of base/str_func.h through gtest cases. The areas covered are
 * in-place edits, trimming, moves between words, bounded copies, comparisons that accept null and
 * know Polish letters, thousands separators, Roman numerals, hex, word wrapping, a tokenizer that
 * keeps state between calls, and scan_number. Most cases edit small stack buffers, so the text an
 * in-place call leaves can be read straight from the same array. The tokenizer case depends on
 * call order: set_word_string stores the state that each later get_word_string call reads and
 * moves forward.
 */
#include "base/str_func.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/vcl/DateTime.h"
#include "platform/vcl/UnicodeString.h"

namespace {

// Takes the text by value so trim gets a writable buffer of its own. The char pointer it returns
// is copied into a std::string before that buffer goes out of scope.
std::string trimmed(std::string text) { return trim(text.data()); }

// Copies the first count rows of a cut_string or cut_chr_string result, then frees the array with
// free_cut_string, so no test line has to clean up. count is a reference because callers write
// lines_of(cut_string(..., &count), count). The order in which those arguments are evaluated is
// unspecified, and the reference makes the loop read count only after the cut has stored it.
std::vector<std::string> lines_of(char** lines, const int& count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.emplace_back(lines[i]);
  free_cut_string(lines);
  return out;
}

TEST(StrFunc, EditingInPlace) {
  char text[16] = "abcd";
  // text starts as "abcd" and each call below edits it in turn. Deleting index 1 leaves "acd",
  // then inserting 'X' at 0 gives "Xacd".
  EXPECT_STREQ(delete_char(text, 1), "acd");
  EXPECT_STREQ(insert_char(text, 'X', 0), "Xacd");
  // del_chr removes the first 'c' and returns a pointer to where it stood, which is text + 2 in
  // "Xacd".
  EXPECT_EQ(del_chr(text, 'c'), text + 2);
  EXPECT_STREQ(text, "Xad");
  EXPECT_EQ(del_chr(text, 'q'), nullptr);
  char lines[] = "a\r\nb\n";
  // "\r\n" and "\n" each become one space, so "a\r\nb\n" shrinks to "a b ".
  EXPECT_STREQ(change_end_line_to_space(lines), "a b ");
  char centred[8] = "ab";
  // Centring "ab" in width 5 leaves three spaces; the odd one goes to the left, giving two before
  // and one after.
  EXPECT_STREQ(center_string(centred, 5), "  ab ");
  char out[8];
  // Exactly n characters come out: a longer source is cut to "abc" and an empty one is padded with
  // spaces to "  ".
  EXPECT_STREQ(str_copy_expand(out, "abcdefg", 3), "abc");
  EXPECT_STREQ(str_copy_expand(out, "", 2), "  ");
  char padded[8] = "ab";
  // The 5 counts the terminator, so "ab" grows to four characters, and that new length is
  // returned.
  EXPECT_EQ(insert_spaces_at_end(padded, 5), 4);
  EXPECT_STREQ(padded, "ab  ");
  char chars[] = "a-b_c";
  EXPECT_STREQ(remove_chars(chars, '-', '_'), "abc");
}

TEST(StrFunc, Trimming) {
  // At the end of the text 0xA0 counts as a blank and is cut together with the spaces.
  EXPECT_EQ(trimmed("  a\xA0 "), "a");
  EXPECT_EQ(trimmed("\xA0" "a"), "\xA0" "a");  // leading no-break spaces stay
  EXPECT_EQ(trim(nullptr), nullptr);
  // wtrim treats a trailing U+00A0 in char16_t text the same way.
  char16_t wide[] = u"  x\u00A0 ";
  EXPECT_EQ(std::u16string(wtrim(wide)), u"x");
  char dst[8];
  // With size 5 the leading blanks are dropped and "abc" is left; a null source writes an empty
  // string to dst.
  EXPECT_STREQ(strcpy_and_norm(dst, "  abcdefgh", 5), "abc");
  EXPECT_STREQ(strcpy_and_norm(dst, nullptr, 5), "");
}

TEST(StrFunc, SpacesAndWords) {
  char text[] = "ab  cd\tef";
  // Results are indexes. From 0 the next word starts at 4, after two spaces; find_prev_word from 4
  // returns 0, and from 6 (the tab) it returns 4.
  EXPECT_EQ(find_next_word(text, 0), 4);
  EXPECT_EQ(find_prev_word(text, 4), 0);
  EXPECT_EQ(find_prev_word(text, 6), 4);
  // Deleting the previous word from 6 removes "cd", returns 4 where the cut began, and keeps the
  // tab.
  EXPECT_EQ(del_prev_word(text, 6), 4);
  EXPECT_STREQ(text, "ab  \tef");
  char spaces[] = "   ";
  // When only blanks remain, skip_space returns nullptr, not a pointer to the terminator.
  EXPECT_EQ(skip_space(spaces), nullptr);
  char dup[] = "a  \t b";
  // Runs that mix spaces and tabs fold into one space.
  EXPECT_STREQ(remove_duplicate_spaces(dup), "a b");
  char all[] = " a b\t";
  EXPECT_STREQ(remove_all_spaces(all), "ab");
  unsigned char next[] = "ab  cd";
  // del_next_word at 0 removes "ab" together with the blanks after it.
  EXPECT_STREQ(reinterpret_cast<char*>(del_next_word(next, 0)), "cd");
  UnicodeString multiple(u"a   b  c");
  // With these range arguments, every run of spaces in the UnicodeString collapses to one.
  remove_multiple_spaces(multiple, 1, -1);
  EXPECT_EQ(multiple, UnicodeString(u"a b c"));
}

TEST(StrFunc, BoundedCopies) {
  char out[8];
  // The count is the buffer size including the terminator, so 4 keeps three characters.
  EXPECT_STREQ(str_n_cpy(out, "abcdef", 4), "abc");
  EXPECT_STREQ(str_n_cpy(out, nullptr, 4), "");
  // The null copy just above left out as "". Appending with bound 5 then keeps "abcd".
  EXPECT_STREQ(str_n_cat(out, "abcdefghij", 5), "abcd");
  char joined[6];
  // Sources are joined until the list's nullptr or the size of 6 is reached. "abc" plus "def" is
  // cut to five characters plus the terminator.
  str_n_cpycat(joined, 6, "abc", "def", nullptr);
  EXPECT_STREQ(joined, "abcde");
  char16_t wide[4];
  // The wide form follows the same bound: size 4 keeps "abc".
  wcs_n_cpycat(wide, 4, u"ab", u"cd", nullptr);
  EXPECT_EQ(std::u16string(wide), u"abc");
  // Both calls return heap blocks. The test keeps only the pointer strdup_n_cat returns and frees
  // that one with std::free.
  char* heap = strdup_n_cpycat("a", "b", "c", nullptr);
  heap = strdup_n_cat(heap, "d", nullptr);
  EXPECT_STREQ(heap, "abcd");
  std::free(heap);
  EXPECT_EQ(str_dup(nullptr), nullptr);
  std::size_t got = 0;
  // Asked for 16 to 64 bytes, the call returns a block here and reports the size it got, 64,
  // through got.
  void* block = malloc_max(16, 64, &got);
  EXPECT_NE(block, nullptr);
  EXPECT_EQ(got, 64u);
  std::free(block);
}

TEST(StrFunc, NullSafeComparison) {
  // A null string sorts before any string, and two nulls compare equal.
  EXPECT_EQ(str_cmp(nullptr, "a"), -1);
  EXPECT_EQ(str_cmp(nullptr, nullptr), 0);
  EXPECT_EQ(str_cmp("a", nullptr), 1);
  EXPECT_EQ(str_icmp("ABC", "abc"), 0);
  // Case folding covers Polish letters as well as ASCII.
  EXPECT_EQ(wcs_icmp(u"ŁÓDŹ", u"łódź"), 0);
  EXPECT_LT(wcs_cmp(u"a", u"b"), 0);
  // An empty prefix matches any string.
  EXPECT_TRUE(str_start_with("abc", ""));
  EXPECT_TRUE(stri_start_with("\x86" "bc", "\x8F" "B"));  // Mazovia ą / Ą
}

TEST(StrFunc, NaturalPolishComparison) {
  struct Row {
    const char* name;
    const char* a;
    const char* b;
    int sign;
  };
  // Digit runs compare by value, so "a9" comes before "a10". L-stroke sorts between L and M, case
  // is ignored, a comma equals a point, and a string that is a prefix of another comes first.
  const Row rows[] = {{"numbers by value", "a9", "a10", -1},
                      {"L-stroke after L", "\xA3", "L", 1},
                      {"L-stroke before M", "\xA3", "M", -1},
                      {"case ignored", "Abc", "abc", 0},
                      {"comma equals point", "1,5", "1.5", 0},
                      {"item 9 before item 10", "item 9", "item 10", -1},
                      {"first ended", "ab", "abc", -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int result = strcmp_pl_i_dig(row.a, row.b);
    // (r > 0) - (r < 0) turns any negative result into -1, zero into 0 and any positive into 1, so
    // a row needs only the sign.
    EXPECT_EQ((result > 0) - (result < 0), row.sign);
  }
  // The two strings differ only in the last digit after 5000 sevens. The call is made for its own
  // sake and its result is not checked.
  const std::string huge_a = "x" + std::string(5000, '7') + "1";
  const std::string huge_b = "x" + std::string(5000, '7') + "2";
  strcmp_pl_i_dig(huge_a.c_str(), huge_b.c_str());  // the digit area stays bounded
}

TEST(StrFunc, ThousandsSeparators) {
  char number[32] = "-1234.5";
  // Digits before the point are grouped in threes from the right with 0xA0; the sign and the
  // fraction stay as they were.
  EXPECT_STREQ(put_commas(number, 100), "-1\xA0" "234.5");
  char small[32] = "123";
  EXPECT_STREQ(put_commas(small, 100), "123");
  char comma[32] = "1234567,89";
  // A decimal comma comes out as a point.
  EXPECT_STREQ(put_commas(comma, 100), "1\xA0" "234\xA0" "567.89");
  char no_room[32] = "1234567";
  // "1234567" grouped needs nine characters plus the terminator, 10 bytes in all. That exceeds the
  // room of 8, so the text stays as it was.
  EXPECT_STREQ(put_commas(no_room, 8), "1234567");
  char16_t wide[32] = u"12345";
  EXPECT_EQ(std::u16string(put_commas(wide, 100)), u"12\u00A0" u"345");
  // The separator typed after "12" is moved so the digits group in threes from the right, giving
  // "1" 0xA0 "234".
  char typed[32] = "12\xA0" "34";
  int cursor = 4;
  EXPECT_EQ(edit_commas(typed, &cursor), 4);
  EXPECT_STREQ(typed, "1\xA0" "234");
  char cleared[32];
  // The separators are dropped while copying into cleared.
  EXPECT_STREQ(clear_all_commas(cleared, "1\xA0" "234"), "1234");
}

TEST(StrFunc, DoubleFromStr) {
  // FormatSettings is global, so it is saved here and restored at the end. Only EXPECT checks come
  // before the restore, so a failure cannot skip it.
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u' ';
  // The no-break space is accepted as a thousands separator even though ThousandSeparator is set
  // to an ordinary space.
  EXPECT_DOUBLE_EQ(double_from_str(UnicodeString(u"1\u00A0" u"234,5")), 1234.5);
  // Text that does not parse gives 0.0.
  EXPECT_DOUBLE_EQ(double_from_str(UnicodeString(u"abc")), 0.0);
  FormatSettings = saved;
}

TEST(StrFunc, RomanNumerals) {
  struct Row {
    const char* text;
    int value;
  };
  // Subtractive pairs are read (1994) and four repeats are accepted (4), and the empty string
  // gives 0. Lowercase letters and the pairs IC and VX give -1.
  const Row rows[] = {{"MCMXCIV", 1994}, {"IC", -1}, {"iv", -1}, {"", 0}, {"IIII", 4}, {"XLII", 42}, {"VX", -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(roman2arabic(row.text), row.value);
  }
}

TEST(StrFunc, Hex) {
  char hex[8];
  // Each byte becomes two uppercase hex digits.
  EXPECT_STREQ(str_to_hex(hex, "\x01\xAB", 2), "01AB");
  // bytes is filled with 9s first, so the checks can see which bytes hex_to_str wrote. Its return
  // value counts those bytes.
  char bytes[4] = {9, 9, 9, 9};
  EXPECT_EQ(hex_to_str(bytes, "01AB"), 2);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xAB);
  EXPECT_EQ(hex_to_str(bytes, ""), 0);
  EXPECT_EQ(hex_to_str(bytes, "0A1"), 1);  // the odd last digit is dropped, the terminator not passed
  EXPECT_EQ(bytes[0], 0x0A);
}

TEST(StrFunc, WordWrapping) {
  int count = 0;
  // "aaa bbb" fills width 7 exactly, so the break falls on the space and that space is dropped.
  EXPECT_EQ(lines_of(cut_string("aaa bbb ccc", 7, &count), count), (std::vector<std::string>{"aaa bbb", "ccc"}));
  // Empty text yields nullptr and sets count to 0.
  EXPECT_EQ(cut_string("", 7, &count), nullptr);
  EXPECT_EQ(count, 0);
  char text[] = "aaa bbb ccc";
  EXPECT_EQ(how_many_lines(text, 7, 0), 2);
  EXPECT_STREQ(text, "aaa bbb ccc");  // flags 0 leave the text as it was
  char too_long[] = "abcdefgh ij";
  // A word longer than the width makes the count 0.
  EXPECT_EQ(how_many_lines(too_long, 4, 0), 0);
  char hard[] = "ab\ncd";
  // With flags 4 the newline ends a line, giving 2; with flags 0 the same text counts as one line.
  EXPECT_EQ(how_many_lines(hard, 10, 4), 2);
  EXPECT_EQ(how_many_lines(hard, 10, 0), 1);
}

TEST(StrFunc, BreakingWrap) {
  int count = 0;
  // With no break characters, the text is cut every 4 characters.
  EXPECT_EQ(lines_of(cut_chr_string("abcdefghij", 4, &count, "", 0), count), (std::vector<std::string>{"abcd", "efgh", "ij"}));
  // The break character stays at the end of the line before the cut.
  EXPECT_EQ(lines_of(cut_chr_string("ab-cdef", 4, &count, "-", 0), count), (std::vector<std::string>{"ab-", "cdef"}));
  // "ab cd" fills width 5 and the space before "ef" is dropped.
  EXPECT_EQ(lines_of(cut_chr_string("ab cd ef", 5, &count, " ", 0), count), (std::vector<std::string>{"ab cd", "ef"}));
  char16_t** wide = cut_chr_string(u"abcdef", 3, &count, u"", 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::u16string(wide[1]), u"def");
  free_cut_string(wide);
}

TEST(StrFunc, Tokenizer) {
  char text[] = "ab,cd";
  // Stores the text, the limit 100, the separator set and flags 4 in the shared state that each
  // get_word_string call moves forward.
  set_word_string(text, 100, ",", 4);
  int len = 0;
  int cursor = 0;
  // With these settings the separator is not returned: "ab" comes back with len 2, and cursor is
  // set to -1 here and to 1 for the next word.
  EXPECT_STREQ(get_word_string(&len, &cursor), "ab");
  EXPECT_EQ(len, 2);
  EXPECT_EQ(cursor, -1);
  EXPECT_STREQ(get_word_string(&len, &cursor), "cd");
  EXPECT_EQ(cursor, 1);
  // Past the end, each call returns an empty string with len 0.
  EXPECT_STREQ(get_word_string(&len, &cursor), "");
  EXPECT_EQ(len, 0);
  EXPECT_STREQ(get_word_string(&len, &cursor), "");
  EXPECT_STREQ(text, "ab,cd");  // every cut is restored
  char separators[] = ",,abcdef";
  // With limit 3 and flags 0, each separator comes back as its own token, and "abcdef" is split
  // into pieces of 3.
  set_word_string(separators, 3, ",", 0);
  EXPECT_STREQ(get_word_string(&len, &cursor), ",");
  EXPECT_STREQ(get_word_string(&len, &cursor), ",");
  EXPECT_STREQ(get_word_string(&len, &cursor), "abc");
  EXPECT_STREQ(get_word_string(&len, &cursor), "def");
}

TEST(StrFunc, SearchMaskWords) {
  // Two spaces between words give an empty middle entry, so the mask is split at every single
  // space.
  const auto words = cut_search_mask(UnicodeString(u"a  b"));
  ASSERT_EQ(words.size(), 3u);
  EXPECT_TRUE(words[1].IsEmpty());
}

TEST(scan_number, ReadsTheLeadingNumberAndRefusesOneThatDoesNotFit) {
  int whole = 9;
  // Leading blanks and a plus sign are skipped, and reading stops at the first non-digit.
  EXPECT_EQ(scan_number(" \t+42abc", whole), std::errc());
  EXPECT_EQ(whole, 42);
  EXPECT_EQ(scan_number("-2147483648", whole), std::errc());
  EXPECT_EQ(whole, INT32_MIN);
  // Each value outside int's range is refused, including twenty digits that would overflow a
  // 64-bit number too.
  for (const char* text : {"2147483648", "-2147483649", "99999999999999999999"}) {
    SCOPED_TRACE(text);
    whole = 9;
    EXPECT_EQ(scan_number(text, whole), std::errc::result_out_of_range);
    EXPECT_EQ(whole, 9);  // untouched, never narrowed
  }
  // Empty text, text with no digits, and a sign not followed directly by a digit are all invalid.
  for (const char* text : {"", "abc", "+-1", "- 1"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(scan_number(text, whole), std::errc::invalid_argument);
  }
  std::int64_t wide = 0;
  // The same call reads into std::int64_t and keeps that type's full range.
  EXPECT_EQ(scan_number("9223372036854775807", wide), std::errc());
  EXPECT_EQ(wide, INT64_MAX);
  double real = 0;
  // For double the exponent is read and the trailing unit is ignored.
  EXPECT_EQ(scan_number("1.5e3 m", real), std::errc());
  EXPECT_EQ(real, 1500.0);
  // An overflowing double leaves real unchanged.
  EXPECT_EQ(scan_number("1e999", real), std::errc::result_out_of_range);
  EXPECT_EQ(real, 1500.0);
}

}  // namespace
