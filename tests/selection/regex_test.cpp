#include "selection/regex.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "selection/text_case.h"
#include "selection/wildcards.h"
#include "tests/selection/pattern_heap.h"
#include "tests/selection/random_text.h"

namespace {

using selection_test::randomText;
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

// What a match gave: its answer, or the kind of error it threw.
enum class Outcome { No, Yes, Malformed, GaveUp };

Outcome outcomeOf(const std::function<bool()>& match) {
  try {
    return match() ? Outcome::Yes : Outcome::No;
  } catch (const std::invalid_argument&) {
    return Outcome::Malformed;
  } catch (const std::runtime_error&) {
    return Outcome::GaveUp;
  }
}

// Texts to match: letters in both cases (Polish ones among them), white space of every
// kind the patterns know, line ends, and the wildcards themselves as characters.
const std::u16string kTexts = u"aabbABłŁ \t\u00A0\n\r.*?\\x";

// The wildcard matcher serves the patterns of literals, "?", "*" and white space in place
// of the engine; it must give the engine's answer for every pattern and text.
TEST(CreateRegex, TheWildcardMatcherGivesTheEnginesAnswers) {
  std::mt19937 random(31);
  const std::u16string patterns = u"aabbAłŁ **??.\\\t";
  int served = 0, matched = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::u16string pattern = randomText(random, patterns, 7);
    for (const bool caseSensitive : {false, true}) {
      auto regex = createRegex(pattern, caseSensitive, false);
      if (!utils::detail::usesWildcardMatcher(*regex)) continue;
      ++served;
      for (int j = 0; j < 12; ++j) {
        const std::u16string text = randomText(random, kTexts, 7);
        SCOPED_TRACE(to_utf8(pattern) + " against " + to_utf8(text) + (caseSensitive ? ", case-sensitive" : ""));
        const bool whole = utils::matchWhole(*regex, text);
        ASSERT_EQ(whole, utils::detail::matchWholeByEngine(*regex, text));
        ASSERT_EQ(utils::searchIn(*regex, text), utils::detail::searchInByEngine(*regex, text));
        matched += whole ? 1 : 0;
      }
    }
  }
  // Most patterns are served, and enough texts match for the comparison to mean something.
  EXPECT_GT(served, 1500);
  EXPECT_GT(matched, 700);
  // Long pieces of literals, which are looked for another way, in texts that nearly repeat
  // them.
  int found = 0;
  for (int i = 0; i < 400; ++i) {
    const std::u16string pattern = u"*" + randomText(random, u"aaaabAł", 24) + u"*" + randomText(random, u"aab", 12);
    auto regex = createRegex(pattern, false, false);
    ASSERT_TRUE(utils::detail::usesWildcardMatcher(*regex));
    for (int j = 0; j < 8; ++j) {
      const std::u16string text = randomText(random, u"aaaaAbŁ", 60);
      SCOPED_TRACE(to_utf8(pattern) + " against " + to_utf8(text));
      const bool whole = utils::matchWhole(*regex, text);
      ASSERT_EQ(whole, utils::detail::matchWholeByEngine(*regex, text));
      found += whole ? 1 : 0;
    }
  }
  EXPECT_GT(found, 40);
  // The matcher compares folded characters as the engine does, which needs folding twice
  // to change nothing.
  for (char32_t c = 0; c <= 0xFFFF; ++c)
    ASSERT_EQ(utils::foldCase(utils::foldCase(static_cast<char16_t>(c))), utils::foldCase(static_cast<char16_t>(c)));
}

