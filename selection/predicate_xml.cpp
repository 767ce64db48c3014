// Reading and writing predicates as XML elements: every class its own element, groups
// their children in order, a selector its GUID, name, mode and three groups.
#include <algorithm>
#include <charconv>

#include "platform/vcl/Guid.h"
#include "platform/vcl/SysUtils.h"
#include "selection/predicate.h"
#include "selection/text_case.h"

namespace predicate {

namespace {

// The platform's text-to-truth conversion: "true" and "false" in any case, or a number
// (non-zero is true); anything else raises EConvertError.
bool text_to_bool(const UnicodeString& text) {
  if (utils::sameText(text.view(), u"true")) return true;
  if (utils::sameText(text.view(), u"false")) return false;
  const std::string narrow = to_utf8(text.Trim());
  double number = 0.0;
  const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), number);
  if (narrow.empty() || error != std::errc() || end != narrow.data() + narrow.size())
    throw EConvertError(u"'" + quoted_piece(text.view()) + u"' is not a valid boolean value");
  return number != 0.0;
}

// The platform's text-to-unsigned conversion with a default: decimal digits only.
ObjectId text_to_id(const UnicodeString& text, ObjectId fallback) {
  const std::string narrow = to_utf8(text.Trim());
  ObjectId id = 0;
  const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), id);
  if (narrow.empty() || error != std::errc() || end != narrow.data() + narrow.size()) return fallback;
  return id;
}

// Counts the groups being read inside one another; selectors are read on the
// user-interface thread only.
int reading_depth = 0;
// Counts the predicates read into the groups since the outermost group or selector
// began.
int predicates_read = 0;

class ReadingDepth {
 public:
  ReadingDepth() {
    if (reading_depth == 0) predicates_read = 0;
    if (++reading_depth > kMaxXmlNesting) {
      --reading_depth;
      throw Exception(u"The predicate groups are nested too deeply");
    }
  }
  ~ReadingDepth() { --reading_depth; }
  ReadingDepth(const ReadingDepth&) = delete;
  ReadingDepth& operator=(const ReadingDepth&) = delete;
};

// The set part of a type-style predicate, in extra attributes of its element; each is
// written only when it differs from a new part, so older readers see the old format.
const char16_t* const kSetOperation = u"SetOperation";
const char16_t* const kSetValue = u"SetValue";
const char16_t* const kSetActive = u"SetActive";

// What the readers count of a selector: its deepest nesting of groups (as ReadingDepth
// counts it), the predicates of its groups and the first list past its cap.
struct ReadCounts {
  std::size_t predicates = 0;
  library::Beyond list;
  library::Beyond text;  // the first text past its caps
};

// Notes the text, which is the one named by in, when it is the first past its caps.
void count_text(const UnicodeString& text, library::Beyond::Text in, ReadCounts& counts) {
  if (!counts.text) counts.text = library::beyondText(text, in);
}

std::size_t count_group(const Multi& group, ReadCounts& counts);

// The depth that reading the selector reaches: itself and its deepest group.
std::size_t count_selector(const Selector& selector, ReadCounts& counts) {
  if (!counts.list && selector.List.ids.size() > kMaxListIds)
    counts.list = {library::Beyond::Cap::listIds, selector.List.ids.size(), kMaxListIds};
  count_text(selector.name, library::Beyond::Text::selectorName, counts);
  return 1 + std::max(count_group(selector.Include, counts), count_group(selector.Exclude, counts));
}

