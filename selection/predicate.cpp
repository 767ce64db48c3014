/*
 * Translates predicate kinds, operations and modes to and from their stored names, and keeps the
 * predicate tree: groups own their children through unique_ptr, and the factory builds and
 * deep-copies nodes. A value predicate derives a number, a truth and a shared ValuePattern from
 * its text. The ValuePattern compiles its regex only when first matched. A PatternBudget gathers
 * the distinct Match and NotMatch patterns of the trees it is given, hands each an equal share of
 * a byte budget for its regex, and drops the compiled regexes when the last budget around them
 * ends. The search helpers at the end build the starred text that such patterns are compiled from.
 */
#include "selection/predicate.h"

#include <algorithm>
#include <utility>

#include "platform/assertions.h"
#include "selection/interpret.h"
#include "selection/text_case.h"

namespace predicate {

// Conversions.

namespace conversion {

namespace {

// Indexed by the numeric code of a Type. Several codes share a text, so a name does not always
// read back as the code it came from.
const char16_t* const kTypeNames[] = {u"",           u"Entity",   u"Property",     u"Name",      u"Description",
                                      u"Name",       u"Value",    u"Material",     u"Selector",  u"Include",
                                      u"Exclude",    u"Bool",     u"Bool",         u"List",      u"StyleProperty",
                                      u"StyleName",  u"StyleValue", u"StyleSet"};
const char16_t* const kOperationNames[] = {u"Any",     u"Equal",        u"NotEqual", u"Match",     u"NotMatch",
                                           u"Greater", u"GreaterEqual", u"Lower",    u"LowerEqual"};
const char16_t* const kModeNames[] = {u"All", u"Active", u"Selected", u"Custom", u"List"};

}  // namespace

UnicodeString typeToString(Type type) {
  const int code = static_cast<int>(type);
  return code >= 0 && code < static_cast<int>(std::size(kTypeNames)) ? UnicodeString(kTypeNames[code]) : UnicodeString();
}

Type stringToType(const UnicodeString& text) {
  // Reading is exact and case-sensitive and only knows these names. "Bool" gives BoolOr, and any
  // other text, including "Value" and the "Style…" names other than StyleProperty, gives
  // Type::Predicate.
  static const std::pair<const char16_t*, Type> kKnown[] = {
      {u"Entity", Type::Entity},     {u"Property", Type::Property}, {u"StyleProperty", Type::StyleProperty},
      {u"Name", Type::Name},         {u"Description", Type::Description}, {u"Material", Type::Material},
      {u"Bool", Type::BoolOr},       {u"Selector", Type::Selector}, {u"Include", Type::Include},
      {u"Exclude", Type::Exclude},   {u"List", Type::List}};
  for (const auto& [name, type] : kKnown)
    if (text.view() == name) return type;
  return Type::Predicate;
}

UnicodeString operationToString(Operation operation) {
  const int code = static_cast<int>(operation);
  return code >= 0 && code < static_cast<int>(std::size(kOperationNames)) ? UnicodeString(kOperationNames[code])
                                                                           : UnicodeString();
}

// An unknown or empty text gives Any, just as stringToMode gives All.
Operation stringToOperation(const UnicodeString& text) {
  for (int code = 0; code < static_cast<int>(std::size(kOperationNames)); ++code)
    if (text.view() == kOperationNames[code]) return static_cast<Operation>(code);
  return Operation::Any;
}

UnicodeString modeToString(Mode mode) {
  const int code = static_cast<int>(mode);
  return code >= 0 && code < static_cast<int>(std::size(kModeNames)) ? UnicodeString(kModeNames[code]) : UnicodeString();
}

Mode stringToMode(const UnicodeString& text) {
  for (int code = 0; code < static_cast<int>(std::size(kModeNames)); ++code)
    if (text.view() == kModeNames[code]) return static_cast<Mode>(code);
  return Mode::All;
}

}  // namespace conversion

// Groups.

bool Multi::replace(unsigned index, Predicate* p) {
  // On success the group takes ownership of p. When false is returned, p is not taken and stays
  // the caller's.
  COLL_ASSERT(p != nullptr);
  if (index >= children.size() || children[index].get() == p) return false;
  auto* old_group = dynamic_cast<Multi*>(children[index].get());
  auto* new_group = dynamic_cast<Multi*>(p);
  // When both the old and the new child are groups, the new one receives the old one's children.
  // The old group then deletes the children that came with the new one, through reset below.
  if (old_group != nullptr && new_group != nullptr) old_group->children.swap(new_group->children);
  children[index].reset(p);
  return true;
}

bool Multi::insert(unsigned index, Predicate* p) {
  COLL_ASSERT(p != nullptr);
  // An index equal to the size appends.
  if (index > children.size()) return false;
  children.insert(children.begin() + index, std::unique_ptr<Predicate>(p));
  return true;
}

void Multi::remove(unsigned index) {
  if (index < children.size()) children.erase(children.begin() + index);
}

std::unique_ptr<Predicate> Multi::take(unsigned index) {
  // Ownership passes to the caller. An out-of-range index gives null and leaves the group
  // unchanged.
  if (index >= children.size()) return nullptr;
  std::unique_ptr<Predicate> taken = std::move(children[index]);
  children.erase(children.begin() + index);
  return taken;
}

void Multi::swap(unsigned i, unsigned j) {
  if (i < children.size() && j < children.size()) std::swap(children[i], children[j]);
}

void Multi::copyFrom(const Multi& source) {
  // Without this guard, clear would empty the source before its children could be copied.
  if (&source == this) return;
  children.clear();
  Negation = source.Negation;
  Active = source.Active;
  for (const auto& child : source.children)
    // A plain predicate (an element this version does not know) has no copy; the copy
    // leaves it out rather than hold an empty entry.
    if (std::unique_ptr<Predicate> copy = create(*child)) children.push_back(std::move(copy));
}

// Value predicates.

void PredicateWithValue::setValue(const UnicodeString& text) {
  // An unchanged text keeps the derived number, truth and pattern, including any regex already
  // compiled.
  if (text == value) return;
  value = text;
  deriveFromValue();
}

void PredicateWithValue::setValue(UnicodeString&& text) {
  if (text == value) return;
  value = std::move(text);
  deriveFromValue();
}

void PredicateWithValue::deriveFromValue() {
  number = tryParseNumber(value);
  truth = tryParseBool(value);
  // A new pattern replaces the old one, so a regex compiled for the previous text is never reused,
  // and other predicates that shared the old pattern keep it.
  recreateRegex();
}

void PredicateWithValue::setOperation(predicate::Operation operation) {
  if (operation == Operation) return;
  Operation = operation;
  // Only a missing pattern is created here. The pattern does not depend on the operation, so an
  // existing one stays.
  if (regex == nullptr) recreateRegex();
}

void PredicateWithValue::recreateRegex() { regex = std::make_shared<const ValuePattern>(); }

void PredicateWithValue::copyValueFrom(const PredicateWithValue& source) {
  Negation = source.Negation;
  Active = source.Active;
  Operation = source.Operation;
  value = source.value;
  number = source.number;
  truth = source.truth;
  // The copy shares the source's pattern object and therefore its compiled regex and budget state.
  // A source without one gets a fresh pattern.
  regex = source.regex != nullptr ? source.regex : std::make_shared<const ValuePattern>();
}

std::shared_ptr<const utils::Regex> ValuePattern::regexOf(const UnicodeString& value) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  // The first call compiles from the value it is given, and later calls return that regex whatever
  // value they pass, until the last leaveMatching drops it.
  if (regex_ == nullptr) {
    const SearchPieces search = getSearchPieces(value);
    std::shared_ptr<const utils::Regex> made =
        utils::createMatcher({search.before, search.text, search.after}, false, false);
    // When the compiled regex holds more bytes than the current share, it is discarded and the
    // throw leaves regex_ null, so a later call compiles again.
    if (utils::heldBytes(*made) > share_)
      throw std::runtime_error("The pattern would take more memory than its share of the matching's budget.");
    regex_ = std::move(made);
  }
  return regex_;
}

