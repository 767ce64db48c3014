/*
 * Tests of the library form's helpers: how a typed key changes the filter text, the date text, the
 * order of names and the matches of a pattern. Each helper is called directly, without a form.
 */
#include "app/LibraryForm.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "selection/regex.h"

namespace {

TEST(FilterAfterKey, TakesPrintableCharactersAndRemovesWholeCodePoints) {
  struct Row {
    const char* name;
    const char16_t* filter;
    char16_t key;
    // Empty where the key gives no new filter, so the caller keeps the old one; backspace is key 8
    // and ctrl+backspace is key 127.
    std::optional<std::u16string> expected;
  };
  const Row table[] = {
      {"appends", u"ab", u'x', u"abx"},
      {"space", u"ab", u' ', u"ab "},
      {"a Polish letter", u"", u'\u0142', u"\u0142"},
      {"backspace", u"ab", 8, u"a"},
      {"backspace on a surrogate pair", u"a\U0001F600", 8, u"a"},
      {"backspace on a lone low surrogate", u"\xDE00", 8, u""},
      {"backspace on an empty filter", u"", 8, std::nullopt},
      {"ctrl+backspace", u"abc", 127, u""},
      {"tab", u"ab", 9, std::nullopt},
      {"escape", u"ab", 27, std::nullopt},
      {"a control character", u"ab", 1, std::nullopt},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    const std::optional<UnicodeString> after = library::detail::filterAfterKey(UnicodeString(row.filter), row.key);
    // Compared first, so that the dereference below only runs when both sides hold a value.
    ASSERT_EQ(after.has_value(), row.expected.has_value());
    if (after) {
      EXPECT_EQ(after->str(), *row.expected);
    }
  }
}

TEST(LibraryFormDates, TheDateAndTimeOrNothingForZero) {
  EXPECT_EQ(library::detail::dateTimeText(TDateTime(0.0)), u"");
  const TDateTime date = EncodeDate(2026, 3, 7) + EncodeTime(9, 5, 30, 0);
  EXPECT_EQ(library::detail::dateTimeText(date), u"2026-03-07 09:05:30");
}

TEST(LibraryFormNames, PolishOrderWithoutLetterCase) {
  // Polish order puts the letter between its Latin neighbours: "l" sorts before "ł", and "Ł"
  // before "m".
  EXPECT_LT(library::detail::compareNames(u"lampa", u"\u0142awa"), 0);
  EXPECT_LT(library::detail::compareNames(u"\u0141awa", u"mapa"), 0);
  EXPECT_LT(library::detail::compareNames(u"alpha", u"Beta"), 0);
  EXPECT_EQ(library::detail::compareNames(u"Same", u"Same"), 0);
  // Case is ignored for order but does not make names equal, so the result is never zero here.
  EXPECT_NE(library::detail::compareNames(u"same", u"Same"), 0);
  EXPECT_LT(library::detail::compareNames(u"wall", u"walls"), 0);
}

TEST(LibraryFormMatches, EveryMatchInOrderAndNoneForAFailingPattern) {
  const auto matches = library::detail::findMatches(*utils::createRegex(u"a", false, false), u"Data");
  ASSERT_EQ(matches.size(), 2u);
  // Positions count from zero: "Data" has "a" at 1 and 3.
  EXPECT_EQ(matches[0].position, 1);
  EXPECT_EQ(matches[1].position, 3);
  EXPECT_EQ(matches[1].length, 1);
  const auto failing = utils::createRegex(u"a\\(", false, false);
  // A pattern that cannot be matched gives no matches and no find, and nothing is thrown.
  EXPECT_TRUE(library::detail::findMatches(*failing, u"a(").empty());
  EXPECT_FALSE(library::detail::found(*failing, u"a("));
}

}  // namespace
