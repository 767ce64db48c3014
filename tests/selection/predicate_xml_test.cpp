/*
 * Tests how predicate selectors are written to XML and read back. A selector built with every
 * element of the format must write exactly the bytes of the golden file, and that file must read
 * back to the same bytes and fields. Two helpers save an object to a memory stream or load one
 * from literal text, and most tests check what each attribute or element turns into. The reading
 * rules covered are flags, modes, operations and group types, unknown or malformed input, and the
 * caps on predicates, list ids, nesting depth and stored nodes. A refused load must leave the
 * selector as it was.
 */
#include "selection/predicate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/selection/fixture_model.h"

namespace {

using namespace predicate;
using selection_test::golden_path;
using selection_test::read_bytes;

// Returns the bytes saveToStream wrote, as a string, so they can be compared with the golden file
// or searched. A failed save is reported, but whatever was written is still returned.
std::string saved(const library::Object& item) {
  TMemoryStream stream;
  EXPECT_TRUE(item.saveToStream(&stream));
  return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

// Writing leaves the stream at its end, so it is rewound to 0 before loading. The fatal assertion
// only returns from this helper, so the calling test goes on after a failed load.
void load_text(library::Object& item, const std::string& text) {
  TMemoryStream stream;
  stream.WriteBuffer(text.data(), static_cast<int>(text.size()));
  stream.SetPosition(0);
  ASSERT_TRUE(item.loadFromStream(&stream));
}

// Appends a new predicate of the type at the group's end, handing the released object to the
// group. It returns that last child as a T; the reference cast throws std::bad_cast when the
// created kind is not a T.
template <class T>
T& add(Multi& group, Type type) {
  group.insert(group.count(), create(type).release());
  return dynamic_cast<T&>(*group.children.back());
}

// A selector that uses every element of the format.
void build_full_selector(Selector& selector) {
  // The name mixes accented letters with an ampersand and angle brackets, so the golden file also
  // pins down how the writer escapes and encodes text.
  selector.guid = StringToGUID(u"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}");
  selector.name = u"Ściany zewnętrzne & <nośne>";
  selector.Mode = Mode::Custom;
  // A combination of 1 is what Type="And" on a group reads as; 0 is what Or and unknown types read
  // as.
  selector.Include.combination = 1;
  add<Entity>(selector.Include, Type::Entity).setValue(u"IfcWall*");
  auto& name = add<Name>(selector.Include, Type::Name);
  name.setValue(u"wall");
  // Negated and inactive, so both flags are written for this predicate.
  name.Negation = true;
  name.Active = false;
  auto& property = add<Property>(selector.Include, Type::Property);
  property.namePart.setValue(u"IsExternal");
  property.valuePart.setOperation(Operation::Equal);
  property.valuePart.setValue(u"true");
  // A nested Or group holding three predicates; the round-trip test finds it at index 3 of the
  // include group, with the style property at its index 2.
  auto& any = add<Bool>(selector.Include, Type::BoolOr);
  add<Material>(any, Type::Material).setValue(u"Concrete");
  auto& description = add<Description>(any, Type::Description);
  description.setOperation(Operation::NotMatch);
  description.setValue(u"tmp?");
  auto& style = add<StyleProperty>(any, Type::StyleProperty);
  style.namePart.setValue(u"Rating");
  style.valuePart.setOperation(Operation::GreaterEqual);
  style.valuePart.setValue(u"60");
  add<Entity>(selector.Exclude, Type::Entity).setValue(u"IfcOpeningElement");
  selector.List.ids = {7};
}

// The whole output is compared byte for byte, so any change to attribute order, escaping or layout
// of the writer fails here.
TEST(SelectorXml, MatchesTheGoldenFile) {
  Selector selector;
  build_full_selector(selector);
  EXPECT_EQ(saved(selector), read_bytes(golden_path("selector.xml")));
}

// Reading the golden file and writing it again must give the same bytes; the fields checked next
// are the ones build_full_selector set.
TEST(SelectorXml, GoldenFileRoundTrips) {
  Selector loaded;
  ASSERT_TRUE(loaded.loadFromFile(from_utf8(golden_path("selector.xml"))));
  EXPECT_EQ(saved(loaded), read_bytes(golden_path("selector.xml")));
  EXPECT_EQ(GUIDToString(loaded.guid), UnicodeString(u"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"));
  EXPECT_EQ(loaded.Mode, Mode::Custom);
  ASSERT_EQ(loaded.Include.count(), 4u);
  EXPECT_EQ(loaded.Include.getType(), Type::Include);
  EXPECT_EQ(loaded.Include.combination, 1);
  const auto& name = dynamic_cast<const Name&>(*loaded.Include.children[1]);
  EXPECT_TRUE(name.Negation);
  EXPECT_FALSE(name.Active);
  // Reading a value gives the predicate a compiled pattern.
  ASSERT_NE(name.regex, nullptr);
  const auto& group = dynamic_cast<const Bool&>(*loaded.Include.children[3]);
  EXPECT_EQ(group.getType(), Type::BoolOr);
  const auto& style = dynamic_cast<const StyleProperty&>(*group.children[2]);
  EXPECT_EQ(style.valuePart.Operation, Operation::GreaterEqual);
  // The value text "60" is also read as the number 60.
  EXPECT_EQ(style.valuePart.number, 60);
  EXPECT_EQ(loaded.List.ids, (std::unordered_set<ObjectId>{7}));
}

// Active reads "FALSE" and "0" as false yet "2" as true, and a mode text that differs only in case
// is not recognized, so the selector keeps All.
TEST(SelectorXml, ReadingRules) {
  struct Row {
    const char* name;
    const char* xml;
    bool active;
    Mode mode;
  };
  const Row rows[] = {
      {"FALSE in capitals", R"(<Selector Active="FALSE"/>)", false, Mode::All},
      {"zero", R"(<Selector Active="0"/>)", false, Mode::All},
      {"two is true", R"(<Selector Active="2" Mode="List"/>)", true, Mode::List},
      {"mode in lower case", R"(<Selector Mode="custom"/>)", true, Mode::All},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Selector selector;
    load_text(selector, row.xml);
    EXPECT_EQ(selector.Active, row.active);
    EXPECT_EQ(selector.Mode, row.mode);
  }
  // A missing Mode attribute leaves the mode as it was, unlike an unrecognized one, which the
  // later test shows resets it to All.
  Selector kept;
  kept.Mode = Mode::Selected;
  load_text(kept, "<Selector/>");
  EXPECT_EQ(kept.Mode, Mode::Selected);  // no "Mode": the mode stays
}

// The comment node is dropped, so five nodes give four children, and the unknown element
// Frobnicate becomes a plain predicate. A Bool without a Type reads as an Or group.
TEST(SelectorXml, GroupsAndUnknownElements) {
  Selector selector;
  load_text(selector,
            R"(<Selector><Include Type="and"><Value>x</Value><Bool Type="And"/><Bool/><!-- note --><Frobnicate/></Include>)"
            R"(<List><Id>42</Id><Id>abc</Id><Id/><Other>9</Other></List></Selector>)");
  ASSERT_EQ(selector.Include.count(), 4u);
  EXPECT_EQ(selector.Include.combination, 0);  // "and" in lower case is Or
  EXPECT_EQ(selector.Include.children[0]->getType(), Type::Predicate);  // "Value" in a group is a plain predicate
  EXPECT_EQ(selector.Include.children[1]->getType(), Type::BoolAnd);
  EXPECT_EQ(selector.Include.children[2]->getType(), Type::BoolOr);
  EXPECT_EQ(selector.Include.children[3]->getType(), Type::Predicate);
  // An id that is no number is 0; an empty one is skipped; other names are ignored.
  EXPECT_EQ(selector.List.ids, (std::unordered_set<ObjectId>{42, 0}));
  // Plain predicates have no element: writing leaves them out.
  const std::string text = saved(selector);
  // Neither the unknown element nor the group's Value is written back.
  EXPECT_EQ(text.find("Frobnicate"), std::string::npos);
  EXPECT_EQ(text.find("<Value"), std::string::npos);
}

// Each bad input fails as a whole. The name "theirs" read before the error is not kept, and the
// one existing child is not replaced. Negation="maybe" is refused although Active="2" reads as
// true, and the last input is cut off mid-document.
TEST(SelectorXml, ConversionErrorsLeaveTheSelectorAsItWas) {
  Selector selector;
  selector.name = u"mine";
  selector.Include.insert(0, create(Type::Entity).release());
  // The guid set when the selector was made is kept to compare after each failed load.
  const TGUID guid = selector.guid;
  for (const char* bad : {R"(<Selector Name="theirs" Guid="{nope}"/>)", R"(<Selector Name="theirs" Negation="maybe"/>)",
                          R"(<Selector Name="theirs"><Include><Entity Active="sometimes"/></Include></Selector>)",
                          "<Selector><Include>"}) {
    SCOPED_TRACE(bad);
    TMemoryStream stream;
    // char_traits::length counts the bytes up to the terminating NUL.
    stream.WriteBuffer(bad, static_cast<int>(std::char_traits<char>::length(bad)));
    stream.SetPosition(0);
    EXPECT_FALSE(selector.loadFromStream(&stream));
    EXPECT_EQ(selector.name, UnicodeString(u"mine"));
    EXPECT_EQ(selector.guid, guid);
    EXPECT_EQ(selector.Include.count(), 1u);
  }
}

TEST(SelectorXml, EveryWrittenValueOfAnEnumerationReadsBack) {
  // Each operation code from 0 through LowerEqual is turned into text by the writer's own
  // conversion. It is then read back both as an entity's Operation and as a style property's
  // SetOperation.
  for (int code = 0; code <= static_cast<int>(Operation::LowerEqual); ++code) {
    const auto operation = static_cast<Operation>(code);
    const std::string text = to_utf8(conversion::operationToString(operation));
    SCOPED_TRACE(text);
    Selector selector;
    load_text(selector, "<Selector><Include><Entity Operation=\"" + text + "\">IfcWall</Entity>"
                        "<StyleProperty SetOperation=\"" + text + "\"/></Include></Selector>");
    ASSERT_EQ(selector.Include.count(), 2u);
    EXPECT_EQ(dynamic_cast<const Entity&>(*selector.Include.children[0]).Operation, operation);
    EXPECT_EQ(dynamic_cast<const StyleProperty&>(*selector.Include.children[1]).setPart.Operation, operation);
  }
  // Likewise each mode from 0 through List.
  for (int code = 0; code <= static_cast<int>(Mode::List); ++code) {
    const auto mode = static_cast<Mode>(code);
    const std::string text = to_utf8(conversion::modeToString(mode));
    SCOPED_TRACE(text);
    Selector selector;
    load_text(selector, "<Selector Mode=\"" + text + "\"/>");
    EXPECT_EQ(selector.Mode, mode);
  }
  Selector selector;
  // Capitalized "And" on the include group gives combination 1, and nested groups get BoolOr or
  // BoolAnd from "Or" and "And".
  load_text(selector, R"(<Selector><Include Type="And"><Bool Type="Or"/><Bool Type="And"/></Include></Selector>)");
  EXPECT_EQ(selector.Include.combination, 1);
  EXPECT_EQ(selector.Include.children[0]->getType(), Type::BoolOr);
  EXPECT_EQ(selector.Include.children[1]->getType(), Type::BoolAnd);
}

// The reference cast throws std::bad_cast for a predicate without a value. The int result lets
// every row compare plain numbers.
int operation_of(const Predicate& rule) { return static_cast<int>(dynamic_cast<const PredicateWithValue&>(rule).Operation); }

// The first predicate of the selector's include group, as what it is.
template <class T>
const T& included(const Selector& selector) {
  // at(0) throws std::out_of_range on an empty group instead of reading past it.
  return dynamic_cast<const T&>(*selector.Include.children.at(0));
}

// A text the writer never writes reads as the enumeration's first value, as it always
// has: an operation as Any, a mode as All, a group's type as Or. A selector from another
// version or edited by hand is read, not refused; the value found replaces the one the
// selector had.
TEST(SelectorXml, AnUnknownValueOfAnEnumerationReadsAsItsFirstValue) {
  using Value = int (*)(const Selector&);
  // Each captureless lambda picks the one field a row checks and converts to the Value function
  // pointer.
  const Value first_rule = [](const Selector& s) { return operation_of(*s.Include.children.at(0)); };
  const Value first_excluded = [](const Selector& s) { return operation_of(*s.Exclude.children.at(0)); };
  const Value property_name = [](const Selector& s) { return operation_of(included<Property>(s).namePart); };
  const Value property_value = [](const Selector& s) { return operation_of(included<Property>(s).valuePart); };
  const Value style_name = [](const Selector& s) { return operation_of(included<StyleProperty>(s).namePart); };
  const Value style_value = [](const Selector& s) { return operation_of(included<StyleProperty>(s).valuePart); };
  const Value style_set = [](const Selector& s) { return operation_of(included<StyleProperty>(s).setPart); };
  const Value mode = [](const Selector& s) { return static_cast<int>(s.Mode); };
  const Value nested_mode = [](const Selector& s) { return static_cast<int>(included<Selector>(s).Mode); };
  const Value include_type = [](const Selector& s) { return s.Include.combination; };
  const Value exclude_type = [](const Selector& s) { return s.Exclude.combination; };
  const Value nested_type = [](const Selector& s) { return static_cast<int>(s.Include.children.at(0)->getType()); };
  struct Row {
    const char* name;
    const char* xml;
    Value value;
    int expected;
  };
  // Any and All are the first values of their enumerations, as the comment above the test says.
  const int any = static_cast<int>(Operation::Any);
  const int all = static_cast<int>(Mode::All);
  const Row rows[] = {
      // An entity rule is made with Equal, a name or description rule with Match.
      {"unknown operation", R"(<Selector><Include><Entity Operation="Zzz">IfcWall</Entity></Include></Selector>)", first_rule, any},
      {"operation in lower case", R"(<Selector><Include><Name Operation="match">wall</Name></Include></Selector>)", first_rule, any},
      {"operation with a blank", R"(<Selector><Include><Material Operation="Equal ">Brick</Material></Include></Selector>)", first_rule, any},
      {"empty operation", R"(<Selector><Include><Description Operation="">x</Description></Include></Selector>)", first_rule, any},
      {"operation by its number", R"(<Selector><Include><Entity Operation="3">IfcWall</Entity></Include></Selector>)", first_rule, any},
      {"operation of a property's name",
       R"(<Selector><Include><Property><Name Operation="Like">Width</Name></Property></Include></Selector>)", property_name, any},
      {"operation of a property's value",
       R"(<Selector><Include><Property><Value Operation="Between">1</Value></Property></Include></Selector>)", property_value, any},
      {"operation of a type style's name",
       R"(<Selector><Include><StyleProperty><StyleName Operation="Zzz">R</StyleName></StyleProperty></Include></Selector>)", style_name, any},
      {"operation of a type style's value",
       R"(<Selector><Include><StyleProperty><StyleValue Operation="9">1</StyleValue></StyleProperty></Include></Selector>)", style_value, any},
      {"set operation of a type style", R"(<Selector><Include><StyleProperty SetOperation="Zzz"/></Include></Selector>)", style_set, any},
      {"operation in the exclude group", R"(<Selector><Exclude><Entity Operation="Zzz">IfcDoor</Entity></Exclude></Selector>)", first_excluded, any},
      // The selector read into was Selected.
      {"unknown mode", R"(<Selector Mode="Bogus"/>)", mode, all},
      {"mode in lower case", R"(<Selector Mode="custom"/>)", mode, all},
      {"mode by its number", R"(<Selector Mode="3"/>)", mode, all},
      {"empty mode", R"(<Selector Mode=""/>)", mode, all},
      {"mode of a nested selector", R"(<Selector><Include><Selector Mode="Bogus"/></Include></Selector>)", nested_mode, all},
      // The include group read into was And.
      {"group type in lower case", R"(<Selector><Include Type="and"/></Selector>)", include_type, 0},
      {"group type in capitals", R"(<Selector><Include Type="AND"/></Selector>)", include_type, 0},
      {"empty group type", R"(<Selector><Exclude Type=""/></Selector>)", exclude_type, 0},
      {"unknown type of a nested group", R"(<Selector><Include><Bool Type="Xor"/></Include></Selector>)", nested_type,
       static_cast<int>(Type::BoolOr)},
  };
  // Each load starts from Selected and And groups, so an expected All or 0 shows that the value
  // read replaced the preset one rather than leaving it.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Selector selector;
    selector.Mode = Mode::Selected;
    selector.Include.combination = 1;
    selector.Exclude.combination = 1;
    load_text(selector, row.xml);
    EXPECT_EQ(row.value(selector), row.expected);
  }
}

TEST(SelectorXml, MoreThanTheCapOfPredicatesIsRefused) {
  // Builds empty Bool groups: include of them in the include group and exclude in the exclude
  // group.
  const auto groups = [](int include, int exclude) {
    std::string xml = "<Selector><Include>";
    for (int i = 0; i < include; ++i) xml += "<Bool/>";
    xml += "</Include><Exclude>";
    for (int i = 0; i < exclude; ++i) xml += "<Bool/>";
    return xml + "</Exclude></Selector>";
  };
  // Builds one Bool group holding the given number of empty Bool children.
  const auto nested = [](int children) {
    std::string xml = "<Selector><Include><Bool>";
    for (int i = 0; i < children; ++i) xml += "<Bool/>";
    return xml + "</Bool></Include></Selector>";
  };
  struct Row {
    const char* name;
    std::string xml;
    bool read;
  };
  // The cap is counted over both groups together. With a cap of 100, groups(50, 51) holds 101
  // predicates and is refused. nested(cap) holds the outer group plus cap children, one too many.
  const int cap = kMaxXmlPredicates;
  const Row rows[] = {
      {"the cap in one group", groups(cap, 0), true},
      {"the cap over both groups", groups(cap / 2, cap - cap / 2), true},
      {"one more in one group", groups(cap + 1, 0), false},
      {"one more over both groups", groups(cap / 2, cap - cap / 2 + 1), false},
      // A nested group counts as one predicate besides its children.
      {"the cap inside a nested group", nested(cap), false},
      {"one less inside a nested group", nested(cap - 1), true},
      {"the cap again after a refusal", groups(0, cap), true},
  };
  // The last row refuses nothing, showing that the count does not carry over from the refused load
  // before it.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Selector selector;
    TMemoryStream stream;
    stream.WriteBuffer(row.xml.data(), static_cast<int>(row.xml.size()));
    stream.SetPosition(0);
    EXPECT_EQ(selector.loadFromStream(&stream), row.read);
    // A refused load adds no predicate to either group of the fresh selector.
    if (!row.read) {
      EXPECT_EQ(selector.Include.count() + selector.Exclude.count(), 0u);
    }
  }
}

