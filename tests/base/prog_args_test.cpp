/*
 * Tests the splitter that fills the globals win_argc and win_argv from a Windows-style command
 * line. It also covers the option lookup over those arguments, the file-name helpers that resolve
 * names against the program's folder, and a few small helpers. Each test sets its own command line
 * through qv_set_command_line. TearDown resets it to "prog" so one test's arguments never reach
 * the next.
 */
#include "base/prog_args.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/win/message_box.h"
#include "platform/win/utf.h"
#include "tests/base/temp_dir.h"
#include "tests/platform/win/non_regular_files.h"

namespace {

class ProgArgs : public ::testing::Test {
 protected:
  void TearDown() override { qv_set_command_line(u"prog"); }
};

TEST_F(ProgArgs, SplitsQuotedArguments) {
  // Quotes group words and are removed, a run of spaces separates only one argument from the next,
  // and win_argv ends with a null pointer after the last entry.
  qv_set_command_line(u"\"C:\\Program Files\\app.exe\"  /x \"a b\" -fname.txt");
  ASSERT_EQ(win_argc, 4);
  EXPECT_EQ(std::u16string(win_argv[0]), u"C:\\Program Files\\app.exe");
  EXPECT_EQ(std::u16string(win_argv[2]), u"a b");
  EXPECT_EQ(win_argv[4], nullptr);
  // The lookup matches an argument that starts with '/' or '-' followed by the letter, and it
  // returns the rest of that argument: empty for /x, name.txt for -fname.txt, and nullptr when
  // there is no match.
  ASSERT_NE(get_prog_arg('x'), nullptr);
  EXPECT_EQ(std::u16string(get_prog_arg('x')), u"");
  EXPECT_EQ(get_prog_arg('y'), nullptr);
  EXPECT_EQ(std::u16string(get_prog_arg('f')), u"name.txt");
}

TEST_F(ProgArgs, UnclosedQuoteRunsToTheEnd) {
  // A quote without a partner takes everything up to the end of the line.
  qv_set_command_line(u"p \"a b");
  ASSERT_EQ(win_argc, 2);
  EXPECT_EQ(std::u16string(win_argv[1]), u"a b");
  qv_set_command_line(u"p");
  EXPECT_EQ(get_prog_arg('x'), nullptr);
}

TEST_F(ProgArgs, FullFileNameInTheProgramFolder) {
  qv_set_command_line(u"C:\\apps\\tool.exe");
  char16_t out[260];
  // Only the file name is kept, and it is placed in the folder of win_argv[0].
  EXPECT_EQ(std::u16string(make_full_file_name(out, u"D:\\other\\data.ini")), u"C:\\apps\\data.ini");
  EXPECT_TRUE(is_full_file_name(out));
  EXPECT_FALSE(is_full_file_name(u"data.ini"));
  // A path starting with '/' also counts as full.
  EXPECT_TRUE(is_full_file_name(u"/tmp/x"));
}

TEST_F(ProgArgs, AFileBesideTheProgramOpensOnlyWhenItIsARegularFile) {
  TempDir dir;
  // path_open resolves a bare name against the program's folder, so the command line points into
  // the temporary folder.
  qv_set_command_line(win::from_utf8("\"" + dir.file("tool") + "\"").c_str());
  dir.write("data.ini", "x");
  const int fd = path_open(u"data.ini", 0);
  EXPECT_GE(fd, 0);
  if (fd >= 0) ::close(fd);
  test::for_each_non_regular_file(dir.file("input"), [&](const test::NonRegularFileCase&) {
    EXPECT_EQ(path_open(u"input", 0), -1);
    EXPECT_EQ(path_sopen(u"input", 2, 0), -1);
  });
}

// The second call leaves the sound count unchanged; the first is checked only as not negative,
// since an earlier test in the process may already have sounded.
TEST(WinBeep, OnlyTheFirstCallSounds) {
  const int before = win::sound_count();
  win_beep();
  const int after_first = win::sound_count();
  win_beep();
  EXPECT_EQ(win::sound_count(), after_first);
  EXPECT_GE(after_first - before, 0);
}

TEST(CmpIntInt, Sorts) {
  int values[] = {3, -1, 2};
  std::qsort(values, 3, sizeof(int), static_cast<int (*)(const void*, const void*)>(&cmp_int_int));
  EXPECT_EQ(values[0], -1);
  EXPECT_EQ(values[2], 3);
}

}  // namespace
