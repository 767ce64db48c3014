#include "selection/library.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error_boxes.h"
#include "tests/failing_allocation.h"
#include "tests/platform/win/non_regular_files.h"
#include "tests/platform/win/unsized_files.h"
#include "tests/selection/fixture_model.h"
#include "tests/selection/refused_removals.h"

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

// The GUID {00000000-0000-0000-0000-0000000000NN}: files named so sort by n.
TGUID numbered(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "{00000000-0000-0000-0000-%012d}", n);
  return StringToGUID(from_utf8(text));
}

// Gives the file the last-write time of the hour before now, less the seconds.
void set_age(const fs::path& file, int seconds) {
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1) - std::chrono::seconds(seconds));
}

// The names of the items of a library's map, sorted.
template <class Map>
std::vector<UnicodeString> names_of(const Map& map) {
  std::vector<UnicodeString> names;
  for (const auto& [key, item] : map) names.push_back(item->name);
  std::sort(names.begin(), names.end());
  return names;
}

// The file name in small letters: the GUID and the extension in another case.
std::string in_small_letters(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// The selector that holds an item's list of ids: a test's first group, a selector itself.
Selector& list_holder(Config& test) { return test.FirstGroup; }
Selector& list_holder(Selector& selector) { return selector; }

// The extension of the item files of the kind in these tests.
template <class T>
const char* const kExtension = std::is_same_v<T, Config> ? "col" : "sel";

// Writes an item of the kind with the name and a list of ids as the file, as old as the
// seconds say (before the hour before now); what the item takes in a library's memory.
template <class T>
std::uintmax_t write_item(const fs::path& file, const TGUID& guid, const char16_t* name, std::size_t ids, int age) {
  T item;
  item.guid = guid;
  item.name = name;
  for (std::size_t i = 1; i <= ids; ++i) list_holder(item).List.ids.insert(i);
  EXPECT_TRUE(item.saveToFile(from_utf8(file.string())));
  set_age(file, age);
  return library::detail::itemMemory(item);
}

// What a test does to a listed item: deletes it, replaces it by an item of its GUID or of
// another, or saves an item of its GUID again.
enum class Command { remove, replaceKeepingTheGuid, replaceByAnother, saveAgain };

// Does the command to the item with the replacement (named "replacement"), which takes the
// item's GUID where the command keeps it; the names that the command lists in its place.
template <class T>
std::vector<UnicodeString> apply(Command command, library::Library<T>& library, T* item, T& replacement,
                                 const TGUID& guid) {
  switch (command) {
    case Command::remove: library.deleteItem(item); return {};
    case Command::replaceKeepingTheGuid:
      replacement.guid = guid;
      library.replaceItem(item, replacement);
      break;
    case Command::replaceByAnother: library.replaceItem(item, replacement); break;
    case Command::saveAgain:
      replacement.guid = guid;
      library.addItem(replacement);
      break;
  }
  return {u"replacement"};
}

class Libraries : public ::testing::Test {
 protected:
  // Loads the library from the two folders with the log on; what it logged.
  template <class T>
  std::string loadLogged(library::Library<T>& library, const ScratchFolder& user,
                         const UnicodeString& extension = u"sel") {
    log_level_set(1, true, true);
    ::testing::internal::CaptureStdout();
    library.load(builtIn.text(), user.text(), extension);
    const std::string logged = ::testing::internal::GetCapturedStdout();
    log_level_set(1, true, false);
    return logged;
  }
  // Writes a test of the name with a list of ids into the folder, named by the GUID and
  // as old as the seconds say (before the hour before now); what the test takes in a
  // library's memory.
  std::uintmax_t writeTest(const ScratchFolder& folder, const TGUID& guid, const char16_t* name, std::size_t ids,
                           int age) {
    return write_item<Config>(folder.path() / guid_file(guid, "col"), guid, name, ids, age);
  }
  // Empties the user folder and writes the items of the kind that the tests of removals
  // start from: "stored" under the GUID, as old as a second says, and "other", older. The
  // path of stored's file.
  template <class T>
  fs::path writeStoredAndOther(const TGUID& guid) {
    fs::remove_all(userFolder.path());
    fs::create_directories(userFolder.path());
    const fs::path stored = userFolder.path() / guid_file(guid, kExtension<T>);
    write_item<T>(stored, guid, u"stored", 10, 1);
    write_item<T>(userFolder.path() / guid_file(numbered(2), kExtension<T>), numbered(2), u"other", 10, 3);
    return stored;
  }
  // Loads the library from the user folder as writeStoredAndOther wrote it.
  template <class T>
  void loadStoredAndOther(library::Library<T>& library) {
    library.load(builtIn.text(), userFolder.text(), from_utf8(kExtension<T>));
    ASSERT_EQ(names_of(library.user), (std::vector<UnicodeString>{u"other", u"stored"}));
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

// The files are listed newest first by their last-write time (the date the library
// dialog shows), whatever their names or the order of the folder's entries; names of the
// same time in order.
TEST_F(Libraries, ListsPlainFilesOfTheExtensionInAnyCaseNewestFirst) {
  for (const char* name : {"b.sel", "A.SEL", "c.sel", ".hidden.sel", "x.selx", "y.xml", "sel"})
    std::ofstream(userFolder.path() / name) << "x";
  set_age(userFolder.path() / "A.SEL", 20);
  set_age(userFolder.path() / "b.sel", 10);
  fs::last_write_time(userFolder.path() / "c.sel", fs::last_write_time(userFolder.path() / "A.SEL"));
  fs::create_directory(userFolder.path() / "folder.sel");
  const std::vector<UnicodeString> expected{u"b.sel", u"A.SEL", u"c.sel"};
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

// What an item takes toward its folder's total: the figures of library.cpp, measured on
// items loaded from their files, for what it holds (ids, predicates of each kind, texts
// in UTF-16 with the holders of their patterns), nested groups and selectors with their
// own texts and lists included. A change of the figures changes this table (and the
// totals that the README states with them).
TEST(LibraryTotals, AnItemTakesTheMemoryOfWhatItHolds) {
  struct Row {
    const char* name;
    std::function<void(Selector&)> fill;
    std::uintmax_t memory;
  };
  const auto rule = [](predicate::PredicateWithValue* made, const char16_t* value) {
    made->setValue(value);
    return made;
  };
  const Row rows[] = {
      {"an empty selector", [](Selector&) {}, 768},
      {"an id", [](Selector& s) { s.List.ids = {7}; }, 768 + 48},
      {"a name of three units", [](Selector& s) { s.name = u"abc"; }, 768 + 6 + 32},
      {"a rule without a value", [](Selector& s) { s.Include.insert(0, new predicate::Entity()); }, 768 + 112},
      {"a rule with a value", [&](Selector& s) { s.Exclude.insert(0, rule(new predicate::Name(), u"abc")); },
       768 + 112 + (6 + 32 + 48)},
      {"a property rule with two values",
       [&](Selector& s) {
         auto* property = new predicate::Property();
         rule(&property->namePart, u"a");
         rule(&property->valuePart, u"b");
         s.Include.insert(0, property);
       },
       768 + 224 + 2 * (2 + 32 + 48)},
      {"a type-style rule with its set's name",
       [&](Selector& s) {
         auto* style = new predicate::StyleProperty();
         rule(&style->setPart, u"s");
         s.Include.insert(0, style);
       },
       768 + 304 + (2 + 32 + 48)},
      {"a group of a rule",
       [](Selector& s) {
         auto* group = new predicate::Bool(1);
         group->insert(0, new predicate::Material());
         s.Include.insert(0, group);
       },
       768 + 80 + 112},
      {"a nested selector with its name, a rule and ids",
       [](Selector& s) {
         auto* nested = new Selector();
         nested->name = u"n";
         nested->Exclude.insert(0, new predicate::Description());
         nested->List.ids = {1, 2, 3};
         s.Include.insert(0, nested);
       },
       768 + 288 + (2 + 32) + 112 + 3 * 48},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Selector selector;
    row.fill(selector);
    EXPECT_EQ(library::detail::itemMemory(selector), row.memory);
    // A test holds its two selectors' content beside its own name.
    Config test;
    test.name = u"t";
    row.fill(test.SecondGroup);
    EXPECT_EQ(library::detail::itemMemory(test), row.memory + (2 + 32));
  }
}

TEST(LibraryTotals, AnItemFitsUpToTheTotal) {
  struct Row {
    const char* name;
    std::uintmax_t loaded;
    std::uintmax_t memory;
    bool fits;
  };
  constexpr std::uintmax_t total = 1000;
  const Row rows[] = {
      {"an empty library", 0, 10, true},
      {"up to the total", 990, 10, true},
      {"a byte more", 990, 11, false},
      {"a library at its total, an item that takes nothing", 1000, 0, true},
      {"an item alone past the total", 0, 1001, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(library::detail::itemFitsLibrary(u"item.sel", row.loaded, row.memory, total), row.fits);
  }
}

// A test whose first list holds ids from 10,000,000 on (8 digits, as the previous
// release's libraries hold them) and whose second group holds rules of values of the
// length, as in a library of ordinary tests.
std::unique_ptr<Config> ordinary_test(std::size_t ids, int rules, std::size_t length) {
  auto test = std::make_unique<Config>();
  test->name = u"Ducts against the structure";
  for (std::size_t i = 0; i < ids; ++i) test->FirstGroup.List.ids.insert(10000000 + i);
  for (int i = 0; i < rules; ++i) {
    auto* rule = new predicate::Name();
    rule->setValue(UnicodeString(std::u16string(length, u'w')));
    test->SecondGroup.Include.insert(0, rule);
  }
  return test;
}

// The totals of the folders together, with a project's test at its caps, keep the
// plug-in within 512 MiB: the user's folders take some megabytes each, the plug-in's own
// much less. They hold the libraries that the previous release wrote (it took 64 MiB of
// item files and 1,000,000 ids a folder) and libraries of ordinary tests, each told from
// one of its items. This test pins the values that the caps table of the README states.
TEST(LibraryTotals, TheUsersFolderTakesThePreviousReleasesLibraries) {
  EXPECT_EQ(library::kLibraryCaps.user, std::uintmax_t{21} << 20);
  EXPECT_EQ(library::kLibraryCaps.builtIn, std::uintmax_t{512} << 10);
  struct Row {
    const char* name;
    std::unique_ptr<library::Object> item;
    int count;
    std::uintmax_t bytes;  // what the library's files take at least, as the previous release listed them
  };
  auto selector = std::make_unique<Selector>();
  for (int i = 0; i < 120; ++i) {
    auto* rule = new predicate::Name();
    rule->setValue(UnicodeString(std::u16string(480, u's')));
    selector->Include.insert(0, rule);
  }
  Row rows[] = {
      {"30 tests of 10,000 ids", ordinary_test(10000, 0, 0), 30, 6600000},
      // Lists of 1,400 ids and 50 rules of long values: 9.7 MB of files.
      {"160 tests of 9.7 MB", ordinary_test(1400, 50, 500), 160, 9700000},
      // 120 rules of long values each: 9.1 MB of files.
      {"150 selectors of 9.1 MB", std::move(selector), 150, 9100000},
      {"100 ordinary tests of lists of 4,000 objects", ordinary_test(4000, 10, 20), 100, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text;
    std::uintmax_t memory = 0;
    if (const auto* test = dynamic_cast<const Config*>(row.item.get())) {
      ASSERT_FALSE(test->storedText(text));
      memory = library::detail::itemMemory(*test);
    } else {
      const auto& own = dynamic_cast<const Selector&>(*row.item);
      ASSERT_FALSE(own.storedText(text));
      memory = library::detail::itemMemory(own);
    }
    EXPECT_GE(text.size() * row.count, row.bytes);
    EXPECT_LE(memory * row.count, library::kLibraryCaps.user);
  }
}

// The items are read newest first, not in the order of their names: at the first that
// would take the folder past its total, it and every older item are left out unread,
// though an older one would fit (what one start lists must be listed at the next, with
// what was saved since: a skipped item could fit at a later start and push out one
// listed before). An item that cannot be read, or that alone is past the total, can
// never be listed: it is skipped and the listing goes on. A log line names each file.
TEST_F(Libraries, TheNewestItemsAreListedUpToTheFirstPastTheTotal) {
  // Names in another order than the times: 5, 1, 3, 6, 2, 4 from the newest.
  const std::uintmax_t e = writeTest(userFolder, numbered(5), u"e", 300, 0);
  { std::ofstream(userFolder.path() / guid_file(numbered(1), "col")) << "<Collision"; }
  set_age(userFolder.path() / guid_file(numbered(1), "col"), 1);
  const std::uintmax_t f = writeTest(userFolder, numbered(6), u"f", 400, 3);
  const std::uintmax_t b = writeTest(userFolder, numbered(2), u"b", 400, 4);
  const std::uintmax_t d = writeTest(userFolder, numbered(4), u"d", 100, 5);
  const std::uintmax_t total = e + f + d;
  ASSERT_GT(b, d);
  writeTest(userFolder, numbered(3), u"big", 1000, 2);  // alone past the total
  CollisionLibrary library(objectsInfo, {total, total});
  const std::string logged = loadLogged(library, userFolder, u"col");
  EXPECT_EQ(names_of(library.user), (std::vector<UnicodeString>{u"e", u"f"}));
  EXPECT_EQ(library.loaded, e + f);
  ASSERT_EQ(library.leftOut.size(), 1u);
  EXPECT_EQ(library.leftOut[0].folder, userFolder.text());
  EXPECT_EQ(library.leftOut[0].count, 2u);
  EXPECT_EQ(library.leftOut[0].reason, library::LeftOut::Reason::total);
  const auto line = [&](int n, const std::string& what) {
    return logged.find("library: " + to_utf8(userFolder.file(guid_file(numbered(n), "col"))) + what) != std::string::npos;
  };
  EXPECT_TRUE(line(3, " skipped, its item alone would take")) << logged;
  EXPECT_TRUE(line(2, " skipped, the library would hold more than")) << logged;
  EXPECT_TRUE(line(4, " left out, the newer items fill the library")) << logged;

  // With room for all, every item that reads is listed, and nothing is left out.
  CollisionLibrary roomy(objectsInfo);
  roomy.load(builtIn.text(), userFolder.text(), u"col");
  EXPECT_EQ(names_of(roomy.user), (std::vector<UnicodeString>{u"b", u"big", u"d", u"e", u"f"}));
  EXPECT_TRUE(roomy.leftOut.empty());
}

// The plug-in's own folder counts apart, with its own total: its items past it are left
// out there, and the user's folder, with a total of its own, takes them.
TEST_F(Libraries, TheBuiltInFolderIsListedWithinItsOwnTotal) {
  const std::uintmax_t one = writeTest(builtIn, numbered(1), u"1", 10, 0);
  const std::uintmax_t two = writeTest(builtIn, numbered(2), u"2", 10, 1);
  writeTest(builtIn, numbered(3), u"3", 10, 2);
  writeTest(userFolder, numbered(1), u"4", 10, 0);
  writeTest(userFolder, numbered(2), u"5", 10, 1);
  writeTest(userFolder, numbered(3), u"6", 10, 2);
  CollisionLibrary library(objectsInfo, {3 * one, one + two});
  library.load(builtIn.text(), userFolder.text(), u"col");
  EXPECT_EQ(names_of(library.builtIn), (std::vector<UnicodeString>{u"1", u"2"}));
  EXPECT_EQ(names_of(library.user), (std::vector<UnicodeString>{u"4", u"5", u"6"}));
  EXPECT_EQ(library.builtInLoaded, one + two);
  ASSERT_EQ(library.leftOut.size(), 1u);
  EXPECT_EQ(library.leftOut[0].folder, builtIn.text());
  EXPECT_EQ(library.leftOut[0].count, 1u);
}

// Two files of one GUID, its text in other cases: the newer is listed, and counts once.
TEST_F(Libraries, OfTwoFilesOfOneGuidTheNewerIsListed) {
  const std::uintmax_t memory =
      writeTest(userFolder, StringToGUID(u"{ABCDEF00-0000-0000-0000-000000000001}"), u"newer", 5, 0);
  Config older;
  older.name = u"older";
  const fs::path file = userFolder.path() / "{abcdef00-0000-0000-0000-000000000001}.COL";
  ASSERT_TRUE(older.saveToFile(from_utf8(file.string())));
  set_age(file, 1);
  CollisionLibrary library(objectsInfo);
  library.load(builtIn.text(), userFolder.text(), u"col");
  EXPECT_EQ(names_of(library.user), (std::vector<UnicodeString>{u"newer"}));
  EXPECT_EQ(library.loaded, memory);
}

// The file of a listed item whose name has the GUID or the extension in other cases is
// the item's: Delete removes it, and a replacement or a save of the same GUID leaves the
// item in the file it writes alone, so that the next start lists what this one left.
TEST_F(Libraries, DeleteAndReplaceActOnTheFileTheItemWasReadFrom) {
  const TGUID guid = StringToGUID(u"{ABCDEF00-0000-0000-0000-00000000000A}");
  const std::string upper = guid_file(guid, "col");
  const std::string lower = "{abcdef00-0000-0000-0000-00000000000a}.col";
  struct Row {
    const char* name;
    std::vector<std::string> files;  // newest first
  };
  const Row rows[] = {
      {"the GUID in lower case", {lower}},
      {"the extension in upper case", {to_utf8(GUIDToString(guid)) + ".COL"}},
      {"both in other cases", {"{abcdef00-0000-0000-0000-00000000000a}.Col"}},
      {"an older file of the GUID as a save names it", {lower, upper}},
      {"an older file of the GUID in other cases", {upper, lower}},
  };
  for (const Row& row : rows) {
    for (const Command command : {Command::remove, Command::replaceKeepingTheGuid, Command::replaceByAnother,
                                  Command::saveAgain}) {
      SCOPED_TRACE(std::string(row.name) + ", command " + std::to_string(static_cast<int>(command)));
      fs::remove_all(userFolder.path());
      fs::create_directories(userFolder.path());
      int age = 0;
      for (const std::string& file : row.files) {
        Config stored;
        stored.guid = guid;
        stored.name = u"stored";
        ASSERT_TRUE(stored.saveToFile(from_utf8((userFolder.path() / file).string())));
        set_age(userFolder.path() / file, age++);
      }
      Config other;
      other.name = u"other";
      ASSERT_TRUE(other.saveToFile(from_utf8((userFolder.path() / guid_file(other.guid, "col")).string())));
      set_age(userFolder.path() / guid_file(other.guid, "col"), age);
      Config replacement;
      replacement.name = u"replacement";
      std::vector<UnicodeString> expected;
      {
        CollisionLibrary library(objectsInfo);
        library.load(builtIn.text(), userFolder.text(), u"col");
        ASSERT_EQ(names_of(library.user), (std::vector<UnicodeString>{u"other", u"stored"}));
        Config* item = library.user.at(guid);
        expected = apply(command, library, item, replacement, guid);
        expected.insert(expected.begin(), u"other");
        EXPECT_EQ(names_of(library.user), expected);
      }
      // Only the files of what is listed are left: one an item.
      EXPECT_EQ(file_count(userFolder.path()), static_cast<int>(expected.size()));
      CollisionLibrary next(objectsInfo);
      next.load(builtIn.text(), userFolder.text(), u"col");
      EXPECT_EQ(names_of(next.user), expected);
    }
  }
}

// A save of an item's GUID writes over its file: the item it replaces takes no room of
// the library beside it, up to a folder at its total.
TEST_F(Libraries, ASaveOfTheSameGuidInAFolderAtItsTotalTakesTheRoomOfTheItemItReplaces) {
  Config source;
  source.name = u"saved once";
  for (std::size_t i = 1; i <= 1000; ++i) source.FirstGroup.List.ids.insert(i);
  const std::uintmax_t memory = library::detail::itemMemory(source);
  CollisionLibrary library(objectsInfo, {memory, 0});
  library.load(builtIn.text(), userFolder.text(), u"col");
  library.addItem(source);
  source.name = u"saved anew";  // as long as the first name
  library.addItem(source);
  EXPECT_EQ(library.loaded, memory);
  ASSERT_EQ(library.user.size(), 1u);
  EXPECT_EQ(library.user.begin()->second->name, UnicodeString(u"saved anew"));
  // One id more is past the total still.
  source.FirstGroup.List.ids.insert(1001);
  EXPECT_THROW(library.addItem(source), library::BeyondCapsException);
  EXPECT_EQ(library.user.begin()->second->name, UnicodeString(u"saved anew"));
  CollisionLibrary next(objectsInfo, {memory, 0});
  next.load(builtIn.text(), userFolder.text(), u"col");
  EXPECT_EQ(names_of(next.user), (std::vector<UnicodeString>{u"saved anew"}));
}

// The files of an item's GUID, whatever their case, are found in the folder when the item
// is deleted, replaced or saved again, wherever they lie: here an older file of the listed
// item's GUID lies past where the full folder's listing stopped, unread. Left there, it
// would bring the deleted or replaced item back at the next start. Both kinds alike.
TEST_F(Libraries, DeleteReplaceAndSaveFindEveryFileOfTheGuidPastWhereTheListingStopped) {
  const TGUID guid = StringToGUID(u"{ABCDEF00-0000-0000-0000-00000000000A}");
  const auto check = [&]<class T>(std::type_identity<T>, Command command) {
    SCOPED_TRACE(std::string(kExtension<T>) + ", command " + std::to_string(static_cast<int>(command)));
    const std::string extension = kExtension<T>;
    fs::remove_all(userFolder.path());
    fs::create_directories(userFolder.path());
    // From the newest: the listed item, one that does not fit beside it (the listing stops
    // there) and an older file of the listed item's GUID in small letters.
    const std::uintmax_t listed = write_item<T>(userFolder.path() / guid_file(guid, extension.c_str()), guid,
                                                u"listed", 400, 0);
    write_item<T>(userFolder.path() / guid_file(numbered(2), extension.c_str()), numbered(2), u"left out", 300, 1);
    const std::uintmax_t older = write_item<T>(
        userFolder.path() / in_small_letters(guid_file(guid, extension.c_str())), guid, u"older", 10, 2);
    const library::LibraryCaps caps{listed + older, 0};
    T replacement;
    replacement.name = u"replacement";
    std::vector<UnicodeString> expected;  // at the next start
    {
      library::Library<T> library(objectsInfo, caps);
      library.load(builtIn.text(), userFolder.text(), from_utf8(extension));
      ASSERT_EQ(names_of(library.user), (std::vector<UnicodeString>{u"listed"}));
      T* item = library.user.begin()->second;
      expected = apply(command, library, item, replacement, guid);
      expected.insert(expected.begin(), u"left out");
    }
    // One file a listed item: none of the GUID is left but the one a save wrote.
    EXPECT_EQ(file_count(userFolder.path()), static_cast<int>(expected.size()));
    library::Library<T> next(objectsInfo, caps);
    next.load(builtIn.text(), userFolder.text(), from_utf8(extension));
    EXPECT_EQ(names_of(next.user), expected);
  };
  for (const Command command : {Command::remove, Command::replaceByAnother, Command::saveAgain}) {
    check(std::type_identity<Config>(), command);
    check(std::type_identity<Selector>(), command);
  }
}

// The start counts the items left out, not their files: an older file of a listed item's
// GUID is no item left out (nor named as one in the log), and two files of one GUID left
// out are one item.
TEST_F(Libraries, TheItemsLeftOutAreCountedOnceByTheirGuid) {
  const TGUID listedGuid = StringToGUID(u"{ABCDEF00-0000-0000-0000-00000000000A}");
  const TGUID twice = StringToGUID(u"{ABCDEF00-0000-0000-0000-00000000000B}");
  const std::uintmax_t listed = writeTest(userFolder, listedGuid, u"listed", 400, 0);
  writeTest(userFolder, numbered(2), u"left out", 300, 1);
  const std::string olderOfListed = in_small_letters(guid_file(listedGuid, "col"));
  write_item<Config>(userFolder.path() / olderOfListed, listedGuid, u"older of the listed", 10, 2);
  writeTest(userFolder, twice, u"twice", 10, 3);
  write_item<Config>(userFolder.path() / in_small_letters(guid_file(twice, "col")), twice, u"twice, older", 10, 4);
  CollisionLibrary library(objectsInfo, {listed + 1, 0});
  const std::string logged = loadLogged(library, userFolder, u"col");
  EXPECT_EQ(names_of(library.user), (std::vector<UnicodeString>{u"listed"}));
  ASSERT_EQ(library.leftOut.size(), 1u);
  EXPECT_EQ(library.leftOut[0].count, 2u);
  EXPECT_EQ(logged.find(olderOfListed), std::string::npos) << logged;
  EXPECT_NE(logged.find(in_small_letters(guid_file(twice, "col")) + " left out"), std::string::npos) << logged;
}

// The library keeps nothing for a file that lists no item: 2,048 files of one GUID in
// other cases take no memory beside the item listed, and items whose files are named in
// small letters take what they take named as a save names them.
TEST_F(Libraries, FilesNamedInOtherCasesTakeNoMemory) {
  const auto retained = [&](const ScratchFolder& folder) {
    const std::size_t before = test::heapInUse();
    CollisionLibrary library(objectsInfo);
    library.load(builtIn.text(), folder.text(), u"col");
    EXPECT_FALSE(library.user.empty());
    return test::heapInUse() - before;
  };
  // Every digit of the GUID a letter: the 2,048 names differ in the case of 11 of them.
  const TGUID guid = StringToGUID(u"{ABCDEFAB-CDEF-ABCD-EFAB-CDEFABCDEFAB}");
  ScratchFolder one("one"), variants("variants"), upper("upper"), lower("lower");
  write_item<Config>(one.path() / guid_file(guid, "col"), guid, u"item", 10, 0);
  fs::copy_file(one.path() / guid_file(guid, "col"), variants.path() / guid_file(guid, "col"));
  const std::string name = guid_file(guid, "col");
  for (int variant = 1; variant < 2048; ++variant) {
    std::string other = name;
    int letter = 0;
    for (char& c : other) {
      if (std::isalpha(static_cast<unsigned char>(c)) == 0 || letter >= 11) continue;
      if ((variant >> letter++) & 1) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    fs::create_hard_link(variants.path() / name, variants.path() / other);
  }
  ASSERT_EQ(file_count(variants.path()), 2048);
  for (int n = 1; n <= 100; ++n) {
    const TGUID item = StringToGUID(from_utf8("{ABCDEF00-0000-0000-0000-" + std::to_string(100000000000 + n) + "}"));
    write_item<Config>(upper.path() / guid_file(item, "col"), item, u"item", 10, n);
    fs::copy_file(upper.path() / guid_file(item, "col"), lower.path() / in_small_letters(guid_file(item, "col")),
                  fs::copy_options::none);
  }
  retained(one);  // what a first load makes once
  // The same but for the length of the folders' names and the heap's rounding of blocks.
  const auto same = [](std::size_t a, std::size_t b) { return (a > b ? a - b : b - a) <= 1024; };
  const std::size_t forOne = retained(one), forVariants = retained(variants);
  EXPECT_PRED2(same, forVariants, forOne);
  const std::size_t forUpper = retained(upper), forLower = retained(lower);
  EXPECT_PRED2(same, forLower, forUpper);
}

// Delete and Replace remove files only: an empty folder named as a save names the item's
// file stays, and a symbolic link as an item's file loses only itself, never the file it
// names.
TEST_F(Libraries, DeleteAndReplaceRemoveOnlyFiles) {
  const TGUID guid = StringToGUID(u"{ABCDEF00-0000-0000-0000-00000000000A}");
  ScratchFolder outside("outside");
  struct Row {
    const char* name;
    bool link;  // the item's file a link to a file outside the folder, else a file in small
                // letters beside a folder named as a save names it
    bool replace;
  };
  const Row rows[] = {
      {"deleted beside a folder", false, false},
      {"replaced beside a folder", false, true},
      {"deleted through a link", true, false},
      {"replaced through a link", true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(userFolder.path());
    fs::create_directories(userFolder.path());
    const fs::path named = userFolder.path() / guid_file(guid, "col");
    const fs::path target = outside.path() / "target.col";
    if (row.link) {
      write_item<Config>(target, guid, u"item", 10, 0);
      fs::create_symlink(target, named);
    } else {
      write_item<Config>(userFolder.path() / in_small_letters(guid_file(guid, "col")), guid, u"item", 10, 0);
      fs::create_directory(named);
    }
    {
      CollisionLibrary library(objectsInfo);
      library.load(builtIn.text(), userFolder.text(), u"col");
      ASSERT_EQ(library.user.size(), 1u);
      if (row.replace) {
        Config replacement;
        library.replaceItem(library.user.begin()->second, replacement);
      } else {
        library.deleteItem(library.user.begin()->second);
      }
    }
    EXPECT_EQ(fs::is_directory(named), !row.link);
    EXPECT_EQ(fs::is_symlink(named), false);
    EXPECT_EQ(fs::exists(target), row.link);
    EXPECT_EQ(file_count(userFolder.path()), (row.link ? 0 : 1) + (row.replace ? 1 : 0));
  }
}

// A file of an item that the system will not remove, for any reason but that it is
// missing, is told with its path and the system's reason, and the library lists what the
// folder holds, which the next start lists. What stays of an item's files is the newest:
// a delete keeps the item while a file of it that reads as an item stays; a replacement
// is undone while it does (the new file removed again), or, when the new file cannot be
// removed either, lists the new item beside the old one. Both kinds alike.
TEST_F(Libraries, AFileThatCannotBeRemovedIsToldAndTheLibraryListsWhatTheFolderHolds) {
  using Left = library::CantRemoveFileException::Left;
  const TGUID guid = StringToGUID(u"{ABCDEF00-0000-0000-0000-00000000000A}");
  enum class Files {
    one,           // the item's file, refused
    olderRefused,  // the item's file, and an older one of its GUID in small letters, refused
    newerDamaged,  // the item's file, and a newer damaged one of its GUID in small letters, refused
    missing,       // the item's file, gone before the command
  };
  struct Row {
    const char* name;
    Files files;
    bool replace;
    bool newFileRefused;  // the file that the replacement writes cannot be removed either
    std::optional<Left> left;
    std::vector<UnicodeString> listed;
  };
  const Row rows[] = {
      {"delete, the file refused", Files::one, false, false, Left::item, {u"other", u"stored"}},
      {"delete, an older file refused", Files::olderRefused, false, false, Left::item, {u"other", u"stored"}},
      {"delete, a newer damaged file refused", Files::newerDamaged, false, false, Left::noItem, {u"other"}},
      {"delete, the file missing", Files::missing, false, false, std::nullopt, {u"other"}},
      {"replace, the file refused", Files::one, true, false, Left::notReplaced, {u"other", u"stored"}},
      {"replace, the file and the new one refused", Files::one, true, true, Left::besideIt,
       {u"other", u"replacement", u"stored"}},
      {"replace, an older file refused", Files::olderRefused, true, false, Left::notReplaced, {u"other", u"stored"}},
      {"replace, a newer damaged file refused", Files::newerDamaged, true, false, Left::noItem,
       {u"other", u"replacement"}},
      {"replace, the file missing", Files::missing, true, false, std::nullopt, {u"other", u"replacement"}},
  };
  const auto check = [&]<class T>(std::type_identity<T>, const Row& row) {
    SCOPED_TRACE(std::string(kExtension<T>) + ", " + row.name);
    const std::string extension = kExtension<T>;
    const fs::path file = writeStoredAndOther<T>(guid);
    const fs::path otherCase = userFolder.path() / in_small_letters(guid_file(guid, extension.c_str()));
    fs::path refused = file;
    if (row.files == Files::olderRefused) {
      write_item<T>(otherCase, guid, u"older", 10, 2);
      refused = otherCase;
    } else if (row.files == Files::newerDamaged) {
      std::ofstream(otherCase) << "<damaged";
      set_age(otherCase, 0);
      refused = otherCase;
    }
    T replacement;
    replacement.name = u"replacement";
    const fs::path written = userFolder.path() / guid_file(replacement.guid, extension.c_str());
    {
      library::Library<T> library(objectsInfo);
      ASSERT_NO_FATAL_FAILURE(loadStoredAndOther(library));
      if (row.files == Files::missing) fs::remove(file);
      test::RefusedRemovals refusal([&](const std::string& path) {
        return path == refused.string() || (row.newFileRefused && path == written.string());
      });
      T* item = library.user.at(guid);
      try {
        if (row.replace)
          library.replaceItem(item, replacement);
        else
          library.deleteItem(item);
        EXPECT_FALSE(row.left) << "nothing told";
      } catch (const library::CantRemoveFileException& error) {
        ASSERT_TRUE(row.left) << to_utf8(error.path);
        EXPECT_EQ(error.left, *row.left);
        EXPECT_EQ(error.path, from_utf8(refused.string()));
        EXPECT_EQ(error.reason, UnicodeString(u"Operation not permitted"));
      }
      EXPECT_EQ(names_of(library.user), row.listed);
      EXPECT_EQ(fs::exists(written), row.replace && row.left != Left::notReplaced);
      // The next start lists the same, in the same memory.
      library::Library<T> next(objectsInfo);
      next.load(builtIn.text(), userFolder.text(), from_utf8(extension));
      EXPECT_EQ(names_of(next.user), row.listed);
      EXPECT_EQ(next.loaded, library.loaded);
    }
  };
  for (const Row& row : rows) {
    check(std::type_identity<Config>(), row);
    check(std::type_identity<Selector>(), row);
  }
}

// A delete or a replacement while the folder will not be listed (its read permission
// taken, or the system out of memory for it) cannot find every file of the item. A delete
// removes the file named after the item all the same, keeps the item (a file of it under
// another name may stay unseen) and tells the folder with the system's reason, or the
// file named after the item when that cannot be removed; a replacement changes nothing
// and tells the folder. A save, or a replacement that keeps the GUID, writes the file
// named after the item, newer than any it leaves unseen, and is done, as the next start
// lists it. Both kinds alike.
TEST_F(Libraries, ACommandWhileTheFolderCannotBeListedIsToldUnlessItIsDone) {
  using Exception = library::CantRemoveFileException;
  const TGUID guid = StringToGUID(u"{ABCDEF00-0000-0000-0000-00000000000A}");
  struct Row {
    const char* name;
    Command command;
    bool olderFile;     // an older file of the item in small letters, which the listing would find
    bool namedRefused;  // the removal of the file named after the item is refused as well
    int error;          // why the folder is not listed
    std::optional<Exception::Left> left;
    Exception::Refused refused;
    bool namedStays;                    // the file named after the item is there afterwards
    std::vector<UnicodeString> listed;  // by the library afterwards
    std::vector<UnicodeString> next;    // at the next start, the folder listed again
  };
  using Left = Exception::Left;
  constexpr Exception::Refused listing = Exception::Refused::listing, removal = Exception::Refused::removal;
  const Row rows[] = {
      // The item's file is gone: the next start lists it no more, though it stays listed.
      {"delete, the item's file alone", Command::remove, false, false, EACCES, Left::item, listing, false,
       {u"other", u"stored"}, {u"other"}},
      {"delete, an older file unseen", Command::remove, true, false, EACCES, Left::item, listing, false,
       {u"other", u"stored"}, {u"older", u"other"}},
      {"delete, out of memory to list", Command::remove, false, false, ENOMEM, Left::item, listing, false,
       {u"other", u"stored"}, {u"other"}},
      {"delete, the item's file refused as well", Command::remove, false, true, EACCES, Left::item, removal, true,
       {u"other", u"stored"}, {u"other", u"stored"}},
      {"replace, the item's file alone", Command::replaceByAnother, false, false, EACCES, Left::notReplaced, listing,
       true, {u"other", u"stored"}, {u"other", u"stored"}},
      {"replace, an older file unseen", Command::replaceByAnother, true, false, ENOMEM, Left::notReplaced, listing,
       true, {u"other", u"stored"}, {u"other", u"stored"}},
      {"replace keeping the GUID, an older file unseen", Command::replaceKeepingTheGuid, true, false, EACCES,
       std::nullopt, listing, true, {u"other", u"replacement"}, {u"other", u"replacement"}},
      {"save again, an older file unseen", Command::saveAgain, true, false, EACCES, std::nullopt, listing, true,
       {u"other", u"replacement"}, {u"other", u"replacement"}},
  };
  const auto check = [&]<class T>(std::type_identity<T>, const Row& row) {
    SCOPED_TRACE(std::string(kExtension<T>) + ", " + row.name);
    const std::string extension = kExtension<T>;
    const fs::path named = writeStoredAndOther<T>(guid);
    if (row.olderFile)
      write_item<T>(userFolder.path() / in_small_letters(guid_file(guid, extension.c_str())), guid, u"older", 10, 2);
    T replacement;
    replacement.name = u"replacement";
    const fs::path written = userFolder.path() / guid_file(replacement.guid, extension.c_str());
    {
      library::Library<T> library(objectsInfo);
      ASSERT_NO_FATAL_FAILURE(loadStoredAndOther(library));
      const test::RefusedListings unlisted(row.error);
      const test::RefusedRemovals refusal(
          [&](const std::string& path) { return row.namedRefused && path == named.string(); });
      try {
        apply(row.command, library, library.user.at(guid), replacement, guid);
        EXPECT_FALSE(row.left) << "nothing told";
      } catch (const Exception& error) {
        ASSERT_TRUE(row.left) << to_utf8(error.path);
        EXPECT_EQ(error.left, *row.left);
        EXPECT_EQ(error.refused, row.refused);
        EXPECT_EQ(error.path, row.refused == listing ? userFolder.text() : from_utf8(named.string()));
        EXPECT_EQ(error.reason, from_utf8(std::strerror(row.refused == listing ? row.error : EPERM)));
      }
      EXPECT_EQ(names_of(library.user), row.listed);
    }
    EXPECT_EQ(fs::exists(named), row.namedStays);
    EXPECT_FALSE(fs::exists(written));
    library::Library<T> next(objectsInfo);
    next.load(builtIn.text(), userFolder.text(), from_utf8(extension));
    EXPECT_EQ(names_of(next.user), row.next);
  };
  for (const Row& row : rows) {
    check(std::type_identity<Config>(), row);
    check(std::type_identity<Selector>(), row);
  }
}

// What one start lists, with what was saved since, is listed at the next start, less
// what was deleted; a save that could not come back is refused. A test of the user: a
// listed test is deleted and a new one saved in its room; at the next start the new test
// and every test listed before are there (an older test that was left out, and that
// would fit beside them, stays out rather than take the room of one of them).
TEST_F(Libraries, WhatOneStartListsAndWhatIsSavedSinceIsListedAtTheNext) {
  // From the newest: two listed, one that does not fit beside them, a small one.
  const std::uintmax_t deleted = writeTest(userFolder, numbered(4), u"listed first", 400, 0);
  const std::uintmax_t listed = writeTest(userFolder, numbered(3), u"listed", 300, 1);
  writeTest(userFolder, numbered(2), u"left out", 400, 2);
  const std::uintmax_t small = writeTest(userFolder, numbered(1), u"small", 50, 3);
  Config saved;
  saved.guid = numbered(5);
  saved.name = u"saved";
  for (std::size_t i = 1; i <= 500; ++i) saved.FirstGroup.List.ids.insert(i);
  const std::uintmax_t total = listed + library::detail::itemMemory(saved);
  ASSERT_LE(deleted + listed + small, total);  // an item that fits beside them
  {
    CollisionLibrary library(objectsInfo, {total, total});
    library.load(builtIn.text(), userFolder.text(), u"col");
    ASSERT_EQ(names_of(library.user), (std::vector<UnicodeString>{u"listed", u"listed first"}));
    library.deleteItem(library.user.at(numbered(4)));
    library.addItem(saved);
    EXPECT_EQ(library.loaded, total);
    // No room for one more id: it would not come back.
    Config more;
    more.FirstGroup.List.ids = {1};
    try {
      library.addItem(more);
      ADD_FAILURE() << "added";
    } catch (const library::BeyondCapsException& error) {
      EXPECT_EQ(error.beyond.cap, library::Beyond::Cap::libraryMemory);
      EXPECT_EQ(error.beyond.most, total);
    }
  }
  CollisionLibrary next(objectsInfo, {total, total});
  next.load(builtIn.text(), userFolder.text(), u"col");
  EXPECT_EQ(names_of(next.user), (std::vector<UnicodeString>{u"listed", u"saved"}));
  EXPECT_EQ(next.loaded, total);
  ASSERT_EQ(next.leftOut.size(), 1u);
  EXPECT_EQ(next.leftOut[0].count, 2u);
}

// A file copied from a machine whose clock is ahead holds a time after now: a file that
// a save writes takes a time after the folder's latest, so that it is read before any
// item file that was there, and comes back at the next start.
TEST_F(Libraries, AFileWrittenBySavingSortsBeforeFilesOfAClockAhead) {
  const auto ahead = [&](int n, const char16_t* name, std::size_t ids, std::chrono::hours hours) {
    const std::uintmax_t memory = writeTest(userFolder, numbered(n), name, ids, 0);
    fs::last_write_time(userFolder.path() / guid_file(numbered(n), "col"), fs::file_time_type::clock::now() + hours);
    return memory;
  };
  // Room for one of the items at a time: the one read first is listed.
  ahead(1, u"listed", 400, std::chrono::hours(48));
  const std::uintmax_t total = ahead(2, u"hidden", 500, std::chrono::hours(24));
  Config saved;
  saved.name = u"saved";
  for (std::size_t i = 1; i <= 400; ++i) saved.FirstGroup.List.ids.insert(i);
  {
    CollisionLibrary library(objectsInfo, {total, total});
    library.load(builtIn.text(), userFolder.text(), u"col");
    ASSERT_EQ(names_of(library.user), (std::vector<UnicodeString>{u"listed"}));
    library.deleteItem(library.user.begin()->second);
    library.addItem(saved);
  }
  EXPECT_GT(fs::last_write_time(userFolder.path() / guid_file(saved.guid, "col")),
            fs::last_write_time(userFolder.path() / guid_file(numbered(2), "col")));
  CollisionLibrary next(objectsInfo, {total, total});
  next.load(builtIn.text(), userFolder.text(), u"col");
  EXPECT_EQ(names_of(next.user), (std::vector<UnicodeString>{u"saved"}));
}

// Memory that runs out while an item is read stops the listing there, as the total
// does: that item and the older ones are left out, nothing of the item is kept, and the
// next start lists them again.
TEST_F(Libraries, MemoryRunningOutWhileAnItemIsReadStopsTheListingThere) {
  const auto write = [&](int n, const char16_t* name, std::size_t length, int age) {
    Selector item;
    item.guid = numbered(n);
    item.name = name;
    auto* rule = new predicate::Name();
    rule->setValue(UnicodeString(std::u16string(length, u'v')));
    item.Include.insert(0, rule);
    const fs::path file = userFolder.path() / guid_file(item.guid, "sel");
    ASSERT_TRUE(item.saveToFile(from_utf8(file.string())));
    set_age(file, age);
  };
  write(1, u"newest", 10, 0);
  // Its value in UTF-16 takes 128 KiB, more than any allocation of reading the others.
  write(2, u"long", library::kMaxTextLength, 1);
  write(3, u"oldest", 10, 2);
  SelectorLibrary library(objectsInfo);
  {
    test::FailingAllocation failing(std::size_t{128} << 10);
    library.load(builtIn.text(), userFolder.text(), u"sel");
    EXPECT_TRUE(failing.failed());
  }
  EXPECT_EQ(names_of(library.user), (std::vector<UnicodeString>{u"newest"}));
  EXPECT_EQ(library.loaded, library::detail::itemMemory(*library.user.begin()->second));
  ASSERT_EQ(library.leftOut.size(), 1u);
  EXPECT_EQ(library.leftOut[0].count, 2u);
  EXPECT_EQ(library.leftOut[0].reason, library::LeftOut::Reason::memory);
  SelectorLibrary next(objectsInfo);
  next.load(builtIn.text(), userFolder.text(), u"sel");
  EXPECT_EQ(names_of(next.user), (std::vector<UnicodeString>{u"long", u"newest", u"oldest"}));
  EXPECT_TRUE(next.leftOut.empty());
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
// user's library holds fewer ids together (its items stay in memory): a library takes
// lists up to its total, and refuses one id more.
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

  // The user's folder takes two lists of a quarter of that length each, and a library of
  // their total takes them and refuses one id more.
  const std::size_t room =
      (library::kLibraryCaps.user - library::detail::itemMemory(Config())) / library::detail::kIdMemory;
  Config inLibrary;
  fill_lists(inLibrary, std::min(kLongList / 4, room / 2));
  const library::LibraryCaps caps{library::detail::itemMemory(inLibrary), 0};
  EXPECT_LE(caps.user, library::kLibraryCaps.user);
  ScratchFolder folder("long");
  CollisionLibrary library(objectsInfo, caps);
  library.load(builtIn.text(), folder.text(), u"col");
  Config pastTotal;
  fill_lists(pastTotal, inLibrary.FirstGroup.List.ids.size());
  pastTotal.SecondGroup.List.ids.insert(3 * room);
  try {
    library.addItem(pastTotal);
    ADD_FAILURE() << "added";
  } catch (const library::BeyondCapsException& error) {
    EXPECT_EQ(error.beyond.cap, library::Beyond::Cap::libraryMemory);
    EXPECT_EQ(error.beyond.count, caps.user + library::detail::kIdMemory);
  }
  library.addItem(inLibrary);
  CollisionLibrary again(objectsInfo, caps);
  again.load(builtIn.text(), folder.text(), u"col");
  ASSERT_EQ(again.user.size(), 1u);
  EXPECT_TRUE(again.user.begin()->second->FirstGroup.List.ids == inLibrary.FirstGroup.List.ids);
  EXPECT_EQ(again.loaded, caps.user);
  EXPECT_EQ(again.loaded, library.loaded);
}

// The built-in items count apart from the user's: a test of two selectors full of rules,
// which a file and a project take, is taken into the user's library up to its total
// beside them, and reads back from it.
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
  const library::LibraryCaps caps{library::detail::itemMemory(full), library::detail::itemMemory(builtInTest)};
  CollisionLibrary library(objectsInfo, caps);
  library.load(builtIn.text(), userFolder.text(), u"col");
  ASSERT_EQ(library.builtIn.size(), 1u);
  EXPECT_EQ(library.builtInLoaded, caps.builtIn);
  library.addItem(full);
  EXPECT_EQ(library.loaded, caps.user);
  CollisionLibrary again(objectsInfo, caps);
  again.load(builtIn.text(), userFolder.text(), u"col");
  EXPECT_EQ(again.builtIn.size(), 1u);
  ASSERT_EQ(again.user.size(), 1u);
  EXPECT_EQ(again.loaded, caps.user);
  EXPECT_TRUE(again.leftOut.empty());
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
  constexpr int kRules = 100;
  const std::uintmax_t full = library::detail::itemMemory(*with_rules(kRules));
  const std::uintmax_t one = library::detail::itemMemory(*with_rules(1));
  SelectorLibrary library(objectsInfo, {2 * full, 0});
  library.load(builtIn.text(), userFolder.text(), u"sel");
  Selector* first = library.addItem(*with_rules(kRules));
  library.addItem(*with_rules(kRules));
  EXPECT_EQ(library.loaded, 2 * full);
  const int files = file_count(userFolder.path());
  try {
    library.addItem(*with_rules(1));
    ADD_FAILURE() << "added";
  } catch (const library::BeyondCapsException& error) {
    EXPECT_EQ(error.beyond.cap, library::Beyond::Cap::libraryMemory);
    EXPECT_EQ(error.beyond.count, 2 * full + one);
    EXPECT_EQ(error.beyond.most, 2 * full);
  }
  EXPECT_EQ(library.user.size(), 2u);
  EXPECT_EQ(file_count(userFolder.path()), files);
  EXPECT_EQ(library.loaded, 2 * full);

  // In place of an item, the item's own memory is taken out first: a smaller replacement
  // fits, then the freed memory makes room for a new item.
  const std::uintmax_t fewer = library::detail::itemMemory(*with_rules(kRules - 20));
  ASSERT_GE(full - fewer, one);
  library.replaceItem(first, *with_rules(kRules - 20));
  EXPECT_EQ(library.loaded, full + fewer);
  library.addItem(*with_rules(1));
  EXPECT_EQ(library.loaded, full + fewer + one);
  EXPECT_THROW(library.replaceItem(first, *with_rules(kRules)), library::BeyondCapsException);
  library.deleteItem(first);
  EXPECT_EQ(library.loaded, full + one);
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
        if (error.beyond.cap == library::Beyond::Cap::libraryMemory) result = usage.ru_maxrss - before;
      }
      [[maybe_unused]] const ssize_t written = write(pipe_ends[1], &result, sizeof result);
      _exit(0);
    }
    long grown = -1;
    ASSERT_EQ(read(pipe_ends[0], &grown, sizeof grown), static_cast<ssize_t>(sizeof grown));
    waitpid(child, nullptr, 0);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    ASSERT_GE(grown, 0) << "not refused for the library's memory";
    // The stored document takes some 34 MiB; a copy of the test would add 64 MiB, its text 32.
    EXPECT_LT(grown, 56L << 10);
  }
  EXPECT_TRUE(library.user.empty());
  EXPECT_TRUE(selectors.user.empty());
  EXPECT_EQ(file_count(userFolder.path()), 0);
#endif
}

// A selector is stored without its list, whose ids its copy in the library has not: it is
// refused exactly past the memory that its copy would take, told before it is copied, and
// taken up to it.
TEST_F(Libraries, ASelectorTakesTheRoomOfItsCopyWithoutItsList) {
  Selector source;
  source.name = u"walls";
  source.Include.insert(0, new predicate::Entity());
  source.List.ids = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  source.List.Negation = true;
  source.List.Active = false;
  Selector copy;
  SelectorLibrary::copyItem(copy, source);
  const std::uintmax_t memory = library::detail::itemMemory(copy);
  ASSERT_LT(memory, library::detail::itemMemory(source));
  for (const std::uintmax_t room : {memory, memory - 1}) {
    SCOPED_TRACE(room);
    ScratchFolder folder("room");
    SelectorLibrary library(objectsInfo);
    library.load(builtIn.text(), folder.text(), u"sel");
    library.loaded = library::kLibraryCaps.user - room;
    if (room == memory) {
      library.addItem(source);
      EXPECT_EQ(library.loaded, library::kLibraryCaps.user);
      continue;
    }
    try {
      library.addItem(source);
      ADD_FAILURE() << "added";
    } catch (const library::BeyondCapsException& error) {
      EXPECT_EQ(error.beyond.cap, library::Beyond::Cap::libraryMemory);
      EXPECT_EQ(error.beyond.count, library::kLibraryCaps.user + 1);
    }
    EXPECT_EQ(file_count(folder.path()), 0);
  }
}

}  // namespace
