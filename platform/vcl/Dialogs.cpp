// The file dialogs answer from the test script, one step per dialog shown.
#include "platform/vcl/Dialogs.h"

#include <deque>
#include <filesystem>
#include <system_error>

#include "platform/win/message_box.h"
#include "platform/win/utf.h"

namespace {

// One queue held in a function-local static, so it exists on first use and all dialogs, open and
// save alike, take their steps from it in order.
std::deque<vcl_script::FileDialogStep>& file_dialog_steps() {
  static std::deque<vcl_script::FileDialogStep> steps;
  return steps;
}

}  // namespace

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

bool TOpenDialog::Execute() { return runStep(); }

bool TOpenDialog::runStep() {
  // The record keeps the settings as they were when the dialog opened, before the step can change
  // them; chosen starts false, so a dialog with no queued step is logged and returned as
  // cancelled.
  vcl_script::FileDialogRecord record{this,         dynamic_cast<TSaveDialog*>(this) != nullptr,
                                      Filter,       FilterIndex,
                                      Title,        InitialDir,
                                      false,        UnicodeString()};
  if (!file_dialog_steps().empty()) {
    vcl_script::FileDialogStep step = std::move(file_dialog_steps().front());
    file_dialog_steps().pop_front();
    const UnicodeString before = FileName;
    record.chosen = step(*this);
    // A cancelled dialog gives nothing back, whatever the step typed.
    if (!record.chosen) FileName = before;
  }
  // The name is read after a cancel has restored it, so the log shows what the caller sees.
  record.file_name = FileName;
  vcl_script::file_dialog_log().push_back(record);
  return record.chosen;
}

bool TSaveDialog::Execute() {
  // Each answer of No to the replace question runs the next scripted step as a new try, with its
  // own log entry; when the steps run out, the cancel ends the loop with false.
  for (;;) {
    if (!runStep()) return false;
    std::error_code error;
    // The error_code form of exists does not throw; on a failed check it returns false, and the
    // file is taken as new and accepted without asking.
    if ((Options & ofOverwritePrompt) == 0 || !std::filesystem::exists(win::to_utf8(FileName.view()), error))
      return true;
    const UnicodeString question = FileName + u" already exists.\nDo you want to replace it?";
    if (MessageBoxW(nullptr, question.c_str(), u"Confirm Save As", MB_YESNO | MB_ICONWARNING) == IDYES) return true;
  }
}

namespace vcl_script {

void queue_file_dialog(FileDialogStep step) { file_dialog_steps().push_back(std::move(step)); }

void queue_file_choice(const UnicodeString& file_name) {
  queue_file_dialog([file_name](TOpenDialog& dialog) {
    dialog.FileName = file_name;
    return true;
  });
}

void queue_file_cancel() {
  queue_file_dialog([](TOpenDialog&) { return false; });
}

std::size_t pending_file_dialogs() { return file_dialog_steps().size(); }

// The deque swap exchanges contents in place, so steps queued while a set is put aside are lost
// when it is swapped back.
void swap_file_dialog_steps(std::deque<FileDialogStep>& steps) { file_dialog_steps().swap(steps); }

std::vector<FileDialogRecord>& file_dialog_log() {
  static std::vector<FileDialogRecord> log;
  return log;
}

// Clears both the queue and the log.
void reset_file_dialogs() {
  file_dialog_steps().clear();
  file_dialog_log().clear();
}

}  // namespace vcl_script