bool ValuePattern::isCompiled() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return regex_ != nullptr;
}

void ValuePattern::enterMatching(std::size_t share) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Budgets can nest, and the share kept is the smallest one offered while any is open. For
  // example, entering with 4 MB and then 1 MB leaves 1 MB.
  ++matchings_;
  share_ = std::min(share_, share);
}

void ValuePattern::leaveMatching() const {
  std::shared_ptr<const utils::Regex> freed;  // freed after the lock, as a match may hold it
  const std::lock_guard<std::mutex> lock(mutex_);
  COLL_ASSERT(matchings_ > 0);
  // Only the last budget to leave restores an unlimited share and drops the compiled regex.
  // Earlier leavers change nothing else.
  if (--matchings_ > 0) return;
  share_ = std::numeric_limits<std::size_t>::max();
  freed.swap(regex_);
}

namespace {

// Appends the patterns that the Match and NotMatch rules of the tree compile when matched.
void collectMatchPatterns(const Predicate& tree, std::vector<std::shared_ptr<const ValuePattern>>& patterns) {
  // Only patterns used by Match or NotMatch are collected, since the other operations never
  // compile a regex.
  if (const auto* value = dynamic_cast<const PredicateWithValue*>(&tree)) {
    if (value->regex != nullptr &&
        (value->Operation == Operation::Match || value->Operation == Operation::NotMatch))
      patterns.push_back(value->regex);
  } else if (const auto* property = dynamic_cast<const Property*>(&tree)) {
    collectMatchPatterns(property->namePart, patterns);
    collectMatchPatterns(property->valuePart, patterns);
  } else if (const auto* style = dynamic_cast<const StyleProperty*>(&tree)) {
    collectMatchPatterns(style->namePart, patterns);
    collectMatchPatterns(style->valuePart, patterns);
    collectMatchPatterns(style->setPart, patterns);
  } else if (const auto* selector = dynamic_cast<const Selector*>(&tree)) {
    collectMatchPatterns(selector->Include, patterns);
    collectMatchPatterns(selector->Exclude, patterns);
  } else if (const auto* group = dynamic_cast<const Multi*>(&tree)) {
    for (const auto& child : group->children) collectMatchPatterns(*child, patterns);
  }
}

}  // namespace

