#include "selection/predicate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/failing_allocation.h"

namespace {

using namespace predicate;
using conversion::stringToMode;
using conversion::stringToOperation;
using conversion::stringToType;
using conversion::typeToString;

TEST(PredicateConversion, TypesOperationsAndModes) {
  EXPECT_EQ(stringToType(u"Name"), Type::Name);
  EXPECT_EQ(stringToType(u"Value"), Type::Predicate);
  EXPECT_EQ(stringToType(u"StyleSet"), Type::Predicate);
  EXPECT_EQ(stringToType(u"Bool"), Type::BoolOr);
  EXPECT_EQ(stringToType(u"StyleProperty"), Type::StyleProperty);
  EXPECT_EQ(typeToString(Type::PropertyName), UnicodeString(u"Name"));
  EXPECT_EQ(typeToString(Type::StylePropertySet), UnicodeString(u"StyleSet"));
  EXPECT_EQ(typeToString(Type::Predicate), UnicodeString());
  EXPECT_EQ(typeToString(static_cast<Type>(18)), UnicodeString());
  // Comparisons are case-sensitive.
  EXPECT_EQ(stringToOperation(u"equal"), Operation::Any);
  EXPECT_EQ(stringToOperation(u"LowerEqual"), Operation::LowerEqual);
  EXPECT_EQ(conversion::operationToString(static_cast<Operation>(9)), UnicodeString());
  EXPECT_EQ(stringToMode(u""), Mode::All);
  EXPECT_EQ(stringToMode(u"Custom"), Mode::Custom);
  EXPECT_EQ(conversion::modeToString(Mode::List), UnicodeString(u"List"));
}

TEST(PredicateFactory, DefaultsByType) {
  struct Row {
    Type type;
    Operation operation;
  };
  const Row rows[] = {{Type::Entity, Operation::Equal},           {Type::Name, Operation::Match},
                      {Type::Description, Operation::Match},      {Type::PropertyName, Operation::Equal},
                      {Type::PropertyValue, Operation::Any},      {Type::Material, Operation::Equal},
                      {Type::StylePropertyName, Operation::Equal}, {Type::StylePropertyValue, Operation::Any},
                      {Type::StylePropertySet, Operation::Any}};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.type));
    auto p = create(row.type);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getType(), row.type);
    auto* value = dynamic_cast<PredicateWithValue*>(p.get());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Operation, row.operation);
    EXPECT_EQ(value->number, kNoNumber);
    EXPECT_EQ(value->truth, kNoTruth);
    EXPECT_EQ(value->regex, nullptr);
    EXPECT_FALSE(value->Negation);
    EXPECT_TRUE(value->Active);
  }
  EXPECT_EQ(dynamic_cast<Bool&>(*create(Type::BoolAnd)).combination, 1);
  EXPECT_EQ(dynamic_cast<Bool&>(*create(Type::BoolOr)).combination, 0);
  EXPECT_EQ(dynamic_cast<Bool&>(*create(Type::Include)).combination, 0);
  EXPECT_EQ(create(Type::Selector)->getType(), Type::Selector);
  EXPECT_EQ(create(static_cast<Type>(18)), nullptr);
  auto style = create(Type::StyleProperty);
  EXPECT_EQ(dynamic_cast<StyleProperty&>(*style).setPart.Operation, Operation::Any);
  EXPECT_EQ(create(Predicate()), nullptr);
}

std::unique_ptr<Predicate> named(const char16_t* value) {
  auto p = create(Type::Name);
  dynamic_cast<Name&>(*p).setValue(value);
  return p;
}

