#include "selection/library.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/error_boxes.h"
#include "tests/failing_allocation.h"
#include "tests/platform/win/non_regular_files.h"
#include "tests/platform/win/unsized_files.h"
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
  // Loads the library from the two folders with the log on; what it logged.
  std::string loadLogged(SelectorLibrary& library, const ScratchFolder& user) {
    log_level_set(1, true, true);
    ::testing::internal::CaptureStdout();
    library.load(builtIn.text(), user.text(), u"sel");
    const std::string logged = ::testing::internal::GetCapturedStdout();
    log_level_set(1, true, false);
    return logged;
  }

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
  // Not well-formed: an undefined entity, a second root and text after it.
  { std::ofstream(userFolder.path() / guid_file(CreateGUID(), "sel")) << "<Selector Name=\"damaged &eacute;\"/><Selector/>garbage"; }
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

// Memory runs out once the new file of a replaced item is written: by then nothing is
// left to allocate, so the replacement completes whole (the item, its key and its file
// are the new ones, the old file is gone) rather than stop half-way after the file.
TEST_F(Libraries, AReplacementCompletesWholeOnceItsFileIsWritten) {
  CollisionLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"col");
  Config source;
  source.name = u"first";
  Config* item = library.addItem(source);
  Config replacement;
  const std::u16string long_name(library::kMaxTextLength, u'n');
  replacement.name = UnicodeString(long_name);
  {
    // The copy of the replacement that is written takes the first allocation of the
    // name's size (its text in UTF-8 takes half); a later one fails.
    test::FailingAllocation failing(long_name.size() * sizeof(char16_t), 1);
    library.replaceItem(item, replacement);
  }
  ASSERT_EQ(library.user.size(), 1u);
  EXPECT_EQ(library.user.begin()->second, item);
  EXPECT_EQ(library.user.begin()->first, replacement.guid);
  EXPECT_EQ(item->guid, replacement.guid);
  EXPECT_TRUE(item->name.str() == long_name);
  EXPECT_FALSE(fs::exists(userFolder.path() / guid_file(source.guid, "col")));
  Config reread;
  EXPECT_TRUE(reread.loadFromFile(userFolder.file(guid_file(replacement.guid, "col"))));
  EXPECT_TRUE(reread.name.str() == long_name);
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

// An item from another version or edited by hand is loaded: an unknown mode reads as
// All, an unknown group type as Or.
TEST_F(Libraries, AnItemWithAnUnknownValueOfAnEnumerationIsLoaded) {
  Config sound, theirs;
  sound.name = u"sound";
  theirs.name = u"theirs";
  theirs.SecondGroup.Mode = predicate::Mode::Selected;
  theirs.SecondGroup.Include.combination = 1;
  ASSERT_TRUE(sound.saveToFile(userFolder.file(guid_file(sound.guid, "col"))));
  ASSERT_TRUE(theirs.saveToFile(userFolder.file(guid_file(theirs.guid, "col"))));
  const std::string path = (userFolder.path() / guid_file(theirs.guid, "col")).string();
  std::string text = selection_test::read_bytes(path);
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"Mode=\"Selected\"", "Mode=\"Bogus\""},
                                 {"Type=\"And\"", "Type=\"and\""}}) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  CollisionLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"col");
  ASSERT_EQ(library.user.size(), 2u);
  const auto found = library.user.find(theirs.guid);
  ASSERT_NE(found, library.user.end());
  EXPECT_EQ(found->second->name, UnicodeString(u"theirs"));
  EXPECT_EQ(found->second->SecondGroup.Mode, predicate::Mode::All);
  EXPECT_EQ(found->second->SecondGroup.Include.combination, 0);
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
  SelectorLibrary library(objectsInfo);
  const std::string logged = loadLogged(library, userFolder);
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