// A list holds at most kMaxListIds ids; a longer one makes the selector unreadable and
// the selector stays as it was. The cap counts distinct ids, as the list keeps them.
TEST(SelectorXml, AListOfMoreIdsThanTheCapIsRefused) {
  // Ids 1 to count, and optionally id 1 once more. The repeat gives kMaxListIds + 1 Id elements
  // but only kMaxListIds distinct ids, which is accepted.
  const auto list = [](std::size_t count, bool repeatTheFirst) {
    std::string xml = "<Selector Mode=\"List\"><List>";
    xml.reserve(count * 16);
    for (std::size_t id = 1; id <= count; ++id) xml += "<Id>" + std::to_string(id) + "</Id>";
    if (repeatTheFirst) xml += "<Id>1</Id>";
    return xml + "</List></Selector>";
  };
  struct Row {
    const char* name;
    std::string xml;
    bool read;
  };
  const Row rows[] = {
      {"the cap, one id twice", list(kMaxListIds, true), true},
      {"one id more", list(kMaxListIds + 1, false), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Selector selector;
    // The preset single id shows a refused load keeps the old list: its size stays 1.
    selector.List.ids = {7};
    TMemoryStream stream;
    stream.WriteBuffer(row.xml.data(), static_cast<int>(row.xml.size()));
    stream.SetPosition(0);
    EXPECT_EQ(selector.loadFromStream(&stream), row.read);
    EXPECT_EQ(selector.List.ids.size(), row.read ? kMaxListIds : 1u);
  }
}

// Nesting 5,000 groups deep is refused and adds nothing, while the same selector then reads 50
// levels deep. That single outermost group is the include group's one child.
TEST(SelectorXml, DeepNestingIsRefused) {
  std::string deep = "<Selector><Include>";
  for (int i = 0; i < 5000; ++i) deep += "<Bool>";
  for (int i = 0; i < 5000; ++i) deep += "</Bool>";
  deep += "</Include></Selector>";
  Selector selector;
  TMemoryStream stream;
  stream.WriteBuffer(deep.data(), static_cast<int>(deep.size()));
  stream.SetPosition(0);
  EXPECT_FALSE(selector.loadFromStream(&stream));
  EXPECT_EQ(selector.Include.count(), 0u);

  std::string nested = "<Selector><Include>";
  for (int i = 0; i < 50; ++i) nested += "<Bool>";
  for (int i = 0; i < 50; ++i) nested += "</Bool>";
  nested += "</Include></Selector>";
  load_text(selector, nested);
  EXPECT_EQ(selector.Include.count(), 1u);
}

// The set part's operation, value and inactive flag survive a round trip, and reading compiles its
// pattern.
TEST(SelectorXml, TheTypeStyleSetPartRoundTrips) {
  Selector selector;
  auto& style = add<StyleProperty>(selector.Include, Type::StyleProperty);
  style.setPart.setOperation(Operation::Equal);
  style.setPart.setValue(u"Pset_FireRating");
  style.setPart.Active = false;
  Selector back;
  load_text(back, saved(selector));
  const auto& read = dynamic_cast<const StyleProperty&>(*back.Include.children[0]);
  EXPECT_EQ(read.setPart.Operation, Operation::Equal);
  EXPECT_EQ(read.setPart.value, UnicodeString(u"Pset_FireRating"));
  EXPECT_FALSE(read.setPart.Active);
  ASSERT_NE(read.setPart.regex, nullptr);

  // A file without the set attributes keeps the default set part.
  Selector old;
  // The input has only a style name, no set attributes.
  load_text(old, R"(<Selector><Include><StyleProperty><StyleName Operation="Equal">Rating</StyleName></StyleProperty></Include></Selector>)");
  const auto& plain = dynamic_cast<const StyleProperty&>(*old.Include.children[0]);
  EXPECT_EQ(plain.setPart.Operation, Operation::Any);
  EXPECT_TRUE(plain.setPart.value.IsEmpty());
  EXPECT_TRUE(plain.setPart.Active);
  // A default set part writes no attribute, so the format stays the old one.
  EXPECT_EQ(saved(old).find("Set"), std::string::npos);
}

// A carriage return in a name, a rule value or a value of the set part reads back as it
// was written: a rule whose value is a model's name with one still selects its object
// after the project is saved and opened again.
TEST(SelectorXml, TextsWithCarriageReturnsReadBackAsWritten) {
  // A lone CR, a CR LF pair and a trailing CR. An XML reader turns line breaks written raw into
  // LF, so these must be written in a form that reads back unchanged.
  const UnicodeString text(u"Exterior\rwall\r\n2\r");
  Selector selector;
  selector.name = text;
  add<Name>(selector.Include, Type::Name).setValue(text);
  auto& style = add<StyleProperty>(selector.Include, Type::StyleProperty);
  style.namePart.setValue(text);
  style.setPart.setValue(text);
  Selector back;
  load_text(back, saved(selector));
  EXPECT_EQ(back.name, text);
  ASSERT_EQ(back.Include.children.size(), 2u);
  EXPECT_EQ(dynamic_cast<const Name&>(*back.Include.children[0]).value, text);
  const auto& read = dynamic_cast<const StyleProperty&>(*back.Include.children[1]);
  EXPECT_EQ(read.namePart.value, text);
  EXPECT_EQ(read.setPart.value, text);
}

// 20,000 distinct ids, the largest 20,000 × 7919 = 158,380,000. The count must stay within
// kMaxListIds, or the load would be refused.
TEST(SelectorXml, LongListsRoundTrip) {
  Selector selector;
  selector.Mode = Mode::List;
  for (ObjectId id = 1; id <= 20000; ++id) selector.List.ids.insert(id * 7919);
  Selector back;
  load_text(back, saved(selector));
  EXPECT_EQ(back.List.ids, selector.List.ids);
}

// An Equal rule with no value reads back without a compiled pattern and with kNoNumber, keeping
// only its operation.
TEST(SelectorXml, EmptyValuesReadBackFresh) {
  Selector selector;
  add<Name>(selector.Include, Type::Name).setOperation(Operation::Equal);
  Selector back;
  load_text(back, saved(selector));
  const auto& name = dynamic_cast<const Name&>(*back.Include.children[0]);
  EXPECT_EQ(name.regex, nullptr);
  EXPECT_EQ(name.number, kNoNumber);
  EXPECT_EQ(name.Operation, Operation::Equal);
}

}  // namespace