// The depth that reading the group reaches: itself and its deepest child.
std::size_t count_group(const Multi& group, ReadCounts& counts) {
  using Text = library::Beyond::Text;
  std::size_t deepest = 0;
  for (const auto& child : group.children) {
    ++counts.predicates;
    if (const auto* value = dynamic_cast<const PredicateWithValue*>(child.get()))
      count_text(value->value, Text::ruleValue, counts);
    if (const auto* property = dynamic_cast<const Property*>(child.get())) {
      count_text(property->namePart.value, Text::propertyName, counts);
      count_text(property->valuePart.value, Text::ruleValue, counts);
    }
    if (const auto* style = dynamic_cast<const StyleProperty*>(child.get())) {
      count_text(style->namePart.value, Text::propertyName, counts);
      count_text(style->valuePart.value, Text::ruleValue, counts);
      count_text(style->setPart.value, Text::ruleValue, counts);
    }
    if (const auto* selector = dynamic_cast<const Selector*>(child.get()))
      deepest = std::max(deepest, count_selector(*selector, counts));
    else if (const auto* inner = dynamic_cast<const Multi*>(child.get()))
      deepest = std::max(deepest, count_group(*inner, counts));
    else if (const auto* list = dynamic_cast<const List*>(child.get()); list != nullptr && !counts.list &&
                                                                        list->ids.size() > kMaxListIds)
      counts.list = {library::Beyond::Cap::listIds, list->ids.size(), kMaxListIds};
  }
  return 1 + deepest;
}

}  // namespace

void Predicate::writeAsChild(const _di_IXMLNode& parent) const {
  const UnicodeString element = conversion::typeToString(getType());
  if (element.IsEmpty()) return;
  write(parent->AddChild(element));
}

void Predicate::read(const _di_IXMLNode& node) {
  if (node->HasAttribute(u"Negation")) Negation = text_to_bool(library::checkedValue(node, u"Negation"));
  if (node->HasAttribute(u"Active")) Active = text_to_bool(library::checkedValue(node, u"Active"));
}

void Predicate::write(const _di_IXMLNode& node) const {
  if (Negation) node->SetAttribute(u"Negation", u"true");
  if (!Active) node->SetAttribute(u"Active", u"false");
}

void PredicateWithValue::read(const _di_IXMLNode& node) {
  Predicate::read(node);
  setValue(library::checkedText(node, library::kMaxTextLength));
  // Any other text than the nine reads as Any.
  if (node->HasAttribute(u"Operation"))
    Operation = conversion::stringToOperation(library::checkedValue(node, u"Operation"));
}

void PredicateWithValue::write(const _di_IXMLNode& node) const {
  Predicate::write(node);
  node->SetText(value);
  node->SetAttribute(u"Operation", conversion::operationToString(Operation));
}

void Multi::read(const _di_IXMLNode& node) {
  ReadingDepth depth;
  Predicate::read(node);
  children.clear();
  const IXMLNodeList nodes = node->ChildNodes();
  const int count = nodes.Count();
  for (int i = 0; i < count; ++i) {
    const _di_IXMLNode child = nodes.Get(i);
    // Texts and comments between the elements are no predicates.
    if (child->NodeType() != TNodeType::ntElement) continue;
    if (++predicates_read > kMaxXmlPredicates) throw Exception(u"The groups hold too many predicates");
    std::unique_ptr<Predicate> predicate = create(conversion::stringToType(child->NodeName()));
    predicate->read(child);
    children.push_back(std::move(predicate));
  }
}

void Multi::write(const _di_IXMLNode& node) const {
  Predicate::write(node);
  for (const auto& child : children) child->writeAsChild(node);
}

void Bool::read(const _di_IXMLNode& node) {
  Multi::read(node);
  // Exactly "And" is And; any other text ("and", "AND") is Or.
  if (node->HasAttribute(u"Type")) combination = library::checkedValue(node, u"Type").view() == u"And" ? 1 : 0;
}

void Bool::write(const _di_IXMLNode& node) const {
  Multi::write(node);
  node->SetAttribute(u"Type", combination == 1 ? u"And" : u"Or");
}

void Property::read(const _di_IXMLNode& node) {
  Predicate::read(node);
  if (_di_IXMLNode name = node->ChildNodes().FindNode(u"Name")) namePart.read(name);
  if (_di_IXMLNode value = node->ChildNodes().FindNode(u"Value")) valuePart.read(value);
}

void Property::write(const _di_IXMLNode& node) const {
  Predicate::write(node);
  namePart.writeAsChild(node);
  valuePart.writeAsChild(node);
}

