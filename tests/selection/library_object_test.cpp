#include "selection/library_object.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "framework/OQFStream.h"
#include "selection/collision_config.h"
#include "tests/selection/fixture_model.h"

namespace {

using collision::Config;
using selection_test::ScratchFolder;
using selection_test::read_bytes;

void build_test(Config& config) {
  config.name = u"Instalacje / konstrukcja";
  config.Epsilon = 0.02;
  config.SecondGroup.Mode = predicate::Mode::Selected;
}

TEST(LibraryItem, FilesKeepTheItemAndTakeTheFileTime) {
  ScratchFolder folder("item");
  Config config;
  build_test(config);
  const UnicodeString path = folder.file("test.xml");
  ASSERT_TRUE(config.saveToFile(path));
  const std::string text = read_bytes(to_utf8(path));
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Collision ", 0), 0u);
  Config loaded;
  loaded.date = TDateTime(1.0);
  ASSERT_TRUE(loaded.loadFromFile(path));
  TDateTime age;
  ASSERT_TRUE(FileAge(path, age));
  EXPECT_EQ(loaded.date, age);
  EXPECT_EQ(loaded.guid, config.guid);

  // A damaged file and a missing one leave the item and its date as they were.
  { std::ofstream(to_utf8(path)) << "<Collision Epsilon=\"0.7\"><Name>half"; }
  Config untouched;
  build_test(untouched);
  const TDateTime date = untouched.date;
  EXPECT_FALSE(untouched.loadFromFile(path));
  EXPECT_FALSE(untouched.loadFromFile(folder.file("missing.xml")));
  EXPECT_EQ(untouched.Epsilon, 0.02);
  EXPECT_EQ(untouched.date, date);

  // Saving into a folder that does not exist fails and leaves no file.
  EXPECT_FALSE(config.saveToFile(folder.file("none/test.xml")));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "none"));
}

TEST(LibraryItem, StreamsLeaveTheDateAndRefuseDamagedDocuments) {
  predicate::Selector selector;
  selector.name = u"walls";
  TMemoryStream stream;
  ASSERT_TRUE(selector.saveToStream(&stream));
  stream.SetPosition(0);
  predicate::Selector loaded;
  const TDateTime date = loaded.date;
  ASSERT_TRUE(loaded.loadFromStream(&stream));
  EXPECT_EQ(loaded.name, UnicodeString(u"walls"));
  EXPECT_EQ(loaded.guid, selector.guid);
  EXPECT_EQ(loaded.date, date);
  TMemoryStream damaged;
  damaged.WriteBuffer("<Selector", 9);
  damaged.SetPosition(0);
  EXPECT_FALSE(loaded.loadFromStream(&damaged));
  EXPECT_EQ(loaded.name, UnicodeString(u"walls"));
  _di_IXMLDocument document = selector.createDocumentToSave();
  EXPECT_TRUE(document->Active());
  EXPECT_EQ(document->Encoding(), UnicodeString(u"UTF-8"));
  EXPECT_EQ(document->DocumentElement()->NodeName(), UnicodeString(u"Selector"));
}

}  // namespace

namespace {

// n ids from first on.
void fill_ids(predicate::List& list, std::size_t n, std::size_t first) {
  list.ids.reserve(n);
  for (std::size_t i = 0; i < n; ++i) list.ids.insert(first + i);
}

}  // namespace

// What is read can be saved again: a test whose stored document would pass a cap of the
// readers is refused as it is read, though its text is within the cap, and the item stays
// as it was. The text read has no declaration and no indentation, which saving adds.
TEST(LibraryItem, ATestThatWouldNotSaveBackIsNotRead) {
  const std::string head = "<Collision><Name>";
  const std::string tail = "</Name></Collision>";
  const auto stream_of = [&](std::size_t size) {
    auto stream = std::make_unique<TMemoryStream>();
    const std::string text = head + std::string(size - head.size() - tail.size(), 'a') + tail;
    stream->WriteBuffer(text.data(), static_cast<int>(text.size()));
    stream->SetPosition(0);
    return stream;
  };
  Config test;
  test.name = u"kept";
  EXPECT_FALSE(test.library::Object::loadFromStream(stream_of(kMaxOQFStreamSize).get()));
  EXPECT_EQ(test.name, UnicodeString(u"kept"));
  // With room for what saving adds it is read, and saved within the cap.
  ASSERT_TRUE(test.library::Object::loadFromStream(stream_of(kMaxOQFStreamSize - 1000).get()));
  EXPECT_EQ(test.name.Length(), static_cast<int>(kMaxOQFStreamSize - 1000 - head.size() - tail.size()));
  std::string text;
  EXPECT_FALSE(test.storedText(text));
  EXPECT_LE(text.size(), kMaxOQFStreamSize);
}

