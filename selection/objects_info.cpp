/*
 * Gathers what the viewer host reports about its objects and their properties, and drives the
 * host's view. Info (the shared objectsInfo) caches the object ids from readObjectIds and, after
 * internalGetObjectsInfo, the info records along with maps from id to them; the name, entity and
 * description queries read those maps, so setHost, readObjectIds and internalGetObjectsInfo must
 * run in that order first. A FastIterator fetches one object's property records into a reusable
 * buffer, and walk turns them one at a time into currentProperty. ValueConverter writes a value as
 * grouped display text, while a Value keeps a number's text in a shared string pool.
 */
#include "selection/objects_info.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <unordered_set>

#include "base/number_format.h"
#include "framework/viewer_functions.h"
#include "platform/win/codepage.h"
#include "selection/number_text.h"

objects::Info objectsInfo;

namespace objects {

namespace {

// The first capacity of the property buffers.
constexpr std::size_t kInitialRecords = 1000;
// What the host's unsigned capacities can express.
constexpr std::size_t kMaxCapacity = std::numeric_limits<unsigned>::max();

// A buffer larger than an unsigned can count is announced as holding UINT_MAX elements, so the
// size never wraps to a small number.
unsigned capacity_of(std::size_t size) { return static_cast<unsigned>(std::min(size, kMaxCapacity)); }

// A host list read in two calls (count, then the ids); an answer beyond the buffer, or a
// negative one, is clamped to it.
template <class ListFunction>
std::vector<ObjectId> read_host_list(ListFunction list, viewer::HostHandle host) {
  std::vector<ObjectId> ids;
  const int count = list(host, nullptr, 0);
  if (count <= 0) return ids;
  ids.resize(static_cast<std::size_t>(count));
  const int written = list(host, ids.data(), capacity_of(ids.size()));
  // The list may change between the two calls: written is clamped into 0..count, e.g. count 5 with
  // written 7 keeps 5 ids, and written -1 keeps none.
  ids.resize(static_cast<std::size_t>(std::clamp(written, 0, count)));
  return ids;
}

UnicodeString text_of(const char16_t* text) { return UnicodeString(text); }

// A null entity pointer reads as the empty text.
UnicodeString widened(const char* text) { return UnicodeString(win::ansi_to_wide(text != nullptr ? text : "")); }

}  // namespace

// Values.

const char16_t* const Value::EmptyString = u"";

// Built on first use, whatever order the globals are built in; every Value's number text is
// allocated here, and the Value keeps only the pointer.
QV::StringPool& StringPool() {
  static QV::StringPool pool(0x200000);
  return pool;
}

// Sets type, number and text for the host's value type; for None and Text, number keeps what it
// held.
void Value::internalSetValue(std::int32_t newType, double newNumber, const char16_t* newText) {
  type = newType;
  switch (newType) {
    case None: text = EmptyString; break;
    // The pointer is kept as given, not copied, so the host's text has to stay valid for as long
    // as the Value is read.
    case Text: text = newText; break;
    case Real: {
      number = newNumber;
      // The text is made from the value as round_double(…, 6) returns it, while number keeps the
      // value the host gave.
      const UnicodeString shown = utils::floatToStr(round_double(newNumber, 6));
      text = StringPool().alloc(shown.c_str(), shown.Length());
      break;
    }
    case Integer: {
      number = newNumber;
      // wholeToStr drops the fraction: 42.9 gives "42" and -0.3 gives "0".
      const UnicodeString shown = utils::wholeToStr(newNumber);
      text = StringPool().alloc(shown.c_str(), shown.Length());
      break;
    }
    case Truth:
      number = newNumber;
      // A NaN counts as true.
      text = newNumber == 0.0 ? u"no" : u"yes";
      break;
    default: break;
  }
}

// FNV-1a over each code unit, low byte first, of the text each pointer leads to, so keys with
// different pointers but equal texts hash alike; a null text hashes like the empty one.
std::size_t PropertyPairHash::operator()(const PropertyKey& key) const noexcept {
  const auto fnv = [](const char16_t* text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    if (text == nullptr) return hash;
    for (; *text != 0; ++text) {
      for (const unsigned byte : {static_cast<unsigned>(*text & 0xFF), static_cast<unsigned>(*text >> 8)}) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
      }
    }
    return hash;
  };
  return static_cast<std::size_t>(fnv(key.first) ^ fnv(key.second));
}

}  // namespace objects