void StyleProperty::read(const _di_IXMLNode& node) {
  Predicate::read(node);
  if (_di_IXMLNode name = node->ChildNodes().FindNode(u"StyleName")) namePart.read(name);
  if (_di_IXMLNode value = node->ChildNodes().FindNode(u"StyleValue")) valuePart.read(value);
  if (node->HasAttribute(kSetValue))
    setPart.setValue(library::checkedAttribute(node, kSetValue, library::kMaxTextLength));
  if (node->HasAttribute(kSetOperation))
    setPart.setOperation(conversion::stringToOperation(library::checkedValue(node, kSetOperation)));
  if (node->HasAttribute(kSetActive)) setPart.Active = text_to_bool(library::checkedValue(node, kSetActive));
}

void StyleProperty::write(const _di_IXMLNode& node) const {
  Predicate::write(node);
  namePart.writeAsChild(node);
  valuePart.writeAsChild(node);
  if (setPart.Operation != predicate::Operation::Any)
    node->SetAttribute(kSetOperation, conversion::operationToString(setPart.Operation));
  if (!setPart.value.IsEmpty()) node->SetAttribute(kSetValue, setPart.value);
  if (!setPart.Active) node->SetAttribute(kSetActive, u"false");
}

void List::read(const _di_IXMLNode& node) {
  Predicate::read(node);
  ids.clear();
  const IXMLNodeList nodes = node->ChildNodes();
  const int count = nodes.Count();
  for (int i = 0; i < count; ++i) {
    const _di_IXMLNode child = nodes.Get(i);
    if (child->NodeType() != TNodeType::ntElement || child->NodeName().view() != u"Id" || !child->IsTextElement()) continue;
    ids.insert(text_to_id(library::checkedText(child, library::kMaxValueLength), 0));
    if (ids.size() > kMaxListIds)
      throw Exception(u"The list holds more than " + UnicodeString(static_cast<long long>(kMaxListIds)) + u" ids");
  }
}

void List::write(const _di_IXMLNode& node) const {
  Predicate::write(node);
  for (const ObjectId id : ids) node->AddChild(u"Id")->SetText(UnicodeString(id));
}

void Selector::read(const _di_IXMLNode& node) {
  ReadingDepth depth;
  Predicate::read(node);
  if (node->HasAttribute(u"Guid")) guid = StringToGUID(library::checkedValue(node, u"Guid"));
  if (node->HasAttribute(u"Name")) name = library::checkedAttribute(node, u"Name", library::kMaxTextLength);
  // Any other text than the five ("custom" in lower case too) reads as All.
  if (node->HasAttribute(u"Mode")) Mode = conversion::stringToMode(library::checkedValue(node, u"Mode"));
  if (_di_IXMLNode include = node->ChildNodes().FindNode(u"Include")) Include.read(include);
  if (_di_IXMLNode exclude = node->ChildNodes().FindNode(u"Exclude")) Exclude.read(exclude);
  if (_di_IXMLNode list = node->ChildNodes().FindNode(u"List")) List.read(list);
}

library::Beyond Selector::beyondReaders() const {
  ReadCounts counts;
  const std::size_t depth = count_selector(*this, counts);
  if (counts.list) return counts.list;
  if (counts.text) return counts.text;
  if (counts.predicates > static_cast<std::size_t>(kMaxXmlPredicates))
    return {library::Beyond::Cap::predicates, counts.predicates, static_cast<std::uintmax_t>(kMaxXmlPredicates)};
  if (depth > static_cast<std::size_t>(kMaxXmlNesting))
    return {library::Beyond::Cap::nesting, depth, static_cast<std::uintmax_t>(kMaxXmlNesting)};
  return {};
}

void Selector::write(const _di_IXMLNode& node) const {
  Predicate::write(node);
  node->SetAttribute(u"Guid", GUIDToString(guid));
  node->SetAttribute(u"Name", name);
  node->SetAttribute(u"Mode", conversion::modeToString(Mode));
  Include.writeAsChild(node);
  Exclude.writeAsChild(node);
  List.writeAsChild(node);
}

}  // namespace predicate