// Leaving out a wildcard star that follows another changes no answer, nor which patterns
// are malformed, whatever escapes and brackets are around.
TEST(CreateRegex, RunsOfStarsMatchAsBefore) {
  struct Row {
    const char* name;
    const char16_t* pattern;
    const char16_t* text;
    bool matches;
  };
  const Row rows[] = {
      {"a run of stars", u"a***b", u"axyb", true},
      {"a run of stars, no end", u"a***b", u"axy", false},
      {"an escaped star then a wildcard", u"a\\**", u"a*xyz", true},
      {"the escaped star is needed", u"a\\**", u"axyz", false},
      {"a literal backslash then a run", u"a\\\\**", u"a\\xyz", true},
      {"escaped dots then a wildcard", u"a\\\\\\**", u"a\\..xyz", true},
      {"the dots need their backslash", u"a\\\\\\**", u"a..xyz", false},
      {"a run in a bracket", u"\\[a**\\]", u"\\*", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(utils::matchWhole(*createRegex(row.pattern, false, false), row.text), row.matches);
    auto uncollapsed = utils::detail::compileExpression(utils::detail::wildcardExpression(row.pattern, false), false);
    EXPECT_EQ(utils::detail::matchWholeByEngine(*uncollapsed, row.text), row.matches);
  }
  std::mt19937 random(47);
  const std::u16string patterns = u"ab**?\\\\\\[]()Q|.-";
  for (int i = 0; i < 1500; ++i) {
    const std::u16string pattern = randomText(random, patterns, 8);
    auto collapsed = createRegex(pattern, false, false);
    auto uncollapsed = utils::detail::compileExpression(utils::detail::wildcardExpression(pattern, false), false);
    for (int j = 0; j < 6; ++j) {
      const std::u16string text = randomText(random, u"ab*?\\[]().-Q", 6);
      SCOPED_TRACE(to_utf8(pattern) + " against " + to_utf8(text));
      ASSERT_EQ(outcomeOf([&] { return utils::matchWhole(*collapsed, text); }),
                outcomeOf([&] { return utils::detail::matchWholeByEngine(*uncollapsed, text); }));
    }
  }
}

// However long the pattern and the text, a match ends with its answer or gives up.
TEST(CreateRegex, TheWorkOfAMatchIsBounded) {
  std::u16string stars;
  for (int i = 0; i < 1000; ++i) stars += u"*a";
  stars += u"*b";
  const std::u16string name(100'000, u'a');
  // Served by the wildcard matcher: an answer.
  EXPECT_FALSE(utils::matchWhole(*createRegex(stars, false, false), name));
  EXPECT_TRUE(utils::searchIn(*createRegex(stars, false, false), name + u'b'));
  // An escaped bracket needs the engine, which is not given a pattern this long.
  std::u16string bracketed = u"\\[a\\]";
  while (bracketed.size() <= utils::kEngineExpressionLength) bracketed += u"*a";
  EXPECT_THROW(utils::matchWhole(*createRegex(bracketed, false, false), name), std::runtime_error);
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

TEST(CreateMatcher, KeepsTheEnginesExpressionOnlyWhenTheEngineMatches) {
  // A test may hold thousands of long rule values: a pattern that the wildcard matcher
  // serves keeps no second form of itself for the engine, which it never asks for.
  struct Row {
    const char* name;
    std::u16string_view before, text, after;
    const char16_t* matching;
    bool forTheEngine;
  };
  const Row rows[] = {
      {"wildcards", u"*", u"wa?l", u"*", u"a wall", false},
      {"a bracket, a literal", u"*", u"[1]", u"*", u"beam [1]", false},
      {"an escape of the engine", u"*", u"\\\\d", u"*", u"beam \\7", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::u16string whole(row.before);
    whole.append(row.text).append(row.after);
    const auto matcher = utils::createMatcher({row.before, row.text, row.after}, false, false);
    EXPECT_EQ(utils::detail::usesWildcardMatcher(*matcher), !row.forTheEngine);
    EXPECT_TRUE(utils::matchWhole(*matcher, row.matching));
    EXPECT_TRUE(utils::searchIn(*matcher, row.matching));
    if (row.forTheEngine) {
      EXPECT_EQ(utils::findAll(*matcher, row.matching).size(), 1u);
    } else {
      EXPECT_THROW(utils::findAll(*matcher, row.matching), std::runtime_error);
    }
    // A regular expression made to be searched keeps it.
    EXPECT_EQ(utils::findAll(*createRegex(whole, false, false), row.matching).size(), 1u);
  }
}

// What a pattern holds: the wildcard matcher's own storage, or the engine's expression and
// an estimate of the states compiled from it, never below what it takes (every block the
// pattern leaves on the heap, by its usable size, measured).
TEST(HeldBytes, TheWildcardMatchersStorageOrTheEnginesEstimate) {
  const auto repeated = [](std::u16string_view unit, std::size_t count) {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) text += unit;
    return text;
  };
  struct Row {
    const char* name;
    std::u16string text;
    bool forTheEngine;
    std::size_t atLeast, atMost;
  };
  const Row rows[] = {
      // A byte a unit and a bit, for the letters and the two stars: 74,016 measured.
      {"letters", repeated(u"n", 65'536), false, 65'538 + 65'538 / 8, 75'000},
      // Two bytes a unit once a code needs them, in a block of 128 KiB or more that the C
      // library may map as pages of its own: 143,624 measured so.
      {"letters beyond a byte", repeated(u"\u0159", 65'536), false, 2 * 65'538 + 65'538 / 8, 145'000},
      // An escaped bracket gives the pattern to the engine: a state a dot, 2,335,464 measured.
      {"dots", u"\\(" + repeated(u"?", 65'496) + u"\\)", true, 0, 2'400'000},
      // Runs of any characters take the engine's largest states: 8,626,920 measured.
      {"runs", u"\\(" + repeated(u"a*", 16'000) + u"\\)", true, 0, 8'700'000},
      // An expression past the engine's cap is never compiled: the pattern's objects alone.
      {"too long for the engine", u"\\(" + repeated(u"a*", 17'000) + u"\\)", true, 0, 1'024},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const selection_test::PatternHeap heap =
        selection_test::patternHeap([&] { return utils::createMatcher({u"*", row.text, u"*"}, false, false); });
    EXPECT_GE(heap.estimated, heap.measured);
    EXPECT_GE(heap.estimated, row.atLeast);
    EXPECT_LE(heap.estimated, row.atMost);
    const auto matcher = utils::createMatcher({u"*", row.text, u"*"}, false, false);
    EXPECT_EQ(utils::detail::usesWildcardMatcher(*matcher), !row.forTheEngine);
  }
  // The estimate does not change once the engine has compiled the pattern.
  const auto small = utils::createMatcher({u"*", u"\\(a?\\)", u"*"}, false, false);
  const std::size_t before = utils::heldBytes(*small);
  EXPECT_FALSE(utils::matchWhole(*small, u"abc"));
  EXPECT_EQ(utils::heldBytes(*small), before);
}

TEST(ReplaceWithRegex, PerlFormat) {
  EXPECT_EQ(utils::replaceWithRegex(u"a.b", u"\\.", u"[$0]"), UnicodeString(u"a[.]b"));
  EXPECT_EQ(utils::replaceWithRegex(u"ab", u"b", u"\\\\"), UnicodeString(u"a\\"));
}

}  // namespace