PatternBudget::PatternBudget(std::initializer_list<const Predicate*> trees, std::size_t bytes) {
  for (const Predicate* tree : trees)
    if (tree != nullptr) collectMatchPatterns(*tree, patterns_);
  // Sorting and uniquing by pointer make a pattern shared by copies count once. It then gets one
  // share and exactly one enterMatching, balanced by one leaveMatching in the destructor.
  std::sort(patterns_.begin(), patterns_.end());
  patterns_.erase(std::unique(patterns_.begin(), patterns_.end()), patterns_.end());
  // The budget is split evenly, and with no patterns the divisor is 1. For example, 3,000,000
  // bytes over 3 distinct patterns gives 1,000,000 each.
  const std::size_t share = bytes / std::max<std::size_t>(patterns_.size(), 1);
  for (const auto& pattern : patterns_) pattern->enterMatching(share);
}

PatternBudget::~PatternBudget() {
  for (const auto& pattern : patterns_) pattern->leaveMatching();
}

int PredicateWithValue::tryParseBool(const UnicodeString& text) {
  // "1" and "0" must match exactly, while the words are compared by utils::sameText. Any other
  // text, including the empty one, gives kNoTruth.
  if (text.view() == u"1") return kTrue;
  if (utils::sameText(text.view(), u"true") || utils::sameText(text.view(), u"yes")) return kTrue;
  if (text.view() == u"0") return kFalse;
  if (utils::sameText(text.view(), u"false") || utils::sameText(text.view(), u"no")) return kFalse;
  return kNoTruth;
}

// Property predicates.

void Property::copyFrom(const Property& source) {
  Negation = source.Negation;
  Active = source.Active;
  namePart.copyValueFrom(source.namePart);
  valuePart.copyValueFrom(source.valuePart);
}

void StyleProperty::copyFrom(const StyleProperty& source) {
  Negation = source.Negation;
  Active = source.Active;
  namePart.copyValueFrom(source.namePart);
  valuePart.copyValueFrom(source.valuePart);
  setPart.copyValueFrom(source.setPart);
}

// Selectors.

