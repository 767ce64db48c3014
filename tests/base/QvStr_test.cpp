/*
 * Checks QvStr, a single-byte string class that keeps a null string apart from an allocated empty
 * one. The cases cover equality, the capacity rules of setting and appending, trimming, formatting
 * into its own block, conversions from UTF-8 and UTF-16 text, copying and moving, and comparison
 * with and without case. The last case maps each Windows-1250 byte to UTF-16 with
 * win::cp1250_to_utf16 and back through assignment.
 */
#include "base/QvStr.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/AnsiString.h"
#include "platform/vcl/UnicodeString.h"
#include "platform/win/codepage.h"

namespace {

TEST(QvStr, NullStringIsTheEmptyTextButNotAnAllocatedOne) {
  QvStr none;
  QvStr empty;
  // Setting "x" and then resetting leaves an allocated block that holds the empty text, unlike
  // none, which never allocated.
  empty.set("x").reset();
  EXPECT_EQ(none.compare(""), 0);
  EXPECT_TRUE(none.equals(""));
  // compare and equals treat a null string as "", but == and equals_bytes with a null pointer keep
  // the two states apart.
  EXPECT_TRUE(none.equals_bytes(empty));
  EXPECT_FALSE(empty == none);  // an allocated empty string differs from a null one
  EXPECT_TRUE(none == none);
  EXPECT_TRUE(none == static_cast<const char*>(nullptr));
  EXPECT_FALSE(empty == static_cast<const char*>(nullptr));
  EXPECT_FALSE(none.equals_bytes(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(empty == "");
}

TEST(QvStr, SettingTheEmptyTextKeepsTheBlock) {
  QvStr s;
  // Setting "" on a null string allocates nothing. On an allocated string it keeps the block, and
  // its capacity, and stores the empty text.
  s.set("");
  EXPECT_TRUE(s.is_null());
  s.set("abc");
  const int cap = s.capacity();
  s.set("");
  EXPECT_FALSE(s.is_null());
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(s.capacity(), cap);
}

TEST(QvStr, GrowthRuleOfSetting) {
  QvStr s;
  s.set("abc");
  EXPECT_EQ(s.capacity(), 4);  // need = 4; the block holds 8 + 8 bytes
  s.set("xyz");                // need 4 is not below capacity 4: grows again
  EXPECT_EQ(s.capacity(), 4);
  s.set("ab");
  EXPECT_EQ(s.capacity(), 4);
  EXPECT_STREQ(s.c_str(), "ab");
}

TEST(QvStr, SubstrAndCpyncatOfNothingKeepThePreviousText) {
  QvStr s("keep");
  // A substring of length 0 and a cpyncat whose parts are all empty leave the previous text in
  // place. Non-empty parts replace it, and ncat appends its null-terminated list of parts.
  s.set_substr("abc", 0);
  EXPECT_STREQ(s.c_str(), "keep");
  s.cpyncat("", "", nullptr);
  EXPECT_STREQ(s.c_str(), "keep");
  s.set_substr("abcdef", 3);
  EXPECT_STREQ(s.c_str(), "abc");
  s.cpyncat("a", "b", "c", nullptr);
  EXPECT_STREQ(s.c_str(), "abc");
  s.ncat("d", "e", nullptr);
  EXPECT_STREQ(s.c_str(), "abcde");
}

TEST(QvStr, AddCharOnNullStringAndTheNulCharacter) {
  QvStr s;
  s.add('x');
  EXPECT_EQ(s.capacity(), 3);
  EXPECT_EQ(s.length(), 1);
  // A NUL character is not appended, so the length stays 1.
  s.add('\0');
  EXPECT_EQ(s.length(), 1);
  s.add('y').add('z');
  EXPECT_EQ(s.capacity(), 9);  // 2 x 3 + 3
  EXPECT_STREQ(s.c_str(), "xyz");
}

TEST(QvStr, AppendingToItselfDoubles) {
  QvStr s("abc");
  // The source is the string being grown, so the copy must take the text as it was before the
  // call: 3 characters become 6, then 12.
  s.add(s);
  EXPECT_STREQ(s.c_str(), "abcabc");
  s.add(s);
  EXPECT_STREQ(s.c_str(), "abcabcabcabc");
  EXPECT_EQ(s.length(), 12);
}

TEST(QvStr, Trimming) {
  struct Row {
    const char* name;
    const char* in;
    const char* out;
  };
  const Row rows[] = {{"spaces only", "   ", ""}, {"both ends", "  a b  ", "a b"}, {"none", "ab", "ab"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QvStr s(row.in);
    s.trim();
    EXPECT_STREQ(s.c_str(), row.out);
    // The stored length has to follow the trim too; "   " must report 0, not only print as "".
    EXPECT_EQ(s.length(), static_cast<int>(std::string(row.out).size()));
  }
}

TEST(QvStr, DeleteAndEnds) {
  QvStr s("abc");
  // A count beyond the length empties the string instead of going past its start.
  s.delete_last_n_char(100);
  EXPECT_STREQ(s.c_str(), "");
  EXPECT_EQ(s.length(), 0);
  QvStr file("report.txt");
  // ends_with ignores case, fails for a suffix longer than the text, and fails on a null string.
  EXPECT_TRUE(file.ends_with("TXT"));
  EXPECT_FALSE(file.ends_with("a.report.txt"));
  EXPECT_FALSE(QvStr().ends_with("x"));
  QvStr lines("a\r\nb\n");
  QvStr out;
  lines.delete_all_r_n_char(out);
  EXPECT_STREQ(out.c_str(), "ab");
  // contains returns a pointer into the string's own block at the match, here 2 characters in, or
  // null for a null string.
  EXPECT_EQ(file.contains("port"), file.c_str() + 2);
  EXPECT_EQ(QvStr().contains("x"), nullptr);
}

TEST(QvStr, SprintfAtTheCapacityBoundaryKeepsEveryCharacter) {
  QvStr s("abcdefg");  // capacity 8
  // "12345678" needs 9 bytes with the NUL, one more than the block holds, so the last character
  // must survive a regrowth.
  s.sprintf("%s%d", "1234567", 8);
  EXPECT_STREQ(s.c_str(), "12345678");
  // The argument points into the block being written, so the formatting must still see the old
  // text.
  s.sprintf("%s", s.c_str());  // formatting its own text
  EXPECT_STREQ(s.c_str(), "12345678");
  s.add_sprintf("-%d", 9);
  EXPECT_STREQ(s.c_str(), "12345678-9");
}

TEST(QvStr, NumbersAndUtf8) {
  QvStr s;
  EXPECT_STREQ(s.as_int(-5).c_str(), "-5");
  // A double is written with six decimals.
  EXPECT_STREQ(s.set(1.5).c_str(), "1.500000");
  // With true, newlines become "<br>". Both calls convert the UTF-8 input into the single-byte
  // encoding.
  s.set_utf8("a\nb", true);
  EXPECT_STREQ(s.c_str(), "a<br>b");
  s.set_utf8("\xC5\x81\xC3\xB3" "d\xC5\xBA", false);
  EXPECT_STREQ(s.c_str(), "\xA3\xF3" "d\x9F");
  s = u"Zażółć";
  EXPECT_STREQ(s.c_str(), "Za\xBF\xF3\xB3\xE6");
}

TEST(QvStr, SetSizeCountsTheNul) {
  QvStr s;
  // The size includes the terminator: 0 leaves the string null, 4 keeps 3 characters "abc" with
  // capacity 4, and 1 keeps only the NUL.
  s.set_size("abcdef", 0);
  EXPECT_TRUE(s.is_null());
  s.set_size("abcdef", 4);
  EXPECT_STREQ(s.c_str(), "abc");
  EXPECT_EQ(s.capacity(), 4);
  s.set_size("x", 1);
  EXPECT_STREQ(s.c_str(), "");
}

TEST(QvStr, CopiesAreDeep) {
  QvStr a("one");
  QvStr b(a);
  QvStr c;
  c = a;
  a.set("two");
  EXPECT_STREQ(b.c_str(), "one");
  EXPECT_STREQ(c.c_str(), "one");
  // Moving leaves the source null.
  QvStr d(std::move(b));
  EXPECT_TRUE(b.is_null());
  EXPECT_STREQ(d.c_str(), "one");
  // c.move_into(d) leaves d null and c holding d's text.
  c.move_into(d);
  EXPECT_TRUE(d.is_null());
  EXPECT_STREQ(c.c_str(), "one");
}

TEST(QvStr, RoomAndBufferLength) {
  QvStr s;
  // A zero-size request returns null. A size of 10 gives capacity 10 and length 0. The caller
  // writes into data() and then records the length with set_buff_len.
  EXPECT_EQ(s.alloc_buff_size(0), nullptr);
  ASSERT_NE(s.alloc_buff_size(10), nullptr);
  EXPECT_EQ(s.capacity(), 10);
  EXPECT_EQ(s.length(), 0);
  std::snprintf(s.data(), 10, "hello");
  s.set_buff_len(5);
  EXPECT_STREQ(s.c_str(), "hello");
  QvStr t;
  // check_space on a null string allocates 9 bytes holding the empty text, so later appends can go
  // straight in.
  t.check_space(4);
  EXPECT_EQ(t.capacity(), 9);
  EXPECT_STREQ(t.c_str(), "");
  t.add("ab", 2);
  EXPECT_STREQ(t.c_str(), "ab");
  EXPECT_STREQ(t.reset(20), "");
}

TEST(QvStr, ComparisonIsAlphabeticalAndCaseAware) {
  QvStr s("\xA3" "ad");  // Ład
  // The order is alphabetical rather than by byte value, so the letter stored as 0xA3 sorts after
  // "Lz" and before "Ma".
  EXPECT_GT(s.compare("Lz"), 0);
  EXPECT_LT(s.compare("Ma"), 0);
  EXPECT_EQ(QvStr("abc").compare_i("ABC"), 0);
  EXPECT_NE(QvStr("abc").compare("ABC"), 0);
  EXPECT_TRUE(QvStr("Abc").equals_i("aBC"));
  EXPECT_EQ(QvStr("ab").compare_i(UnicodeString(u"AB")), 0);
  EXPECT_EQ(QvStr("ab").compare(AnsiString("ab")), 0);
}

TEST(QvStr, EveryDefinedWindows1250ByteRoundTripsThroughWideText) {
  int defined = 0;
  for (int b = 1; b < 256; ++b) {
    const char16_t wide = win::cp1250_to_utf16(static_cast<unsigned char>(b));
    if (wide >= 0x80 && wide < 0xA0 && wide == b) continue;  // one of the five undefined bytes
    ++defined;
    const char16_t text[2] = {wide, 0};
    QvStr s;
    // Assigning the one-character UTF-16 text converts it back, which must give the original byte.
    s = text;
    SCOPED_TRACE(b);
    ASSERT_EQ(s.length(), 1);
    EXPECT_EQ(static_cast<unsigned char>(s.c_str()[0]), b);
  }
  EXPECT_EQ(defined, 250);  // 251 with the NUL, which a C string cannot hold
}

}  // namespace
