/*
 * Fixes the results of the base/str_hash.h functions: which characters are skipped, exact values
 * for single letters, case folding of Polish text, and how keys built from several parts combine.
 */
#include "base/str_hash.h"

#include <gtest/gtest.h>

namespace {

TEST(StrHash, EmptyTextsAndSkippedCharacters) {
  EXPECT_EQ(calc_hash(static_cast<const char*>(nullptr)), 2166136261u);
  EXPECT_EQ(calc_hash(""), 2166136261u);
  EXPECT_EQ(calc_hash("   "), 2166136261u);
  EXPECT_EQ(calc_hash("a b"), calc_hash("ab"));
  EXPECT_EQ(calc_hash("\xB9"), empty_hash);  // bytes from 0x80 up are skipped
  EXPECT_EQ(calc_hash(u"a\u00B7b"), calc_hash(u"ab"));
}

TEST(StrHash, KnownValues) {
  EXPECT_EQ(calc_hash("a"), 0x050c5d7eu);
  // One step multiplies the running value by 16777619 and then xors in the character; "a" is 0x61.
  EXPECT_EQ(calc_hash64("a"), (2166136261ull * 16777619ull) ^ 0x61u);
  EXPECT_EQ(calc_add_hash(0u, "\xB9"), 0xffffffb9u);
  EXPECT_EQ(calc_add_hash(1u, 2u), 16777619u ^ 2u);
  EXPECT_EQ(calc_hash64(static_cast<const char*>(nullptr)), 2166136261u);
  // calc_hash64 keeps the byte 0xB9, xored in sign-extended to 64 bits.
  EXPECT_EQ(calc_hash64("\xB9"), (2166136261ull * 16777619ull) ^ 0xffffffffffffffb9ull);
  EXPECT_EQ(calc_hash(u"a"), calc_hash("a"));
}

TEST(StrHash, CaseFolding) {
  EXPECT_EQ(calc_ihash("AbC"), calc_ihash("abc"));
  EXPECT_EQ(calc_ihash(u"ŁÓDŹ"), calc_ihash(u"łódź"));
  EXPECT_EQ(calc_add_ihash(7u, "\xA3"), calc_add_ihash(7u, "\xB3"));  // Ł and ł
  EXPECT_EQ(calc_hash64_lower("\xA3X"), calc_hash64_lower("\xB3x"));
  EXPECT_EQ(calc_hash64_lower(u"ŻÓŁW"), calc_hash64_lower(u"żółw"));
}

TEST(StrHash, CompositeKeys) {
  // Hashing two parts in a row equals hashing their joined text.
  EXPECT_EQ(calc_hash_hash("ab", "cd"), calc_hash("abcd"));
  EXPECT_EQ(calc_hash_hash64(u"ab", nullptr), calc_hash64(u"ab"));
  const std::uint64_t h = 12345;
  // Zero and negative zero hash alike.
  EXPECT_EQ(calc_add_hash64(h, 0.0), calc_add_hash64(h, -0.0));
  EXPECT_NE(calc_add_hash64(h, 1.0), calc_add_hash64(h, 0.0));
  EXPECT_EQ(calc_add_hash64(h, true), h * 16777619u ^ 0x4d26d3a99a4da800ull);
  EXPECT_NE(calc_add_hash64(h, true), calc_add_hash64(h, false));
}

}  // namespace
