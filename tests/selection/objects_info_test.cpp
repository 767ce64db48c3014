/*
 * Tests the shared objectsInfo store against a host loaded with a fixture model. The tests cover
 * selector modes, text sets, property maps and walks, full object info, value texts, iterator
 * buffer growth, and view helpers that batch redraws. ObjectStore tests read ids through the get
 * helper. Tests that build their own host call reset, setHost and readObjectIds in that order,
 * then reset again at the end. The buffer tests make the iterator's first buffer fail to allocate,
 * or outgrow it with large objects, and check how begin resizes it.
 */
#include "selection/objects_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "tests/failing_allocation.h"
#include "tests/selection/fixture_model.h"

namespace {

using Ids = std::vector<objects::ObjectId>;
using predicate::Mode;
using selection_test::FixtureHost;
using selection_test::ModelProperty;

class ObjectStore : public ::testing::Test {
 protected:
  void* handle() { return fixture.host.handle(); }
  // Returns the ids that getObjects writes for the selector into a fresh vector.
  Ids get(const predicate::Selector& selector) {
    Ids ids;
    objectsInfo.getObjects(ids, selector);
    return ids;
  }

  FixtureHost fixture;
};

TEST_F(ObjectStore, EverySelectorModePicksItsIds) {
  // After these calls, 102 and 104 are selected, and 104 and 106 are inactive.
  fixture.host.set_selection({102, 104});
  fixture.host.set_active(104, false);
  fixture.host.set_active(106, false);
  predicate::Selector selector;
  selector.Mode = Mode::All;
  EXPECT_EQ(get(selector), (Ids{101, 102, 103, 104, 105, 106}));  // openings and spaces too
  selector.Mode = Mode::Active;
  // Active drops the inactive 104 and 106.
  EXPECT_EQ(get(selector), (Ids{101, 102, 103, 105}));
  selector.Mode = Mode::Selected;
  // Selected still lists 104 although it is inactive.
  EXPECT_EQ(get(selector), (Ids{102, 104}));
  selector.Mode = Mode::List;
  selector.List.ids = {105, 101};
  // No order of the listed ids is asserted, so they are sorted before comparing.
  Ids listed = get(selector);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (Ids{101, 105}));
  selector.Mode = Mode::Custom;
  EXPECT_EQ(get(selector), (Ids{}));  // a new selector's groups match nothing
  auto walls = std::make_unique<predicate::Entity>();
  walls->setOperation(predicate::Operation::Match);
  walls->setValue(u"IfcWall*");
  // release hands the raw pointer to insert, so the unique_ptr no longer deletes it.
  selector.Include.insert(0, walls.release());
  auto concrete = std::make_unique<predicate::Material>();
  concrete->setValue(u"Concrete");
  selector.Include.insert(1, concrete.release());
  auto external = std::make_unique<predicate::Property>();
  external->namePart.setValue(u"IsExternal");
  external->valuePart.setOperation(predicate::Operation::Equal);
  external->valuePart.setValue(u"true");
  selector.Exclude.insert(0, external.release());
  // An object must pass the Include group and not the Exclude group, which leaves 102 and 103.
  EXPECT_EQ(get(selector), (Ids{102, 103}));

  Ids unselected;
  objectsInfo.getUnselectedObjects(unselected);
  // Unselected is All minus the selection: {101..106} minus {102, 104}.
  EXPECT_EQ(unselected, (Ids{101, 103, 105, 106}));
}

TEST_F(ObjectStore, TextsOfTheModel) {
  std::set<UnicodeString> texts;
  objectsInfo.getAllEntities(texts);
  // Six distinct entity texts come from the six objects.
  EXPECT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts.count(u"IFCWALLSTANDARDCASE"), 1u);
  objectsInfo.getAllNames(texts);
  EXPECT_EQ(texts.count(u"Strop żelbetowy"), 1u);
  // Each getter replaces the set's contents, so only the three materials remain.
  objectsInfo.getAllMaterials(texts);
  EXPECT_EQ(texts, (std::set<UnicodeString>{u"Brick", u"Concrete", u"Steel"}));
}