// An item file that reports no size (a link to a file of /proc) passes the check of its
// size, but is read only up to the cap and left out; the other items load.
TEST_F(Libraries, AnItemFileThatReportsNoSizeIsReadUpToTheCapAndLeftOut) {
  if (!test::has_unsized_files()) GTEST_SKIP() << "no /proc files to read";
  Selector small;
  small.name = u"small";
  ASSERT_TRUE(small.saveToFile(userFolder.file(guid_file(small.guid, "sel"))));
  const std::string unsized = (userFolder.path() / guid_file(CreateGUID(), "sel")).string();
  fs::create_symlink(test::kEndlessUnsizedFile, unsized);
  EXPECT_TRUE(library::itemFileFits(from_utf8(unsized)));  // its size: 0
  Selector item;
  EXPECT_FALSE(item.loadFromFile(from_utf8(unsized)));
  SelectorLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"sel");
  ASSERT_EQ(library.user.size(), 1u);
  EXPECT_EQ(library.user.begin()->second->name, UnicodeString(u"small"));
}

// What an item holds toward the library's totals: every predicate of its groups, nested
// groups and selectors with their own groups and lists included, and every id.
TEST(LibraryTotals, AnItemCountsItsNestedPredicatesAndItsIds) {
  Config test;
  test.FirstGroup.Include.insert(0, new predicate::Entity());
  auto* group = new predicate::Bool();
  group->insert(0, new predicate::Name());
  group->insert(1, new predicate::Material());
  test.FirstGroup.Include.insert(1, group);
  auto* nested = new Selector();
  nested->Exclude.insert(0, new predicate::Description());
  nested->List.ids = {1, 2, 3};
  test.FirstGroup.Exclude.insert(0, nested);
  test.FirstGroup.List.ids = {4, 5};
  test.SecondGroup.Include.insert(0, new predicate::Entity());
  test.SecondGroup.List.ids = {6};
  const library::detail::ItemTotals totals = library::detail::itemTotals(test);
  // Entity, the group and its two rules, the nested selector and its rule; Entity.
  EXPECT_EQ(totals.predicates, 7u);
  EXPECT_EQ(totals.ids, 6u);
  EXPECT_EQ(totals.bytes, 0u);
}

