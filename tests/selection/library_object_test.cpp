#include "selection/library_object.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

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
