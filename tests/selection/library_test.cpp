#include "selection/library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "base/error_boxes.h"
#include "tests/platform/win/special_files.h"
#include "tests/selection/fixture_model.h"

namespace {

namespace fs = std::filesystem;
using collision::Config;
using library::CollisionLibrary;
using library::SelectorLibrary;
using predicate::Selector;
using selection_test::ScratchFolder;

std::string guid_file(const TGUID& guid, const char* extension) { return to_utf8(GUIDToString(guid)) + "." + extension; }

int file_count(const fs::path& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

class Libraries : public ::testing::Test {
 protected:
  ScratchFolder builtIn{"builtin"};
  ScratchFolder userFolder{"user"};
};

TEST_F(Libraries, LoadsOnlyGuidNamedFilesWithTheExtension) {
  Selector a, b;
  a.name = u"a";
  b.name = u"b";
  ASSERT_TRUE(a.saveToFile(userFolder.file(guid_file(a.guid, "sel"))));
  ASSERT_TRUE(a.saveToFile(userFolder.file("not a guid.sel")));
  ASSERT_TRUE(a.saveToFile(userFolder.file(guid_file(b.guid, "xml"))));
  { std::ofstream(userFolder.path() / guid_file(CreateGUID(), "SEL")) << "<damaged"; }
  ASSERT_TRUE(b.saveToFile(builtIn.file(guid_file(a.guid, "sel"))));  // the same GUID in both folders
  const fs::path before = fs::current_path();
  SelectorLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"sel");
  EXPECT_EQ(fs::current_path(), before);  // the current folder never changes
  EXPECT_EQ(library.mask, UnicodeString(u"*.sel"));
  ASSERT_EQ(library.user.size(), 1u);
  ASSERT_EQ(library.builtIn.size(), 1u);
  EXPECT_EQ(library.user.begin()->second->name, UnicodeString(u"a"));
  EXPECT_EQ(library.builtIn.begin()->second->name, UnicodeString(u"b"));
}

TEST_F(Libraries, TheKeyIsTheFileNameAndTheItemKeepsItsOwnGuid) {
  Selector inside;
  const TGUID named = CreateGUID();
  ASSERT_TRUE(inside.saveToFile(userFolder.file(guid_file(named, "sel"))));
  SelectorLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"sel");
  ASSERT_EQ(library.user.size(), 1u);
  EXPECT_EQ(library.user.begin()->first, named);
  Selector* item = library.user.begin()->second;
  EXPECT_EQ(item->guid, inside.guid);

  // Deleting acts on the item's own entry and on the file it came from.
  Selector other;
  Selector* added = library.addItem(other);
  library.deleteItem(item);
  EXPECT_EQ(library.user.size(), 1u);
  EXPECT_EQ(library.user.begin()->second, added);
  EXPECT_FALSE(fs::exists(userFolder.path() / guid_file(named, "sel")));
  EXPECT_TRUE(fs::exists(userFolder.path() / guid_file(other.guid, "sel")));
}

TEST_F(Libraries, MissingFoldersRaise) {
  SelectorLibrary library(objectsInfo);
  try {
    library.load(builtIn.file("missing"), userFolder.text(), u"sel");
    FAIL() << "a missing built-in folder must raise";
  } catch (const library::CantLoadFromPathException& error) {
    EXPECT_EQ(error.path, builtIn.file("missing"));
  }
  EXPECT_EQ(library.userFolder, userFolder.text());
}

TEST_F(Libraries, ListsPlainFilesOfTheExtensionInAnyCaseSorted) {
  for (const char* name : {"b.sel", "A.SEL", ".hidden.sel", "x.selx", "y.xml", "sel"})
    std::ofstream(userFolder.path() / name) << "x";
  fs::create_directory(userFolder.path() / "folder.sel");
  const std::vector<UnicodeString> expected{u"A.SEL", u"b.sel"};
  EXPECT_EQ(library::filesWithExtension(userFolder.text(), u"sel"), expected);
  // A separator at the end or written the other way round changes nothing.
  EXPECT_EQ(library::filesWithExtension(userFolder.text() + u"/", u"sel"), expected);
  std::u16string backslashed = userFolder.text().str();
  std::replace(backslashed.begin(), backslashed.end(), u'/', u'\\');
  EXPECT_EQ(library::filesWithExtension(UnicodeString(backslashed), u"sel"), expected);
  EXPECT_THROW(library::filesWithExtension(userFolder.file("b.sel"), u"sel"), library::CantLoadFromPathException);
}

