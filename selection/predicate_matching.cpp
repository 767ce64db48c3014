// Whether one object of the loaded model matches a predicate tree: texts of the object's
// records from the object store, materials from the host, and the object's properties
// and type-style properties through the store's property walk.
#include <stdexcept>
#include <vector>

#include "framework/viewer_functions.h"
#include "selection/number_text.h"
#include "selection/objects_info.h"
#include "selection/predicate.h"
#include "selection/text_case.h"

namespace predicate {

// Activity.

bool Predicate::isActive(bool force) const { return Active && (force || getType() != Type::Predicate); }

// A plain predicate accepts every object, so evaluate gives true for it unless Negation is set.
bool Predicate::matchObject(ObjectId) const { return true; }

// A group counts only when it has a type of its own and is Active. Force makes it count even when
// empty. Otherwise it needs at least one child that counts unforced, so a group holding only empty
// or inactive groups does not count.
bool Multi::isActive(bool force) const {
  if (getType() == Type::Predicate || !Active) return false;
  if (force) return true;
  for (const auto& child : children)
    if (child->isActive(false)) return true;
  return false;
}

// The parts are asked unforced, and a part is a value predicate, so each part counts by its Active
// flag alone. Unforced, the rule counts only while its name part or its value part is on.
bool Property::isActive(bool force) const {
  if (!Active) return false;
  return force || namePart.isActive(false) || valuePart.isActive(false);
}

// Same rule as Property::isActive: unforced, the name part or the value part must be on.
bool StyleProperty::isActive(bool force) const {
  if (!Active) return false;
  return force || namePart.isActive(false) || valuePart.isActive(false);
}

// Groups.

bool Bool::matchObjectAnd(ObjectId id) const {
  // Inactive children are skipped, so an And group with no active child accepts every object. The
  // first active child that fails ends the walk.
  for (const auto& child : children)
    if (child->isActive(false) && !child->evaluate(id)) return false;
  return true;
}

// An Or group with no active child accepts nothing. The first active child that passes ends the
// walk.
bool Bool::matchObjectOr(ObjectId id) const {
  for (const auto& child : children)
    if (child->isActive(false) && child->evaluate(id)) return true;
  return false;
}

// Any non-zero combination is And.
bool Bool::matchObject(ObjectId id) const { return combination != 0 ? matchObjectAnd(id) : matchObjectOr(id); }

// Each group's own Negation applies through evaluate. An Or group with no active children matches
// nothing, so an empty Or Exclude removes no object.
bool Selector::matchObject(ObjectId id) const {
  return Include.evaluate(id) && !Exclude.evaluate(id);
}

// Value tests.

bool PredicateWithValue::matchRegex(const UnicodeString& text) const {
  // A fresh predicate has no pattern, so Match fails and NotMatch passes for every text.
  if (regex == nullptr) return false;
  try {
    // Held while it matches: the matching that compiled it may end meanwhile on another
    // thread.
    const std::shared_ptr<const utils::Regex> pattern = regex->regexOf(value);
    // matchWhole needs the entire text to fit the pattern, not just a part of it.
    return utils::matchWhole(*pattern, text.view());
  } catch (const std::invalid_argument& error) {
    // The value makes no valid pattern.
    throw PatternError(value, error.what());
  } catch (const std::runtime_error& error) {
    // The matcher gave up on the text: the work of one match is bounded, the length of a
    // pattern for the engine and what the pattern takes too.
    throw PatternError(value, error.what());
  }
}

bool PredicateWithValue::matchTextValue(const UnicodeString& text) const {
  switch (Operation) {
    case predicate::Operation::Any: return true;
    case predicate::Operation::Equal: return utils::sameText(text.view(), value.view());
    case predicate::Operation::NotEqual: return !utils::sameText(text.view(), value.view());
    case predicate::Operation::Match: return matchRegex(text);
    case predicate::Operation::NotMatch: return !matchRegex(text);
    default: return false;
  }
}

bool PredicateWithValue::matchNumberValue(double x) const {
  switch (Operation) {
    case predicate::Operation::Any: return true;
    case predicate::Operation::Equal: return x == number;
    case predicate::Operation::NotEqual: return x != number;
    case predicate::Operation::Greater: return x > number;
    case predicate::Operation::GreaterEqual: return x >= number;
    case predicate::Operation::Lower: return x < number;
    case predicate::Operation::LowerEqual: return x <= number;
    default: return false;
  }
}

// The truth kNoTruth (2) is non-zero, so here it compares as true.
bool PredicateWithValue::matchBoolValue(bool b) const {
  switch (Operation) {
    case predicate::Operation::Any: return true;
    case predicate::Operation::Equal: return b == (truth != 0);
    case predicate::Operation::NotEqual: return b != (truth != 0);
    default: return false;
  }
}

// The checks run in a fixed order. Any accepts even a missing value, and a missing value fails
// every other operation. A numeric rule value compares by number. A truth rule value compares
// against truth values. Everything else compares as text.
bool PredicateWithValue::matchValue(const objects::Value& v) const {
  if (Operation == predicate::Operation::Any) return true;
  if (v.type == objects::Value::None) return false;
  const bool pattern_operation =
      Operation == predicate::Operation::Match || Operation == predicate::Operation::NotMatch;
  if (!pattern_operation && number != kNoNumber) {
    switch (v.type) {
      case objects::Value::Real:
      case objects::Value::Integer:
      case objects::Value::Truth: return matchNumberValue(v.number);
      case objects::Value::Text: {
        const UnicodeString text(v.text);
        const double x = tryParseNumber(text);
        // For example, with value "10" and Greater, the object text "12.5" parses to 12.5 and
        // passes. The text "abc" is compared as text, and Greater on text gives false.
        return x != kNoNumber ? matchNumberValue(x) : matchTextValue(text);
      }
      default: return false;
    }
  }
  // This is reached only when the rule value is no number or the operation is a pattern one. A
  // value like "1" takes the numeric path above. For "yes" (truth 1) with Equal, a stored 0 fails.
  // Other operations on truth values fail.
  if (truth != kNoTruth && v.type == objects::Value::Truth) {
    if (Operation == predicate::Operation::Equal) return (v.number != 0.0) == (truth != 0);
    if (Operation == predicate::Operation::NotEqual) return (v.number != 0.0) != (truth != 0);
    return false;
  }
  switch (v.type) {
    case objects::Value::Real:
    case objects::Value::Integer:
    // Numbers are tested in their text form, so Match and a non-numeric Equal can still apply to
    // them.
    case objects::Value::Truth: return matchTextValue(utils::floatToStr(v.number));
    case objects::Value::Text: return matchTextValue(UnicodeString(v.text));
    default: return false;
  }
}

// Object tests.

bool Entity::matchObject(ObjectId id) const { return matchTextValue(objectsInfo.entityOf(id)); }

bool Name::matchObject(ObjectId id) const { return matchTextValue(objectsInfo.nameOf(id)); }

bool Description::matchObject(ObjectId id) const { return matchTextValue(objectsInfo.descriptionOf(id)); }

// The first call asks only for the count. The second fills the buffer, and min keeps the loop
// inside it if the host reports more. An object without materials matches nothing, even under
// NotEqual or NotMatch. One passing material is enough.
bool Material::matchObject(ObjectId id) const {
  const unsigned n = get_object_materials(objectsInfo.host, id, nullptr, 0);
  if (n == 0) return false;
  std::vector<viewer::Material> materials(n);
  const unsigned written = std::min(get_object_materials(objectsInfo.host, id, materials.data(), n), n);
  for (unsigned i = 0; i < written; ++i)
    if (matchTextValue(UnicodeString(materials[i].name))) return true;
  return false;
}

// A single property must pass every active part at once. A name match on one property and a value
// match on another do not combine. No active part means no match.
bool Property::matchObject(ObjectId id) const {
  const bool name_active = namePart.isActive(false);
  const bool value_active = valuePart.isActive(false);
  if (!name_active && !value_active) return false;
  for (objects::Property* p = objectsInfo.getFirstProperty(id); p != nullptr; p = objectsInfo.getNextProperty(id)) {
    if (name_active && !namePart.matchTextValue(UnicodeString(p->name))) continue;
    if (value_active && !valuePart.matchValue(p->value)) continue;
    return true;
  }
  return false;
}

// As in Property::matchObject, but the set name is a third part that the same style property must
// also pass when it is active.
bool StyleProperty::matchObject(ObjectId id) const {
  const bool name_active = namePart.isActive(false);
  const bool value_active = valuePart.isActive(false);
  const bool set_active = setPart.isActive(false);
  if (!name_active && !value_active && !set_active) return false;
  for (objects::Property* p = objectsInfo.getFirstStyleProperty(id); p != nullptr;
       p = objectsInfo.getNextStyleProperty(id)) {
    if (name_active && !namePart.matchTextValue(UnicodeString(p->name))) continue;
    if (value_active && !valuePart.matchValue(p->value)) continue;
    if (set_active && !setPart.matchTextValue(UnicodeString(p->setName))) continue;
    return true;
  }
  return false;
}

}  // namespace predicate
