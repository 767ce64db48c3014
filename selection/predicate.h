// The predicates that choose building objects for one group of a collision test: a
// selector with its mode and, for the custom mode, an include group and an exclude group,
// each an And/Or tree of tests on entity, name, description, materials, properties and
// type-style properties, and a fixed list of object ids.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/vcl/UnicodeString.h"
#include "platform/vcl/XMLDoc.h"
#include "selection/library_object.h"
#include "selection/regex.h"

namespace objects {
struct Value;
}

namespace predicate {

using ObjectId = unsigned long long;

enum class Type : int {
  Predicate = 0,
  Entity = 1,
  Property = 2,
  Name = 3,
  Description = 4,
  PropertyName = 5,
  PropertyValue = 6,
  Material = 7,
  Selector = 8,
  Include = 9,
  Exclude = 10,
  BoolAnd = 11,
  BoolOr = 12,
  List = 13,
  StyleProperty = 14,
  StylePropertyName = 15,
  StylePropertyValue = 16,
  StylePropertySet = 17,
};

enum class Operation : int { Any, Equal, NotEqual, Match, NotMatch, Greater, GreaterEqual, Lower, LowerEqual };

enum class Mode : int { All, Active, Selected, Custom, List };

// The number of a value text that is no number: the largest finite double.
inline constexpr double kNoNumber = std::numeric_limits<double>::max();
// Truth values of a value text.
inline constexpr int kFalse = 0, kTrue = 1, kNoTruth = 2;

// Deepest nesting of groups that a selector read from XML may have; deeper files are
// refused, so a file from elsewhere cannot exhaust the stack.
inline constexpr int kMaxXmlNesting = 200;
// Most predicates that the groups of a selector read from XML may hold, nested groups
// and their rules together; more are refused like a damaged file. Tests are made by
// hand, a few dozen rules each; every Match rule compiles a search pattern while a
// matching runs (a few kilobytes, built in some 50 microseconds, within the matching's
// budget: PatternBudget), so this many stay within a second or two, where a stream of the
// largest size the project allows could hold over a million.
inline constexpr int kMaxXmlPredicates = 10000;

namespace conversion {
UnicodeString typeToString(Type type);
Type stringToType(const UnicodeString& text);
UnicodeString operationToString(Operation operation);
Operation stringToOperation(const UnicodeString& text);
UnicodeString modeToString(Mode mode);
Mode stringToMode(const UnicodeString& text);
}  // namespace conversion

class Predicate {
 public:
  Predicate() = default;
  virtual ~Predicate() = default;
  Predicate(const Predicate&) = default;
  Predicate& operator=(const Predicate&) = default;

  virtual Type getType() const { return Type::Predicate; }
  // Whether the predicate takes part in matching; force counts the Active flag alone.
  virtual bool isActive(bool force) const;
  virtual void read(const _di_IXMLNode& node);
  virtual void write(const _di_IXMLNode& node) const;
  // Whether the object matches, before Negation.
  virtual bool matchObject(ObjectId id) const;

  // matchObject exclusive-or Negation: the entry point for a whole tree or one predicate.
  bool evaluate(ObjectId id) const { return matchObject(id) != Negation; }
  // Appends a child element named by the type and writes the predicate into it. A plain
  // predicate has no element name and is left out.
  void writeAsChild(const _di_IXMLNode& parent) const;

  bool Negation = false;
  bool Active = true;
};

// A group: owns its children, in the order shown and stored.
class Multi : public Predicate {
 public:
  Multi() = default;
  Multi(const Multi&) = delete;
  Multi& operator=(const Multi&) = delete;

  bool isActive(bool force) const override;
  void read(const _di_IXMLNode& node) override;
  void write(const _di_IXMLNode& node) const override;

  // Puts p in place of the child at index and deletes the old child; when both are groups
  // p first takes over the old child's children. False (p stays with the caller) when the
  // index is out of range or p is that very child.
  bool replace(unsigned index, Predicate* p);
  // Inserts p before the child at index (index = count appends); false (p stays with the
  // caller) when index is above the count.
  bool insert(unsigned index, Predicate* p);
  void remove(unsigned index);
  // Takes the child at index out of the group without deleting it: the caller owns it.
  // Null when the index is out of range.
  std::unique_ptr<Predicate> take(unsigned index);
  void swap(unsigned i, unsigned j);
  void clear() { children.clear(); }
  // Deletes the own children, copies the flags and deep copies of source's children. The
  // combination is not copied. A group copied onto itself stays as it is.
  void copyFrom(const Multi& source);
  unsigned count() const { return static_cast<unsigned>(children.size()); }

