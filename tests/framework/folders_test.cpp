/*
 * Tests path helpers: application-data folders chosen by type, creating nested folders, joining
 * paths and file names, temporary and GUID file names, absolute file folders, and the quoted path
 * in an exception message. FoldersTest points the three application-data environment variables at
 * subfolders of a temporary folder before each test. It unsets them after each test, so no real
 * home folder is touched.
 */
#include "framework/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "platform/win/utf.h"
#include "tests/framework/test_files.h"

namespace {

using test::TempFolder;

// Turns a UnicodeString into UTF-8 so it can be compared with std::string paths.
std::string utf8(const UnicodeString& text) { return win::to_utf8(text.view()); }

// Points the three application-data folders into a test folder.
class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 1 overwrites any value already in the environment.
    setenv("OSTREL_LOCAL_APPDATA", folder_.file("local").c_str(), 1);
    setenv("OSTREL_ROAMING_APPDATA", folder_.file("roaming").c_str(), 1);
    setenv("OSTREL_COMMON_APPDATA", folder_.file("common").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("OSTREL_LOCAL_APPDATA");
    unsetenv("OSTREL_ROAMING_APPDATA");
    unsetenv("OSTREL_COMMON_APPDATA");
  }
  TempFolder folder_;
};

TEST_F(FoldersTest, AppDataFoldersByType) {
  EXPECT_EQ(utf8(get_app_data_path(LocalAppData)), folder_.file("local"));
  EXPECT_EQ(utf8(get_app_data_path(RoamingAppData)), folder_.file("roaming"));
  EXPECT_EQ(utf8(get_app_data_path(CommonAppData)), folder_.file("common"));
  // Any other value counts as the local folder.
  EXPECT_EQ(utf8(get_app_data_path(static_cast<AppDataType>(7))), folder_.file("local"));
  // CSIDL_APPDATA resolves to the roaming folder.
  EXPECT_EQ(utf8(get_known_folder_path(CSIDL_APPDATA)), folder_.file("roaming"));
  // No program-files folder is known here, so the path is empty.
  EXPECT_EQ(get_program_files_path().str(), u"");
}

TEST_F(FoldersTest, CreateAppDataPathCreatesEveryMissingFolder) {
  const UnicodeString path = create_app_data_path(LocalAppData, u"Tarnvell\\Collisions", nullptr);
  // "A\B" is two folders; the path is built with '/' and ends with one.
  EXPECT_EQ(utf8(path), folder_.file("local") + "/Tarnvell/Collisions/");
  // Both missing levels are created on disk, not just named.
  EXPECT_TRUE(std::filesystem::is_directory(folder_.file("local/Tarnvell/Collisions")));

  const UnicodeString roaming =
      create_app_data_path(RoamingAppData, u"Ostrel", u"plugins", u"collisions", u"CollisionLibrary", nullptr);
  EXPECT_EQ(utf8(roaming), folder_.file("roaming") + "/Ostrel/plugins/collisions/CollisionLibrary/");
  EXPECT_TRUE(std::filesystem::is_directory(utf8(roaming)));
  EXPECT_EQ(create_app_data_path(CommonAppData, {u"a", u"b"}), create_app_data_path(CommonAppData, u"a", u"b", nullptr));
}