void Selector::copyFrom(const Selector& source, bool withList) {
  // The combination of each group is copied separately, because Multi::copyFrom does not carry it.
  // The date is not copied. Without withList, this selector keeps its own list.
  if (&source == this) return;
  Active = source.Active;
  Negation = source.Negation;
  name = source.name;
  guid = source.guid;
  Include.copyFrom(source.Include);
  Include.combination = source.Include.combination;
  Exclude.copyFrom(source.Exclude);
  Exclude.combination = source.Exclude.combination;
  Mode = source.Mode;
  if (withList) {
    List.Negation = source.List.Negation;
    List.Active = source.List.Active;
    List.ids = source.List.ids;
  }
}

void Selector::reset() {
  Negation = false;
  Active = true;
  name = UnicodeString();
  // Every reset gives the selector a new guid and the current date.
  guid = CreateGUID();
  date = Now();
  Mode = predicate::Mode::All;
  for (Bool* group : {static_cast<Bool*>(&Include), static_cast<Bool*>(&Exclude)}) {
    group->clear();
    group->Negation = false;
    group->Active = true;
    group->combination = 0;
  }
  List.ids.clear();
  List.Negation = false;
  List.Active = true;
}

std::unique_ptr<library::Object> Selector::duplicate() const {
  auto copy = std::make_unique<Selector>();
  copy->copyFrom(*this, true);
  return copy;
}

void Selector::takeFrom(Selector& source, bool withList) {
  if (&source == this) return;
  // Without the list, the lists change places twice: this one stays, and so does the
  // source's.
  if (!withList) {
    List.ids.swap(source.List.ids);
    std::swap(List.Negation, source.List.Negation);
    std::swap(List.Active, source.List.Active);
  }
  adopt(source);
}

void Selector::adopt(library::Object& other) {
  // The cast throws std::bad_cast when the object is not a Selector. The source loses its name by
  // the move and receives this selector's former children and list ids through the swaps.
  auto& source = dynamic_cast<Selector&>(other);
  Negation = source.Negation;
  Active = source.Active;
  name = std::move(source.name);
  guid = source.guid;
  Mode = source.Mode;
  for (auto [target, from] : {std::pair<Bool*, Bool*>{&Include, &source.Include}, {&Exclude, &source.Exclude}}) {
    target->children.swap(from->children);
    target->Negation = from->Negation;
    target->Active = from->Active;
    target->combination = from->combination;
  }
  List.ids.swap(source.List.ids);
  List.Negation = source.List.Negation;
  List.Active = source.List.Active;
}

// Factory.

std::unique_ptr<Predicate> create(Type type) {
  switch (type) {
    case Type::Predicate: return std::make_unique<Predicate>();
    case Type::Entity: return std::make_unique<Entity>();
    case Type::Property: return std::make_unique<Property>();
    case Type::Name: return std::make_unique<Name>();
    case Type::Description: return std::make_unique<Description>();
    case Type::PropertyName: return std::make_unique<PropertyName>();
    case Type::PropertyValue: return std::make_unique<PropertyValue>();
    case Type::Material: return std::make_unique<Material>();
    case Type::Selector: return std::make_unique<Selector>();
    case Type::Include: return std::make_unique<Include>();
    case Type::Exclude: return std::make_unique<Exclude>();
    // The argument is all that tells an And group from an Or group; combination 1 gives And and 0
    // gives Or.
    case Type::BoolAnd: return std::make_unique<Bool>(1);
    case Type::BoolOr: return std::make_unique<Bool>(0);
    case Type::List: return std::make_unique<List>();
    case Type::StyleProperty: return std::make_unique<StyleProperty>();
    case Type::StylePropertyName: return std::make_unique<StylePropertyName>();
    case Type::StylePropertyValue: return std::make_unique<StylePropertyValue>();
    case Type::StylePropertySet: return std::make_unique<StylePropertySet>();
  }
  // A code outside the listed kinds gives null.
  return nullptr;
}

