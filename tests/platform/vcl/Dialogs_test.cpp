/*
 * Tests file dialogs that run against the test driver's script rather than a real window. Queued
 * answers are taken in order by Execute: a chosen name, a cancel, or a function that acts on the
 * dialog and returns the result. Each run is logged with its dialog, kind, filter, filter index,
 * title, result and name, and vcl_test::reset clears both the queue and the log. With nothing
 * queued Execute cancels, and a cancel leaves FileName as it was. A save dialog with
 * ofOverwritePrompt shows a scripted message box before it takes an existing file.
 */
#include "platform/vcl/Dialogs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/vcl/TestDriver.h"
#include "platform/win/message_box.h"
#include "platform/win/utf.h"

namespace {

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { vcl_test::reset(); }
  void TearDown() override { vcl_test::reset(); }
};

TEST_F(DialogsTest, WithoutAScriptTheDialogIsCancelled) {
  TOpenDialog dialog(nullptr);
  dialog.FileName = u"before.txt";
  // With nothing queued the run is a cancel, yet it is still logged.
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName.str(), u"before.txt");
  ASSERT_EQ(vcl_script::file_dialog_log().size(), 1u);
  EXPECT_FALSE(vcl_script::file_dialog_log()[0].chosen);
}

TEST_F(DialogsTest, ScriptedAnswersComeInOrderAndAreLogged) {
  TOpenDialog dialog(nullptr);
  dialog.Filter = u"Plik XML|*.xml";
  dialog.Title = u"Open";
  vcl_script::queue_file_choice(u"/tmp/a.xml");
  vcl_script::queue_file_cancel();
  EXPECT_EQ(vcl_script::pending_file_dialogs(), 2u);
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName.str(), u"/tmp/a.xml");
  // The second answer is the cancel, so FileName keeps the name from the first run.
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName.str(), u"/tmp/a.xml");
  const auto& log = vcl_script::file_dialog_log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].dialog, &dialog);
  EXPECT_FALSE(log[0].save);
  EXPECT_EQ(log[0].filter.str(), u"Plik XML|*.xml");
  // The filter index was never set, and the log shows 1, the first filter.
  EXPECT_EQ(log[0].filter_index, 1);
  EXPECT_EQ(log[0].title.str(), u"Open");
  EXPECT_TRUE(log[0].chosen);
  EXPECT_EQ(log[0].file_name.str(), u"/tmp/a.xml");
  EXPECT_FALSE(log[1].chosen);
}

TEST_F(DialogsTest, ACancelledDialogGivesBackNothingTheUserTyped) {
  TSaveDialog dialog(nullptr);
  // The function changes FileName and then cancels. Execute must give back the empty name the
  // dialog had before the run.
  vcl_script::queue_file_dialog([](TOpenDialog& d) {
    d.FileName = u"typed then cancelled";
    return false;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName.str(), u"");
  ASSERT_EQ(vcl_script::file_dialog_log().size(), 1u);
  EXPECT_TRUE(vcl_script::file_dialog_log()[0].save);
}

TEST_F(DialogsTest, TheDriversResetForgetsStepsAndLog) {
  TOpenDialog dialog(nullptr);
  vcl_script::queue_file_choice(u"x");
  // The first choice is used and logged. reset then drops the second choice before any run takes
  // it.
  dialog.Execute();
  vcl_script::queue_file_choice(u"y");
  vcl_test::reset();
  EXPECT_EQ(vcl_script::pending_file_dialogs(), 0u);
  EXPECT_TRUE(vcl_script::file_dialog_log().empty());
}

TEST_F(DialogsTest, ASaveDialogAsksBeforeReplacingAFileWhenTold) {
  const std::filesystem::path existing =
      std::filesystem::temp_directory_path() / ("dialogs_test_" + std::to_string(::getpid()) + ".xlsx");
  // The file must exist, or no prompt would be shown.
  std::ofstream(existing) << "old";
  const UnicodeString name(win::from_utf8(existing.string()));
  struct Row {
    const char* name;
    TOpenOptions options;
    std::vector<int> answers;
    bool chosen;
    std::size_t boxes;
  } table[] = {
      {"no prompt asked for", 0, {}, true, 0},
      {"replacing confirmed", ofOverwritePrompt, {IDYES}, true, 1},
      // No leaves the dialog open; the user then cancels it.
      {"replacing refused", ofOverwritePrompt, {IDNO}, false, 1},
  };
  // Each row queues the existing name and then a cancel. With no prompt or with Yes, the name is
  // taken and the cancel is left. With No, the dialog stays open and takes the cancel, so Execute
  // returns false. boxes counts the prompts shown.
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    win::clear_message_boxes();
    TSaveDialog dialog(nullptr);
    dialog.Options = row.options;
    vcl_script::queue_file_choice(name);
    vcl_script::queue_file_cancel();
    win::script_message_box_answers(row.answers);
    EXPECT_EQ(dialog.Execute(), row.chosen);
    EXPECT_EQ(win::shown_message_boxes().size(), row.boxes);
    // Clears the queue so that an unused cancel cannot answer the next row's dialog.
    vcl_script::reset_file_dialogs();
  }
  std::filesystem::remove(existing);
}

}  // namespace