namespace property {

namespace {

// Inserts a blank after every character that is followed by a positive multiple of three.
std::u16string grouped(const std::u16string& digits) {
  // "1234567" gives "1 234 567"; "123" gets no blank.
  std::u16string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    out += digits[i];
    const std::size_t after = digits.size() - i - 1;
    if (after > 0 && after % 3 == 0) out += u' ';
  }
  return out;
}

}  // namespace

UnicodeString ValueConverter::toString(long long value) const { return UnicodeString(grouped(UnicodeString(value).str())); }

UnicodeString ValueConverter::toString(double value) const {
  // 400 chars hold the 309 whole digits of the largest double, a sign, a point and 20 decimals.
  char buffer[400];
  // At precision 3, 1234.5 is written "1234.500" and returned as "1 234,5"; 1234.0 comes back as
  // "1 234".
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, std::clamp(precision, 0, 20));
  const std::u16string text = UnicodeString(std::string(buffer, written.ptr).c_str()).str();
  const std::size_t point = text.find(u'.');
  if (point == std::u16string::npos) return UnicodeString(text);
  std::u16string decimals = text.substr(point + 1);
  while (!decimals.empty() && decimals.back() == u'0') decimals.pop_back();
  std::u16string out = grouped(text.substr(0, point));
  if (!decimals.empty()) out += u"," + decimals;
  return UnicodeString(out);
}

UnicodeString ValueConverter::typed(std::int32_t type, double number, const char16_t* text) const {
  switch (type) {
    case 0: return UnicodeString(text);
    // A negative precision leaves reals to floatToStr's general text.
    case 1: return precision < 0 ? utils::floatToStr(number) : toString(number);
    case 2: {
      // Whole numbers beyond 64 bits keep their digits rather than wrap.
      const double whole = std::trunc(number);
      // 9.2e18 lies below 2^63 (about 9.223e18), so the cast cannot overflow; larger magnitudes,
      // and NaN, which fails the comparison, go to wholeToStr.
      if (!(std::fabs(whole) < 9.2e18)) return utils::wholeToStr(number);
      return toString(static_cast<long long>(whole));
    }
    case 3: return number == 0.0 ? noText : yesText;
    default: return {};
  }
}

UnicodeString ValueConverter::toString(const viewer::PropertySetData& record) const {
  return record.kind != 0 ? UnicodeString() : typed(record.value_type, record.number, record.text);
}

UnicodeString ValueConverter::toString(const viewer::PropertySetData2& record) const {
  return record.kind != 0 ? UnicodeString() : typed(record.value_type, record.number, record.text);
}

UnicodeString ValueConverter::toString(const viewer::Property2& record) const {
  return record.value_type == 0 ? typed(0, 0.0, record.text) : typed(record.value_type, record.number, nullptr);
}

FastIterator::FastIterator(viewer::HostHandle host) : host(host) {
  // A buffer of the size most objects need. Without it (memory ran out, as the plug-in's
  // store is made when the library loads) the first load grows one, as for an object of
  // more records: nothing leaves a constructor of the library's globals.
  try {
    records.resize(objects::kInitialRecords);
  } catch (const std::bad_alloc&) {
  }
}

void FastIterator::load(viewer::ObjectId owner, std::int32_t flag, bool style) {
  const auto fetch = [&](viewer::PropertySetData* data, unsigned capacity) -> std::uint64_t {
    return style ? get_type_style_properties(host, owner, flag, data, capacity)
                 : get_object_properties(host, owner, flag, data, capacity);
  };
  // The fetch fills as many records as the buffer holds.
  const unsigned capacity = objects::capacity_of(records.size());
  count = fetch(records.data(), capacity);
  if (count >= capacity) {
    // The buffer may have been too small: ask for the count, grow and read again.
    const std::uint64_t needed = fetch(nullptr, 0);
    // With 1000 records, a fetch answering 1000 asks again; an answer of 2500 grows records to
    // 2500 and fetches once more. An empty buffer (capacity 0) always comes this way.
    if (needed > records.size()) records.resize(std::min<std::uint64_t>(needed, objects::kMaxCapacity));
    count = needed != 0 ? fetch(records.data(), objects::capacity_of(records.size())) : 0;
  }
  // Whatever the host answered, count never passes the buffer, so records[i] for any i below count
  // is in range.
  count = std::min<std::uint64_t>(count, records.size());
  index = 0;
  setName = count != 0 && records[0].kind == viewer::PropertyKindSet ? records[0].name : nullptr;
}

