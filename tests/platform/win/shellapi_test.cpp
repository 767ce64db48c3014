/*
 * Checks the shell calls. ShellExecuteW hands only an open of a named target to a handler that the
 * test installs and records. FindExecutableW finds a file's program through xdg-mime and the Exec
 * line of the desktop entry it names. The second fixture points PATH and the XDG data folders into
 * a temporary folder and restores them after each test, so only its script and its desktop entry
 * are met. A desktop entry that is no regular file, holds a NUL in its program name or runs past
 * its cap must end in SE_ERR_NOASSOC with an empty program.
 */
#include "platform/win/shellapi.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/utf.h"
#include "tests/base/temp_dir.h"
#include "tests/platform/win/non_regular_files.h"
#include "tests/platform/win/unsized_files.h"

namespace {

class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler records each target it is handed and answers with accept, which a case sets
    // before its call; a target the handler refuses is still recorded as opened.
    win::set_shell_open_handler([this](const std::u16string& target) {
      opened.push_back(target);
      return accept;
    });
  }
  // Cleared so that no later test reaches a handler that captures this fixture after it is gone.
  void TearDown() override { win::set_shell_open_handler(nullptr); }

  std::vector<std::u16string> opened;
  bool accept = true;
};

TEST_F(ShellExecuteTest, OnlyTheOpenVerbOnANamedTargetStartsAProgram) {
  struct Case {
    const char* name;
    const char16_t* verb;
    const char16_t* file;
    bool accept;
    long expected;
    std::size_t opened;
  };
  const Case cases[] = {
      {"open", u"open", u"/tmp/report.xlsx", true, 42, 1},
      {"no verb is open", nullptr, u"mailto:jan@firma.pl", true, 42, 1},
      {"another verb", u"print", u"/tmp/report.xlsx", true, SE_ERR_NOASSOC, 0},
      {"no file", u"open", nullptr, true, SE_ERR_FNF, 0},
      {"empty file", u"open", u"", true, SE_ERR_FNF, 0},
      {"no program takes it", u"open", u"/tmp/a.unknown", false, SE_ERR_NOASSOC, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    accept = c.accept;
    // A print verb, a missing file or an empty file is turned away before the handler is called,
    // so opened stays empty; a refusing handler yields SE_ERR_NOASSOC after one call.
    const long result = win::shell_result(ShellExecuteW(nullptr, c.verb, c.file, nullptr, nullptr, SW_SHOWNORMAL));
    EXPECT_EQ(result, c.expected);
    ASSERT_EQ(opened.size(), c.opened);
    if (c.opened == 1) {
      EXPECT_EQ(opened[0], c.file);
    }
  }
}

// FindExecutableW over a stand-in of xdg-mime that names the desktop entry
// "viewer.desktop" for every file, with the desktop entries in the test's own folder.
class FindExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.file("bin"));
    std::filesystem::create_directories(dir_.file("data/applications"));
    // The script answers text/plain when its second argument asks for a file's type and
    // viewer.desktop when it asks for the default entry, whatever the file.
    dir_.write("bin/xdg-mime",
               "#!/bin/sh\ncase \"$2\" in filetype) echo text/plain ;; default) echo viewer.desktop ;; esac\n");
    ASSERT_EQ(::chmod(dir_.file("bin/xdg-mime").c_str(), 0755), 0);
    dir_.write("report.txt", "text");
    for (const char* name : {"PATH", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    // PATH holds only the test's bin folder, so the script is the xdg-mime that runs;
    // XDG_DATA_DIRS names a folder that is never made, so no entry outside the test's folder is
    // found.
    setenv("PATH", dir_.file("bin").c_str(), 1);
    setenv("XDG_DATA_HOME", dir_.file("data").c_str(), 1);
    setenv("XDG_DATA_DIRS", dir_.file("none").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  // The answer of FindExecutableW for the report and the program it found.
  long find(std::u16string& program) {
    // Filled beforehand so that a test sees whether FindExecutableW wrote the buffer: the failure
    // cases expect it left empty.
    char16_t found[MAX_PATH] = u"unchanged";
    const long answer = win::shell_result(FindExecutableW(win::from_utf8(dir_.file("report.txt")).c_str(), nullptr, found));
    program = found;
    return answer;
  }

  TempDir dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FindExecutableTest, TheDesktopEntryNamesTheProgram) {
  dir_.write("data/applications/viewer.desktop", "[Desktop Entry]\nName=Viewer\nExec=/opt/viewer/bin/view %f\n");
  std::u16string program;
  EXPECT_EQ(find(program), 42);
  EXPECT_EQ(program, u"/opt/viewer/bin/view");
}

// A NUL character, which no file's name holds, makes the program none: it would reach the
// caller as a name cut short at it, or as an empty name found.
TEST_F(FindExecutableTest, AProgramNameWithANulCharacterIsNone) {
  using namespace std::string_literals;
  struct Row {
    const char* name;
    std::string exec;
  };
  const Row rows[] = {
      {"within the name", "/opt/view\0er %f"s},
      {"first", "\0\0/opt/viewer/bin/view"s},
      {"within a quoted name", "\"/opt/My\0 Viewer/view\" %U"s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dir_.write("data/applications/viewer.desktop", "[Desktop Entry]\nExec=" + row.exec + "\n");
    std::u16string program;
    EXPECT_EQ(find(program), SE_ERR_NOASSOC);
    EXPECT_EQ(program, u"");
  }
}

TEST_F(FindExecutableTest, ADesktopEntryThatIsNoRegularFileIsPassedOverAtOnce) {
  test::for_each_non_regular_file(dir_.file("data/applications/viewer.desktop"), [&](const test::NonRegularFileCase&) {
    std::u16string program;
    EXPECT_EQ(find(program), SE_ERR_NOASSOC);
    EXPECT_EQ(program, u"");
  });
}

// An entry that reports no size is read up to its cap (1 MiB), never to its end.
TEST_F(FindExecutableTest, ADesktopEntryPastItsCapIsPassedOver) {
  if (!test::has_unsized_files()) GTEST_SKIP() << "no /proc files to read";
  std::filesystem::create_symlink(test::kEndlessUnsizedFile, dir_.file("data/applications/viewer.desktop"));
  std::u16string program;
  EXPECT_EQ(find(program), SE_ERR_NOASSOC);
  EXPECT_EQ(program, u"");
}

}  // namespace
