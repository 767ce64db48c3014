#include "selection/predicate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selection/objects_info.h"
#include "tests/selection/fixture_model.h"

namespace {

using namespace predicate;

class Matching : public ::testing::Test {
 protected:
  // The ids of the fixture objects that the predicate matches, evaluated on its own.
  std::vector<ObjectId> matching(const Predicate& p) {
    std::vector<ObjectId> ids;
    for (const ObjectId id : objectsInfo.objectIds)
      if (p.evaluate(id)) ids.push_back(id);
    return ids;
  }

  selection_test::FixtureHost fixture;
};

template <class T>
std::unique_ptr<T> value_predicate(Operation operation, const char16_t* value) {
  auto p = std::make_unique<T>();
  p->setOperation(operation);
  p->setValue(value);
  return p;
}

using Ids = std::vector<ObjectId>;

TEST_F(Matching, TextTests) {
  // Equal ignores case.
  EXPECT_EQ(matching(*value_predicate<Entity>(Operation::Equal, u"IfcWall")), (Ids{102}));
  EXPECT_EQ(matching(*value_predicate<Entity>(Operation::Match, u"IfcWall*")), (Ids{101, 102}));
  EXPECT_EQ(matching(*value_predicate<Name>(Operation::Match, u"wall")), (Ids{101, 102}));
  EXPECT_EQ(matching(*value_predicate<Name>(Operation::Match, u"wall*")), (Ids{102}));
  EXPECT_EQ(matching(*value_predicate<Name>(Operation::NotMatch, u"wall")), (Ids{103, 104, 105, 106}));
  // Polish letters fold without any locale.
  EXPECT_EQ(matching(*value_predicate<Name>(Operation::Match, u"STROP ŻELBETOWY")), (Ids{103}));
  EXPECT_EQ(matching(*value_predicate<Name>(Operation::Equal, u"STROP ŻELBETOWY")), (Ids{103}));
  EXPECT_EQ(matching(*value_predicate<Description>(Operation::Equal, u"kitchen")), (Ids{106}));
  // A blank in the value matches a no-break space of the text and the other way round.
  EXPECT_EQ(matching(*value_predicate<Name>(Operation::Match, u"Outer\u00A0wall")), (Ids{101}));
  // Greater has no text meaning.
  EXPECT_EQ(matching(*value_predicate<Name>(Operation::Greater, u"a")), (Ids{}));
}

TEST_F(Matching, FreshAndClearedPatterns) {
  Name fresh;
  EXPECT_EQ(matching(fresh), (Ids{}));
  fresh.setValue(u"x");
  fresh.setValue(u"");
  EXPECT_EQ(matching(fresh), (Ids{}));  // every fixture object has a name
  Description cleared;
  cleared.setValue(u"x");
  cleared.setValue(u"");
  EXPECT_EQ(matching(cleared), (Ids{102, 103, 104, 105}));
}

TEST_F(Matching, Materials) {
  EXPECT_EQ(matching(*value_predicate<Material>(Operation::Any, u"")), (Ids{101, 102, 103}));
  EXPECT_EQ(matching(*value_predicate<Material>(Operation::Equal, u"concrete")), (Ids{101, 103}));
  // Steel differs from Concrete, so the wall with both matches.
  EXPECT_EQ(matching(*value_predicate<Material>(Operation::NotEqual, u"Concrete")), (Ids{101, 102}));
}

TEST_F(Matching, ValueComparisons) {
  struct Row {
    const char* name;
    Operation operation;
    const char16_t* value;
    objects::Value v;
    bool matches;
  };
  const auto real = [](double x) {
    objects::Value v;
    v.internalSetValue(objects::Value::Real, x, nullptr);
    return v;
  };
  const auto integer = [](double x) {
    objects::Value v;
    v.internalSetValue(objects::Value::Integer, x, nullptr);
    return v;
  };
  const auto truth = [](double x) {
    objects::Value v;
    v.internalSetValue(objects::Value::Truth, x, nullptr);
    return v;
  };
  const auto text = [](const char16_t* t) {
    objects::Value v;
    v.internalSetValue(objects::Value::Text, 0, t);
    return v;
  };
  const Row rows[] = {
      {"real 5", Operation::Equal, u"5", real(5.0), true},
      {"integer 5", Operation::Equal, u"5", integer(5), true},
      {"text 5.0", Operation::Equal, u"5", text(u"5.0"), true},
      {"text 2+3", Operation::Equal, u"5", text(u"2+3"), true},
      {"text five", Operation::Equal, u"5", text(u"five"), false},
      {"greater refuses texts", Operation::Greater, u"10", text(u"abc"), false},
      {"greater on numbers", Operation::Greater, u"10", real(10.5), true},
      {"truth by its text", Operation::Equal, u"true", truth(1), true},
      {"text TRUE", Operation::Equal, u"true", text(u"TRUE"), true},
      {"truth through the number", Operation::Equal, u"1", truth(1), true},
      {"false truth", Operation::Equal, u"true", truth(0), false},
      {"not equal truth", Operation::NotEqual, u"yes", truth(0), true},
      {"match on the text of a real", Operation::Match, u"1*", real(12.5), true},
      {"none never matches", Operation::Equal, u"5", objects::Value{}, false},
      {"any takes none", Operation::Any, u"5", objects::Value{}, true},
      {"power expression", Operation::Equal, u"10^2", integer(100), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PropertyValue part;
    part.setOperation(row.operation);
    part.setValue(row.value);
    EXPECT_EQ(part.matchValue(row.v), row.matches);
  }
}

TEST_F(Matching, PropertiesAndTypeStyles) {
  Property external;
  external.namePart.setValue(u"IsExternal");
  external.valuePart.setOperation(Operation::Equal);
  external.valuePart.setValue(u"yes");
  EXPECT_EQ(matching(external), (Ids{101}));
  Property reference;
  reference.valuePart.setOperation(Operation::Equal);
  reference.valuePart.setValue(u"5");
  reference.namePart.Active = false;
  // "5.0" and "2+3" read as 5; the integer 5 too.
  EXPECT_EQ(matching(reference), (Ids{101, 102, 103}));
  Property inactive;
  inactive.namePart.Active = false;
  inactive.valuePart.Active = false;
  EXPECT_FALSE(inactive.isActive(false));
  EXPECT_EQ(matching(inactive), (Ids{}));

  StyleProperty rating;
  rating.namePart.setValue(u"rating");
  rating.valuePart.setOperation(Operation::GreaterEqual);
  rating.valuePart.setValue(u"60");
  EXPECT_EQ(matching(rating), (Ids{101}));
  rating.valuePart.setOperation(Operation::Lower);
  EXPECT_EQ(matching(rating), (Ids{102}));
  // The set part takes part in matching.
  rating.valuePart.setOperation(Operation::Any);
  rating.setPart.setOperation(Operation::Equal);
  rating.setPart.setValue(u"Identity Data");
  EXPECT_EQ(matching(rating), (Ids{}));
  rating.setPart.setValue(u"pset_firerating");
  EXPECT_EQ(matching(rating), (Ids{101, 102}));

  // Only the set part active: skipped in groups, matching on its own.
  StyleProperty set_only;
  set_only.namePart.Active = false;
  set_only.valuePart.Active = false;
  set_only.setPart.setOperation(Operation::Equal);
  set_only.setPart.setValue(u"Identity Data");
  EXPECT_FALSE(set_only.isActive(false));
  EXPECT_EQ(matching(set_only), (Ids{101}));
}

TEST_F(Matching, GroupsAndSelectors) {
  Bool all_inactive_and(1), all_inactive_or(0);
  all_inactive_and.insert(0, value_predicate<Name>(Operation::Match, u"wall").release());
  all_inactive_and.children[0]->Active = false;
  all_inactive_or.insert(0, value_predicate<Name>(Operation::Match, u"wall").release());
  all_inactive_or.children[0]->Active = false;
  EXPECT_EQ(matching(all_inactive_and).size(), 6u);
  EXPECT_EQ(matching(all_inactive_or), (Ids{}));

  Selector selector;
  EXPECT_EQ(matching(selector), (Ids{}));  // a new selector matches nothing
  selector.Include.combination = 1;
  selector.Exclude.insert(0, value_predicate<Entity>(Operation::Match, u"IfcOpening*").release());
  selector.Exclude.insert(1, value_predicate<Entity>(Operation::Equal, u"IfcSpace").release());
  EXPECT_EQ(matching(selector), (Ids{101, 102, 103, 104}));
  // The include group's Active flag is not looked at by the selector.
  selector.Include.Active = false;
  EXPECT_EQ(matching(selector), (Ids{101, 102, 103, 104}));
  // A negated empty Or include group also matches every object not excluded.
  selector.Include.combination = 0;
  selector.Include.Negation = true;
  EXPECT_EQ(matching(selector), (Ids{101, 102, 103, 104}));
  // A malformed pattern reaches the caller.
  auto broken = value_predicate<Name>(Operation::Match, u"*a\\(");
  EXPECT_THROW(broken->evaluate(101), std::invalid_argument);
}

// A rule whose pattern cannot be matched raises PatternError with the rule's value, from
// both operations that use the pattern, whatever the engine's reason.
TEST_F(Matching, APatternThatCannotBeMatchedRaisesTheRulesValue) {
  std::u16string stars;
  for (int i = 0; i < 29; ++i) stars += u"*a";
  stars += u"*b";  // 30 stars, and no "b" in the text: every way to split the text is tried
  // The escaped bracket at the end leaves the pattern to the engine; the wildcards alone
  // get their answer at once.
  stars += u"\\[a\\]";
  std::u16string long_pattern = u"\\[a\\]";
  while (long_pattern.size() <= utils::kEngineExpressionLength) long_pattern += u"*a";
  const struct Row {
    const char* name;
    std::u16string value;
    std::u16string text;
  } rows[] = {
      {"malformed", u"a\\(", u"a("},
      {"too complex", stars, std::u16string(200, u'a')},
      {"too long for the engine", long_pattern, u"a"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const Operation operation : {Operation::Match, Operation::NotMatch}) {
      auto rule = value_predicate<Name>(operation, row.value.c_str());
      try {
        rule->matchTextValue(UnicodeString(row.text));
        ADD_FAILURE() << "the pattern was matched";
      } catch (const PatternError& error) {
        EXPECT_EQ(error.pattern, UnicodeString(row.value));
      }
    }
  }
}

// The usual wildcards never reach the engine's limits: a pattern of a thousand of them gets
// its answer against a name of 100,000 characters.
TEST_F(Matching, ManyWildcardsGetTheirAnswer) {
  std::u16string stars;
  for (int i = 0; i < 1000; ++i) stars += u"*a";
  stars += u"*b";
  const UnicodeString name(std::u16string(100'000, u'a'));
  EXPECT_FALSE(value_predicate<Name>(Operation::Match, stars.c_str())->matchTextValue(name));
  EXPECT_TRUE(value_predicate<Name>(Operation::NotMatch, stars.c_str())->matchTextValue(name));
  EXPECT_TRUE(value_predicate<Name>(Operation::Match, stars.c_str())->matchTextValue(name + u"b"));
}

}  // namespace