TEST_F(Libraries, AddReplaceAndDeleteSelectors) {
  SelectorLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"sel");
  Selector source;
  source.name = u"Walls";
  source.List.ids = {1, 2};
  Selector* item = library.addItem(source);
  EXPECT_EQ(file_count(userFolder.path()), 1);
  EXPECT_TRUE(fs::exists(userFolder.path() / guid_file(source.guid, "sel")));
  EXPECT_TRUE(item->List.ids.empty());  // a selector comes into the library without its list
  EXPECT_EQ(source.List.ids.size(), 2u);
  // The same source again overwrites that file and entry.
  library.addItem(source);
  EXPECT_EQ(library.user.size(), 1u);
  EXPECT_EQ(file_count(userFolder.path()), 1);

  Selector replacement;
  replacement.name = u"Slabs";
  item = library.user.begin()->second;
  const TDateTime date = item->date;
  library.replaceItem(item, replacement);
  EXPECT_FALSE(fs::exists(userFolder.path() / guid_file(source.guid, "sel")));
  EXPECT_TRUE(fs::exists(userFolder.path() / guid_file(replacement.guid, "sel")));
  ASSERT_EQ(library.user.size(), 1u);
  EXPECT_EQ(library.user.begin()->second, item);
  EXPECT_EQ(item->guid, replacement.guid);
  EXPECT_EQ(item->name, UnicodeString(u"Slabs"));
  EXPECT_EQ(item->date, date);

  library.deleteItem(item);
  EXPECT_TRUE(library.user.empty());
  EXPECT_EQ(file_count(userFolder.path()), 0);
}

TEST_F(Libraries, AFailedWriteLosesNothing) {
  CollisionLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"col");
  Config source;
  source.name = u"first";
  source.results.insert({1, 2});
  Config* item = library.addItem(source);
  EXPECT_TRUE(item->results.empty());
  Config replacement;
  replacement.name = u"second";
  // A folder where the new file must go: the write fails whoever runs the test.
  fs::create_directories(userFolder.path() / guid_file(replacement.guid, "col") / "inside");
  EXPECT_THROW(library.replaceItem(item, replacement), library::CantSaveToPathException);
  EXPECT_THROW(library.addItem(replacement), library::CantSaveToPathException);
  // The old item, its key and its file are all still there.
  ASSERT_EQ(library.user.size(), 1u);
  EXPECT_EQ(library.user.begin()->second, item);
  EXPECT_EQ(library.user.begin()->first, source.guid);
  EXPECT_EQ(item->name, UnicodeString(u"first"));
  Config reread;
  EXPECT_TRUE(reread.loadFromFile(userFolder.file(guid_file(source.guid, "col"))));
  EXPECT_EQ(reread.name, UnicodeString(u"first"));
}

TEST_F(Libraries, TestsKeepTheirSelectorLists) {
  CollisionLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"col");
  Config source;
  source.FirstGroup.List.ids = {11, 12};
  source.FirstGroup.Mode = predicate::Mode::List;
  library.addItem(source);
  CollisionLibrary reloaded(objectsInfo);
  reloaded.load(builtIn.text(), userFolder.text(), u"col");
  ASSERT_EQ(reloaded.user.size(), 1u);
  EXPECT_EQ(reloaded.user.begin()->second->FirstGroup.List.ids.size(), 2u);
  EXPECT_EQ(reloaded.user.begin()->second->FirstGroup.Mode, predicate::Mode::List);
}

TEST_F(Libraries, AnItemWithAnUnknownValueOfAnEnumerationIsSkipped) {
  Config sound, widened;
  sound.name = u"sound";
  widened.name = u"widened";
  ASSERT_TRUE(sound.saveToFile(userFolder.file(guid_file(sound.guid, "col"))));
  ASSERT_TRUE(widened.saveToFile(userFolder.file(guid_file(widened.guid, "col"))));
  // Read as before, the second group would choose every object of the model.
  const std::string path = (userFolder.path() / guid_file(widened.guid, "col")).string();
  std::string text = selection_test::read_bytes(path);
  const std::size_t mode = text.rfind("Mode=\"All\"");
  ASSERT_NE(mode, std::string::npos);
  text.replace(mode, 10, "Mode=\"Bogus\"");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  CollisionLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"col");
  ASSERT_EQ(library.user.size(), 1u);
  EXPECT_EQ(library.user.begin()->second->name, UnicodeString(u"sound"));
}