TEST(folders, JoinsPathsWithOneSeparator) {
  struct Case {
    const char* name;
    UnicodeString a, b, expected;
  };
  // Each result ends with '/'. An existing '/' or '\' at the end of the first part is kept and not
  // doubled. An empty first part gives just "z/".
  const Case cases[] = {
      {"plain", u"/x/y", u"z", u"/x/y/z/"},
      {"separator already there", u"/x/y/", u"z", u"/x/y/z/"},
      {"backslash already there", u"C:\\x\\", u"z", u"C:\\x\\z/"},
      {"empty first part", u"", u"z", u"z/"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(combine_paths(row.a, row.b).str(), row.expected.str());
  }
  // A non-empty extension replaces the name's own; an empty one keeps it. A dot in the folder
  // ("/x.d") is not taken as an extension.
  EXPECT_EQ(combine_filename(u"/x", u"name.txt", u"").str(), u"/x/name.txt");
  EXPECT_EQ(combine_filename(u"/x", u"name.txt", u".xml").str(), u"/x/name.xml");
  EXPECT_EQ(combine_filename(u"/x.d", u"name", u".xml").str(), u"/x.d/name.xml");
}

TEST(folders, TempFileNamesAreNewFilesEachTime) {
  TempFolder folder;
  const UnicodeString dir(folder.path().u16string());
  std::set<std::string> names;
  // The prefix, eight uppercase hex digits, then the extension.
  const std::regex pattern(".*/pre[0-9A-F]{8}\\.tmpx");
  for (int i = 0; i < 50; ++i) {
    const std::string name = utf8(get_temp_filename(dir, u".tmpx", u"pre"));
    EXPECT_TRUE(std::regex_match(name, pattern)) << name;
    // Created exclusively: the file exists, empty, and no other call gets it.
    EXPECT_TRUE(std::filesystem::is_regular_file(name));
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
    EXPECT_TRUE(names.insert(name).second);
  }
  // With an empty prefix "temp" is used, and with an empty extension none is added.
  EXPECT_TRUE(std::regex_match(utf8(get_temp_filename(dir, u"", u"")), std::regex(".*/temp[0-9A-F]{8}")));
  // A folder that does not exist gives an empty name.
  EXPECT_EQ(get_temp_filename(UnicodeString(folder.wfile("missing")), u"", u"x").str(), u"");
}

TEST(folders, GuidFileNames) {
  const std::string name = utf8(get_guid_filename(u"/x", u".xml"));
  // The name is a lowercase version-4 UUID followed by the extension.
  EXPECT_TRUE(std::regex_match(name, std::regex("/x/[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.xml")))
      << name;
  EXPECT_NE(get_guid_filename(u"/x", u""), get_guid_filename(u"/x", u""));
}

TEST(folders, TemporaryFolderAndFile) {
  TempFolder folder;
  // TMPDIR is saved so the test can restore it, or unset it if it was absent.
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old != nullptr ? old : "";
  setenv("TMPDIR", folder.path().c_str(), 1);
  // The temporary path follows TMPDIR and gains a trailing '/'.
  EXPECT_EQ(utf8(get_temp_path()), folder.path().string() + "/");
  const std::string file = utf8(get_temporary_filename());
  // rfind at position 0 is a starts-with check: the file sits in the folder and its name begins
  // with "tmp".
  EXPECT_EQ(file.rfind(folder.path().string() + "/tmp", 0), 0u) << file;
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  if (old != nullptr) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");
}

TEST(folders, ExtractFileDirIsAbsolute) {
  EXPECT_EQ(extract_file_dir(u"/a/b/c.txt").str(), u"/a/b/");
  // A backslash also counts as a separator.
  EXPECT_EQ(extract_file_dir(u"/a/b\\c.txt").str(), u"/a/b/");
  const std::string current = std::filesystem::current_path().string();
  // A relative path is resolved against the current directory.
  EXPECT_EQ(utf8(extract_file_dir(u"sub/c.txt")), current + "/sub/");
}

TEST(GetFilePath, TheFirstQuotedText) {
  // Takes the text between the first pair of double quotes; with no pair, as in the single-quote
  // case, it gives an empty string.
  EXPECT_EQ(GetFilePath(Exception(u"Cannot open file \"/a/b.xml\". No such file")).str(), u"/a/b.xml");
  EXPECT_EQ(GetFilePath(Exception(u"no name quoted")).str(), u"");
  EXPECT_EQ(GetFilePath(Exception(u"one \" quote")).str(), u"");
}

}  // namespace