TEST(PredicateGroups, InsertRemoveSwapAndReplace) {
  Bool group(1);
  EXPECT_TRUE(group.insert(0, named(u"a").release()));
  EXPECT_TRUE(group.insert(1, named(u"c").release()));
  EXPECT_TRUE(group.insert(1, named(u"b").release()));
  auto outside = named(u"x");
  EXPECT_FALSE(group.insert(4, outside.get()));  // beyond the end: stays with the caller
  ASSERT_EQ(group.count(), 3u);
  const auto value_at = [&group](unsigned i) { return dynamic_cast<Name&>(*group.children[i]).value; };
  EXPECT_EQ(value_at(1), UnicodeString(u"b"));
  group.swap(0, 2);
  EXPECT_EQ(value_at(0), UnicodeString(u"c"));
  group.swap(0, 3);  // out of range: nothing
  EXPECT_EQ(value_at(0), UnicodeString(u"c"));
  group.remove(1);
  group.remove(7);
  ASSERT_EQ(group.count(), 2u);
  EXPECT_EQ(value_at(1), UnicodeString(u"a"));

  // Taking a child out leaves it whole with the caller; a second group can adopt it.
  Predicate* second = group.children[1].get();
  std::unique_ptr<Predicate> taken = group.take(1);
  EXPECT_EQ(taken.get(), second);
  EXPECT_EQ(group.count(), 1u);
  EXPECT_EQ(group.take(1), nullptr);  // out of range: nothing
  EXPECT_EQ(dynamic_cast<Name&>(*taken).value, UnicodeString(u"a"));
  EXPECT_TRUE(group.insert(0, taken.release()));
  EXPECT_EQ(group.children[0].get(), second);

  // Replacing an And group by a new empty Or group keeps the children under the new one.
  Bool root;
  auto inner = std::make_unique<Bool>(1);
  inner->insert(0, named(u"kept").release());
  root.insert(0, inner.release());
  auto replacement = std::make_unique<Bool>(0);
  Bool* fresh = replacement.get();
  EXPECT_TRUE(root.replace(0, replacement.release()));
  EXPECT_EQ(root.children[0].get(), fresh);
  ASSERT_EQ(fresh->count(), 1u);
  EXPECT_EQ(fresh->getType(), Type::BoolOr);
  // Replacing a group by a value predicate drops the group with its children.
  EXPECT_TRUE(root.replace(0, named(u"leaf").release()));
  EXPECT_EQ(root.children[0]->getType(), Type::Name);
  // A predicate in place of itself is refused rather than deleted.
  EXPECT_FALSE(root.replace(0, root.children[0].get()));
  EXPECT_FALSE(root.replace(1, outside.get()));
  root.clear();
  EXPECT_EQ(root.count(), 0u);
}

TEST(PredicateCopies, DeepCopiesShareTheSourcesPattern) {
  Name fresh;
  auto copy = create(fresh);
  auto& name = dynamic_cast<Name&>(*copy);
  // A copy of a fresh predicate has a pattern of its own even though the source had none.
  EXPECT_NE(name.regex, nullptr);
  EXPECT_EQ(name.number, kNoNumber);

  Bool group(1);
  group.Negation = true;
  group.insert(0, named(u"wall").release());
  group.insert(1, new Predicate());  // an element this version does not know
  auto copied = create(group);
  auto& copied_group = dynamic_cast<Bool&>(*copied);
  EXPECT_EQ(copied_group.combination, 1);
  EXPECT_TRUE(copied_group.Negation);
  ASSERT_EQ(copied_group.count(), 1u);  // the plain predicate has no copy
  EXPECT_NE(copied_group.children[0].get(), group.children[0].get());
  // The copy holds the same value, so it shares the pattern: compiled once for both.
  auto& copied_name = dynamic_cast<Name&>(*copied_group.children[0]);
  auto& source_name = dynamic_cast<Name&>(*group.children[0]);
  ASSERT_NE(copied_name.regex, nullptr);
  EXPECT_EQ(copied_name.regex.get(), source_name.regex.get());
  EXPECT_TRUE(copied_name.matchRegex(u"Outer wall"));
  EXPECT_TRUE(source_name.regex->isCompiled());
  // A new value of the copy gives it a pattern of its own; the source keeps its.
  copied_name.setValue(u"door");
  EXPECT_NE(copied_name.regex.get(), source_name.regex.get());
  EXPECT_FALSE(copied_name.matchRegex(u"Outer wall"));
  EXPECT_TRUE(source_name.matchRegex(u"Outer wall"));

  // Copies of selectors and of property parts share the same way.
  Selector selector;
  selector.Include.insert(0, named(u"wall").release());
  auto style = create(Type::StyleProperty);
  dynamic_cast<StyleProperty&>(*style).setPart.setValue(u"Pset_*");
  selector.Include.insert(1, style.release());
  Selector selector_copy;
  selector_copy.copyFrom(selector, true);
  EXPECT_EQ(dynamic_cast<Name&>(*selector_copy.Include.children[0]).regex.get(),
            dynamic_cast<Name&>(*selector.Include.children[0]).regex.get());
  EXPECT_EQ(dynamic_cast<StyleProperty&>(*selector_copy.Include.children[1]).setPart.regex.get(),
            dynamic_cast<StyleProperty&>(*selector.Include.children[1]).setPart.regex.get());
}