TEST(LibraryTotals, AnItemFitsUpToEachTotal) {
  using library::detail::ItemTotals;
  using library::kBuiltInLibraryCaps;
  using library::kUserLibraryCaps;
  struct Row {
    const char* name;
    library::LibraryCaps caps;
    ItemTotals loaded;
    ItemTotals item;
    bool fits;
  };
  const Row rows[] = {
      {"an empty library", kUserLibraryCaps, {}, {1000, 10, 10}, true},
      {"the bytes' total", kUserLibraryCaps, {kUserLibraryCaps.bytes - 10, 0, 0}, {10, 0, 0}, true},
      {"a byte more", kUserLibraryCaps, {kUserLibraryCaps.bytes - 10, 0, 0}, {11, 0, 0}, false},
      {"the ids' total", kUserLibraryCaps, {0, kUserLibraryCaps.ids - 1, 0}, {0, 1, 0}, true},
      {"an id more", kUserLibraryCaps, {0, kUserLibraryCaps.ids, 0}, {0, 1, 0}, false},
      {"the predicates' total", kUserLibraryCaps, {0, 0, kUserLibraryCaps.predicates}, {}, true},
      {"a predicate more", kUserLibraryCaps, {0, 0, kUserLibraryCaps.predicates}, {0, 0, 1}, false},
      // The plug-in's own folder holds a few kilobytes: its totals are smaller.
      {"the built-in bytes' total", kBuiltInLibraryCaps, {kBuiltInLibraryCaps.bytes - 10, 0, 0}, {10, 0, 0}, true},
      {"a built-in byte more", kBuiltInLibraryCaps, {kBuiltInLibraryCaps.bytes - 10, 0, 0}, {11, 0, 0}, false},
      {"a built-in id more", kBuiltInLibraryCaps, {0, kBuiltInLibraryCaps.ids, 0}, {0, 1, 0}, false},
      {"a built-in predicate more", kBuiltInLibraryCaps, {0, 0, kBuiltInLibraryCaps.predicates}, {0, 0, 1}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(library::detail::itemFitsLibrary(u"item.sel", row.loaded, row.item, row.caps), row.fits);
  }
}

// The totals of the folders together, with a project's test at its caps, keep the
// plug-in within 512 MiB: the user's folders hold some megabytes each, the plug-in's own
// much less. This test pins the values that the caps table of the README states.
TEST(LibraryTotals, TheFoldersTakeSomeMegabytesTogether) {
  EXPECT_EQ(library::kUserLibraryCaps.bytes, std::uintmax_t{8} << 20);
  EXPECT_EQ(library::kUserLibraryCaps.ids, 200000u);
  EXPECT_EQ(library::kBuiltInLibraryCaps.bytes, std::uintmax_t{1} << 20);
  EXPECT_EQ(library::kBuiltInLibraryCaps.ids, 20000u);
  EXPECT_EQ(library::kBuiltInLibraryCaps.predicates, 2000u);
}

// The items loaded stay in memory while the plug-in runs, so a library takes no more
// than one project stream may hold: an item that would take it past a total is skipped
// like a damaged file, with a log line, and the items after it are still loaded.
TEST_F(Libraries, AnItemBeyondTheLibrarysTotalsIsSkipped) {
  const auto named = [](int n) { return StringToGUID(u"{00000000-0000-0000-0000-00000000000" + UnicodeString(static_cast<long long>(n)) + u"}"); };
  const auto selector_with_rules = [&](int n, int rules) {
    std::string xml = "<Selector Name=\"" + std::to_string(n) + "\"><Include>";
    for (int i = 0; i < rules; ++i) xml += "<Bool/>";
    std::ofstream(userFolder.path() / guid_file(named(n), "sel")) << xml + "</Include></Selector>";
  };
  // Four items in this order: the first two hold the predicates' total.
  selector_with_rules(1, predicate::kMaxXmlPredicates);
  selector_with_rules(2, library::kUserLibraryCaps.predicates - predicate::kMaxXmlPredicates);
  selector_with_rules(3, 1);
  selector_with_rules(4, 0);
  SelectorLibrary library(objectsInfo);
  const std::string logged = loadLogged(library, userFolder);
  std::vector<UnicodeString> names;
  for (const auto& [key, item] : library.user) names.push_back(item->name);
  EXPECT_EQ(names, (std::vector<UnicodeString>{u"1", u"2", u"4"}));
  EXPECT_EQ(library.loaded.predicates, static_cast<std::size_t>(library::kUserLibraryCaps.predicates));
  EXPECT_NE(logged.find(to_utf8(userFolder.file(guid_file(named(3), "sel"))) + " skipped, the library would hold more than"),
            std::string::npos)
      << logged;

  // The bytes' total is told from the files' sizes, before they are read. The large
  // items are a root element, then blanks after it.
  ScratchFolder big("big");
  const auto sparse = [&](int n, std::uintmax_t size) {
    const std::string path = (big.path() / guid_file(named(n), "sel")).string();
    const std::string root = "<Selector Name=\"" + std::to_string(n) + "\"/>";
    std::ofstream(path) << root + std::string(static_cast<std::size_t>(size) - root.size(), ' ');
  };
  const std::uintmax_t eighth = library::kUserLibraryCaps.bytes / 8;
  sparse(1, 4 * eighth);
  sparse(2, 5 * eighth);
  sparse(3, 3 * eighth);
  SelectorLibrary large(objectsInfo);
  large.load(builtIn.text(), big.text(), u"sel");
  names.clear();
  for (const auto& [key, item] : large.user) names.push_back(item->name);
  EXPECT_EQ(names, (std::vector<UnicodeString>{u"1", u"3"}));
  EXPECT_EQ(large.loaded.bytes, 7 * eighth);

  // The built-in folder keeps its own, smaller totals: an item past them is left out
  // there, though the user's folder would take it.
  ScratchFolder ownBig("ownbig");
  const auto own_sparse = [&](int n, std::uintmax_t size) {
    const std::string root = "<Selector Name=\"" + std::to_string(n) + "\"/>";
    std::ofstream((ownBig.path() / guid_file(named(n), "sel")).string())
        << root + std::string(static_cast<std::size_t>(size) - root.size(), ' ');
  };
  own_sparse(5, library::kBuiltInLibraryCaps.bytes / 2);
  own_sparse(6, library::kBuiltInLibraryCaps.bytes / 2 + 1);
  own_sparse(7, library::kBuiltInLibraryCaps.bytes / 2);
  SelectorLibrary withOwn(objectsInfo);
  withOwn.load(ownBig.text(), userFolder.text(), u"sel");
  names.clear();
  for (const auto& [key, item] : withOwn.builtIn) names.push_back(item->name);
  EXPECT_EQ(names, (std::vector<UnicodeString>{u"5", u"7"}));
  EXPECT_EQ(withOwn.builtInLoaded.bytes, library::kBuiltInLibraryCaps.bytes);
}

TEST_F(Libraries, AnItemFileThatIsNoRegularFileIsSkippedAtOnce) {
  const TGUID guid = CreateGUID();
  const UnicodeString path = userFolder.file(guid_file(guid, "sel"));
  test::for_each_non_regular_file(to_utf8(path), [&](const test::NonRegularFileCase&) {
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

// Full-size lists take a few seconds under the sanitizers' instrumentation; there the
// rows run with lists a tenth as long.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__OPTIMIZE__)
constexpr std::size_t kLongList = 45000;
#else
constexpr std::size_t kLongList = 450000;
#endif

// A test whose two lists hold n ids each, none in common.
void fill_lists(Config& test, std::size_t n) {
  test.FirstGroup.List.ids.reserve(n);
  test.SecondGroup.List.ids.reserve(n);
  for (std::size_t i = 1; i <= n; ++i) {
    test.FirstGroup.List.ids.insert(i);
    test.SecondGroup.List.ids.insert(n + i);
  }
}

// A test the plug-in saves it reads again, wherever it is kept: two lists of 450,000 ids
// each (the list's cap is 500,000) were more than a document's nodes used to allow. The
// user's library holds fewer ids together (its items stay in memory): it takes lists up
// to its total, and refuses one id more.
TEST_F(Libraries, ATestOfTwoLongListsReadsBackFromAFileAStreamAndTheLibrary) {
  Config test;
  test.name = u"long lists";
  fill_lists(test, kLongList);

  const UnicodeString path = userFolder.file("long.xml");
  ASSERT_TRUE(test.saveToFile(path));
  Config fromFile;
  ASSERT_TRUE(fromFile.loadFromFile(path, library::Object::Root::ownClass));
  EXPECT_TRUE(fromFile.FirstGroup.List.ids == test.FirstGroup.List.ids);
  EXPECT_TRUE(fromFile.SecondGroup.List.ids == test.SecondGroup.List.ids);

  std::string text;
  ASSERT_FALSE(test.storedText(text));
  TMemoryStream stream;
  stream.WriteBuffer(text.data(), static_cast<int>(text.size()));
  stream.SetPosition(0);
  Config fromStream;
  fromStream.loadFromStream(&stream);
  EXPECT_TRUE(fromStream.SecondGroup.List.ids == test.SecondGroup.List.ids);

  ScratchFolder folder("long");
  CollisionLibrary library(objectsInfo);
  library.load(builtIn.text(), folder.text(), u"col");
  Config pastTotal;
  fill_lists(pastTotal, library::kUserLibraryCaps.ids / 2);
  pastTotal.SecondGroup.List.ids.insert(library::kUserLibraryCaps.ids + 1);
  try {
    library.addItem(pastTotal);
    ADD_FAILURE() << "added";
  } catch (const library::BeyondCapsException& error) {
    EXPECT_EQ(error.beyond.cap, library::Beyond::Cap::libraryIds);
  }
  Config inLibrary;
  fill_lists(inLibrary, std::min(kLongList, library::kUserLibraryCaps.ids / 2));
  library.addItem(inLibrary);
  CollisionLibrary again(objectsInfo);
  again.load(builtIn.text(), folder.text(), u"col");
  ASSERT_EQ(again.user.size(), 1u);
  EXPECT_TRUE(again.user.begin()->second->FirstGroup.List.ids == inLibrary.FirstGroup.List.ids);
  EXPECT_EQ(again.loaded.ids, 2 * std::min(kLongList, library::kUserLibraryCaps.ids / 2));
  EXPECT_EQ(again.loaded.ids, library.loaded.ids);
  EXPECT_EQ(again.loaded.bytes, library.loaded.bytes);
}

// The built-in items count apart from the user's: a test of two selectors full of rules,
// which a file and a project take, is taken into the user's library beside them, and
// reads back from it.
TEST_F(Libraries, TheBuiltInItemsTakeNothingOfTheUsersRoom) {
  Config builtInTest;
  builtInTest.FirstGroup.Include.insert(0, new predicate::Entity());
  builtInTest.FirstGroup.List.ids = {7};
  ASSERT_TRUE(builtInTest.saveToFile(builtIn.file(guid_file(builtInTest.guid, "col"))));
  Config full;
  for (int i = 0; i < predicate::kMaxXmlPredicates; ++i) {
    full.FirstGroup.Include.insert(0, new predicate::Entity());
    full.SecondGroup.Exclude.insert(0, new predicate::Entity());
  }
  CollisionLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"col");
  ASSERT_EQ(library.builtIn.size(), 1u);
  EXPECT_EQ(library.builtInLoaded.predicates, 1u);
  EXPECT_EQ(library.builtInLoaded.ids, 1u);
  library.addItem(full);
  EXPECT_EQ(library.loaded.predicates, library::kUserLibraryCaps.predicates);
  CollisionLibrary again(objectsInfo);
  again.load(builtIn.text(), userFolder.text(), u"col");
  EXPECT_EQ(again.builtIn.size(), 1u);
  ASSERT_EQ(again.user.size(), 1u);
  EXPECT_EQ(again.loaded.predicates, library::kUserLibraryCaps.predicates);
}

// An item that would take the library past a total is not added, nor put in place of
// another: it would be left out at the next start. Nothing changes then; the totals
// follow every add, replace and delete.
TEST_F(Libraries, AnItemPastTheLibrarysTotalsIsNotStoredAndNothingChanges) {
  const auto with_rules = [](int rules) {
    auto selector = std::make_unique<Selector>();
    for (int i = 0; i < rules; ++i) selector->Include.insert(0, new predicate::Bool());
    return selector;
  };
  SelectorLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"sel");
  Selector* first = library.addItem(*with_rules(predicate::kMaxXmlPredicates));
  library.addItem(*with_rules(predicate::kMaxXmlPredicates));
  EXPECT_EQ(library.loaded.predicates, library::kUserLibraryCaps.predicates);
  const library::detail::ItemTotals before = library.loaded;
  const int files = file_count(userFolder.path());
  try {
    library.addItem(*with_rules(1));
    ADD_FAILURE() << "added";
  } catch (const library::BeyondCapsException& error) {
    EXPECT_EQ(error.beyond.cap, library::Beyond::Cap::libraryPredicates);
    EXPECT_EQ(error.beyond.count, library::kUserLibraryCaps.predicates + 1);
    EXPECT_EQ(error.beyond.most, library::kUserLibraryCaps.predicates);
  }
  EXPECT_EQ(library.user.size(), 2u);
  EXPECT_EQ(file_count(userFolder.path()), files);
  EXPECT_EQ(library.loaded.predicates, before.predicates);
  EXPECT_EQ(library.loaded.bytes, before.bytes);

  // In place of an item, the item's own totals are taken out first: a replacement of the
  // same size fits, then the freed rules make room for a new item.
  library.replaceItem(first, *with_rules(predicate::kMaxXmlPredicates - 1));
  EXPECT_EQ(library.loaded.predicates, library::kUserLibraryCaps.predicates - 1);
  library.addItem(*with_rules(1));
  EXPECT_EQ(library.loaded.predicates, library::kUserLibraryCaps.predicates);
  EXPECT_THROW(library.replaceItem(first, *with_rules(predicate::kMaxXmlPredicates)), library::BeyondCapsException);
  library.deleteItem(first);
  EXPECT_EQ(library.loaded.predicates, predicate::kMaxXmlPredicates + 1u);
}

// A selector is stored without its list (its copy has none), so one whose own list is past
// its cap is measured after the copy: a character that XML cannot hold in its name is
// found there too, and nothing is written.
TEST_F(Libraries, ACharacterThatXmlCannotHoldIsFoundInACopiedSelector) {
  SelectorLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"sel");
  Selector source;
  source.name = u"walls\uFFFE";
  for (std::size_t i = 0; i <= predicate::kMaxListIds; ++i) source.List.ids.insert(i);
  try {
    library.addItem(source);
    ADD_FAILURE() << "added";
  } catch (const library::BeyondCapsException& error) {
    EXPECT_EQ(error.beyond.cap, library::Beyond::Cap::character);
    EXPECT_EQ(error.beyond.character.in, library::Beyond::Text::selectorName);
    EXPECT_EQ(error.beyond.character.position, 6u);
  }
  EXPECT_TRUE(library.user.empty());
  EXPECT_EQ(file_count(userFolder.path()), 0);
}

// An item far past the library's room is refused before it is copied or its text is made:
// saving it to the library takes little more than its stored document. Measured in a
// child process, whose peak starts at what the parent holds.
TEST_F(Libraries, AnItemPastTheLibrarysRoomIsRefusedWithoutACopy) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__OPTIMIZE__)
  GTEST_SKIP() << "the peak of the heap is measured in optimized builds without sanitizers";
