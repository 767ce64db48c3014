// The VCL's run-time type information, as far as settings objects use it: a class lists
// its published properties with their names, kinds, declared defaults, getters and
// setters; nested persistent objects, string lists and collections are reached through
// their owner's property.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/vcl/UnicodeString.h"

namespace rtti {

enum class Kind {
  Integer,      // 32-bit integer
  Int64,        // 64-bit integer
  Boolean,
  Enumeration,  // ordinal with the names in `names`
  Set,          // bit i set when member names[i] is in the set
  Float,        // double
  Single,       // float, carried as a double
  Date,         // days since 30 December 1899, the time as the fraction
  Currency,     // a fixed-point amount in 1/10000 units, carried as an integer
  String,
  Strings,      // a list of texts
  Object,       // a nested persistent object: its properties under dotted names
  Collection,   // items that each have published properties
  Binary,       // opaque data; settings files leave it out
};

class Published;

// A collection property's items.
class Collection {
 public:
  virtual ~Collection() = default;
  virtual int item_count() const = 0;
  virtual Published* item_at(int index) = 0;
  virtual Published* add_item() = 0;
  virtual void clear_items() = 0;
};

struct Property {
  const char* name = "";
  Kind kind = Kind::Integer;
  // Ordinal kinds (Integer, Int64, Boolean, Enumeration, Set, Currency).
  std::function<std::int64_t(const Published&)> get_ordinal;
  std::function<void(Published&, std::int64_t)> set_ordinal;
  // Float, Single, Date.
  std::function<double(const Published&)> get_float;
  std::function<void(Published&, double)> set_float;
  // String.
  std::function<UnicodeString(const Published&)> get_text;
  std::function<void(Published&, const UnicodeString&)> set_text;
  // Strings.
  std::function<std::vector<UnicodeString>(const Published&)> get_strings;
  std::function<void(Published&, const std::vector<UnicodeString>&)> set_strings;
  // Object: the nested object; Collection: the collection.
  std::function<Published*(Published&)> get_object;
  std::function<Collection*(Published&)> get_collection;
  // Enumeration values and set members, by ordinal.
  std::vector<const char*> names;
  // The declared default of an ordinal property: a property equal to it is not stored.
  std::optional<std::int64_t> default_value;
};

// A component that another owns and that is stored with it, by its name.
struct ChildComponent {
  UnicodeString name;
  Published* object;
};

// An object with published properties.
class Published {
 public:
  virtual ~Published() = default;
  // The published properties in declaration order, those of the base classes first.
  virtual const std::vector<Property>& published_properties() const = 0;
  // The components it owns, in their order; none unless a class has some.
  virtual std::vector<ChildComponent> child_components() { return {}; }
};

inline Property make(const char* name, Kind kind) {
  Property p;
  p.name = name;
  p.kind = kind;
  return p;
}

// Builders of the common cases from a data member of the class T.
template <class T, class V>
Property ordinal(const char* name, Kind kind, V T::*member, std::optional<std::int64_t> dflt = std::nullopt,
                 std::vector<const char*> names = {}) {
  Property p = make(name, kind);
  p.get_ordinal = [member](const Published& o) { return static_cast<std::int64_t>(static_cast<const T&>(o).*member); };
  p.set_ordinal = [member](Published& o, std::int64_t v) { static_cast<T&>(o).*member = static_cast<V>(v); };
  p.names = std::move(names);
  p.default_value = dflt;
  return p;
}

template <class T, class V>
Property floating(const char* name, Kind kind, V T::*member) {
  Property p = make(name, kind);
  p.get_float = [member](const Published& o) { return static_cast<double>(static_cast<const T&>(o).*member); };
  p.set_float = [member](Published& o, double v) { static_cast<T&>(o).*member = static_cast<V>(v); };
  return p;
}

template <class T>
Property text(const char* name, UnicodeString T::*member) {
  Property p = make(name, Kind::String);
  p.get_text = [member](const Published& o) { return static_cast<const T&>(o).*member; };
  p.set_text = [member](Published& o, const UnicodeString& v) { static_cast<T&>(o).*member = v; };
  return p;
}

template <class T>
Property strings(const char* name, std::vector<UnicodeString> T::*member) {
  Property p = make(name, Kind::Strings);
  p.get_strings = [member](const Published& o) { return static_cast<const T&>(o).*member; };
  p.set_strings = [member](Published& o, const std::vector<UnicodeString>& v) { static_cast<T&>(o).*member = v; };
  return p;
}

template <class T, class V>
Property object(const char* name, V T::*member) {
  Property p = make(name, Kind::Object);
  p.get_object = [member](Published& o) -> Published* { return &(static_cast<T&>(o).*member); };
  return p;
}

template <class T, class V>
Property collection(const char* name, V T::*member) {
  Property p = make(name, Kind::Collection);
  p.get_collection = [member](Published& o) -> Collection* { return &(static_cast<T&>(o).*member); };
  return p;
}

// Properties of a class after those of its base.
inline std::vector<Property> extend(const std::vector<Property>& base, std::vector<Property> own) {
  std::vector<Property> all = base;
  for (Property& p : own) all.push_back(std::move(p));
  return all;
}

}  // namespace rtti
