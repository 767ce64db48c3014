// The save dialog of the grids' export: the platform's save dialog, asking before it
// overwrites a file, with one more check box, "Open in the default program", whose
// state tells the export whether to open the written file.
#pragma once

#include "platform/vcl/Dialogs.h"

class QV_save_dialog : public TSaveDialog {
 public:
  explicit QV_save_dialog(TComponent* owner);

  // Open the written file in its default program; true when the dialog is made, and
  // kept between exports.
  bool OpenAfter = true;
  bool OverwritePrompt = true;

  // Shows the dialog. While it shows, the check box is checked and captioned in the
  // user's language when OpenAfter is set; otherwise it keeps its template's state and
  // text.
  bool Execute() override;

  // The check box as the user sees it while the dialog shows.
  bool CheckBoxChecked() const { return check_box_checked_; }
  const UnicodeString& CheckBoxCaption() const { return check_box_caption_; }
  // The user clicks the check box: every command of the dialog sets OpenAfter from the
  // box, so OpenAfter follows the click.
  void ClickCheckBox();

 private:
  bool check_box_checked_ = false;
  UnicodeString check_box_caption_;
};
