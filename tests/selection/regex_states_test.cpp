#include "selection/regex_states.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "selection/regex.h"
#include "tests/selection/pattern_heap.h"

namespace {

using selection_test::PatternHeap;
using selection_test::patternHeap;

// A Match rule's pattern of the wildcard text, wrapped in stars as its value is.
PatternHeap takenByRule(const std::u16string& text, bool caseSensitive = false) {
  return patternHeap([&] { return utils::createMatcher({u"*", text, u"*"}, caseSensitive, false); });
}

PatternHeap takenByExpression(const std::u16string& expression, bool caseSensitive = false) {
  return patternHeap([&] { return utils::detail::compileExpression(expression, caseSensitive); });
}

std::u16string repeated(std::u16string_view unit, std::size_t count) {
  std::u16string text;
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return text;
}

// A text of 0 to maxPieces pieces.
std::u16string randomPieces(std::mt19937& random, const std::vector<std::u16string>& pieces, std::size_t maxPieces) {
  std::uniform_int_distribution<std::size_t> count(0, maxPieces), pick(0, pieces.size() - 1);
  std::u16string text;
  for (std::size_t i = count(random); i > 0; --i) text += pieces[pick(random)];
  return text;
}

// A pattern that compiles is estimated at three times what it takes at most. A set is
// charged each character between its brackets, though the engine keeps a character or a
// class that repeats once: its states up to three times what the engine makes, and the
// estimate's storage, a power of two, up to four times the engine's; the expression's
// copies, which both count, then keep the whole within three times in every shape
// measured (2.65 at worst). Elsewhere the estimate charges a piece what the engine
// makes or a little more, and its storage doubles before the engine's only where the
// states are just short of a power of two: twice what it takes, a little more where the
// estimate's storage passes the 128 KiB that the C library maps with a page more and the
// engine's does not (2.04 at worst).
constexpr std::size_t kMostTimesWhatItTakes = 3;

// Every shape of expression is estimated at what it takes at least, and at
// kMostTimesWhatItTakes times it at most (the malformed row too: the engine fails at its
// end, having made every state).
TEST(EngineStates, AtLeastWhatTheCompiledPatternTakes) {
  struct Row {
    std::string name;
    std::u16string text;
    bool typed;  // a rule's wildcard text, or else an expression of the engine
  };
  std::u16string longSet = u"[";
  for (char16_t c = u'a'; c < u'a' + 200; ++c) longSet += c;
  longSet += u"]";
  std::vector<Row> rows = {
      {"an ordinary rule", u"\\(wall12\\)", true},
      // A typed bar is an alternative of the engine, each a map of 256 bytes.
      {"alternatives of typed bars", repeated(u"\\|", 3'100), true},
      {"alternatives of words", u"wall|slab|beam|column|(door|window)", false},
      {"groups nested 100 deep", repeated(u"(", 100) + u"a" + repeated(u")", 100), false},
      {"a counted repeat", u"(ab){2,5}c{3,}", false},
      // The engine never writes a counted repeat out, whatever its count.
      {"a huge count", u"(ab){4000000000}", false},
      {"a count too large for a number", u"(ab){99999999999999999999}", false},
      // A count that the engine cannot read as a number makes its braces and digits
      // literal characters, with no repeat; so do the digits of a second count that go on
      // past a tenth of the largest integer, where the engine stops reading them.
      {"counts too large for a number", repeated(u"a{99999999999999999999}", 20), false},
      {"second counts too large for a number", repeated(u"a{1,99999999999999999999}", 20), false},
      // 18 nines pass that tenth at their last digit: a repeat with no limit.
      {"second counts of 18 nines", repeated(u"ab{1,999999999999999999}", 20), false},
      // A repeat in the 64-bit build, literal characters in the 32-bit one.
      {"counts beyond a 32-bit size", repeated(u"ab{5000000000}", 20), false},
      {"lazy and possessive counted repeats", u"ab{2}?c{1,3}+(de){2,}+f{ 2 , 3 }", false},
      {"sets", u"[a-z0-9_]+[^[:space:]\\]-]*[[:<:]]", false},
      {"a set of 200 characters", longSet, false},
      {"lazy and possessive repeats", u"a+?b*+c?" u"?(de)++", false},
      {"backreferences", u"(a)(b)\\2\\1\\g{1}\\g-1", false},
      {"word boundaries", u"\\bwall\\b\\<w\\>", false},
      {"escapes of characters and classes", u"\\x41\\x{263A}\\0101\\cA\\e\\d\\i\\pL\\p{alpha}\\Q(|)\\E", false},
      {"line endings", repeated(u"\\R", 40), false},
      {"literals of all cases", u"\\(" + repeated(u"Wall \u0141\u0105ka ", 500) + u"\\)", true},
      {"a malformed pattern", u"a\\(", true},
      // The escape of a letter that the traits know no class of is the character, and a run
      // of them one literal, though Perl syntax reads the letter as a class's.
      {"a run of \\v, a vertical tab", repeated(u"\\v", 1'500), false},
      {"a run of \\h, the letter h", repeated(u"\\h", 1'500), false},
      {"typed \\\\v", repeated(u"\\\\v", 400), true},
      {"typed \\\\h", repeated(u"\\\\h", 400), true},
      {"letters without a class among literals and repeats", u"a\\vb\\h*c\\H\\V?\\i{2}\\d\\S", false},
      // The worst measured: the states of the set charged three times what the engine makes
      // (2.65 times what it takes in the 64-bit build), and the storages of the next
      // three estimated past 128 KiB while the engine's stay at 64 KiB (2.02, 2.04, 2.00).
      {"a set of one letter repeated", u"[" + repeated(u"a", 10'908) + u"]", false},
      {"repeats of letters", u"\\(" + repeated(u"a\\+", 158) + u"\\)", true},
      {"line endings past 128 KiB", repeated(u"\\R", 72), false},
      {"typed \\\\v\\+", repeated(u"\\\\v\\+", 155), true},
  };
  for (const char16_t letter : std::u16string_view(u"ijmoqyFHIJMOTVY"))
    rows.push_back({"a run of \\" + std::string(1, static_cast<char>(letter)),
                    repeated(u"\\" + std::u16string(1, letter), 1'500), false});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const bool caseSensitive : {false, true}) {
      const PatternHeap t = row.typed ? takenByRule(row.text, caseSensitive) : takenByExpression(row.text, caseSensitive);
      EXPECT_GE(t.estimated, t.measured);
      EXPECT_LE(t.estimated, kMostTimesWhatItTakes * t.measured);
    }
  }
  // A rule typed by hand: some 2 KiB, most of it the storage's first 1,024 bytes.
  EXPECT_LT(takenByRule(u"\\(wall12\\)").estimated, 2'500u);
  // An extension, which no wildcard text makes, is charged the most for each character.
  const PatternHeap extension = takenByExpression(u"(?i:a|b)(?=c)(?<n>d)\\k<n>");
  EXPECT_GE(extension.estimated, extension.measured);
  // A closing parenthesis without its opening one stops the engine at once, where the
  // count goes on: the whole text is charged (33.7 times what it takes).
  const PatternHeap malformed = takenByRule(u"\\)" + repeated(u"\\\\h\\+", 1'000));
  EXPECT_TRUE(malformed.malformed);
  EXPECT_GE(malformed.estimated, malformed.measured);
}

// Random wildcard texts with the escapes that give the engine its syntax, and random
// expressions of the engine: never more taken than estimated, and a pattern that
// compiles, without an extension, estimated at kMostTimesWhatItTakes times what it takes
// at most.
TEST(EngineStates, RandomTextsTakeNoMoreThanEstimated) {
  const std::vector<std::u16string> typed = {
      u"a", u"W", u"\u0142", u"1", u",", u"?", u"*", u" ", u"\t", u"\\(", u"\\)", u"\\|", u"\\[", u"\\]", u"\\{",
      u"\\}", u"\\.", u"\\+", u"\\^", u"\\$", u"\\-", u"\\", u"\\\\", u"\\*", u"\\?", u"\\\\d", u"\\\\s", u"\\\\b",
      u"\\\\1", u"\\\\Q", u"\\\\E", u"\\\\x41", u"\\\\R", u"\\\\c", u"\\\\p", u"\\\\g", u"\\\\0", u"\\\\N", u"=",
      u"\\\\v", u"\\\\h"};
  const std::vector<std::u16string> expressions = {
      u"a", u"ab", u"(", u")", u"|", u"*", u"+", u"?", u"{2}", u"{1,3}", u"{ 3 , }", u"{99999999999999999999}", u"{",
      u"}", u",", u"[", u"[^", u"]", u"^", u"$", u"-", u".", u"\\", u"\\d", u"\\i", u"\\x41", u"\\x{263A}", u"\\Q",
      u"\\E", u"\\R", u"\\1", u"\\g{1}", u"\\07", u"\\c", u"\\b", u"\\pL", u"[:alpha:]", u"[:<:]", u"[=a=]",
      u"[.b.]", u"\\K", u"\\N{a}", u"\\|", u"\\s", u"(?:", u"(?i)", u"(*FAIL)", u"0", u"\\v", u"\\h", u"\\H"};
  std::mt19937 random(2024);
  for (int i = 0; i < 3'000; ++i) {
    const std::u16string text = randomPieces(random, typed, 30);
    const bool caseSensitive = i % 3 == 0;
    const PatternHeap t = i % 5 == 0 ? patternHeap([&] { return utils::createRegex(text, caseSensitive, true); })
                               : takenByRule(text, caseSensitive);
    ASSERT_GE(t.estimated, t.measured) << "typed " << testing::PrintToString(text);
    if (!t.malformed) {
      ASSERT_LE(t.estimated, kMostTimesWhatItTakes * t.measured) << "typed " << testing::PrintToString(text);
    }
  }
  for (int i = 0; i < 3'000; ++i) {
    const std::u16string expression = randomPieces(random, expressions, 24);
    const PatternHeap t = takenByExpression(expression, i % 2 == 0);
    ASSERT_GE(t.estimated, t.measured) << testing::PrintToString(expression);
    if (!t.malformed && expression.find(u"(?") == std::u16string::npos &&
        expression.find(u"(*") == std::u16string::npos) {
      ASSERT_LE(t.estimated, kMostTimesWhatItTakes * t.measured) << testing::PrintToString(expression);
    }
  }
}

// The storage of the states begins at 1,024 bytes and doubles until they fit.
TEST(EngineStates, TheStoragesCapacityIsAPowerOfTwoThatHoldsTheStates) {
  for (const std::u16string& expression : {std::u16string(), std::u16string(u"a|b"), repeated(u"a|", 4'000)}) {
    SCOPED_TRACE(testing::PrintToString(expression));
    const utils::detail::EngineStates states = utils::detail::engineStates(expression);
    EXPECT_GE(states.capacity, states.size);
    EXPECT_TRUE(states.capacity == 1'024 || states.capacity < 2 * states.size);
    EXPECT_EQ(states.capacity & (states.capacity - 1), 0u);
    EXPECT_EQ(states.namedGroups, 0u);
  }
  EXPECT_EQ(utils::detail::engineStates(u"(?<a>x)(?<b>y)").namedGroups, 2u);
}

}  // namespace