#elif defined(COLLISIONS_TESTS_EMULATED)
  GTEST_SKIP() << "the peak of the process is the emulator's under qemu-i386";
#else
  CollisionLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"col");
  SelectorLibrary selectors(objectsInfo);
  selectors.load(builtIn.text(), userFolder.text(), u"sel");
  Config test;
  // 32 MiB of rule values: 64 MiB in UTF-16, so that a copy shows beside the document.
  // The group, with a list that its copy in the library has not, is as large.
  for (int i = 0; i < 512; ++i) {
    auto* rule = new predicate::Name();
    rule->setValue(UnicodeString(std::u16string(library::kMaxTextLength, u'a')));
    test.FirstGroup.Include.insert(0, rule);
  }
  test.FirstGroup.List.ids = {7, 8};
  test.FirstGroup.List.Negation = true;
  const auto rss_kb = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0L;
  };
  for (const bool group : {false, true}) {
    SCOPED_TRACE(group ? "the first group to the selectors' library" : "the test to the tests' library");
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child's own memory as it starts: its peak starts there (a page the parent
      // maps from a file is not the child's until it touches it).
      const long before = rss_kb();
      long result = -1;
      try {
        if (group)
          selectors.addItem(test.FirstGroup);
        else
          library.addItem(test);
      } catch (const library::BeyondCapsException& error) {
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        if (error.beyond.cap == library::Beyond::Cap::libraryBytes) result = usage.ru_maxrss - before;
      }
      [[maybe_unused]] const ssize_t written = write(pipe_ends[1], &result, sizeof result);
      _exit(0);
    }
    long grown = -1;
    ASSERT_EQ(read(pipe_ends[0], &grown, sizeof grown), static_cast<ssize_t>(sizeof grown));
    waitpid(child, nullptr, 0);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    ASSERT_GE(grown, 0) << "not refused for the library's bytes";
    // The stored document takes some 34 MiB; a copy of the test would add 64 MiB, its text 32.
    EXPECT_LT(grown, 56L << 10);
  }
  EXPECT_TRUE(library.user.empty());
  EXPECT_TRUE(selectors.user.empty());
  EXPECT_EQ(file_count(userFolder.path()), 0);
