// The platform's file dialogs. No window is shown: Execute runs the next step of the
// file-dialog script that a test queued, which may choose a file; without a step the
// dialog is cancelled, so that no test can hang. Every dialog shown is logged.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/vcl/Classes.h"

// Options of a file dialog (a set of bits).
enum TOpenOption : unsigned { ofOverwritePrompt = 1 };
using TOpenOptions = unsigned;

// The open dialog: a filter of "description|pattern" pairs separated by '|', the
// 1-based index of the filter shown, and the chosen file.
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner);

  // Shows the dialog modally; true when the user chose a file (then in FileName).
  // A cancelled dialog leaves FileName as it was.
  virtual bool Execute();

  UnicodeString Filter;
  int FilterIndex = 1;
  UnicodeString FileName;
  UnicodeString InitialDir;
  UnicodeString DefaultExt;
  UnicodeString Title;
  TOpenOptions Options = 0;

 protected:
  // Runs the next scripted step; true when it chose a file.
  bool runStep();
};

// The save dialog: the same choice, for a file to be written. With ofOverwritePrompt a
// chosen file that exists is confirmed in a message box; No leaves the dialog open (the
// next scripted step is the user's next try).
class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;

  bool Execute() override;
};

namespace vcl_script {

// A step of a file dialog: acts as the user would (typically sets FileName) and answers
// whether the dialog was closed with a chosen file (true) or cancelled (false).
using FileDialogStep = std::function<bool(TOpenDialog& dialog)>;
void queue_file_dialog(FileDialogStep step);
// Queues a step that chooses the file / that cancels the dialog.
void queue_file_choice(const UnicodeString& file_name);
void queue_file_cancel();
std::size_t pending_file_dialogs();
// Exchanges the queued steps with `steps`, without copying or allocating: a caller sets
// the queued steps aside and puts them back (the steps queued meanwhile then go).
void swap_file_dialog_steps(std::deque<FileDialogStep>& steps);

// One dialog as it was shown: its settings when it opened, and how it closed.
struct FileDialogRecord {
  TOpenDialog* dialog;
  bool save;
  UnicodeString filter;
  int filter_index;
  UnicodeString title;
  UnicodeString initial_dir;
  bool chosen;
  UnicodeString file_name;  // the dialog's FileName when it closed
};
std::vector<FileDialogRecord>& file_dialog_log();
// Forgets the queued steps and the log.
void reset_file_dialogs();

}  // namespace vcl_script