TEST(ObjectStoreEmpty, AModelWithoutObjects) {
  ostrel::Host host;
  objectsInfo.reset();
  objectsInfo.setHost(host.handle());
  objectsInfo.readObjectIds();
  host.clear_calls();
  // With no object ids read, loading the objects' info makes no host calls.
  objectsInfo.internalGetObjectsInfo();
  EXPECT_TRUE(host.calls().empty());
  std::set<UnicodeString> texts;
  for (auto get : {&objects::Info::getAllEntities, &objects::Info::getAllNames, &objects::Info::getAllMaterials}) {
    (objectsInfo.*get)(texts);
    // An empty model yields a set holding one empty text, not an empty set.
    EXPECT_EQ(texts, (std::set<UnicodeString>{UnicodeString()}));
  }
  predicate::Selector selector;
  selector.Mode = Mode::Custom;
  selector.Include.combination = 1;
  // The vector is pre-filled so the test proves getObjects clears it. A Custom selector with a
  // combination but no conditions then leaves it empty.
  Ids ids{1};
  objectsInfo.getObjects(ids, selector);
  EXPECT_TRUE(ids.empty());
  // Leaves the shared store without this local host for later tests.
  objectsInfo.reset();
}

TEST_F(ObjectStore, PropertyMapsKeepTheFirstValue) {
  objects::PropertyMap map;
  objectsInfo.getAllProperties(objectsInfo.objectIds, map);
  // IsExternal, Reference, Width, Count of the walls, LoadBearing and Reference of the slab.
  EXPECT_EQ(map.size(), 6u);
  bool found = false;
  for (const auto& [key, property] : map) {
    if (std::u16string_view(key.second) == u"Reference" && std::u16string_view(key.first) == u"Pset_WallCommon") {
      // Several objects share this key; the map keeps the value of the first object read.
      EXPECT_EQ(std::u16string_view(property.value.text), u"W-01");  // the first object's value
      found = true;
    }
  }
  EXPECT_TRUE(found);
  // Reusing the map shows that it is replaced: only the two style properties remain.
  objectsInfo.getAllStyleProperties(objectsInfo.objectIds, map);
  EXPECT_EQ(map.size(), 2u);
  // Keys compare by their pointers; the hash is over the contents.
  const std::u16string a = u"Set", b = u"Set";
  objects::PropertyPairHash hash;
  // Two strings with equal contents at different addresses hash alike but make unequal keys.
  EXPECT_EQ(hash({a.c_str(), u"x"}), hash({b.c_str(), u"x"}));
  EXPECT_NE(objects::PropertyKey(a.c_str(), nullptr), objects::PropertyKey(b.c_str(), nullptr));
}

TEST_F(ObjectStore, FullInfoOfAnObject) {
  objects::ObjectInfo info;
  objectsInfo.getObjectFullInfo(101, info);
  EXPECT_EQ(info.name, UnicodeString(u"Outer wall 2"));
  EXPECT_EQ(info.entity, UnicodeString(u"IFCWALLSTANDARDCASE"));
  EXPECT_EQ(info.guid, UnicodeString(u"2O2Fr$t4X7Zf8NOew3FNld"));
  EXPECT_EQ(info.projectId, ostrel::Host::project_id(0));
  EXPECT_EQ(info.sourceFile, UnicodeString(u"/models/house.ifc"));
  objects::ObjectInfo unknown;
  unknown.name = u"kept";
  // An unknown id leaves the given info untouched.
  objectsInfo.getObjectFullInfo(999, unknown);
  EXPECT_EQ(unknown.name, UnicodeString(u"kept"));
}

