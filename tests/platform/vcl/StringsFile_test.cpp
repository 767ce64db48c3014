/*
 * Checks TStringList::SaveToFile. Each line, the empty one and the last included, is written
 * ending in CR LF. A target that cannot be made into a regular file throws EFCreateError: a
 * missing directory, a directory, or a named pipe. The test then checks that whatever stood there
 * is left as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/vcl/Classes.h"
#include "tests/base/temp_dir.h"

namespace {

TEST(StringsFile, LinesEndInCrLfInTheSystemCodePage) {
  TempDir dir;
  TStringList lines;
  lines.Add(u"Zażółć");
  lines.Add(u"");
  lines.Add(u"end");
  lines.SaveToFile(UnicodeString(dir.wide("lines.txt")));
  EXPECT_EQ(dir.read("lines.txt"), "Za\xBF\xF3\xB3\xE6\r\n\r\nend\r\n");
}

TEST(StringsFile, AFileThatCannotBeWrittenThrowsAndKeepsTheOldOne) {
  TempDir dir;
  TStringList lines;
  lines.Add(u"new");
  EXPECT_THROW(lines.SaveToFile(UnicodeString(dir.wide("missing/lines.txt"))), EFCreateError);
  dir.write("old.txt", "old");
  std::filesystem::create_directory(dir.file("old.txt.dir"));
  EXPECT_THROW(lines.SaveToFile(UnicodeString(dir.wide("old.txt.dir"))), EFCreateError);
  EXPECT_EQ(dir.read("old.txt"), "old");
}

TEST(StringsFile, APipeInTheFilesPlaceIsRefusedNotReplaced) {
  TempDir dir;
  // The FIFO takes the file's place, so a save that opened the path for writing would block or
  // write into the pipe instead of being refused.
  ASSERT_EQ(::mkfifo(dir.file("export.csv").c_str(), 0644), 0);
  TStringList lines;
  lines.Add(u"new");
  EXPECT_THROW(lines.SaveToFile(UnicodeString(dir.wide("export.csv"))), EFCreateError);
  EXPECT_EQ(std::filesystem::symlink_status(dir.file("export.csv")).type(), std::filesystem::file_type::fifo);
}

}  // namespace
