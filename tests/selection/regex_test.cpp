#include "selection/regex.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using utils::createRegex;

struct MatchCase {
  const char* name;
  const char16_t* pattern;
  const char16_t* text;
  bool caseSensitive;
  bool matches;
};

TEST(CreateRegex, WholeTextMatches) {
  const MatchCase cases[] = {
      {"empty pattern, empty text", u"", u"", false, true},
      {"empty pattern, some text", u"", u"a", false, false},
      {"dot is literal", u"a.b", u"a.b", false, true},
      {"dot is not any character", u"a.b", u"axb", false, false},
      {"question mark, literal character", u"a?b", u"a.b", false, true},
      {"question mark, any character", u"a?b", u"axb", false, true},
      {"star, case folded", u"wall*", u"Wall 300", false, true},
      {"star, case kept", u"wall*", u"Wall 300", true, false},
      {"blank matches tab", u"a b", u"a\tb", false, true},
      {"blank matches no-break space", u"a b", u"a\u00A0b", false, true},
      {"no-break space in the pattern", u"a\u00A0b", u"a b", false, true},
      {"percent is literal", u"50%", u"50%", false, true},
      {"brackets are literal", u"(1)", u"(1)", false, true},
      {"escaped star", u"x\\*", u"x*", false, true},
      {"escaped star is no wildcard", u"x\\*", u"xy", false, false},
      {"escaped question mark", u"x\\?", u"x?", false, true},
      {"backslash before a letter", u"c:\\temp", u"c:\\temp", false, true},
      {"backslash before a dot", u"a\\.", u"a\\x", false, true},
      {"two backslashes before a star", u"a\\\\*", u"a\\anything", false, true},
      {"Polish letters fold", u"ściana*łąka", u"ŚCIANA i ŁĄKA", false, true},
      {"Polish letters kept", u"ą", u"Ą", true, false},
      {"Polish capitals fold to small", u"ŻÓŁW", u"żółw", false, true},
      {"braces and pipes are literal", u"{a|b}", u"{a|b}", false, true},
      {"caret and dollar are literal", u"^a$", u"^a$", false, true},
  };
  for (const MatchCase& row : cases) {
    SCOPED_TRACE(row.name);
    auto regex = createRegex(row.pattern, row.caseSensitive, false);
    ASSERT_NE(regex, nullptr);
    EXPECT_EQ(utils::matchWhole(*regex, row.text), row.matches);
  }
}

TEST(CreateRegex, WholeWordsInASearch) {
  auto regex = createRegex(u"wall", false, true);
  EXPECT_TRUE(utils::searchIn(*regex, u"outer wall"));
  EXPECT_FALSE(utils::searchIn(*regex, u"walls"));
  EXPECT_TRUE(utils::searchIn(*createRegex(u"", false, false), u"anything"));
  // Polish letters are word characters: "łąka" is not found inside "złąkał".
  EXPECT_FALSE(utils::searchIn(*createRegex(u"łąka", false, true), u"złąkał"));
}

TEST(CreateRegex, MalformedPatternsFailOnUse) {
  for (const char16_t* text : {u"a\\\\", u"a\\(", u"a\\)", u"a\\["}) {
    SCOPED_TRACE(to_utf8(text));
    auto regex = createRegex(text, false, false);
    ASSERT_NE(regex, nullptr);
    EXPECT_THROW(utils::matchWhole(*regex, u"a"), std::invalid_argument);
  }
}

TEST(FindAll, NonEmptyMatchesInOrderEachSearchAfterTheLast) {
  auto twoLetters = createRegex(u"?a", false, false);
  const std::vector<utils::Found> found = utils::findAll(*twoLetters, u"Data/AA");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].position, 0u);  // "Da"; "at" is not searched again from "a"
  EXPECT_EQ(found[1].position, 2u);  // "ta"
  EXPECT_EQ(found[2].position, 4u);  // "/A", case folded
  EXPECT_EQ(found[2].length, 2u);
  // An empty pattern matches only empty runs: nothing to show.
  EXPECT_TRUE(utils::findAll(*createRegex(u"", false, false), u"abc").empty());
  EXPECT_THROW(utils::findAll(*createRegex(u"a\\(", false, false), u"a("), std::invalid_argument);
}

TEST(ReplaceWithRegex, PerlFormat) {
  EXPECT_EQ(utils::replaceWithRegex(u"a.b", u"\\.", u"[$0]"), UnicodeString(u"a[.]b"));
  EXPECT_EQ(utils::replaceWithRegex(u"ab", u"b", u"\\\\"), UnicodeString(u"a\\"));
}

}  // namespace
