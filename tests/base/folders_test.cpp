/*
 * Tests the path helpers against fixed strings and a temporary folder: repairing dot segments,
 * cutting paths into pieces, creating and removing folders, current-folder handling and temporary
 * files. Paths are char16_t strings; TempDir gives each test a folder of its own, and
 * win::from_utf8 turns its path into the wide form the helpers take. The test that changes the
 * current folder puts the saved one back at the end.
 */
#include "base/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/path_parts.h"
#include "tests/base/temp_dir.h"

namespace {

// repaire_path works on a writable buffer, so the copy gets an explicit terminator; the returned
// pointer is read up to the first zero.
std::u16string repaired(std::u16string path) {
  path.push_back(0);
  return repaire_path(path.data());
}

TEST(Folders, RepairePath) {
  struct Row {
    const char16_t* in;
    const char16_t* out;
  };
  // ".." removes the folder before it and "." is dropped; a ".." right after a root or at the
  // start is kept as it is, and forward slashes stay forward.
  const Row rows[] = {{u"C:\\a\\b\\..\\c\\.\\d", u"C:\\a\\c\\d"},
                      {u"\\..\\x", u"\\..\\x"},
                      {u"C:\\..\\x", u"C:\\..\\x"},
                      {u"/a/b/../c/./d", u"/a/c/d"},
                      {u"a\\..\\b", u"b"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(win::to_utf8(row.in));
    EXPECT_EQ(repaired(row.in), row.out);
  }
}

TEST(Folders, PathPieces) {
  char16_t out[QV_MAX_PATH];
  EXPECT_EQ(std::u16string(get_file_name_ptr(u"C:\\a\\b.txt")), u"b.txt");
  EXPECT_EQ(std::u16string(get_file_name_ptr(u"b.txt")), u"b.txt");
  // An empty path gives a null pointer, not an empty name.
  EXPECT_EQ(get_file_name_ptr(u""), nullptr);
  EXPECT_EQ(std::u16string(change_file_and_ext(out, u"C:\\a\\b.txt", nullptr, u".xml")), u"C:\\a\\b.xml");
  EXPECT_EQ(std::u16string(change_file_and_ext(out, u"C:\\a\\b.txt", u"c", nullptr)), u"C:\\a\\c.txt");
  // The folder is put in front of the name and joined with '/', even in a path of backslashes.
  EXPECT_EQ(std::u16string(add_dir(out, u"C:\\a\\b.txt", u"sub")), u"C:\\a\\sub/b.txt");
  // Flags 4|8 give the name with its extension, and 1|2 give the drive and folder; with a null
  // buffer the text is still returned.
  EXPECT_EQ(std::u16string(extract_from_path(out, u"C:\\a\\b.txt", 4 | 8)), u"b.txt");
  EXPECT_EQ(std::u16string(extract_from_path(nullptr, u"C:\\a\\b.txt", 1 | 2)), u"C:\\a\\");
  char narrow[QV_MAX_PATH];
  char removed[QV_MAX_PATH];
  // del_dir drops the last folder of the path and writes its name into `removed`.
  EXPECT_STREQ(del_dir(narrow, "C:\\a\\b\\f.txt", removed), "C:\\a\\f.txt");
  EXPECT_STREQ(removed, "b");
  char16_t path[QV_MAX_PATH] = u"C:\\a";
  // The separator is added only once: a second call leaves the path as it is.
  EXPECT_EQ(std::u16string(to_path(path)), u"C:\\a/");
  EXPECT_EQ(std::u16string(to_path(path)), u"C:\\a/");
  char16_t name[] = u"a:b/c*d";
  // ':' and '/' become '_', while '*' is kept.
  EXPECT_EQ(std::u16string(strip_invalid_chars(name)), u"a_b_c*d");
  EXPECT_EQ(std::u16string(path_ansi_to_wide(out, "\xA3\xF3" "d\x9F", QV_MAX_PATH)), u"Łódź");
  // The limit counts the terminator, so 4 keeps three characters.
  EXPECT_EQ(std::u16string(path_ansi_to_wide(out, "abcdef", 4)), u"abc");
}

TEST(Folders, MakeDirectories) {
  TempDir dir;
  const std::u16string base = win::from_utf8(dir.path());
  // With false and a trailing separator every part is a folder; with true the last part is a file
  // name and is not created.
  EXPECT_TRUE(make_directories((base + u"\\a\\b\\c\\").c_str(), false));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
  EXPECT_TRUE(make_directories((base + u"/x/y/file.txt").c_str(), true));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("x/y")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("x/y/file.txt")));
  // make_dir makes a single level: with or without a trailing slash it gives 0, even when the
  // folder exists, and -1 when the parents are missing.
  EXPECT_EQ(make_dir((base + u"/m/").c_str()), 0);
  EXPECT_EQ(make_dir((base + u"/m").c_str()), 0);
  EXPECT_EQ(make_dir((base + u"/q/r/s").c_str()), -1);
}

