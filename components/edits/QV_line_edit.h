// The edit that forms place: a standard edit that keeps its text at every entry, so
// that Escape brings it back and Modified tells after the exit whether the visit
// changed it.
#pragma once

#include "components/edits/QV_standard_edit.h"

class QV_line_edit : public QV_standard_edit {
 public:
  explicit QV_line_edit(TComponent* owner) : QV_standard_edit(owner) {}

  // Keeps the text of the entry.
  void save_contents() override { saved_text_ = Text(); }
  // Sets the text back to the one kept at the entry.
  void return_contents() override { SetText(saved_text_); }

 protected:
  // Modified tells whether the text differs from the entry's, then the standard exit.
  void DoExit() override;

 private:
  UnicodeString saved_text_;
};