// The selector of the copies' tests: a name, a rule in an And group, two ids.
void fill_walls(Selector& source) {
  source.name = u"Walls";
  source.Mode = Mode::Custom;
  source.Include.combination = 1;
  source.Include.insert(0, named(u"wall").release());
  source.List.ids = {7, 42};
}

TEST(SelectorCopies, WithAndWithoutTheList) {
  Selector source;
  fill_walls(source);
  Selector target;
  target.List.ids = {1};
  const TDateTime date = target.date;
  target.copyFrom(source, false);
  EXPECT_EQ(target.name, source.name);
  EXPECT_EQ(target.guid, source.guid);
  EXPECT_EQ(target.Mode, Mode::Custom);
  EXPECT_EQ(target.Include.combination, 1);
  EXPECT_EQ(target.Include.count(), 1u);
  EXPECT_EQ(target.List.ids, (std::unordered_set<ObjectId>{1}));
  EXPECT_EQ(target.date, date);
  target.copyFrom(source, true);
  EXPECT_EQ(target.List.ids, source.List.ids);
  // A selector copied onto itself keeps its groups and ids.
  source.copyFrom(source, true);
  EXPECT_EQ(source.Include.count(), 1u);
  EXPECT_EQ(source.List.ids.size(), 2u);
  source.Include.copyFrom(source.Include);
  EXPECT_EQ(source.Include.count(), 1u);
}

// Taking a selector over allocates nothing, so that it cannot fail half-way when memory
// runs out; without the list, each keeps its own.
TEST(SelectorCopies, TakingOneOverAllocatesNothingAndKeepsTheListWhenAsked) {
  for (const bool withList : {false, true}) {
    SCOPED_TRACE(withList ? "with the list" : "without the list");
    Selector source;
    fill_walls(source);
    const TGUID guid = source.guid;
    Selector target;
    target.List.ids = {1};
    target.List.Negation = true;
    const TDateTime date = target.date;
    {
      test::FailingAllocation failing(1);
      target.takeFrom(source, withList);
      EXPECT_FALSE(failing.failed());
    }
    EXPECT_EQ(target.name, UnicodeString(u"Walls"));
    EXPECT_EQ(target.guid, guid);
    EXPECT_EQ(target.Mode, Mode::Custom);
    EXPECT_EQ(target.Include.combination, 1);
    EXPECT_EQ(target.Include.count(), 1u);
    EXPECT_EQ(target.date, date);
    if (withList) {
      EXPECT_EQ(target.List.ids, (std::unordered_set<ObjectId>{7, 42}));
      EXPECT_FALSE(target.List.Negation);
    } else {
      EXPECT_EQ(target.List.ids, (std::unordered_set<ObjectId>{1}));
      EXPECT_TRUE(target.List.Negation);
      EXPECT_EQ(source.List.ids, (std::unordered_set<ObjectId>{7, 42}));
    }
  }
}

