#include "platform/win/shellapi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::set_shell_open_handler([this](const std::u16string& target) {
      opened.push_back(target);
      return accept;
    });
  }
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
    const long result = win::shell_result(ShellExecuteW(nullptr, c.verb, c.file, nullptr, nullptr, SW_SHOWNORMAL));
    EXPECT_EQ(result, c.expected);
    ASSERT_EQ(opened.size(), c.opened);
    if (c.opened == 1) {
      EXPECT_EQ(opened[0], c.file);
    }
  }
}

}  // namespace
