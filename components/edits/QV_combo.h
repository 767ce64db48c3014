// The house combo box: the platform's combo box with the normal and active colour pairs
// of the house edits, Escape back to the text of the last entry, Enter to the next
// control, Up and Down that open the list, the overwrite mode, a settable height of
// the selection field, and owner-drawn items that an event can take over. It serves as
// an in-cell editor of the editors grid.
#pragma once

#include "base/window_utils.h"
#include "components/edits/QV_standard_edit.h"
#include "platform/vcl/StdCtrls.h"

class QV_combo : public TComboBox, public QV_edit_colors, public QV_grid_editor, public QV_insert_mode_target {
 public:
  explicit QV_combo(TComponent* owner);
  // Leaves the grid it edits for.
  ~QV_combo() override;

  // Stores the colour of that index (0 to 3); it shows at the next entry or exit.
  void set_color(int index, TColor colour);
  bool InsertMode() const { return insert_mode_; }
  void set_insert_mode(bool insert) override { insert_mode_ = insert; }
  // The height of the selection field in pixels.
  int ComboHeight() const { return combo_height_; }
  void set_combo_height(int height);

  // Keep and bring back the text of the entry.
  virtual void save_contents() { saved_text_ = Text(); }
  virtual void return_contents() { SetText(saved_text_); }
  void select_next() { edits_detail::select_next(this); }

  QV_grid_capability& gridCapability() override { return capability_; }
  GridEditorKind gridEditorKind() const override { return GridEditorKind::Combo; }
  void setComboHeight(int height) override { set_combo_height(height); }

  void DoEnter() override;
  void DoExit() override;

 protected:
  // The items are owner-drawn with variable heights, whatever the style.
  void CreateParams(TCreateParams& params) override;
  // OnDrawItem alone when set; otherwise the item's text on the brush, as one line.
  void DrawItem(int index, TRect rect, TOwnerDrawState state) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;

 private:
  bool insert_mode_ = true;
  int combo_height_ = 15;
  UnicodeString saved_text_;
  QV_grid_capability capability_;
};