  std::vector<std::unique_ptr<Predicate>> children;
};

// An And (combination 1) or Or (combination 0) group.
class Bool : public Multi {
 public:
  explicit Bool(int combination = 0) : combination(combination) {}

  Type getType() const override { return combination != 0 ? Type::BoolAnd : Type::BoolOr; }
  void read(const _di_IXMLNode& node) override;
  void write(const _di_IXMLNode& node) const override;
  bool matchObject(ObjectId id) const override;
  bool matchObjectAnd(ObjectId id) const;
  bool matchObjectOr(ObjectId id) const;

  int combination;
};

class Include : public Bool {
 public:
  Type getType() const override { return Type::Include; }
};

class Exclude : public Bool {
 public:
  Type getType() const override { return Type::Exclude; }
};

// A rule's pattern that cannot be matched: its value makes no valid pattern, or a text is
// too complex to match it against. Carries the rule's value as the user wrote it; the
// message is the engine's. An invalid argument, as the engine's error for a malformed
// pattern is.
class PatternError : public std::invalid_argument {
 public:
  PatternError(const UnicodeString& pattern, const std::string& reason)
      : std::invalid_argument(reason), pattern(pattern) {}

  UnicodeString pattern;
};

// The search pattern of a value predicate: compiled from the value's search text the
// first time a Match or NotMatch needs it, unchanged afterwards, and shared by the
// predicate's copies, which hold the same value. A new value gets a new one. Kept until
// the last matching that uses it ends (PatternBudget), then freed; matched from several
// threads at once, each match holding the compiled pattern it was given.
class ValuePattern {
 public:
  // The pattern of the value (case-insensitive, not whole words), compiled on the first
  // call from the value then given: that of the predicates that share it. Throws
  // std::runtime_error, and keeps nothing, when the compiled pattern would take more than
  // its share of the budget of a matching that uses it.
  std::shared_ptr<const utils::Regex> regexOf(const UnicodeString& value) const;
  // Whether a match has needed the pattern since it was last freed.
  bool isCompiled() const;

 private:
  friend class PatternBudget;
  // A matching that uses the pattern begins, with this share of its budget in bytes; the
  // least share of the matchings under way holds.
  void enterMatching(std::size_t share) const;
  // A matching that uses the pattern ends; the last one frees it.
  void leaveMatching() const;

  mutable std::mutex mutex_;
  mutable std::shared_ptr<const utils::Regex> regex_;
  mutable std::size_t share_ = std::numeric_limits<std::size_t>::max();
  mutable unsigned matchings_ = 0;
};

// What the compiled patterns of the rules of one matching may take together: 48 MiB. The
// plug-in holds up to some 450 MiB without them (a project's test and every library at
// their caps), so that a matching stays within 512 MiB, with the few megabytes more that
// the engine holds for a moment as it compiles one pattern; a few hundred rules typed by
// hand take a few hundred kilobytes (some 2 KiB each for the engine).
inline constexpr std::size_t kPatternBudgetBytes = std::size_t{48} << 20;

// The compiled patterns of one matching (a calculation's two groups, a count, a selection)
// while it runs: each pattern of a Match or NotMatch rule in the trees may take its share
// of the budget, the budget divided by the number of those patterns (copies that share a
// pattern count once), so that they take no more than the budget together and which one
// is refused depends on the rules alone, never on the thread that asks first. A pattern
// past its share cannot be matched (PatternError). When the matching ends, the patterns
// that no other matching under way uses are freed.
class PatternBudget {
 public:
  // Null trees are left out.
  explicit PatternBudget(std::initializer_list<const Predicate*> trees, std::size_t bytes = kPatternBudgetBytes);
  ~PatternBudget();
  PatternBudget(const PatternBudget&) = delete;
  PatternBudget& operator=(const PatternBudget&) = delete;

 private:
  std::vector<std::shared_ptr<const ValuePattern>> patterns_;
};

// A test of a text value: the operation, the value the user typed and what is derived
// from it (its number, its truth value and its search pattern).
class PredicateWithValue : public Predicate {
 public:
  explicit PredicateWithValue(predicate::Operation operation) : Operation(operation) {}
  PredicateWithValue(const PredicateWithValue&) = delete;
  PredicateWithValue& operator=(const PredicateWithValue&) = delete;

  void read(const _di_IXMLNode& node) override;
  void write(const _di_IXMLNode& node) const override;

