// The file dialogs answer from the test script, one step per dialog shown.
#include "platform/vcl/Dialogs.h"

#include <deque>

namespace {

std::deque<vcl_script::FileDialogStep>& file_dialog_steps() {
  static std::deque<vcl_script::FileDialogStep> steps;
  return steps;
}

}  // namespace

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

bool TOpenDialog::Execute() {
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
  record.file_name = FileName;
  vcl_script::file_dialog_log().push_back(record);
  return record.chosen;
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

std::vector<FileDialogRecord>& file_dialog_log() {
  static std::vector<FileDialogRecord> log;
  return log;
}

void reset_file_dialogs() {
  file_dialog_steps().clear();
  file_dialog_log().clear();
}

}  // namespace vcl_script
