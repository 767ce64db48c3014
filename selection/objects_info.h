// What the plug-in knows about the objects of the loaded model, all of it asked of the
// host: the ids of all objects, their two host records indexed by id, and iterators that
// read an object's properties (or its type style's) in one call into a reusable buffer.
// Around it: the ids a selector chooses, the texts of the model for the editor lists, one
// object's description, and helpers that change the host's view with one redraw.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/StringPool.h"
#include "framework/viewer_records.h"
#include "platform/vcl/UnicodeString.h"
#include "selection/predicate.h"

namespace objects {

using ObjectId = viewer::ObjectId;

// A property value as the host gives it: none, a text, a real, an integer or a truth.
struct Value {
  enum Type : std::int32_t { None = -1, Text = 0, Real = 1, Integer = 2, Truth = 3 };

  // The shared empty text of a value of type none.
  static const char16_t* const EmptyString;

  // Sets the value: a text keeps the host's pointer; a real, an integer or a truth gets
  // the text of its number (interned); any other type is stored with text and number
  // unchanged.
  void internalSetValue(std::int32_t type, double number, const char16_t* text);

  std::int32_t type = None;
  const char16_t* text = EmptyString;
  double number = 0.0;
};

struct Property {
  const char16_t* setName = nullptr;
  const char16_t* name = nullptr;
  std::uint64_t hostData = 0;
  Value value;
};

// A (set name, property name) pair of host texts: equal only when both pointers are.
using PropertyKey = std::pair<const char16_t*, const char16_t*>;

// FNV-1a 64 over the UTF-16 code units of each text, the two hashes combined by XOR.
struct PropertyPairHash {
  std::size_t operator()(const PropertyKey& key) const noexcept;
};

using PropertyMap = std::unordered_map<PropertyKey, Property, PropertyPairHash>;

// One object's description for the result views.
struct ObjectInfo {
  UnicodeString name;
  UnicodeString entity;
  UnicodeString guid;
  UnicodeString sourceFile;
  std::uint64_t locationId = 0;
  std::uint64_t parentLocationId = 0;
  std::uint64_t projectId = 0;
};

// The process-wide pool of the number texts of property values (chunks of 0x200000
// bytes); never emptied while the plug-in is loaded.
QV::StringPool& StringPool();

}  // namespace objects

namespace property {

// Texts of host property values: numbers grouped in threes with a blank.
class ValueConverter {
 public:
  UnicodeString toString(long long value) const;
  UnicodeString toString(double value) const;
  UnicodeString toString(const viewer::PropertySetData& record) const;
  UnicodeString toString(const viewer::PropertySetData2& record) const;
  UnicodeString toString(const viewer::Property2& record) const;

  UnicodeString yesText = u"yes";
  UnicodeString noText = u"no";
  // Decimals of a real; a negative precision gives the shortest general text.
  std::int32_t precision = 6;

 private:
  UnicodeString typed(std::int32_t type, double number, const char16_t* text) const;
};

// An object's own property records, read from the host in one call into a buffer that
// only grows.
class FastIterator : public ValueConverter {
 public:
  explicit FastIterator(viewer::HostHandle host = nullptr);
  virtual ~FastIterator() = default;

  // Loads the records of the object (flag is passed to the host; callers pass 0).
  virtual void begin(viewer::ObjectId id, std::int32_t flag);

  const char16_t* setName = nullptr;
  std::vector<viewer::PropertySetData> records;
  std::uint64_t count = 0;
  std::uint64_t index = 0;
  viewer::HostHandle host;
  viewer::ObjectId objectId = 0;

 protected:
  // Reads the records of the owner (an object or a type style) into the buffer; asks
  // for the count when the buffer came back full. The count never exceeds the buffer.
  void load(viewer::ObjectId owner, std::int32_t flag, bool style);
};

// The properties of an object's type style.
class FastStyleIterator : public FastIterator {
 public:
  explicit FastStyleIterator(viewer::HostHandle host = nullptr) : FastIterator(host) {}
  void begin(viewer::ObjectId id, std::int32_t flag) override;

  viewer::TypeStyle style{};
  bool hasStyle = false;
};

}  // namespace property

namespace objects {

class Info {
 public:
  Info() = default;
  // The maps point into the vectors: a store is never copied.
  Info(const Info&) = delete;
  Info& operator=(const Info&) = delete;

  // Back to the state of a new store: no host, no objects, new iterators.
  void reset();
  // Sets the host handle of the store and of both iterators.
  void setHost(viewer::HostHandle handle);
  // Reads the ids of all objects of the loaded model into objectIds.
  void readObjectIds();
  // Reads both host records of every id of objectIds and indexes them by id.
  void internalGetObjectsInfo();

  // The ids the selector chooses, by its mode.
  void getObjects(std::vector<ObjectId>& out, const predicate::Selector& selector);
  // Every id of objectIds that the host does not report as selected, in order.
  void getUnselectedObjects(std::vector<ObjectId>& out);
  void getAllEntities(std::set<UnicodeString>& out) const;
  void getAllNames(std::set<UnicodeString>& out) const;
  void getAllMaterials(std::set<UnicodeString>& out) const;
  // Every distinct (set, name) pair of the objects' own properties, or of their type
  // styles' properties, with the first value that is not none.
  void getAllProperties(const std::vector<ObjectId>& ids, PropertyMap& out) const;
  void getAllStyleProperties(const std::vector<ObjectId>& ids, PropertyMap& out) const;
  void getObjectFullInfo(ObjectId id, ObjectInfo& out);
  // The part after the first "|" of the object's "FileName" property; empty without one.
  UnicodeString getSourceFileName(ObjectId id);

  // The property walk over the store's iterators: the next property, or null.
  Property* getFirstProperty(ObjectId id);
  Property* getNextProperty(ObjectId id);
  Property* getFirstStyleProperty(ObjectId id);
  Property* getNextStyleProperty(ObjectId id);

  // View helpers; unless batch is set each asks the host for one redraw.
  void showObjectsAndResetRest(const std::vector<ObjectId>& ids, bool show, bool transparent, bool showRest,
                               bool restTransparent);
  void selectObjects(const std::vector<ObjectId>& ids, bool applyRules);
  void selectObject(ObjectId id, bool applyRules);
  // colour: 0x00BBGGRR, or 0x1FFFFFFF for no override colour; alpha: opacity.
  void setObjectsColor(const std::vector<ObjectId>& ids, std::uint32_t colour, std::uint8_t alpha);
  void setObjectColor(ObjectId id, std::uint32_t colour, std::uint8_t alpha);

  // The entity name (widened), name and description of an object; empty without records.
  UnicodeString entityOf(ObjectId id) const;
  UnicodeString nameOf(ObjectId id) const;
  UnicodeString descriptionOf(ObjectId id) const;

  property::FastIterator propertyIterator;
  property::FastStyleIterator styleIterator;
  Property currentProperty;
  viewer::HostHandle host = nullptr;
  bool batch = false;
  std::vector<ObjectId> objectIds;
  std::vector<viewer::ObjectInfo> infos;
  std::vector<viewer::ObjectInfo2> infos2;
  std::unordered_map<ObjectId, const viewer::ObjectInfo*> infoById;
  std::unordered_map<ObjectId, const viewer::ObjectInfo2*> info2ById;

 private:
  Property* walk(property::FastIterator& iterator, std::uint64_t from);
  void redraw();
};

}  // namespace objects

// The one store of the plug-in.
extern objects::Info objectsInfo;