  // A changed text re-derives the number, the truth value and the pattern.
  void setValue(const UnicodeString& text);
  void setValue(UnicodeString&& text);
  // A changed operation gives a predicate without a pattern (a fresh one) the pattern of
  // its value; the pattern of an unchanged value stays.
  void setOperation(predicate::Operation operation);
  // Gives the predicate a new pattern of its value, compiled when a match first needs it.
  void recreateRegex();
  // Copies the flags, the operation, the value, its number and truth, and shares the
  // source's pattern; the copy of a fresh predicate gets a pattern of its own.
  void copyValueFrom(const PredicateWithValue& source);
  // 1 for "1", "true", "yes"; 0 for "0", "false", "no" (words in any case); else 2.
  static int tryParseBool(const UnicodeString& text);

  // Whether the predicate has a pattern and it matches the whole text. Throws
  // PatternError when the pattern cannot be matched against the text.
  bool matchRegex(const UnicodeString& text) const;
  bool matchValue(const objects::Value& value) const;
  bool matchTextValue(const UnicodeString& text) const;
  bool matchNumberValue(double x) const;
  bool matchBoolValue(bool b) const;

  std::shared_ptr<const ValuePattern> regex;  // none in a fresh predicate
  predicate::Operation Operation;
  UnicodeString value;
  double number = kNoNumber;
  int truth = kNoTruth;

 private:
  // The number, the truth value and the pattern of a new value.
  void deriveFromValue();
};

class Entity : public PredicateWithValue {
 public:
  Entity() : PredicateWithValue(predicate::Operation::Equal) {}
  Type getType() const override { return Type::Entity; }
  bool matchObject(ObjectId id) const override;
};

class Name : public PredicateWithValue {
 public:
  Name() : PredicateWithValue(predicate::Operation::Match) {}
  Type getType() const override { return Type::Name; }
  bool matchObject(ObjectId id) const override;
};

class Description : public PredicateWithValue {
 public:
  Description() : PredicateWithValue(predicate::Operation::Match) {}
  Type getType() const override { return Type::Description; }
  bool matchObject(ObjectId id) const override;
};

class Material : public PredicateWithValue {
 public:
  Material() : PredicateWithValue(predicate::Operation::Equal) {}
  Type getType() const override { return Type::Material; }
  bool matchObject(ObjectId id) const override;
};

// The parts of a property test; a part is never matched alone.
class PropertyName : public PredicateWithValue {
 public:
  PropertyName() : PredicateWithValue(predicate::Operation::Equal) {}
  Type getType() const override { return Type::PropertyName; }
};

class PropertyValue : public PredicateWithValue {
 public:
  PropertyValue() : PredicateWithValue(predicate::Operation::Any) {}
  Type getType() const override { return Type::PropertyValue; }
};

class StylePropertyName : public PredicateWithValue {
 public:
  StylePropertyName() : PredicateWithValue(predicate::Operation::Equal) {}
  Type getType() const override { return Type::StylePropertyName; }
};

class StylePropertyValue : public PredicateWithValue {
 public:
  StylePropertyValue() : PredicateWithValue(predicate::Operation::Any) {}
  Type getType() const override { return Type::StylePropertyValue; }
  virtual bool onlyStringOperations() const { return false; }
};

class StylePropertySet : public PredicateWithValue {
 public:
  StylePropertySet() : PredicateWithValue(predicate::Operation::Any) {}
  Type getType() const override { return Type::StylePropertySet; }
};

// A property of the object whose name and value pass the active parts.
class Property : public Predicate {
 public:
  Type getType() const override { return Type::Property; }
  bool isActive(bool force) const override;
  void read(const _di_IXMLNode& node) override;
  void write(const _di_IXMLNode& node) const override;
  bool matchObject(ObjectId id) const override;
  void copyFrom(const Property& source);

  PropertyName namePart;
  PropertyValue valuePart;
};

// A property of the object's type style whose name, value and set name pass the active
// parts.
class StyleProperty : public Predicate {
 public:
  Type getType() const override { return Type::StyleProperty; }
  bool isActive(bool force) const override;
  void read(const _di_IXMLNode& node) override;
  void write(const _di_IXMLNode& node) const override;
  bool matchObject(ObjectId id) const override;
  void copyFrom(const StyleProperty& source);

  StylePropertyName namePart;
  StylePropertyValue valuePart;
  StylePropertySet setPart;
};

class List : public Predicate {
 public:
  Type getType() const override { return Type::List; }
  void read(const _di_IXMLNode& node) override;
  void write(const _di_IXMLNode& node) const override;
  bool matchObject(ObjectId id) const override { return ids.count(id) != 0; }