TEST_F(ObjectStore, PropertyWalk) {
  std::vector<std::u16string> seen;
  // The store keeps a cursor between getFirstProperty and getNextProperty for the object, and the
  // walk ends with nullptr.
  for (objects::Property* p = objectsInfo.getFirstProperty(101); p != nullptr; p = objectsInfo.getNextProperty(101))
    seen.push_back(std::u16string(p->setName) + u"." + p->name + u"=" + p->value.text);
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"Pset_WallCommon.IsExternal=yes", u"Pset_WallCommon.Reference=W-01",
                                              u"Pset_WallCommon.Width=12.5", u"Dimensions.Count=5"}));
  // Past the end, asking again still gives nullptr.
  EXPECT_EQ(objectsInfo.getNextProperty(101), nullptr);
  EXPECT_EQ(objectsInfo.getFirstProperty(104), nullptr);
  objects::Property* style = objectsInfo.getFirstStyleProperty(101);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(std::u16string_view(style->setName), u"Pset_FireRating");
  // Style properties carry their numeric value as well as the text.
  EXPECT_EQ(style->value.number, 60);
  EXPECT_EQ(objectsInfo.getFirstStyleProperty(103), nullptr);  // no type style
}

// Memory runs out as an iterator's buffer is made (the store's are, as the plug-in's
// library loads): nothing leaves the constructor, and the first load grows the buffer.
TEST(ObjectStoreBuffers, ABufferThatCannotBeMadeIsGrownByTheFirstLoad) {
  ostrel::Host host;
  host.load_model(selection_test::fixture_model());
  std::optional<property::FastIterator> iterator;
  {
    // While this guard lives, the iterator's 1000-record buffer cannot be made.
    test::FailingAllocation failing(1000 * sizeof(viewer::PropertySetData));
    iterator.emplace(host.handle());
    EXPECT_TRUE(failing.failed());
  }
  // The constructor survives the failure with an empty buffer.
  EXPECT_TRUE(iterator->records.empty());
  // begin grows the empty buffer to hold the object's six records.
  iterator->begin(101, 0);
  EXPECT_EQ(iterator->count, 6u);
  ASSERT_NE(iterator->setName, nullptr);
  EXPECT_EQ(std::u16string_view(iterator->setName), u"Pset_WallCommon");
}

TEST(ObjectStoreBuffers, GrowToTheCountAndNeverShrink) {
  ostrel::Model model = selection_test::fixture_model();
  for (const auto& [id, properties] : {std::pair<objects::ObjectId, int>{201, 999}, {202, 1499}}) {
    ostrel::ModelObject many;
    many.id = id;
    for (int i = 0; i < properties; ++i)
      many.properties.push_back(ModelProperty{u"Big", u"P" + UnicodeString(i).str(), viewer::PropertyInteger, u"", 1.0 * i});
    model.objects.push_back(many);
  }
  ostrel::Host host;
  host.load_model(model);
  property::FastIterator iterator(host.handle());
  // The constructor starts with room for 1000 records.
  ASSERT_EQ(iterator.records.size(), 1000u);
  host.clear_calls();
  // Object 201's 999 properties give a count of 1000, which exactly fills the buffer.
  iterator.begin(201, 0);  // exactly 1000 records: the count is asked for and read again
  EXPECT_EQ(iterator.count, 1000u);
  // A full buffer takes three host calls for this one object.
  EXPECT_EQ(host.details_of("get_object_properties").size(), 3u);
  iterator.begin(202, 0);
  EXPECT_EQ(iterator.count, 1500u);
  // Object 202's count of 1500 grows the buffer to match.
  EXPECT_EQ(iterator.records.size(), 1500u);
  iterator.begin(101, 0);
  EXPECT_EQ(iterator.count, 6u);
  // A smaller object keeps the 1500-record buffer, and its records are read into the front.
  EXPECT_EQ(iterator.records.size(), 1500u);
  ASSERT_NE(iterator.setName, nullptr);
  EXPECT_EQ(std::u16string_view(iterator.setName), u"Pset_WallCommon");
}