TEST(Folders, CurrentFolder) {
  TempDir dir;
  const auto saved = std::filesystem::current_path();
  std::filesystem::create_directories(dir.file("a/b"));
  const std::u16string base = win::from_utf8(dir.path());
  // Without a trailing separator the last part is taken as a file name, so the current folder
  // becomes "a"; with one it becomes "a/b".
  EXPECT_EQ(set_current_dir((base + u"\\a\\b").c_str()), 0);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.file("a")));
  EXPECT_EQ(set_current_dir((base + u"\\a\\b\\").c_str()), 0);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.file("a/b")));
  char16_t current[QV_MAX_PATH];
  EXPECT_EQ(std::u16string(get_current_dir(current)), base + u"/a/b/");
  char16_t relative[QV_MAX_PATH] = u"..\\c";
  // "..\\c" is resolved against the current folder, and the result ends in '/'.
  EXPECT_EQ(std::u16string(extend_path_to_current(relative)), base + u"/a/c/");
  // The file name is joined as given, its backslash kept.
  EXPECT_EQ(std::u16string(extend_filename_to_current_path(u"x\\f.txt")), base + u"/a/b/x\\f.txt");
  EXPECT_EQ(change_dir((base + u"/").c_str()), 0);
  EXPECT_EQ(change_dir(u""), 0);
  EXPECT_EQ(change_dir(u"/no/such/folder"), -1);
  std::filesystem::current_path(saved);
}

TEST(Folders, TemporaryBackupAndRemoval) {
  TempDir dir;
  char16_t out[QV_MAX_PATH];
  // The temporary file is created on disk, so the test removes it.
  ASSERT_TRUE(get_temporary_filename(out, u"qvtest"));
  EXPECT_TRUE(std::filesystem::exists(native_path(out)));
  std::filesystem::remove(native_path(out));
  const std::u16string base = win::from_utf8(dir.path()) + u"/";
  // The backup goes in a "backup" folder under the base, named after the source with the new
  // extension; the folder is created.
  EXPECT_EQ(std::u16string(make_backup_dir_file_name(out, base.c_str(), u"C:\\x\\data.xml", u".bak")), base + u"backup/data.bak");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("backup")));
  dir.write("a.tmp", "1");
  dir.write("b.tmp", "2");
  dir.write("c.txt", "3");
  EXPECT_TRUE(remove_dir_files(base.c_str(), u"*.tmp"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("a.tmp")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("c.txt")));
  // A pattern that matches nothing still counts as success.
  EXPECT_TRUE(remove_dir_files(base.c_str(), u"*.none"));
  std::filesystem::create_directories(dir.file("tree/sub"));
  dir.write("tree/sub/f", "x");
  // The folder goes with its subfolders and files; a trailing backslash is accepted.
  EXPECT_TRUE(remove_directory_with_files((base + u"tree\\").c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir.file("tree")));
}

TEST(Folders, FullNameReady) {
  // A UNC or rooted path counts as a full name; a bare file name does not.
  EXPECT_TRUE(check_full_name_ready(u"\\\\server\\share\\f"));
  EXPECT_TRUE(check_full_name_ready(u"/tmp/f"));
  EXPECT_FALSE(check_full_name_ready(u"f.txt"));
}

}  // namespace