namespace {

// The nodes of the selector's stored document.
std::size_t stored_nodes(const predicate::Selector& selector) {
  // Fills text with the selector's stored document.
  std::string text;
  EXPECT_FALSE(selector.storedText(text));
  vcl_xml_detail::StrictReader reader;
  // The stored text is read again with the strict reader only to count its nodes.
  EXPECT_TRUE(reader.read(text, true)) << reader.why();
  return reader.nodes();
}

}  // namespace

// The document's node cap counts each predicate of a group at the most any kind takes
// stored: every flag and part set, the values not empty.
TEST(SelectorXml, NoPredicateTakesMoreNodesThanItsShareOfTheCap) {
  // The nodes of an empty selector are subtracted from each count, leaving only those of the one
  // predicate held.
  const std::size_t empty = stored_nodes(predicate::Selector());
  std::size_t most = 0;
  // Each predicate type from code 1 to 17 is made and set to non-default flags, operations and
  // values. Every attribute and part then gets written, the most that kind can take.
  for (int code = 1; code <= 17; ++code) {
    const auto type = static_cast<predicate::Type>(code);
    SCOPED_TRACE(to_utf8(predicate::conversion::typeToString(type)));
    std::unique_ptr<predicate::Predicate> p = predicate::create(type);
    p->Negation = true;
    p->Active = false;
    const auto fill = [](predicate::PredicateWithValue& value) {
      value.Negation = true;
      value.Active = false;
      value.setValue(u"v");
      value.Operation = predicate::Operation::Match;
    };
    if (auto* value = dynamic_cast<predicate::PredicateWithValue*>(p.get())) fill(*value);
    // The comma operator fills both parts of a property in one statement.
    if (auto* property = dynamic_cast<predicate::Property*>(p.get())) fill(property->namePart), fill(property->valuePart);
    if (auto* style = dynamic_cast<predicate::StyleProperty*>(p.get())) {
      fill(style->namePart);
      fill(style->valuePart);
      style->setPart.setValue(u"s");
      style->setPart.setOperation(predicate::Operation::Match);
      style->setPart.Active = false;
    }
    if (auto* selector = dynamic_cast<predicate::Selector*>(p.get())) {
      selector->Include.Negation = selector->Exclude.Negation = selector->List.Negation = true;
      selector->Include.Active = selector->Exclude.Active = selector->List.Active = false;
      selector->List.ids = {7};  // its id counted apart
    }
    predicate::Selector holder;
    // The holder's include group takes ownership of the released predicate.
    holder.Include.insert(0, p.release());
    std::size_t nodes = stored_nodes(holder) - empty;
    // The selector's id, an element and its text, is counted apart.
    if (code == static_cast<int>(predicate::Type::Selector)) nodes -= 2;
    EXPECT_LE(nodes, predicate::kMaxNodesOfPredicate);
    most = std::max(most, nodes);
  }
  // The largest kind takes exactly kMaxNodesOfPredicate nodes, so the share is no larger than some
  // predicate needs.
  EXPECT_EQ(most, predicate::kMaxNodesOfPredicate);
}
