// The house date picker: the platform's date picker with the normal and active colour
// pairs, Escape back to the text of the last entry, Enter to the next control, and the
// grid capability through which it serves as an in-cell editor of the editors grid.
#pragma once

#include "components/edits/QV_standard_edit.h"
#include "platform/vcl/DateTimePicker.h"

class QV_date_picker : public TDateTimePicker, public QV_edit_colors, public QV_grid_editor {
 public:
  explicit QV_date_picker(TComponent* owner);
  // Leaves the grid it edits for.
  ~QV_date_picker() override;

  // Stores the colour of that index (0 to 3); it shows at the next entry or exit.
  void set_color(int index, TColor colour);
  // Stored only: typing into a date picker knows no overwrite mode, and the form-wide
  // switch does not reach the picker.
  bool InsertMode() const { return insert_mode_; }
  void set_insert_mode(bool insert) { insert_mode_ = insert; }
  int ComboHeight() const { return combo_height_; }
  void set_combo_height(int height);
  // Set when Escape brought back the text of the entry; cleared at every entry.
  bool Aborted() const { return aborted_; }

  // Keep and bring back the picker's text of the entry.
  virtual void save_contents() { saved_text_ = Text(); }
  virtual void return_contents() { SetText(saved_text_); }
  void select_next() { edits_detail::select_next(this); }

  QV_grid_capability& gridCapability() override { return capability_; }
  GridEditorKind gridEditorKind() const override { return GridEditorKind::DatePicker; }
  void setEditorDate(double date) override { SetDate(TDateTime(date)); }

  void DoEnter() override;
  void DoExit() override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;

 private:
  bool insert_mode_ = true;
  int combo_height_ = 15;
  bool aborted_ = false;
  UnicodeString saved_text_;
  QV_grid_capability capability_;
};