std::unique_ptr<Predicate> create(const Predicate& source) {
  const Type type = source.getType();
  // A plain predicate has no copy, which is why Multi::copyFrom skips it.
  if (type == Type::Predicate) return nullptr;
  std::unique_ptr<Predicate> copy = create(type);
  if (copy == nullptr) return nullptr;
  // The casts run in this order, and a kind that none of them fits comes back as a new default
  // object of its own type.
  if (auto* value = dynamic_cast<PredicateWithValue*>(copy.get())) {
    value->copyValueFrom(dynamic_cast<const PredicateWithValue&>(source));
  } else if (auto* property = dynamic_cast<Property*>(copy.get())) {
    property->copyFrom(dynamic_cast<const Property&>(source));
  } else if (auto* style = dynamic_cast<StyleProperty*>(copy.get())) {
    style->copyFrom(dynamic_cast<const StyleProperty&>(source));
  } else if (auto* selector = dynamic_cast<Selector*>(copy.get())) {
    selector->copyFrom(dynamic_cast<const Selector&>(source), true);
  } else if (auto* group = dynamic_cast<Bool*>(copy.get())) {
    const auto& from = dynamic_cast<const Bool&>(source);
    group->copyFrom(from);
    group->combination = from.combination;
  } else if (auto* list = dynamic_cast<List*>(copy.get())) {
    const auto& from = dynamic_cast<const List&>(source);
    list->Negation = from.Negation;
    list->Active = from.Active;
    list->ids = from.ids;
  }
  return copy;
}

// Value derivation.

bool containsAnyLetter(const UnicodeString& text) {
  // Any letter rules out a number. For example, "1e5" or "12 mm" gives kNoNumber.
  return std::any_of(text.str().begin(), text.str().end(), utils::isLetter);
}

bool isPreviousCharacterDigit(const UnicodeString& text, int position) {
  // Positions are 1-based, as Pos returns them. A position of at least 2 guarantees there is a
  // character before it.
  return position >= 2 && position <= text.Length() && utils::isDigit(text[position - 1]);
}

bool isNextCharacterDigit(const UnicodeString& text, int position) {
  // A position below Length guarantees there is a character after it.
  return position >= 1 && position < text.Length() && utils::isDigit(text[position + 1]);
}

bool isPowerExpression(const UnicodeString& text) {
  const int position = text.Pos(u"^");
  // A text without a caret needs no check. Otherwise only the first caret is tested: "2^3" passes,
  // while "^3" and "2^x" fail.
  if (position == 0) return true;
  return isPreviousCharacterDigit(text, position) && isNextCharacterDigit(text, position);
}

double tryParseNumber(const UnicodeString& text) {
  if (containsAnyLetter(text)) return kNoNumber;
  double value = 0.0;
  // The number comes from interpret::expression_silent. A text it rejects, or a failed caret
  // check, gives kNoNumber.
  if (isPowerExpression(text) && interpret::expression_silent(text, value)) return value;
  return kNoNumber;
}

namespace {

// The one text that a lone backslash becomes.
constexpr std::u16string_view kDoubledBackslash = u"\\\\";

// Whether the text is wrapped in stars to be searched for: unless it is empty, begins with
// a star, or ends with one that no backslash escapes.
bool takesStars(std::u16string_view s) {
  if (s.empty() || s.front() == u'*') return false;
  // A trailing star escaped by a backslash still takes stars. For example, "ab" becomes "*ab*",
  // "ab\*" becomes "*ab\**", and "*ab", "ab*" and "" stay as they are.
  return !(s.back() == u'*' && !(s.size() >= 2 && s[s.size() - 2] == u'\\'));
}

}  // namespace

UnicodeString getTextWithBackslash(const UnicodeString& text) {
  // Only a text that is exactly one backslash is doubled. Any other text is returned unchanged.
  return text.view() == u"\\" ? UnicodeString(kDoubledBackslash) : text;
}

// Unlike getTextForSearch, this does not double a lone backslash first.
UnicodeString getTextWithStars(const UnicodeString& text) { return takesStars(text.view()) ? u"*" + text + u"*" : text; }

SearchPieces getSearchPieces(const UnicodeString& text) {
  // The pieces are views into text or into the constant, so they stay valid only while text lives.
  const std::u16string_view s = text.view() == u"\\" ? kDoubledBackslash : text.view();
  if (!takesStars(s)) return {{}, s, {}};
  return {u"*", s, u"*"};
}

UnicodeString getTextForSearch(const UnicodeString& text) {
  // For example, a lone backslash gives a star, two backslashes and a star, and "wall" gives
  // "*wall*".
  const SearchPieces pieces = getSearchPieces(text);
  std::u16string search;
  search.reserve(pieces.before.size() + pieces.text.size() + pieces.after.size());
  search.append(pieces.before).append(pieces.text).append(pieces.after);
  return UnicodeString(std::move(search));
}

}  // namespace predicate
