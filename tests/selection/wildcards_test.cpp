#include "selection/wildcards.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "platform/vcl/UnicodeString.h"
#include "selection/regex.h"
#include "tests/selection/random_text.h"

namespace {

using utils::detail::Extent;
using utils::detail::WildcardProgram;
using utils::detail::wildcardExpression;

// The five replacements that make the regular expression of a wildcard text, one after
// the other over the whole text.
std::u16string byReplacements(const std::u16string& text) {
  UnicodeString s = text;
  s = utils::replaceWithRegex(s, u"[[\\^\\$\\.\\|\\+\\(\\)\\]\\-\\{\\}]", u"\\\\$0");
  s = utils::replaceWithRegex(s, u"\\\\(?![[\\*\\?\\\\\\^\\$\\.\\|\\+\\(\\)\\]\\-\\{\\}])", u"\\\\$0");
  s = utils::replaceWithRegex(s, u"(?<!\\\\)\\?", u".");
  s = utils::replaceWithRegex(s, u"((?<=(\\\\\\\\))\\*)|((?<!\\\\)\\*)", u".*?");
  s = utils::replaceWithRegex(s, u"[ \\t\\xA0]", u"\\\\s");
  return s.str();
}

// The characters that the replacements treat apart, and a few others.
const std::u16string kWildcardCharacters = u"\\\\\\**??ab.()[]{}|+^$- \t\u00A0sQx1";

TEST(WildcardExpression, IsWhatTheFiveReplacementsMake) {
  const char16_t* const rows[] = {u"",      u"wall",    u"a.b",    u"a?b",     u"wall*",  u"x\\*",  u"x\\?",
                                  u"c:\\temp", u"a\\.",  u"a\\\\*", u"a\\\\\\*", u"a\\",    u"a\\\\", u"\\(1\\)",
                                  u"50%",   u"a b\tc\u00A0d", u"{a|b}", u"^a$",  u"**?**", u"\\\\?", u"\\[a-z\\]"};
  for (const char16_t* text : rows) {
    SCOPED_TRACE(to_utf8(text));
    EXPECT_EQ(wildcardExpression(text, false), byReplacements(text));
  }
  std::mt19937 random(20240611);
  for (int i = 0; i < 1000; ++i) {
    const std::u16string text = selection_test::randomText(random, kWildcardCharacters, 12);
    SCOPED_TRACE(to_utf8(text));
    ASSERT_EQ(wildcardExpression(text, false), byReplacements(text));
  }
}

TEST(WildcardExpression, RunsOfWildcardStarsBecomeOne) {
  struct Row {
    const char* name;
    const char16_t* text;
    const char16_t* expression;
  };
  const Row rows[] = {
      {"three stars", u"a***b", u"a.*?b"},
      {"stars around a question mark stay apart", u"**?**", u".*?..*?"},
      {"an escaped star before a wildcard", u"a\\**b", u"a\\*.*?b"},
      {"escaped stars are no run", u"\\*\\*\\**", u"\\*\\*\\*.*?"},
      {"a literal backslash before a run", u"a\\\\**", u"a\\\\.*?"},
      // Three backslashes before a star: a literal backslash, then any number of dots, lazily.
      // The star after it is the only wildcard, so nothing is left out.
      {"escaped dots repeated, then a wildcard", u"\\\\\\**", u"\\\\\\.*?.*?"},
      {"a run after a blank", u"a **", u"a\\s.*?"},
      // Within a bracket every character counts as itself: nothing is left out from there on.
      {"an open bracket stops it", u"**\\[a**\\]", u".*?\\\\[a.*?.*?\\\\]"},
      // Two backslashes before a letter: an escape of the engine (here a quotation), which
      // stops it too.
      {"an escape of the engine stops it", u"**\\\\Q**", u".*?\\\\\\Q.*?.*?"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(wildcardExpression(row.text, true), std::u16string(row.expression));
  }
}

WildcardProgram program(const char16_t* expression, bool caseSensitive = false) {
  WildcardProgram p(caseSensitive);
  for (const char16_t* c = expression; *c != 0; ++c) p.put(*c);
  p.finish();
  return p;
}

TEST(WildcardProgram, APatternOfPiecesMatchesAsTheWholeText) {
  struct Row {
    const char* name;
    std::u16string_view before, text, after;
  };
  // Pieces that a translation reads across: an escape, a run and a blank split between them.
  const Row rows[] = {{"stars around", u"*", u"wall", u"*"},   {"no stars", u"", u"wa?l", u""},
                      {"a backslash before a star", u"", u"a\\", u"*b"}, {"a run over two", u"a*", u"*", u"*b"},
                      {"a blank", u"*", u"red wall", u"*"},     {"a bracket", u"*", u"[", u"*"},
                      {"an escape of the engine", u"*", u"\\d", u"*"}};
  const std::u16string_view texts[] = {u"", u"wall", u"Wall 2", u"a\\b", u"a*b", u"ab", u"red\u00a0wall", u"[", u"7"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::u16string whole(row.before);
    whole.append(row.text).append(row.after);
    const auto joined = utils::createRegex(UnicodeString(whole), false, false);
    const auto pieces = utils::createMatcher({row.before, row.text, row.after}, false, false);
    EXPECT_EQ(utils::detail::usesWildcardMatcher(*pieces), utils::detail::usesWildcardMatcher(*joined));
    for (const std::u16string_view text : texts) {
      SCOPED_TRACE(to_utf8(UnicodeString(text)));
      EXPECT_EQ(utils::matchWhole(*pieces, text), utils::matchWhole(*joined, text));
      EXPECT_EQ(utils::searchIn(*pieces, text), utils::searchIn(*joined, text));
    }
  }
}

TEST(WildcardProgram, ReadsOnlyLiteralsAnyCharacterWhiteSpaceAndRuns) {
  struct Row {
    const char* name;
    const char16_t* expression;
    bool isProgram;
  };
  const Row rows[] = {
      {"empty", u"", true},
      {"literals and escapes", u"a\\.b\\(\\)\\[\\]\\{\\}\\|\\+\\^\\$\\-\\*\\?\\\\", true},
      {"any character, white space, runs", u".a\\s.*?b", true},
      {"a word boundary", u"\\bwall\\b", false},
      {"a control character", u"\\\\\\a", false},
      {"a group", u"\\\\(a\\\\)", false},
      {"a bracket", u"\\\\[a\\\\]", false},
      {"an optional backslash", u"a\\\\?", false},
      {"repeated dots", u"\\\\\\.*?", false},
      {"an alternative", u"a\\\\|b", false},
      {"a trailing backslash", u"a\\", false},
      {"a greedy run", u".*", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(program(row.expression).isProgram(), row.isProgram);
  }
}

TEST(WildcardProgram, WholeTextsAndParts) {
  struct Row {
    const char* name;
    const char16_t* expression;
    const char16_t* text;
    bool caseSensitive;
    bool whole;
    bool part;
  };
  const Row rows[] = {
      {"empty pattern, empty text", u"", u"", false, true, true},
      {"empty pattern, some text", u"", u"abc", false, false, true},
      {"literal, folded", u"wall", u"WALL", false, true, true},
      {"literal, case kept", u"wall", u"WALL", true, false, false},
      {"literal inside a text", u"wall", u"outer wall 2", false, false, true},
      {"run at both ends", u".*?wall.*?", u"outer wall 2", false, true, true},
      {"run at the end only", u"wall.*?", u"outer wall", false, false, true},
      {"pieces in order", u"a.*?b.*?c", u"axxbyyc", false, true, true},
      {"pieces out of order", u"a.*?b.*?c", u"acb", false, false, false},
      // The first place of "ab" leaves room for the tail "b", a later one would not.
      {"first place leaves room", u".*?ab.*?b", u"abab", false, true, true},
      {"head and tail may not overlap", u"ab.*?ba", u"aba", false, false, false},
      {"any one character", u"a.c", u"abc", false, true, true},
      {"white space", u"a\\sb", u"a\u00A0b", false, true, true},
      {"white space is no letter", u"a\\sb", u"axb", false, false, false},
      {"Polish letters fold", u"ściana.*?łąka", u"ŚCIANA I ŁĄKA", false, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const WildcardProgram p = program(row.expression, row.caseSensitive);
    ASSERT_TRUE(p.isProgram());
    EXPECT_EQ(p.matches(row.text, Extent::WholeText), row.whole);
    EXPECT_EQ(p.matches(row.text, Extent::AnyPart), row.part);
  }
}

TEST(WildcardProgram, CodesTakeOneByteAUnitUntilOneNeedsTwo) {
  // A pattern may be as long as a project stream: most patterns' codes fit in a byte, and
  // the answers are the same as when each takes two.
  struct Row {
    const char* name;
    const char16_t* expression;
    std::size_t codeBytes;
    const char16_t* text;
    bool whole;
    bool part;
  };
  const Row rows[] = {
      {"letters and runs", u".*?a.*?\\[\\sb", 6, u"xA[ B", true, true},
      {"Latin-1 letters", u"\u00e9t\u00e9.", 4, u"\u00c9T\u00c9!", true, true},
      {"a wide letter last", u"ab.*?\u0142", 8, u"abx\u0141", true, true},
      {"a wide letter first", u"\u0142.*?ab", 8, u"\u0141xab", true, true},
      {"a wide letter within a long piece", u".*?aaaaaaaaa\u0142aaaaaaaaa.*?", 2 * 21,
       u"baaaaaaaaa\u0141aaaaaaaaab", true, true},
      {"wide, no match", u"ab.*?\u0142", 8, u"abx\u0143", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WildcardProgram reserved(false);
    reserved.reserve(100);
    for (const char16_t* c = row.expression; *c != 0; ++c) reserved.put(*c);
    reserved.finish();
    for (const WildcardProgram& p : {program(row.expression), reserved}) {
      ASSERT_TRUE(p.isProgram());
      EXPECT_EQ(p.codeBytes(), row.codeBytes);
      EXPECT_EQ(p.matches(row.text, Extent::WholeText), row.whole);
      EXPECT_EQ(p.matches(row.text, Extent::AnyPart), row.part);
    }
  }
}

// A pattern that no engine's backtracking could finish (a thousand wildcards, each split of
// the text tried) gets its answer from one pass of placements.
TEST(WildcardProgram, ManyRunsAgainstALongTextEndAtOnce) {
  std::u16string expression;
  for (int i = 0; i < 1000; ++i) expression += u".*?a";
  expression += u".*?b";
  const WildcardProgram p = program(expression.c_str());
  ASSERT_TRUE(p.isProgram());
  const std::u16string text(100'000, u'a');
  EXPECT_FALSE(p.matches(text, Extent::WholeText));
  EXPECT_TRUE(p.matches(text + u'B', Extent::WholeText));
}

// A long piece of literals is looked for in work that grows with the text, not with the
// text times the piece.
TEST(WildcardProgram, LongPiecesOfLiteralsAreFoundInLinearWork) {
  const std::u16string piece = std::u16string(5000, u'a') + u"B";
  const WildcardProgram p = program((u".*?" + piece + u".*?").c_str());
  std::u16string text(100'000, u'A');
  EXPECT_FALSE(p.matches(text, Extent::WholeText, 1'000'000));
  text += u"b";
  EXPECT_TRUE(p.matches(text, Extent::WholeText, 1'000'000));
  EXPECT_FALSE(program((u".*?" + piece + u".*?").c_str(), true).matches(text, Extent::WholeText, 1'000'000));
}

TEST(WildcardProgram, WorkBeyondTheLimitThrows) {
  // The piece "aaab" is tried at each place of a text of "a"s: four comparisons a place.
  const WildcardProgram p = program(u".*?aaab.*?");
  const std::u16string text(1000, u'a');
  EXPECT_THROW(p.matches(text, Extent::WholeText, 1000), std::runtime_error);
  EXPECT_FALSE(p.matches(text, Extent::WholeText, 10'000));
  // A piece longer than the text is refused before any comparison.
  EXPECT_FALSE(program(u"a.*?b").matches(u"a", Extent::WholeText, 0));
}

}  // namespace
