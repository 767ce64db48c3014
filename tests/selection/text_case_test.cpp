/*
 * Tests the case helpers, which work without a locale. Each capital folds to its small letter and
 * a small letter folds to itself, across Polish, Greek and Cyrillic letters, while a sign with no
 * case stays as it is. sameText is checked as equality that ignores case, and isLetter is checked
 * on a letter, a no-break space and a digit.
 */
#include "selection/text_case.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCase, FoldsPolishAndOtherLettersWithoutALocale) {
  struct Row {
    const char* name;
    char16_t capital;
    char16_t small;
  };
  const Row rows[] = {{"A", u'A', u'a'},         {"a with ogonek", u'Ą', u'ą'}, {"l with stroke", u'Ł', u'ł'},
                      {"z with dot", u'Ż', u'ż'}, {"z with acute", u'Ź', u'ź'}, {"n with acute", u'Ń', u'ń'},
                      {"o with acute", u'Ó', u'ó'}, {"y with diaeresis", u'Ÿ', u'ÿ'}, {"Greek sigma", u'Σ', u'σ'},
                      {"Cyrillic zhe", u'Ж', u'ж'}, {"Cyrillic io", u'Ё', u'ё'}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(utils::foldCase(row.capital), row.small);
    // Folding a small letter must change nothing, so the fold is idempotent on every row.
    EXPECT_EQ(utils::foldCase(row.small), row.small);
  }
  EXPECT_EQ(utils::foldCase(u'×'), u'×');
  EXPECT_TRUE(utils::sameText(u"ZAŻÓŁĆ GĘŚLĄ JAŹŃ", u"zażółć gęślą jaźń"));
  EXPECT_FALSE(utils::sameText(u"a", u"ab"));
  EXPECT_TRUE(utils::isLetter(u'ł'));
  EXPECT_FALSE(utils::isLetter(u'\u00A0'));
  EXPECT_FALSE(utils::isLetter(u'5'));
}

TEST(TextCase, ComparesWithoutCaseAndPutsAShorterBeginningFirst) {
  const struct {
    const char16_t* a;
    const char16_t* b;
    int order;
  } cases[] = {
      {u"Ściana", u"ściana", 0}, {u"Beam", u"beam 2", -1}, {u"wall", u"Door", 1}, {u"", u"a", -1}, {u"Zebra", u"ábc", -1},
  };
  for (const auto& c : cases) {
    // Each pair is compared both ways, so swapping the texts must negate the order; on failure the
    // length of the first text is printed.
    EXPECT_EQ(utils::compareText(c.a, c.b), c.order) << std::u16string(c.a).size();
    EXPECT_EQ(utils::compareText(c.b, c.a), -c.order);
  }
}

}  // namespace
