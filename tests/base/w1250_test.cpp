/*
 * Checks the Windows-1250 helpers of base/w1250.h: case mapping, the character class table, and
 * conversions to and from ISO 8859-2, the DOS code pages and UTF-8. It also covers ASCII folding,
 * case-insensitive search and Polish sort keys. upper and utf8_to_w1250 copy their argument into a
 * std::string so the in-place conversions get a writable buffer. key wraps convert_polish with a
 * 64-byte buffer and a limit of 63.
 */
#include "base/w1250.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string upper(std::string text) { return w1250_to_upper(text.data()); }
std::string utf8_to_w1250(std::string text) { return utf8_w1250_str(text.data()); }
std::string key(const char* text) {
  char out[64];
  // convert_polish returns out, and the key is copied into the std::string before out goes out of
  // scope.
  return convert_polish(out, text, 63);
}

TEST(W1250, UpperAndLowerCaseOfPolishLetters) {
  EXPECT_EQ(upper("za\xBF\xF3\xB3\xE6"), "ZA\xAF\xD3\xA3\xC6");  // zażółć
  EXPECT_EQ(upper("\x9A"), "\x9A");                               // š stays
  std::string lower = "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF" "AZ";
  EXPECT_EQ(std::string(w1250_to_lower(lower.data())), "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF" "az");
  EXPECT_EQ(w1250_to_upper(nullptr), nullptr);
}

TEST(W1250, CharacterClasses) {
  struct Row {
    unsigned char byte;
    unsigned char bits;
  };
  // Each row fixes the whole bit set of one byte, so a change to any bit of these entries fails
  // that row.
  const Row rows[] = {{0x00, 0x20}, {0x09, 0x21}, {0x0D, 0x21}, {0x20, 0x81}, {'!', 0x40}, {'5', 0x12}, {'A', 0x14}, {'G', 0x04},
                      {'a', 0x18}, {'z', 0x08}, {0x7F, 0x20}, {0x80, 0x0C}, {0xA0, 0x01}, {0xB7, 0x81}, {0xFF, 0x0C}};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.byte));
    EXPECT_EQ(w1250_ctype[row.byte], row.bits);
  }
}

TEST(W1250, Iso8859_2ChangesOnlyTheDifferingPolishLetters) {
  // Only letters whose codes differ between the two code pages move; 0x8A is the same in both and
  // stays.
  std::string text = "\x8C\x8A\xA5";
  w1250_iso2(text.data());
  EXPECT_EQ(text, "\xA6\x8A\xA1");
  iso2_w1250(text.data());
  EXPECT_EQ(text, "\x8C\x8A\xA5");
  char out[8];
  // This form takes an explicit length and writes to a separate buffer, and only the 2 converted
  // bytes are compared.
  w1250_iso2_dsl(out, "\x9F\xB9", 2);
  EXPECT_EQ(std::string(out, 2), "\xBC\xB1");
}

TEST(W1250, DosCodePages) {
  std::string maz = "\x86\x9E\xA1" "x";
  EXPECT_EQ(std::string(maz_ibm(maz.data())), "\xB9\x9C\xAF" "x");
  std::string ibm = "\xA5\xE4\x88";
  EXPECT_EQ(std::string(dos_maz(ibm.data())), "\x86\xA4\x92");
  EXPECT_EQ(maz_ibm(nullptr), nullptr);
}

TEST(W1250, Utf8ToW1250) {
  struct Row {
    const char* name;
    std::string in;
    std::string out;
  };
  // Known characters map to one byte or to an ASCII look-alike, and other complete sequences
  // become "?". A sequence cut off by the end is dropped, and some lead bytes followed by an
  // unlisted byte keep both bytes as they were.
  const Row rows[] = {
      {"Polish letters", "\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xA3\xF3" "d\x9F"},
      {"en dash", "a\xE2\x80\x93" "b", "a-b"},
      {"right quote", "\xE2\x80\x9D", "\""},
      {"no-break space", "a\xC2\xA0" "b", "a b"},
      {"C2 unlisted keeps both bytes", "\xC2\x41", "\xC2\x41"},
      {"C6 keeps both bytes", "\xC6\x86", "\xC6\x86"},
      {"E2 without 80", "\xE2\x41", "\xE2\x41"},
      {"unlisted two-byte sequence", "\xC3\xA9x", "?x"},
      {"unlisted three-byte sequence", "\xE2\x80\xA6x", "?x"},
      {"cut short by the end", "a\xC5", "a"},
      {"range to FF", "\xC4\x8C", "\xFF"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(utf8_to_w1250(row.in), row.out);
  }
}

TEST(W1250, AsciiFolding) {
  std::string text = "\xA5\xB9\x8C\xF3";
  EXPECT_EQ(std::string(w1250_ascii(text.data())), "AaSo");
}

TEST(W1250, CaseInsensitiveSearch) {
  const char* text = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9";
  EXPECT_EQ(str_1250_upr_str(text, "\xAF\xD3\xA3"), text + 2);
  // An empty pattern matches at the start of the text; searching empty text for "a" finds nothing.
  EXPECT_EQ(str_1250_upr_str(text, ""), text);
  EXPECT_EQ(str_1250_upr_str("", "a"), nullptr);
  EXPECT_EQ(str_1250_upr_str(text, "xyz"), nullptr);
}

TEST(W1250, SortKeysFollowThePolishAlphabet) {
  EXPECT_LT(key("a"), key("\xB9"));   // a < ą
  EXPECT_LT(key("\xB9"), key("b"));   // ą < b
  EXPECT_LT(key("\xAF"), key("\x8F"));  // Ż < Ź
  EXPECT_LT(key("Z"), key("\xAF"));
  EXPECT_EQ(key("Abc"), key("ABC"));
  // Spaces are left out of the key, so "a b" gives two bytes.
  EXPECT_EQ(key("a b").size(), 2u);
  EXPECT_EQ(key("a\xB7" "b"), key("ab"));  // the middle dot is a space
  char out[3];
  // The limit caps the key's length: 2 leaves two characters in a 3-byte buffer, and 0 leaves an
  // empty key.
  convert_polish(out, "abcd", 2);
  EXPECT_EQ(std::strlen(out), 2u);
  convert_polish(out, "abcd", 0);
  EXPECT_EQ(out[0], 0);
}

TEST(W1250, MazoviaComparator) {
  // This comparator orders Mazovia text by the Polish alphabet and ignores case.
  EXPECT_LT(cmp_uascii_uascii("a", "\x86"), 0);  // a < ą
  EXPECT_LT(cmp_uascii_uascii("\x86", "b"), 0);
  EXPECT_EQ(cmp_uascii_uascii("abc", "ABC"), 0);
  EXPECT_EQ(cmp_uascii_uascii("\x9D", "\x98"), 0);  // 0x9D sorts like Ś
}

}  // namespace