#endif
}

// A selector is stored without its list, whose ids and flags its copy in the library has
// not: it is refused exactly past the room that its copy would take, told before it is
// copied, and taken up to it.
TEST_F(Libraries, ASelectorTakesTheRoomOfItsCopyWithoutItsList) {
  Selector source;
  source.name = u"walls";
  source.Include.insert(0, new predicate::Entity());
  source.List.ids = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  source.List.Negation = true;
  source.List.Active = false;
  Selector copy;
  SelectorLibrary::copyItem(copy, source);
  std::string text;
  ASSERT_FALSE(copy.storedText(text));
  for (const std::uintmax_t room : {std::uintmax_t{text.size()}, std::uintmax_t{text.size() - 1}}) {
    SCOPED_TRACE(room);
    ScratchFolder folder("room");
    SelectorLibrary library(objectsInfo);
    library.load(builtIn.text(), folder.text(), u"sel");
    library.loaded.bytes = library::kUserLibraryCaps.bytes - room;
    if (room == text.size()) {
      library.addItem(source);
      EXPECT_EQ(library.loaded.bytes, library::kUserLibraryCaps.bytes);
      EXPECT_EQ(library.loaded.ids, 0u);
      continue;
    }
    try {
      library.addItem(source);
      ADD_FAILURE() << "added";
    } catch (const library::BeyondCapsException& error) {
      EXPECT_EQ(error.beyond.cap, library::Beyond::Cap::libraryBytes);
      EXPECT_EQ(error.beyond.count, library::kUserLibraryCaps.bytes + 1);
    }
    EXPECT_EQ(file_count(folder.path()), 0);
  }
}

}  // namespace