void FastIterator::begin(viewer::ObjectId id, std::int32_t flag) {
  objectId = id;
  load(id, flag, false);
}

void FastStyleIterator::begin(viewer::ObjectId id, std::int32_t flag) {
  objectId = id;
  hasStyle = get_object_type_style2(host, id, &style);
  // With no style, count 0 ends any walk at once, and records keep whatever an earlier load left.
  if (!hasStyle) {
    count = 0;
    return;
  }
  load(style.id, flag, true);
}

}  // namespace property

namespace objects {

// host is null after this, so setHost has to come before any host call.
void Info::reset() {
  propertyIterator = property::FastIterator();
  styleIterator = property::FastStyleIterator();
  currentProperty = Property{};
  host = nullptr;
  batch = false;
  objectIds.clear();
  infoById.clear();
  info2ById.clear();
  infos.clear();
  infos2.clear();
}

// The iterators call the host themselves, so they need the handle too.
void Info::setHost(viewer::HostHandle handle) {
  host = handle;
  propertyIterator.host = handle;
  styleIterator.host = handle;
}

// Refreshes the cached ids that getObjects, getUnselectedObjects, getAllMaterials and
// internalGetObjectsInfo read.
void Info::readObjectIds() { objectIds = read_host_list(get_all_objects, host); }

void Info::internalGetObjectsInfo() {
  const std::size_t n = objectIds.size();
  const unsigned count = capacity_of(n);
  infos.assign(n, viewer::ObjectInfo{});
  if (n != 0) get_object_info(host, objectIds.data(), infos.data(), count);
  infoById.clear();
  infos2.assign(n, viewer::ObjectInfo2{});
  if (n != 0) get_object_info2(host, objectIds.data(), infos2.data(), count);
  info2ById.clear();
  // The maps point into infos and infos2, which assign has just replaced, so they are rebuilt and
  // stay valid until the next call; with a repeated id, the later record wins.
  for (std::size_t i = 0; i < n; ++i) {
    infoById[objectIds[i]] = &infos[i];
    info2ById[objectIds[i]] = &infos2[i];
  }
}

void Info::getObjects(std::vector<ObjectId>& out, const predicate::Selector& selector) {
  switch (selector.Mode) {
    // All returns the cached list, Active and Selected ask the host again, and List copies the
    // selector's ids as they are.
    case predicate::Mode::All: out = objectIds; return;
    case predicate::Mode::Active: out = read_host_list(get_active, host); return;
    case predicate::Mode::Selected: out = read_host_list(get_selected, host); return;
    case predicate::Mode::List: out.assign(selector.List.ids.begin(), selector.List.ids.end()); return;
    // Other modes evaluate the selector on each cached id, in cached order.
    default:
      out.clear();
      for (const ObjectId id : objectIds)
        if (selector.evaluate(id)) out.push_back(id);
      return;
  }
}

void Info::getUnselectedObjects(std::vector<ObjectId>& out) {
  const std::vector<ObjectId> selected = read_host_list(get_selected, host);
  const std::unordered_set<ObjectId> selection(selected.begin(), selected.end());
  out.clear();
  for (const ObjectId id : objectIds)
    if (selection.count(id) == 0) out.push_back(id);
}

void Info::getAllEntities(std::set<UnicodeString>& out) const {
  out.clear();
  for (const auto& [id, info] : infoById) out.insert(widened(info->entity));
  // The set is never empty: with no objects, it holds one empty text.
  if (out.empty()) out.insert(UnicodeString());
}

void Info::getAllNames(std::set<UnicodeString>& out) const {
  out.clear();
  for (const auto& [id, info] : infoById) out.insert(text_of(info->name));
  if (out.empty()) out.insert(UnicodeString());
}

void Info::getAllMaterials(std::set<UnicodeString>& out) const {
  out.clear();
  std::vector<viewer::Material> materials;
  for (const ObjectId id : objectIds) {
    // Two calls per object (count, then materials); an object with none is skipped, and a second
    // answer above n is clamped.
    const unsigned n = get_object_materials(host, id, nullptr, 0);
    if (n == 0) continue;
    materials.assign(n, viewer::Material{});
    const unsigned written = std::min(get_object_materials(host, id, materials.data(), n), n);
    for (unsigned i = 0; i < written; ++i) out.insert(text_of(materials[i].name));
  }
  if (out.empty()) out.insert(UnicodeString());
}

namespace {

// Merges the properties of all ids into one map keyed by (set name, property name): the first
// object holding a key gives its value, and a later one only fills a value still of type None.
// Properties before any set record have a null set.
void collect_properties(property::FastIterator& iterator, const std::vector<ObjectId>& ids, PropertyMap& out) {
  out.clear();
  for (const ObjectId id : ids) {
    iterator.begin(id, 0);
    const char16_t* set = nullptr;
    for (std::uint64_t i = 0; i < iterator.count; ++i) {
      const viewer::PropertySetData& record = iterator.records[i];
      if (record.kind == viewer::PropertyKindSet) {
        set = record.name;
        continue;
      }
      if (record.kind != viewer::PropertyKindProperty) continue;
      const PropertyKey key{set, record.name};
      auto found = out.find(key);
      if (found == out.end()) {
        Property property{set, record.name, record.extra, Value{}};
        property.value.internalSetValue(record.value_type, record.number, record.text);
        out.emplace(key, property);
      } else if (found->second.value.type == Value::None) {
        found->second.value.internalSetValue(record.value_type, record.number, record.text);
      }
    }
  }
}

}  // namespace

void Info::getAllProperties(const std::vector<ObjectId>& ids, PropertyMap& out) const {
  property::FastIterator iterator(host);
  collect_properties(iterator, ids, out);
}

void Info::getAllStyleProperties(const std::vector<ObjectId>& ids, PropertyMap& out) const {
  property::FastStyleIterator iterator(host);
  collect_properties(iterator, ids, out);
}

// Fields whose record is not cached keep what out held before.
void Info::getObjectFullInfo(ObjectId id, ObjectInfo& out) {
  if (auto found = infoById.find(id); found != infoById.end()) {
    out.name = text_of(found->second->name);
    out.entity = widened(found->second->entity);
  }
  if (auto found = info2ById.find(id); found != info2ById.end()) {
    out.guid = text_of(found->second->guid);
    out.locationId = found->second->place2;
    out.parentLocationId = found->second->place1;
    out.projectId = found->second->project;
    // The source file is the property of the object's project.
    out.sourceFile = getSourceFileName(out.projectId);
  }
}

// Uses the shared propertyIterator, so after this call (or getObjectFullInfo), a walk begun by
// getFirstProperty goes on over this object's records.
UnicodeString Info::getSourceFileName(ObjectId id) {
  propertyIterator.begin(id, 0);
  for (std::uint64_t i = 0; i < propertyIterator.count; ++i) {
    const viewer::PropertySetData& record = propertyIterator.records[i];
    if (record.kind != viewer::PropertyKindProperty || record.name == nullptr ||
        std::u16string_view(record.name) != u"FileName")
      continue;
    const std::u16string_view text = record.text != nullptr ? record.text : u"";
    // The file name is what follows the first '|': "x|a.ifc" gives "a.ifc", and a text without a
    // bar is taken whole.
    const std::size_t bar = text.find(u'|');
    return UnicodeString(bar == std::u16string_view::npos ? text : text.substr(bar + 1));
  }
  return {};
}

// The property walk.

Property* Info::walk(property::FastIterator& iterator, std::uint64_t from) {
  // Each set record names the set of the properties after it; the loop stops on the first property
  // record, leaving index on it, so the next call starts from index + 1.
  for (iterator.index = from; iterator.index < iterator.count; ++iterator.index) {
    const viewer::PropertySetData& record = iterator.records[iterator.index];
    if (record.kind == viewer::PropertyKindSet) {
      iterator.setName = record.name;
    } else if (record.kind == viewer::PropertyKindProperty) {
      currentProperty.setName = iterator.setName;
      currentProperty.name = record.name;
      currentProperty.hostData = record.extra;
      currentProperty.value = Value{};
      currentProperty.value.internalSetValue(record.value_type, record.number, record.text);
      // The same currentProperty is returned every time, so what it holds changes on the next
      // call.
      return &currentProperty;
    }
  }
  // index equal to count makes getNextProperty return null at once.
  iterator.index = iterator.count;
  return nullptr;
}

Property* Info::getFirstProperty(ObjectId id) {
  propertyIterator.begin(id, 0);
  // Cleared so that properties before the first set record get no set.
  propertyIterator.setName = nullptr;
  return walk(propertyIterator, 0);
}

// The id is not read: the walk goes on over the object that getFirstProperty began.
Property* Info::getNextProperty(ObjectId) {
  if (propertyIterator.index >= propertyIterator.count) return nullptr;
  return walk(propertyIterator, propertyIterator.index + 1);
}

Property* Info::getFirstStyleProperty(ObjectId id) {
  styleIterator.begin(id, 0);
  // begin leaves index as it was when the object has no type style.
  styleIterator.index = 0;
  styleIterator.setName = nullptr;
  return walk(styleIterator, 0);
}

Property* Info::getNextStyleProperty(ObjectId) {
  if (styleIterator.index >= styleIterator.count) return nullptr;
  return walk(styleIterator, styleIterator.index + 1);
}

// Texts of one object.

UnicodeString Info::entityOf(ObjectId id) const {
  auto found = infoById.find(id);
  return found != infoById.end() ? widened(found->second->entity) : UnicodeString();
}

UnicodeString Info::nameOf(ObjectId id) const {
  auto found = infoById.find(id);
  return found != infoById.end() ? text_of(found->second->name) : UnicodeString();
}

UnicodeString Info::descriptionOf(ObjectId id) const {
  auto found = infoById.find(id);
  return found != infoById.end() ? text_of(found->second->description) : UnicodeString();
}

// View helpers.

void Info::redraw() {
  if (!batch) invalidate(host);
}

void Info::showObjectsAndResetRest(const std::vector<ObjectId>& ids, bool show, bool transparent, bool showRest,
                                   bool restTransparent) {
  // 0 hides, 1 shows and 2 shows see-through: show and transparent both true give 2.
  const auto state = [](bool shown, bool see_through) { return !shown ? 0 : see_through ? 2 : 1; };
  // Every object first gets the rest state, and the listed ids are then set over it; with no ids,
  // the second redraw is skipped.
  set_object_visible(host, get_all_objects_id(host), state(showRest, restTransparent), false);
  redraw();
  for (const ObjectId id : ids) set_object_visible(host, id, state(show, transparent), false);
  if (!ids.empty()) redraw();
}

void Info::selectObjects(const std::vector<ObjectId>& ids, bool applyRules) {
  // The whole selection is cleared first, so before any select rules it holds exactly ids.
  select(host, get_all_objects_id(host), false);
  select_many(host, ids.data(), ids.size(), 2);
  if (applyRules) apply_select_rules(host);
  redraw();
}

void Info::selectObject(ObjectId id, bool applyRules) { selectObjects({id}, applyRules); }

void Info::setObjectsColor(const std::vector<ObjectId>& ids, std::uint32_t colour, std::uint8_t alpha) {
  // 0x1FFFFFFF: the platform's value for no colour.
  for (const ObjectId id : ids) {
    // Otherwise alpha fills the top byte over the colour's low 24 bits: alpha 0x80 with colour
    // 0x12345678 gives 0x80345678.
    if (colour == 0x1FFFFFFF)
      deactivate_color(host, id, 1, 0);
    else
      assign_color(host, id, (std::uint32_t{alpha} << 24) | (colour & 0xFFFFFF), 0, 1, 0);
  }
  redraw();
}

void Info::setObjectColor(ObjectId id, std::uint32_t colour, std::uint8_t alpha) { setObjectsColor({id}, colour, alpha); }

}  // namespace objects