TEST(ObjectValues, TextsOfNumbers) {
  struct Row {
    const char* name;
    std::int32_t type;
    double number;
    const char16_t* text;
  };
  // Each row gives a value type, a number and the text that internalSetValue must produce.
  const Row rows[] = {
      {"real rounded to six decimals", objects::Value::Real, 0.1234567, u"0.123457"},
      {"real", objects::Value::Real, 2.0, u"2"},
      {"integer", objects::Value::Integer, 42.9, u"42"},
      {"negative integer", objects::Value::Integer, -42.9, u"-42"},
      // Beyond 32 bits the integer keeps its full value.
      {"large integer", objects::Value::Integer, 5e9, u"5000000000"},
      {"truth false", objects::Value::Truth, 0.0, u"no"},
      {"truth true", objects::Value::Truth, 1.0, u"yes"},
      {"none", objects::Value::None, 7.0, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    objects::Value value;
    // No text is passed, so the text comes from the type and number alone.
    value.internalSetValue(row.type, row.number, nullptr);
    EXPECT_EQ(std::u16string_view(value.text), row.text);
  }
  objects::Value same1, same2;
  same1.internalSetValue(objects::Value::Real, 1.5, nullptr);
  same2.internalSetValue(objects::Value::Real, 1.5, nullptr);
  // The same text yields the same pointer, not just equal contents.
  EXPECT_EQ(same1.text, same2.text);  // interned once
}

TEST(ValueConverter, GroupedTexts) {
  property::ValueConverter converter;
  // Groups of three digits are joined by spaces.
  EXPECT_EQ(converter.toString(1234567LL), UnicodeString(u"1 234 567"));
  EXPECT_EQ(converter.toString(0LL), UnicodeString(u"0"));
  EXPECT_EQ(converter.toString(123LL), UnicodeString(u"123"));
  // A fraction uses a comma, and a whole real drops its fraction.
  EXPECT_EQ(converter.toString(1234.5), UnicodeString(u"1 234,5"));
  EXPECT_EQ(converter.toString(2.0), UnicodeString(u"2"));
  EXPECT_EQ(converter.toString(1.5), UnicodeString(u"1,5"));
  EXPECT_EQ(converter.toString(0.0), UnicodeString(u"0"));
  viewer::PropertySetData record{};
  record.kind = 0;
  record.value_type = viewer::PropertyBool;
  record.number = 0;
  // A false boolean record reads "no".
  EXPECT_EQ(converter.toString(record), UnicodeString(u"no"));
  record.value_type = viewer::PropertyInteger;
  record.number = 2500.7;
  // An integer record truncates 2500.7 to 2500 before grouping.
  EXPECT_EQ(converter.toString(record), UnicodeString(u"2 500"));
  record.kind = 1;
  // A record whose kind is 1 gives an empty text.
  EXPECT_EQ(converter.toString(record), UnicodeString());
}

TEST_F(ObjectStore, ViewHelpersRedrawOncePerBatch) {
  fixture.host.clear_calls();
  objectsInfo.showObjectsAndResetRest({101, 102}, true, true, false, false);
  EXPECT_EQ(fixture.host.details_of("set_object_visible"),
            (std::vector<std::string>{"all 0 false", "101 2 false", "102 2 false"}));
  // Without batch, each call redraws on its own.
  EXPECT_EQ(fixture.host.details_of("invalidate").size(), 2u);
  fixture.host.clear_calls();
  // While batch is set, none of the helpers asks for a redraw.
  objectsInfo.batch = true;
  objectsInfo.setObjectsColor({101}, 0x00332211, 0x80);
  objectsInfo.setObjectColor(102, 0x1FFFFFFF, 0xFF);
  objectsInfo.selectObjects({103}, true);
  objectsInfo.batch = false;
  // The alpha 0x80 becomes the top byte in front of the color 0x332211.
  EXPECT_EQ(fixture.host.details_of("assign_color"), (std::vector<std::string>{"101 80332211 0 1 0"}));
  // This color and alpha switch the object's color off instead of assigning it.
  EXPECT_EQ(fixture.host.details_of("deactivate_color"), (std::vector<std::string>{"102 1 0"}));
  EXPECT_EQ(fixture.host.details_of("select"), (std::vector<std::string>{"all false"}));
  // selectObjects clears the whole selection, then selects the one id and applies the selection
  // rules once.
  EXPECT_EQ(fixture.host.details_of("select_many"), (std::vector<std::string>{"1 mode 2"}));
  EXPECT_EQ(fixture.host.details_of("apply_select_rules").size(), 1u);
  EXPECT_TRUE(fixture.host.details_of("invalidate").empty());
  EXPECT_EQ(fixture.host.selection(), (Ids{103}));
}

}  // namespace