// What the readers would refuse is not written: saving says which cap the test passes,
// and the file keeps what it held.
TEST(LibraryItem, ATestPastACapOfTheReadersIsNotSavedAndTheOldFileStays) {
  using Cap = library::Beyond::Cap;
  struct Row {
    const char* name;
    std::function<void(Config&)> make;
    Cap cap;
    std::uintmax_t count;
  };
  const Row rows[] = {
      {"a list past its cap", [](Config& t) { fill_ids(t.SecondGroup.List, predicate::kMaxListIds + 1, 1); }, Cap::listIds,
       predicate::kMaxListIds + 1},
      {"a list in a group past its cap",
       [](Config& t) {
         auto* list = new predicate::List();
         fill_ids(*list, predicate::kMaxListIds + 1, 1);
         t.FirstGroup.Exclude.insert(0, list);
       },
       Cap::listIds, predicate::kMaxListIds + 1},
      {"a selector's groups past their predicates",
       [](Config& t) {
         for (int i = 0; i < predicate::kMaxXmlPredicates; ++i) t.FirstGroup.Include.insert(0, new predicate::Entity());
         t.FirstGroup.Exclude.insert(0, new predicate::Entity());
       },
       Cap::predicates, predicate::kMaxXmlPredicates + 1u},
      {"groups nested too deeply",
       [](Config& t) {
         predicate::Multi* group = &t.FirstGroup.Include;
         // The selector and its Include are two levels.
         for (int i = 0; i < predicate::kMaxXmlNesting - 1; ++i) {
           auto* inner = new predicate::Bool();
           group->insert(0, inner);
           group = inner;
         }
       },
       Cap::nesting, predicate::kMaxXmlNesting + 1u},
      // Two full lists and a selector in a group whose list takes the rest of the nodes.
      {"more nodes than a document may take",
       [](Config& t) {
         fill_ids(t.FirstGroup.List, predicate::kMaxListIds, 1);
         fill_ids(t.SecondGroup.List, predicate::kMaxListIds, 1);
         auto* nested = new predicate::Selector();
         fill_ids(nested->List, (predicate::kMaxDocumentNodes - 2 * 2 * predicate::kMaxListIds) / 2, 1);
         t.FirstGroup.Include.insert(0, nested);
       },
       Cap::nodes, 0},
      {"more bytes than a stream may take",
       [](Config& t) { t.name = UnicodeString(std::u16string(kMaxOQFStreamSize, u'a')); },
       Cap::bytes, 0},
  };
  ScratchFolder folder("beyond");
  const UnicodeString path = folder.file("kept.xml");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    { std::ofstream(to_utf8(path)) << "old"; }
    Config test;
    row.make(test);
    library::Beyond beyond;
    EXPECT_FALSE(test.saveToFile(path, &beyond));
    EXPECT_EQ(beyond.cap, row.cap);
    if (row.count != 0) {
      EXPECT_EQ(beyond.count, row.count);
    } else {
      EXPECT_GT(beyond.count, beyond.most);
    }
    EXPECT_EQ(read_bytes(to_utf8(path)), "old");
    std::string text = "before";
    EXPECT_TRUE(test.storedText(text));
    EXPECT_EQ(text, "");
  }
  // Up to the caps it is saved: the nesting at its cap, the full predicates.
  Config deep;
  predicate::Multi* group = &deep.FirstGroup.Include;
  for (int i = 0; i < predicate::kMaxXmlNesting - 2; ++i) {
    auto* inner = new predicate::Bool();
    group->insert(0, inner);
    group = inner;
  }
  // The deepest element written: the name part of a rule in the innermost group.
  auto* rule = new predicate::Property();
  rule->namePart.setValue(u"deepest");
  group->insert(0, rule);
  ASSERT_TRUE(deep.saveToFile(path));
  Config back;
  EXPECT_TRUE(back.loadFromFile(path));
}

// A document nested deeper than any the plug-in writes is refused, though the readers
// pass over elements they do not know: so no shape within the other caps holds the
// reader's memory (an element open takes some 150 bytes of it).
TEST(LibraryItem, ADocumentNestedPastItsDepthIsNotRead) {
  ScratchFolder folder("depth");
  const UnicodeString path = folder.file("deep.collision");
  const auto write_nested = [&](std::size_t depth) {
    // The test's element and an unknown element nested in it.
    std::string text = "<Collision><Name>deep</Name>";
    for (std::size_t i = 1; i < depth; ++i) text += "<x>";
    for (std::size_t i = 1; i < depth; ++i) text += "</x>";
    std::ofstream(to_utf8(path), std::ios::binary) << text << "</Collision>";
  };
  write_nested(predicate::kMaxDocumentDepth);
  Config read;
  ASSERT_TRUE(read.loadFromFile(path));
  EXPECT_EQ(read.name, UnicodeString(u"deep"));
  write_nested(predicate::kMaxDocumentDepth + 1);
  Config refused;
  EXPECT_FALSE(refused.loadFromFile(path));
  EXPECT_EQ(refused.name, UnicodeString());
}