// A file larger than a project's test stream may be is never read: its size is told
// before, and a log line names it. The large files are sparse: they take no disk.
TEST_F(Libraries, AnItemFileLargerThanTheCapIsSkippedBeforeItIsRead) {
  Selector small;
  small.name = u"small";
  ASSERT_TRUE(small.saveToFile(userFolder.file(guid_file(small.guid, "sel"))));
  const std::string huge = (userFolder.path() / guid_file(CreateGUID(), "sel")).string();
  { std::ofstream(huge) << "<Selector Name=\"huge\"/>"; }
  fs::resize_file(huge, std::uintmax_t{3} << 30);  // 3 GiB
  log_level_set(1, true, true);
  ::testing::internal::CaptureStdout();
  SelectorLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"sel");
  const std::string logged = ::testing::internal::GetCapturedStdout();
  log_level_set(1, true, false);
  ASSERT_EQ(library.user.size(), 1u);
  EXPECT_EQ(library.user.begin()->second->name, UnicodeString(u"small"));
  EXPECT_NE(logged.find("library: " + huge + " skipped, 3221225472 bytes, more than the 67108864 an item may have"),
            std::string::npos)
      << logged;

  // The cap itself still fits.
  const std::string edge = (userFolder.path() / "edge.sel").string();
  { std::ofstream(edge) << "x"; }
  fs::resize_file(edge, library::kMaxItemFileSize);
  EXPECT_TRUE(library::itemFileFits(from_utf8(edge)));
  fs::resize_file(edge, library::kMaxItemFileSize + 1);
  EXPECT_FALSE(library::itemFileFits(from_utf8(edge)));
  EXPECT_FALSE(library::itemFileFits(userFolder.file("missing.sel")));
}

TEST_F(Libraries, AnItemFileThatIsNoRegularFileIsSkippedAtOnce) {
  const TGUID guid = CreateGUID();
  const UnicodeString path = userFolder.file(guid_file(guid, "sel"));
  test::for_each_special_file(to_utf8(path), [&](const test::SpecialFileCase&) {
    SelectorLibrary library(objectsInfo);
    library.load(builtIn.text(), userFolder.text(), u"sel");
    EXPECT_TRUE(library.user.empty());
    // Loaded by its own name as well, past the folder's listing.
    library.loadFile(path, library.user);
    EXPECT_TRUE(library.user.empty());
    Selector item;
    item.name = u"kept";
    EXPECT_FALSE(item.loadFromFile(path));
    EXPECT_EQ(item.name, UnicodeString(u"kept"));
  });
}

TEST(LibraryFolders, UserFolderUnderTheRedirectedApplicationData) {
  ScratchFolder appData("appdata");
  ::setenv("OSTREL_ROAMING_APPDATA", to_utf8(appData.text()).c_str(), 1);
  const UnicodeString folder = library::userLibraryFolder(u"SelectorLibrary");
  ::unsetenv("OSTREL_ROAMING_APPDATA");
  EXPECT_EQ(folder, appData.text() + u"/Ostrel/plugins/collisions/SelectorLibrary");
  EXPECT_TRUE(library::createFolder(folder));
  EXPECT_TRUE(fs::is_directory(to_utf8(folder)));
  EXPECT_EQ(library::joinPath(u"a\\b\\", u"c"), UnicodeString(u"a/b/c"));
}

TEST(LibraryOrder, GuidsCompareByTheirBytesInMemory) {
  library::GuidComparator less;
  // The first 32-bit part lies least significant byte first.
  EXPECT_TRUE(less(StringToGUID(u"{00000100-0000-0000-0000-000000000000}"),
                   StringToGUID(u"{00000001-0000-0000-0000-000000000000}")));
  EXPECT_FALSE(less(StringToGUID(u"{00000001-0000-0000-0000-000000000000}"),
                    StringToGUID(u"{00000001-0000-0000-0000-000000000000}")));
}

}  // namespace