  std::unordered_set<ObjectId> ids;
};

// Most ids that a list read from XML may hold; a longer list is refused like a damaged
// file. The largest building models have a few hundred thousand objects, and a list
// names each object once; a test of two lists this long opens and calculates within
// 512 MiB.
inline constexpr std::size_t kMaxListIds = 500000;
// The most nodes that one predicate of a group takes in a stored document, counted as the
// document counts them (each element, attribute and text): a selector inside a group takes
// 17 (its element with five attributes; its Include and Exclude, each with three, and its
// List with two), the ids of its list counted apart; a type-style rule 16 (its element
// with five attributes; its name and value parts, each an element with three attributes
// and a text); any other fewer.
inline constexpr std::size_t kMaxNodesOfPredicate = 17;
// The most nodes (elements, texts and attributes) that a stored test or selector may
// take: a test whose two selectors are full, each list at its cap (an id takes two nodes:
// its element and its text) and each selector's groups holding their cap of predicates
// of the largest kind, and 64 more for the test's own element, attributes and name, its
// two selectors' elements and the declaration. A document past it is refused before it
// is built, and the plug-in stores no test or selector past it.
inline constexpr std::size_t kMaxDocumentNodes =
    2 * (2 * kMaxListIds + static_cast<std::size_t>(kMaxXmlPredicates) * kMaxNodesOfPredicate) + 64;
// The most elements that a stored test or selector may nest, its root among them: the
// deepest that the plug-in writes is a test's element, a selector's, its groups (and
// selectors) nested kMaxXmlNesting deep with the selector counted, a rule and its name
// part (203), and the rest is room. A document nested deeper is refused before it is
// built, so that no shape within the other caps holds the reader's memory.
inline constexpr std::size_t kMaxDocumentDepth = 256;

class Selector : public Predicate, public library::Object {
 public:
  Selector() = default;
  Selector(const Selector&) = delete;
  Selector& operator=(const Selector&) = delete;

  Type getType() const override { return Type::Selector; }
  void read(const _di_IXMLNode& node) override;
  void write(const _di_IXMLNode& node) const override;
  bool matchObject(ObjectId id) const override;
  std::unique_ptr<library::Object> create() const override { return std::make_unique<Selector>(); }
  UnicodeString getClassName() const override { return u"Selector"; }
  // The first cap of the readers that the selector passes: a list (its own, or one in its
  // groups) past kMaxListIds, its groups past kMaxXmlPredicates predicates together or
  // nested past kMaxXmlNesting.
  library::Beyond beyondReaders() const override;

  // Copies the flags, the name, the GUID (not the date), deep copies of both groups, the
  // mode and, with withList, the list. A selector copied onto itself stays as it is.
  void copyFrom(const Selector& source, bool withList);
  // Takes the same from source without a copy (source keeps what is left, and without
  // withList its own list), so that it cannot fail half-way: nothing is allocated.
  void takeFrom(Selector& source, bool withList);
  // Back to the state of a new selector, with a new GUID and the date now.
  void reset();
  // Takes over what read may change (not the date) from other, a selector, which is left
  // with what this one held; a collision test takes its selectors over this way.
  void adopt(library::Object& other) override;

  predicate::Mode Mode = predicate::Mode::All;
  predicate::Include Include;
  predicate::Exclude Exclude;
  predicate::List List;

 protected:
  std::unique_ptr<library::Object> duplicate() const override;
};

// A new predicate of the type with its defaults; null for a code above 17.
std::unique_ptr<Predicate> create(Type type);
// A deep copy by the type of source; null for a plain predicate.
std::unique_ptr<Predicate> create(const Predicate& source);

// The number of a value text: none (kNoNumber) when it holds a letter or is no power
// expression the interpreter accepts; the empty text is 0.
double tryParseNumber(const UnicodeString& text);
// The search text of a value: a lone backslash doubled, then wrapped in stars.
UnicodeString getTextForSearch(const UnicodeString& text);
// The search text of a value in its three pieces, the text itself (or the doubled
// backslash) between its stars, each star empty when it is not added: a long value is
// not copied to be searched for.
struct SearchPieces {
  std::u16string_view before, text, after;
};
SearchPieces getSearchPieces(const UnicodeString& text);
bool isPowerExpression(const UnicodeString& text);
bool containsAnyLetter(const UnicodeString& text);
// Positions count from 1.
bool isNextCharacterDigit(const UnicodeString& text, int position);
bool isPreviousCharacterDigit(const UnicodeString& text, int position);
UnicodeString getTextWithBackslash(const UnicodeString& text);
UnicodeString getTextWithStars(const UnicodeString& text);

}  // namespace predicate
