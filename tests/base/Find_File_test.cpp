/*
 * Tests file search by mask, file attribute and size queries, file creation and exclusive opening.
 * A Find_File finds its first match in its constructor, found() reports that result, Next() moves
 * to the following match, and get_name/get_size describe the current one. error() tells a folder
 * that could not be opened apart from one with no match. find_file_open_folder is a replaceable
 * function pointer, so a test can make the folder open fail with a chosen errno.
 */
#include "base/Find_File.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <set>

#include "base/qvfl.h"
#include "platform/vcl/UnicodeString.h"
#include "tests/base/temp_dir.h"

namespace {

TEST(FindFile, FindsFilesByMask) {
  TempDir dir;
  dir.write("a.xml", "1");
  dir.write("B.XML", "22");
  dir.write("c.txt", "3");
  dir.write(".hidden.xml", "4");
  std::filesystem::create_directory(dir.file("sub.xml"));
  std::set<std::u16string> names;
  // The mask matches without letter case ("B.XML"). With attributes 0, the hidden ".hidden.xml"
  // and the folder "sub.xml" are left out.
  Find_File find(UnicodeString(dir.wide("*.xml")), 0);
  for (bool found = find.found(); found; found = find.Next()) names.insert(find.get_name());
  EXPECT_EQ(names, (std::set<std::u16string>{u"a.xml", u"B.XML"}));
  // Once Next() has returned false, no current entry remains: the name is null and the size is -1.
  EXPECT_EQ(find.get_name(), nullptr);
  EXPECT_EQ(find.get_size(), -1);
  Find_File folders(dir.wide("*").c_str(), faDirectory);
  int directories = 0;
  // With faDirectory, "sub.xml" is the only entry that counts as a directory.
  for (bool found = folders.found(); found; found = folders.Next()) directories += folders.IsDirectory();
  EXPECT_EQ(directories, 1);
}

// A search tells a folder it could not look through from one that holds no match: the
// system's error, and nothing found.
TEST(FindFile, ASearchThatCannotLookThroughItsFolderTellsWhy) {
  TempDir dir;
  dir.write("a.xml", "1");
  {
    Find_File find(UnicodeString(dir.wide("*.txt")), 0);
    EXPECT_FALSE(find.found());
    // No match in a readable folder is not an error: error() stays 0.
    EXPECT_EQ(find.error(), 0);
  }
  {
    Find_File find(UnicodeString(dir.wide("missing/*.xml")), 0);
    EXPECT_FALSE(find.found());
    EXPECT_EQ(find.error(), ENOENT);
  }
  // The hook must be a captureless lambda to convert to a function pointer, so the errno to set is
  // passed through a static.
  static int refusal = 0;
  for (const int error : {EACCES, ENOMEM}) {
    SCOPED_TRACE(error);
    refusal = error;
    DIR* (*const previous)(const char*) = find_file_open_folder;
    find_file_open_folder = [](const char*) -> DIR* {
      errno = refusal;
      return nullptr;
    };
    Find_File find(UnicodeString(dir.wide("*.xml")), 0);
    // The hook is put back right after the constructor. The error is already recorded by then,
    // because the constructor opens the folder.
    find_file_open_folder = previous;
    EXPECT_FALSE(find.found());
    EXPECT_EQ(find.error(), error);
  }
}

TEST(FindFile, MaskMatching) {
  EXPECT_TRUE(matches_file_mask(u"Report.TXT", u"*.txt"));
  EXPECT_TRUE(matches_file_mask(u"abc", u"a?c"));
  EXPECT_TRUE(matches_file_mask(u"noext", u"*.*"));
  EXPECT_FALSE(matches_file_mask(u"abc.tmp", u"*.txt"));
}

TEST(FileTests, AttributesAndSizes) {
  TempDir dir;
  dir.write("f.bin", std::string(3000, 'x'));
  dir.write(".h", "x");
  std::filesystem::create_directory(dir.file("d"));
  EXPECT_TRUE(is_file(dir.wide("f.bin").c_str(), 0));
  EXPECT_FALSE(is_file(dir.wide("d").c_str(), 0));
  EXPECT_TRUE(is_file(dir.wide("d").c_str(), faDirectory));
  EXPECT_FALSE(is_file(dir.wide("f.bin").c_str(), faDirectory));
  // A dot file counts as hidden: with attributes 0 it is not a file, and with faHidden it is.
  EXPECT_FALSE(is_file(dir.wide(".h").c_str(), 0));
  EXPECT_TRUE(is_file(dir.wide(".h").c_str(), faHidden));
  EXPECT_FALSE(is_file(dir.wide("none").c_str(), 0));
  EXPECT_EQ(file_size(dir.wide("f.bin").c_str(), 0), 3000);
  // 3000 bytes gives 2, not 3: 3000 / 1024 = 2.93, truncated.
  EXPECT_EQ(file_size_kb(dir.wide("f.bin").c_str(), 0), 2);
  EXPECT_EQ(file_size(dir.wide("none").c_str(), 0), -1);
  FF_DATE date{};
  FF_TIME time{};
  EXPECT_EQ(file_size_date_time(dir.wide("f.bin").c_str(), 0, &date, &time), 3000);
  // The file has just been written, so only a plausible date is checked.
  EXPECT_GE(date.year, 2020);
  EXPECT_GE(date.month, 1);
}

// Files past 2 and 4 GiB, sizes that a 32-bit file offset does not hold, are found and
// told in the 32-bit build as in the 64-bit one. They are sparse: they take no disk.
TEST(FileTests, FilesLargerThanA32BitOffsetAreFoundWithTheirSizes) {
  TempDir dir;
  // 3 GiB (3221225472) is beyond INT32_MAX, and 2^32 + 1 is beyond any 32-bit value.
  const std::uint64_t sizes[] = {std::uint64_t{3} << 30, (std::uint64_t{1} << 32) + 1};
  for (const std::uint64_t size : sizes) {
    SCOPED_TRACE(size);
    dir.write("large.bin", "x");
    std::filesystem::resize_file(dir.file("large.bin"), size);
    EXPECT_TRUE(is_file(dir.wide("large.bin").c_str(), 0));
    EXPECT_EQ(file_size(dir.wide("large.bin").c_str(), 0), static_cast<long long>(size));
    Find_File find(UnicodeString(dir.wide("*.bin")), 0);
    ASSERT_TRUE(find.found());
    EXPECT_EQ(std::u16string(find.get_name()), u"large.bin");
  }
}

TEST(FileTests, CreateAndExclusiveOpen) {
  TempDir dir;
  const std::u16string name = dir.wide("made");
  EXPECT_TRUE(create_file(name.c_str()));
  EXPECT_TRUE(std::filesystem::exists(dir.file("made")));
  EXPECT_TRUE(file_enable_exclusive_open(name.c_str()));
  EXPECT_TRUE(std::filesystem::exists(dir.file("made")));
  const int h = qvfl_open(name.c_str(), 0, 0);
  // The handle from qvfl_open keeps the file open, so exclusive open fails until qvfl_close.
  EXPECT_FALSE(file_enable_exclusive_open(name.c_str()));  // held open by the file table
  qvfl_close(h);
  // The parent folders do not exist, so creation fails.
  EXPECT_FALSE(create_file(dir.wide("no/such/x").c_str()));
}

}  // namespace