TEST(PredicateValues, NumbersTruthsAndSearchTexts) {
  struct NumberRow {
    const char16_t* text;
    double number;
  };
  const NumberRow numbers[] = {{u"12.5", 12.5}, {u"2*3", 6},         {u"10^2", 100},      {u"2^3", 8},
                               {u"", 0},        {u"12 mm", kNoNumber}, {u"1e5", kNoNumber}, {u"a^3", kNoNumber},
                               {u"2^x", kNoNumber}, {u"^3", kNoNumber}, {u"2^^3", kNoNumber}, {u"ściana", kNoNumber}};
  for (const NumberRow& row : numbers) {
    SCOPED_TRACE(to_utf8(row.text));
    EXPECT_EQ(tryParseNumber(row.text), row.number);
  }
  struct TruthRow {
    const char16_t* text;
    int truth;
  };
  const TruthRow truths[] = {{u"1", 1}, {u"TRUE", 1}, {u"Yes", 1}, {u"0", 0},  {u"No", 0},
                             {u"false", 0}, {u" 1", 2}, {u"", 2},  {u"2", 2}};
  for (const TruthRow& row : truths) {
    SCOPED_TRACE(to_utf8(row.text));
    EXPECT_EQ(PredicateWithValue::tryParseBool(row.text), row.truth);
  }
  EXPECT_EQ(getTextWithStars(u"a*"), UnicodeString(u"a*"));
  EXPECT_EQ(getTextWithStars(u"*a"), UnicodeString(u"*a"));
  EXPECT_EQ(getTextWithStars(u"a\\*"), UnicodeString(u"*a\\**"));
  EXPECT_EQ(getTextWithStars(u""), UnicodeString(u""));
  EXPECT_EQ(getTextForSearch(u"wall"), UnicodeString(u"*wall*"));
  EXPECT_EQ(getTextForSearch(u"\\"), UnicodeString(u"*\\\\*"));
  EXPECT_FALSE(isPreviousCharacterDigit(u"2^3", 1));
  EXPECT_TRUE(isPreviousCharacterDigit(u"2^3", 2));
  EXPECT_TRUE(isNextCharacterDigit(u"2^3", 2));
  EXPECT_FALSE(isNextCharacterDigit(u"2^3", 3));
  EXPECT_TRUE(containsAnyLetter(u"1ł"));
}

