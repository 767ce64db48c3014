/*
 * Checks the XML form of collision::Config by saving it to and loading it from memory streams and
 * files, comparing output byte for byte with golden files. The cases cover the defaults after a
 * round trip, how Epsilon and MinVolume are parsed or refused, how unknown enumeration values
 * read, and that a failed load leaves the test unchanged. They also check that takeFrom allocates
 * nothing, what reset clears, that a selector file reads as a test, and the XML of a predicate
 * tree. build_test fills one Config with the values that collision.xml holds.
 */
#include "selection/collision_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/failing_allocation.h"
#include "tests/selection/fixture_model.h"

namespace {

using collision::Config;
using selection_test::ScratchFolder;
using selection_test::golden_path;
using selection_test::read_bytes;

// Returns the whole saved stream as bytes, so tests compare the exact output.
std::string stream_text(const Config& config) {
  TMemoryStream stream;
  config.saveToStream(&stream);
  return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

void load(Config& config, const std::string& text) {
  TMemoryStream stream;
  stream.WriteBuffer(text.data(), static_cast<int>(text.size()));
  // Rewinds after writing, so loadFromStream reads from the first byte instead of from the end
  // that the write left.
  stream.SetPosition(0);
  config.loadFromStream(&stream);
}

// The first group takes ownership of the entity when insert receives the released pointer.
void build_test(Config& config) {
  config.guid = StringToGUID(u"{11111111-2222-3333-4444-555555555555}");
  config.name = u"Instalacje / konstrukcja";
  config.Epsilon = 0.02;
  config.MinVolume = 0.0005;
  config.FirstGroup.guid = StringToGUID(u"{AAAAAAAA-0000-0000-0000-000000000001}");
  config.FirstGroup.Mode = predicate::Mode::Custom;
  auto ducts = std::make_unique<predicate::Entity>();
  ducts->setOperation(predicate::Operation::Match);
  ducts->setValue(u"IfcDuct*");
  config.FirstGroup.Include.insert(0, ducts.release());
  config.SecondGroup.guid = StringToGUID(u"{AAAAAAAA-0000-0000-0000-000000000002}");
  config.SecondGroup.name = u"Selected";
  config.SecondGroup.Mode = predicate::Mode::Selected;
}

TEST(CollisionTest, MatchesTheGoldenFile) {
  Config config;
  build_test(config);
  // Both directions are checked: building gives the golden bytes, and loading the golden file and
  // saving it again gives the same bytes, so writing and reading agree.
  EXPECT_EQ(stream_text(config), read_bytes(golden_path("collision.xml")));
  Config loaded;
  ASSERT_TRUE(loaded.loadFromFile(from_utf8(golden_path("collision.xml"))));
  EXPECT_EQ(stream_text(loaded), read_bytes(golden_path("collision.xml")));
  EXPECT_EQ(loaded.Epsilon, 0.02);
  EXPECT_EQ(loaded.MinVolume, 0.0005);
  EXPECT_EQ(loaded.name, config.name);
  EXPECT_EQ(loaded.FirstGroup.Include.count(), 1u);
}

// The GUIDs come over from a default-constructed source, and Epsilon and MinVolume take their
// defaults, 0.01 and 0. The target's date and results are not part of the element and stay.
TEST(CollisionTest, NewTestRoundTripsIntoAnotherNewTest) {
  Config source;
  Config target;
  target.results.insert({1, 2});
  const TDateTime date = target.date;
  load(target, stream_text(source));
  EXPECT_EQ(target.guid, source.guid);
  EXPECT_EQ(target.Epsilon, 0.01);
  EXPECT_EQ(target.MinVolume, 0.0);
  EXPECT_EQ(target.FirstGroup.guid, source.FirstGroup.guid);
  EXPECT_EQ(target.SecondGroup.guid, source.SecondGroup.guid);
  EXPECT_EQ(target.date, date);
  EXPECT_EQ(target.results.size(), 1u);  // results are never in the element
}

TEST(CollisionTest, NumbersAndMissingItems) {
  Config config;
  config.Epsilon = 0.0000004;
  Config back;
  load(back, stream_text(config));
  // 0.0000004 is written with six decimals as "0.000000", which reads back as 0.
  EXPECT_EQ(back.Epsilon, 0.0);  // six decimals
  EXPECT_NE(stream_text(config).find("Epsilon=\"0.000000\""), std::string::npos);

  Config kept;
  kept.Epsilon = 0.5;
  // Only the attributes present are read. "0.02 m" reads as its leading number, and Epsilon keeps
  // 0.5.
  load(kept, R"(<Collision MinVolume="0.02 m"/>)");
  EXPECT_EQ(kept.Epsilon, 0.5);
  EXPECT_EQ(kept.MinVolume, 0.02);
  // The root's name is not checked. Under <Other>, Epsilon "abc" has no leading number and reads
  // as 0, and the Name child still renames the test.
  load(kept, R"(<Other Epsilon="abc"><Name>renamed</Name></Other>)");
  EXPECT_EQ(kept.Epsilon, 0.0);
  EXPECT_EQ(kept.name, UnicodeString(u"renamed"));
}

TEST(CollisionTest, AToleranceOrVolumeThatIsNoFiniteNumberFromZeroUpIsRefusedNamingIt) {
  struct Row {
    const char* element;
    const char16_t* message;
  };
  // Each message names the root element, the attribute and its text as written, including the
  // leading blank of " -inf". 1e999 overflows to infinity, and a negative value is refused like a
  // non-finite one.
  const Row rows[] = {
      {R"(<Collision Epsilon="nan"/>)", u"<Collision> Epsilon=\"nan\": expected a finite number from 0 up"},
      {R"(<Collision Epsilon=" -inf"/>)", u"<Collision> Epsilon=\" -inf\": expected a finite number from 0 up"},
      {R"(<Collision Epsilon="1e999"/>)", u"<Collision> Epsilon=\"1e999\": expected a finite number from 0 up"},
      {R"(<Collision Epsilon="-0.01"/>)", u"<Collision> Epsilon=\"-0.01\": expected a finite number from 0 up"},
      {R"(<Test MinVolume="infinity"/>)", u"<Test> MinVolume=\"infinity\": expected a finite number from 0 up"},
      {R"(<Collision MinVolume="-1"/>)", u"<Collision> MinVolume=\"-1\": expected a finite number from 0 up"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.element);
    Config config;
    // Every row must throw EConvertError; an element that is accepted counts as a failure.
    try {
      load(config, row.element);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message.str(), row.message);
    }
  }
  // Zero and a number followed by its unit are still read, as they always were.
  Config config;
  load(config, R"(<Collision Epsilon="0" MinVolume="1.5e-3 m3"/>)");
  EXPECT_EQ(config.Epsilon, 0.0);
  EXPECT_EQ(config.MinVolume, 0.0015);
}

// A test from another version or edited by hand is read whole: an unknown operation is
// Any, an unknown mode All, an unknown group type Or, in the project's stream and in a
// test file alike.
TEST(CollisionTest, AnUnknownValueOfAnEnumerationReadsAsItsFirstValue) {
  // Lower-case "custom" reads as All too, so the names are compared with their case. Both "and"
  // and "AND" are expected to give combination 0.
  const std::string text =
      R"(<Collision Epsilon="0.02"><Name>theirs</Name>)"
      R"(<FirstGroup Mode="custom"><Include Type="and"><Entity Operation="Zzz">IfcWall</Entity></Include>)"
      R"(<Exclude Type="AND"><StyleProperty SetOperation="any"/></Exclude></FirstGroup>)"
      R"(<SecondGroup Mode="Bogus"/></Collision>)";
  const auto check = [](const Config& config) {
    EXPECT_EQ(config.name, UnicodeString(u"theirs"));
    EXPECT_EQ(config.Epsilon, 0.02);
    EXPECT_EQ(config.FirstGroup.Mode, predicate::Mode::All);
    EXPECT_EQ(config.FirstGroup.Include.combination, 0);
    ASSERT_EQ(config.FirstGroup.Include.count(), 1u);
    EXPECT_EQ(dynamic_cast<const predicate::Entity&>(*config.FirstGroup.Include.children[0]).Operation,
              predicate::Operation::Any);
    EXPECT_EQ(config.FirstGroup.Exclude.combination, 0);
    ASSERT_EQ(config.FirstGroup.Exclude.count(), 1u);
    EXPECT_EQ(dynamic_cast<const predicate::StyleProperty&>(*config.FirstGroup.Exclude.children[0]).setPart.Operation,
              predicate::Operation::Any);
    EXPECT_EQ(config.SecondGroup.Mode, predicate::Mode::All);
  };
  {
    SCOPED_TRACE("stream");
    Config config;
    build_test(config);
    // SecondGroup starts in Selected mode, so reading All shows that an unknown value replaces the
    // field instead of keeping it.
    config.SecondGroup.Mode = predicate::Mode::Selected;
    load(config, text);
    check(config);
  }
  {
    SCOPED_TRACE("test file");
    ScratchFolder folder("enumerations");
    // The same text goes through loadFromFile, the other reading path.
    std::ofstream(folder.path() / "theirs.col") << text;
    Config config;
    build_test(config);
    ASSERT_TRUE(config.loadFromFile(folder.file("theirs.col")));
    check(config);
  }
}

// The test's own attributes read as "%lf" reads them; a missing one keeps the field.
TEST(CollisionTest, TheTestsOwnNumbersReadAsTheirLeadingNumber) {
  struct Row {
    const char* name;
    const char* element;
    double epsilon;
    double minVolume;
  };
  // The test read into has Epsilon 0.5 and MinVolume 0.25.
  const Row rows[] = {
      {"both missing", R"(<Collision/>)", 0.5, 0.25},
      {"six decimals", R"(<Collision Epsilon="0.020000" MinVolume="0.000500"/>)", 0.02, 0.0005},
      {"a number and its unit", R"(<Collision Epsilon="0.02 m"/>)", 0.02, 0.25},
      {"blanks before the number", R"(<Collision MinVolume="  0.75"/>)", 0.5, 0.75},
      {"no leading number", R"(<Collision Epsilon="abc" MinVolume="m 2"/>)", 0.0, 0.0},
      {"empty", R"(<Collision Epsilon=""/>)", 0.0, 0.25},
      {"another root", R"(<Test Epsilon="0.03"/>)", 0.03, 0.25},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from a fresh Config with 0.5 and 0.25, so a kept value shows as one of those
    // numbers.
    Config config;
    config.Epsilon = 0.5;
    config.MinVolume = 0.25;
    load(config, row.element);
    EXPECT_EQ(config.Epsilon, row.epsilon);
    EXPECT_EQ(config.MinVolume, row.minVolume);
  }
}

TEST(CollisionTest, ADamagedStreamLeavesTheTestAsItWas) {
  Config config;
  build_test(config);
  const std::string before = stream_text(config);
  // The bad GUID throws only after Epsilon and Name, which come earlier in the text. The second
  // element is unfinished XML. After both failures the saved text equals the one from before, so
  // nothing read before a failure is kept.
  EXPECT_THROW(load(config, R"(<Collision Epsilon="0.5"><Name>x</Name><FirstGroup Guid="bad"/></Collision>)"),
               EConvertError);
  EXPECT_THROW(load(config, "<Collision><Name>"), EDOMParseError);
  EXPECT_EQ(stream_text(config), before);
}

// Taking a test over allocates nothing, so that it cannot fail half-way when memory runs
// out: everything stored comes over whole, the results go and the date stays.
TEST(CollisionTest, TakingATestOverAllocatesNothing) {
  Config source;
  build_test(source);
  // A 100000-character name and list ids make the content large, so copying it would have to
  // allocate.
  source.name = UnicodeString(std::u16string(100000, u'n'));
  source.FirstGroup.List.ids = {5, 6};
  const std::string taken = stream_text(source);
  Config config;
  config.results.insert({3, 4});
  const TDateTime date = config.date;
  {
    test::FailingAllocation failing(1);
    // The test passes only if failed() stays false inside this scope and the text saved afterwards
    // equals the source's.
    config.takeFrom(source);
    EXPECT_FALSE(failing.failed());
  }
  EXPECT_EQ(stream_text(config), taken);
  EXPECT_TRUE(config.results.empty());
  EXPECT_EQ(config.date.Val, date.Val);
}

TEST(CollisionTest, ResetGivesNewGuidsAndEmptySelectors) {
  Config config;
  build_test(config);
  config.FirstGroup.List.ids = {5};
  config.results.insert({3, 4});
  const TGUID first = config.FirstGroup.guid;
  // After reset the GUIDs are new, the list and the includes are empty, the mode is All, the
  // results are cleared, Epsilon is 0.01 and the name is empty.
  config.reset();
  EXPECT_NE(config.FirstGroup.guid, first);
  EXPECT_TRUE(config.FirstGroup.List.ids.empty());
  EXPECT_EQ(config.FirstGroup.Include.count(), 0u);
  EXPECT_EQ(config.FirstGroup.Mode, predicate::Mode::All);
  EXPECT_TRUE(config.results.empty());
  EXPECT_EQ(config.Epsilon, 0.01);
  EXPECT_TRUE(config.name.IsEmpty());
  selection_test::FixtureHost fixture;
  EXPECT_FALSE(config.FirstGroup.evaluate(101));  // a reset selector matches no object
}

TEST(CollisionTest, ASelectorFileReadsAsATest) {
  Config config;
  config.name = u"kept";
  ASSERT_TRUE(config.loadFromFile(from_utf8(golden_path("selector.xml"))));
  // The selector's "Guid" is the test's GUID now; it has no "Name" child.
  EXPECT_EQ(GUIDToString(config.guid), UnicodeString(u"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"));
  // A file without a Name child leaves the test's name as it was.
  EXPECT_EQ(config.name, UnicodeString(u"kept"));
}

TEST(PredicateTreeXml, MatchesTheGoldenFile) {
  predicate::Bool tree(1);
  auto name = std::make_unique<predicate::Name>();
  // The non-ASCII character checks the encoding of the golden bytes.
  name->setValue(u"Ściana?");
  tree.insert(0, name.release());
  auto inner = std::make_unique<predicate::Bool>(0);
  inner->Negation = true;
  auto list = std::make_unique<predicate::List>();
  // The largest 64-bit id checks that ids survive writing and reading without loss.
  list->ids = {18446744073709551615ULL};
  inner->insert(0, list.release());
  auto style = std::make_unique<predicate::StyleProperty>();
  style->namePart.setValue(u"Type Mark");
  style->setPart.setOperation(predicate::Operation::Match);
  style->setPart.setValue(u"Identity*");
  inner->insert(1, style.release());
  tree.insert(1, inner.release());
  _di_IXMLDocument document = NewXMLDocument();
  document->AddChild(u"Tree");
  tree.writeAsChild(document->DocumentElement());
  TMemoryStream stream;
  document->SaveToStream(&stream);
  const std::string text(stream.Bytes().begin(), stream.Bytes().end());
  EXPECT_EQ(text, read_bytes(golden_path("predicate_tree.xml")));

  _di_IXMLDocument back = NewXMLDocument();
  back->LoadFromFile(from_utf8(golden_path("predicate_tree.xml")), library::kMaxItemFileSize);
  auto read = predicate::create(predicate::Type::BoolOr);
  read->read(back->DocumentElement()->ChildNodes().FindNode(u"Bool"));
  // The node was created as BoolOr but reports BoolAnd after reading, so the type comes from the
  // XML, not from how the node was created.
  EXPECT_EQ(read->getType(), predicate::Type::BoolAnd);
  auto& read_tree = dynamic_cast<predicate::Bool&>(*read);
  ASSERT_EQ(read_tree.count(), 2u);
  auto& read_inner = dynamic_cast<predicate::Bool&>(*read_tree.children[1]);
  EXPECT_TRUE(read_inner.Negation);
  EXPECT_EQ(dynamic_cast<predicate::List&>(*read_inner.children[0]).ids,
            (std::unordered_set<predicate::ObjectId>{18446744073709551615ULL}));
  EXPECT_EQ(dynamic_cast<predicate::StyleProperty&>(*read_inner.children[1]).setPart.value, UnicodeString(u"Identity*"));
}

}  // namespace
