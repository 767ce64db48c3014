// The results view ready to export, as the user finds it when the progress bar is gone:
// its solids made and the pruning done. The sibling plug-ins are the host's test
// libraries, read back through their recording entry points; opening the written report
// is recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/win/message_box.h"
#include "platform/win/shellapi.h"
#include "tests/app/results_window.h"
#include "tests/app/sibling_library.h"
#include "tests/framework/test_files.h"

namespace test {

// The results view of ResultsWindowTest with its solids made and pruned, the sibling
// libraries loaded and read back, and the opening of a written report recorded.
class ExportWindowTest : public ResultsWindowTest {
 protected:
  void SetUp() override {
    vcl_script::reset_file_dialogs();
    win::clear_message_boxes();
    win::set_shell_open_handler([this](const std::u16string& target) {
      opened.push_back(target);
      return true;
    });
    ResultsWindowTest::SetUp();
    host_.load_sibling(COLLISIONS_SIBLINGS_DIR "/quillon.dll");
    host_.load_sibling(COLLISIONS_SIBLINGS_DIR "/vitrail.dll");
    quillon_ = std::make_unique<SiblingLibrary>(COLLISIONS_SIBLINGS_DIR "/quillon.dll");
    vitrail_ = std::make_unique<SiblingLibrary>(COLLISIONS_SIBLINGS_DIR "/vitrail.dll");
    quillon_->script(2, 6, -1);
    vitrail_->script(2, 2, -1);
    quillon_->clear();
    vitrail_->clear();
    rebuildAndFinish();
    ASSERT_FALSE(collisions().empty());
    host_.clear_calls();
  }
  void TearDown() override {
    ResultsWindowTest::TearDown();
    win::set_shell_open_handler({});
    vcl_script::reset_file_dialogs();
    win::clear_message_boxes();
  }

  SiblingLibrary& quillon() { return *quillon_; }
  SiblingLibrary& vitrail() { return *vitrail_; }
  void checkOnly(const std::vector<int>& numbers) {
    for (node::Collision* c : collisions())
      c->setState(std::find(numbers.begin(), numbers.end(), c->number) != numbers.end() ? node::Checked
                                                                                         : node::Unchecked);
  }
  // The texts of the message boxes shown so far.
  static std::vector<std::u16string> boxTexts() {
    std::vector<std::u16string> out;
    for (const win::ShownMessageBox& box : win::shown_message_boxes()) out.push_back(box.text);
    return out;
  }

  TempFolder folder_;
  std::unique_ptr<SiblingLibrary> quillon_;
  std::unique_ptr<SiblingLibrary> vitrail_;
  std::vector<std::u16string> opened;
};



}  // namespace test