TEST(PredicateValues, SearchPiecesMakeTheSearchTextAndShareTheValue) {
  struct Row {
    const char* name;
    const char16_t* value;
  };
  const Row rows[] = {{"wrapped in stars", u"wall"},     {"a lone backslash", u"\\"},
                      {"a star first", u"*wall"},         {"a star last", u"wall*"},
                      {"an escaped star last", u"wall\\*"}, {"empty", u""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const UnicodeString value = row.value;
    const SearchPieces pieces = getSearchPieces(value);
    std::u16string joined(pieces.before);
    joined.append(pieces.text).append(pieces.after);
    EXPECT_EQ(UnicodeString(joined), getTextForSearch(value));
    // The value's own characters, not a copy of them: a value may be as long as a
    // project stream.
    if (value.view() != u"\\") {
      EXPECT_EQ(pieces.text.data(), value.c_str());
    }
  }
}

TEST(PredicateValues, SetValueDerivesAndAnEqualTextChangesNothing) {
  Name name;
  name.setValue(u"");  // equal to the fresh value: still fresh
  EXPECT_EQ(name.regex, nullptr);
  EXPECT_EQ(name.number, kNoNumber);
  name.setValue(u"5");
  EXPECT_EQ(name.number, 5);
  EXPECT_EQ(name.truth, kNoTruth);
  ASSERT_NE(name.regex, nullptr);
  name.setValue(u"");
  // The empty text is the number 0, and its pattern matches only an empty text.
  EXPECT_EQ(name.number, 0);
  EXPECT_TRUE(name.matchRegex(u""));
  EXPECT_FALSE(name.matchRegex(u"x"));
  const ValuePattern* before = name.regex.get();
  name.setOperation(Operation::Match);  // unchanged: the pattern stays
  EXPECT_EQ(name.regex.get(), before);
  name.setOperation(Operation::Equal);
  EXPECT_NE(name.regex, nullptr);
}

// Only Match and NotMatch use the pattern: it is compiled when one of them first needs it,
// so a value that no match uses costs nothing but itself, however long it is.
TEST(PredicateValues, APatternIsCompiledWhenAMatchFirstNeedsIt) {
  Entity entity;
  entity.setValue(std::u16string(100'000, u'a') + u"*");
  ASSERT_NE(entity.regex, nullptr);
  EXPECT_FALSE(entity.regex->isCompiled());
  EXPECT_FALSE(entity.matchTextValue(u"IFCWALL"));  // Equal
  EXPECT_FALSE(entity.regex->isCompiled());
  entity.setOperation(Operation::NotEqual);
  EXPECT_TRUE(entity.matchTextValue(u"IFCWALL"));
  EXPECT_FALSE(entity.regex->isCompiled());
  entity.setOperation(Operation::Match);
  EXPECT_FALSE(entity.matchTextValue(u"IFCWALL"));
  EXPECT_TRUE(entity.regex->isCompiled());
  EXPECT_TRUE(entity.matchTextValue(UnicodeString(std::u16string(100'001, u'A'))));
  // A malformed pattern is still reported when matched, not when set.
  Name broken;
  broken.setValue(u"a\\(");
  EXPECT_FALSE(broken.regex->isCompiled());
  EXPECT_THROW(broken.matchRegex(u"a("), PatternError);
}

// The budget of the compiled patterns of one matching.

// The bytes that the pattern of a Match rule of the value takes.
std::size_t patternBytes(const std::u16string& value) {
  const UnicodeString text(value);
  const SearchPieces pieces = getSearchPieces(text);
  return utils::heldBytes(*utils::createMatcher({pieces.before, pieces.text, pieces.after}, false, false));
}

// A rule's value whose escaped brackets give it to the engine: 200 dots between them.
std::u16string enginePattern(char16_t letter = u'a') {
  return u"\\(" + std::u16string(1, letter) + std::u16string(200, u'?') + u"\\)";
}

std::unique_ptr<Name> nameRule(const std::u16string& value) {
  auto rule = std::make_unique<Name>();
  rule->setValue(UnicodeString(value));
  return rule;
}

TEST(PatternBudget, APatternPastItsShareCannotBeMatchedAndIsNotKept) {
  const std::size_t large = patternBytes(enginePattern());
  ASSERT_GT(large, patternBytes(u"wall"));
  // The rules of one matching: those whose patterns are as large, and a small one.
  struct Rules {
    Bool group;
    std::vector<const PredicateWithValue*> large, small;
  };
  const auto addName = [](Bool& group, const std::u16string& value) {
    Name* rule = nameRule(value).release();
    group.insert(group.count(), rule);
    return rule;
  };
  struct Row {
    const char* name;
    std::function<void(Rules&)> build;
    std::size_t budget;
    bool largeRefused;
  };
  const Row rows[] = {
      {"each within its share",
       [&](Rules& r) {
         r.large.push_back(addName(r.group, enginePattern()));
         r.small.push_back(addName(r.group, u"wall"));
       },
       2 * large, false},
      {"the larger past its share, by a byte",
       [&](Rules& r) {
         r.large.push_back(addName(r.group, enginePattern()));
         r.small.push_back(addName(r.group, u"wall"));
       },
       2 * large - 2, true},
      {"alone, a pattern may take the whole budget",
       [&](Rules& r) { r.large.push_back(addName(r.group, enginePattern())); }, large, false},
      {"a copy shares the pattern, and its share",
       [&](Rules& r) {
         const Name* rule = addName(r.group, enginePattern());
         r.group.insert(1, create(*rule).release());
         r.large.push_back(rule);
         r.large.push_back(dynamic_cast<const Name*>(r.group.children[1].get()));
       },
       large, false},
      {"rules compared as texts take no share",
       [&](Rules& r) {
         r.large.push_back(addName(r.group, enginePattern()));
         for (int i = 0; i < 3; ++i) r.group.insert(0, create(Type::Entity).release());
       },
       large, false},
      {"the parts of a property rule and a nested selector's rules count",
       [&](Rules& r) {
         auto property = std::make_unique<Property>();
         property->namePart.setOperation(Operation::Match);
         property->namePart.setValue(UnicodeString(enginePattern()));
         r.large.push_back(&property->namePart);
         r.group.insert(0, property.release());
         auto selector = std::make_unique<Selector>();
         r.small.push_back(addName(selector->Exclude, u"wall"));
         r.group.insert(1, selector.release());
       },
       2 * large - 2, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Rules rules;
    row.build(rules);
    {
      const PatternBudget budget({&rules.group, nullptr}, row.budget);
      for (const PredicateWithValue* rule : rules.small) EXPECT_TRUE(rule->matchRegex(u"outer wall"));
      for (const PredicateWithValue* rule : rules.large) {
        if (!row.largeRefused) {
          EXPECT_FALSE(rule->matchRegex(u"outer wall"));
          EXPECT_TRUE(rule->regex->isCompiled());
          continue;
        }
        try {
          rule->matchRegex(u"outer wall");
          ADD_FAILURE() << "matched past its share";
        } catch (const PatternError& error) {
          EXPECT_EQ(error.pattern, rule->value);
        }
        EXPECT_FALSE(rule->regex->isCompiled());
      }
    }
    for (const auto* rule : rules.large) EXPECT_FALSE(rule->regex->isCompiled());
  }
}

// A matching's patterns are freed when it ends, unless another matching under way uses
// them; a pattern matched outside any matching is compiled and kept as before, until a
// matching that uses it ends.
TEST(PatternBudget, ThePatternsAreFreedWhenTheLastMatchingThatUsesThemEnds) {
  const std::unique_ptr<Name> rule = nameRule(u"wall");
  const std::unique_ptr<Predicate> copy = create(*rule);
  const auto& copied = dynamic_cast<const Name&>(*copy);
  {
    const PatternBudget outer({rule.get()});
    EXPECT_TRUE(rule->matchRegex(u"outer wall"));
    EXPECT_TRUE(rule->regex->isCompiled());
    {
      const PatternBudget inner({copy.get()});
      EXPECT_TRUE(copied.matchRegex(u"wall 2"));
    }
    EXPECT_TRUE(copied.regex->isCompiled());
  }
  EXPECT_FALSE(rule->regex->isCompiled());
  EXPECT_FALSE(copied.regex->isCompiled());

  EXPECT_TRUE(rule->matchRegex(u"outer wall"));
  EXPECT_TRUE(rule->regex->isCompiled());
  { const PatternBudget budget({copy.get()}); }
  EXPECT_FALSE(rule->regex->isCompiled());

  // The share is that of the matchings under way: refused in one, matched after it.
  {
    const PatternBudget tiny({rule.get()}, 1);
    EXPECT_THROW(rule->matchRegex(u"wall"), PatternError);
  }
  EXPECT_TRUE(rule->matchRegex(u"wall"));
}

// Rules as users type them, under the budget of a matching: the compiled patterns of
// those within their shares hold no more than the budget together (measured, every block
// by its usable size), and the others are refused before they are compiled. A typed bar is
// an alternative of the engine, some 700 bytes compiled: 78 rules of 3,100 of them would
// hold 166 MB, 1,022 rules of 190 of them 137 MB.
TEST(PatternBudget, RulesAsTypedHoldNoMoreThanTheBudget) {
  const auto bars = [](std::size_t count) {
    std::u16string value = u"*";
    for (std::size_t i = 0; i < count; ++i) value += u"\\|";
    return value;
  };
  // "*\(wallN\)*": a group's name between escaped parentheses, for the engine.
  const auto wall = [](std::size_t number) {
    std::u16string digits;
    for (const char c : std::to_string(number)) digits += static_cast<char16_t>(c);
    return u"*\\(wall" + digits + u"\\)*";
  };
  struct Row {
    const char* name;
    std::function<std::u16string(std::size_t)> value;
    std::size_t rules;
    bool refused;
  };
  const Row rows[] = {
      {"78 rules of 3,100 typed bars", [&](std::size_t) { return bars(3'100); }, 78, true},
      {"1,022 rules of 190 typed bars", [&](std::size_t) { return bars(190); }, 1'022, true},
      {"6,000 rules of a group's name", wall, 6'000, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bool group;
    for (std::size_t i = 0; i < row.rules; ++i) group.insert(group.count(), nameRule(row.value(i)).release());
    const PatternBudget budget({&group});
    const std::size_t before = test::heapInUse();
    std::size_t refused = 0;
    for (const auto& child : group.children) {
      try {
        EXPECT_FALSE(dynamic_cast<const Name&>(*child).matchRegex(u"outer wall 12"));
      } catch (const PatternError&) {
        ++refused;
      }
    }
    EXPECT_EQ(refused, row.refused ? row.rules : 0);
    EXPECT_LE(test::heapInUse() - before, kPatternBudgetBytes);
  }
}

// Threads that match the rules of one matching in different orders find the same patterns
// refused, those past their share, every time.
TEST(PatternBudget, WhichPatternIsRefusedDoesNotDependOnTheThreads) {
  Bool group;
  std::vector<bool> refused;
  for (const char16_t letter : {u'a', u'b', u'c'}) {
    group.insert(group.count(), nameRule(enginePattern(letter)).release());
    refused.push_back(true);
    group.insert(group.count(), nameRule(std::u16string(u"wall ") + letter).release());
    refused.push_back(false);
  }
  const std::size_t large = patternBytes(enginePattern());
  const PatternBudget budget({&group}, group.count() * (large - 1));
  constexpr std::size_t kThreads = 4;
  constexpr int kRounds = 50;
  std::vector<std::vector<bool>> seen(kThreads, std::vector<bool>(group.count(), false));
  std::vector<int> differing(kThreads, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round)
        for (std::size_t i = 0; i < group.count(); ++i) {
          const std::size_t at = (i + t) % group.count();  // each thread from its own rule on
          const auto& rule = dynamic_cast<const Name&>(*group.children[at]);
          bool thrown = false;
          try {
            rule.matchRegex(u"outer wall");
          } catch (const PatternError&) {
            thrown = true;
          }
          if (thrown != refused[at]) ++differing[t];
        }
    });
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < kThreads; ++t) EXPECT_EQ(differing[t], 0) << "thread " << t;
}

// A matching that ends frees its patterns while other threads match them: each match
// holds the compiled pattern it was given, and the next one compiles it again. (Patterns
// of the wildcard matcher: the engine's matches share a cache of blocks inside the
// regular-expression library, which the thread sanitizer does not see.)
TEST(PatternBudget, PatternsAreFreedSafelyWhileOtherThreadsMatchThem) {
  Bool group;
  group.insert(0, nameRule(u"wall").release());
  group.insert(1, nameRule(u"pipe DN ??").release());
  const std::u16string texts[] = {u"outer wall", u"steel pipe DN 40 in the slab"};
  constexpr int kRounds = 300;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&] {
      for (int round = 0; round < kRounds; ++round)
        for (unsigned i = 0; i < group.count(); ++i) {
          const auto& rule = dynamic_cast<const Name&>(*group.children[i]);
          if (!rule.matchRegex(texts[i]) || rule.matchRegex(texts[1 - i])) ++wrong;
        }
    });
  threads.emplace_back([&] {
    for (int round = 0; round < kRounds; ++round) const PatternBudget budget({&group});
  });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

// Hundreds of rules typed by hand, a few dozen characters each, half of them for the
// engine, are far within their shares of the budget.
TEST(PatternBudget, OrdinaryRulesStayFarWithinTheirShares) {
  Bool group;
  std::size_t largest = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::u16string number = UnicodeString(static_cast<long long>(i)).str();
    const std::u16string value = i % 2 == 0 ? u"IfcPipeSegment* DN ?? " + number + u" *"
                                            : u"Pipe \\(DN ??\\) * level " + number + u" *";
    largest = std::max(largest, patternBytes(value));
    group.insert(group.count(), nameRule(value).release());
  }
  EXPECT_GE(kPatternBudgetBytes / group.count(), 3 * largest);  // each pattern's share
  const PatternBudget budget({&group});
  for (const auto& child : group.children)
    EXPECT_NO_THROW(dynamic_cast<const Name&>(*child).matchRegex(u"Pipe (DN 40) on level 2"));
}

}  // namespace
