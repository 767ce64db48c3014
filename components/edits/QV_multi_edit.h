// The multi-line edit of the component library, the counterpart of the standard edit on
// the platform's memo: the same colours, border, button and F4, Escape, exit veto,
// form-wide overwrite mode and grid capability, and besides: Enter breaks the line or
// moves to the next control, Up and Down can be handed to the hosting grid, line breaks
// can be folded into spaces, and inside a grid the row grows with the text.
#pragma once

#include "base/window_utils.h"
#include "components/QV_edit_button.h"
#include "components/edits/QV_standard_edit.h"
#include "platform/vcl/Memo.h"

class QV_multi_edit : public TCustomMemo, public QV_edit_colors, public QV_grid_editor, public QV_insert_mode_target {
 public:
  explicit QV_multi_edit(TComponent* owner);
  // Leaves the grid it edits for, then frees the button.
  ~QV_multi_edit() override;

  TColor ColorNormBorder() const { return colors_[QV_COLOR_NORM_BORDER]; }
  TColor ColorActvBorder() const { return colors_[QV_COLOR_ACTV_BORDER]; }
  void set_color(int index, TColor colour);
  bool InsertMode() const { return insert_mode_; }
  void set_insert_mode(bool insert) override { insert_mode_ = insert; }
  bool Aborted() const { return aborted_; }
  bool DefaultPopup() const { return default_popup_; }
  void setDefaultPopup(bool value) { default_popup_ = value; }
  QV_edit_button* Button() const { return button_; }
  bool ShowButton() const { return get_show_button(); }
  void set_show_button(bool show);
  bool get_show_button() const;
  // Up and Down go to the hosting grid without Ctrl (and stay with it), instead of the
  // other way round.
  bool ArrowGoToNextCtrl() const { return arrow_go_to_next_ctrl_; }
  void setArrowGoToNextCtrl(bool value) { arrow_go_to_next_ctrl_ = value; }
  // Line breaks are folded into spaces; setting it folds the current text at once.
  bool FlushReturns() const { return flush_returns_; }
  void set_flush_ret(bool flush);
  // Replaces the platform's exit event; called only after an entry.
  TExpandEvent OnExit;

  // The window's text, folded with FlushReturns.
  UnicodeString getText();
  // Shows the text, folded first with FlushReturns.
  void setText(const UnicodeString& text);
  // Every run of line-break characters becomes one space; blanks at the end go.
  static void flush_return(UnicodeString& text);
  virtual void save_contents() { saved_text_ = getText(); }
  virtual void return_contents() { setText(saved_text_); }
  virtual void select_next() { edits_detail::select_next(this); }
  void draw_border(HDC dc, TRect& rect);
  // Sets the formatting rectangle inside the border and left of the button, and places
  // the button.
  void SetEditRect();
  void Update();

  QV_grid_capability& gridCapability() override { return capability_; }
  GridEditorKind gridEditorKind() const override { return GridEditorKind::MultiEdit; }
  void removeScrollBars() override { SetScrollBars(TScrollStyle::ssNone); }
  void updateEditRect() override { SetEditRect(); }

  void DoEnter() override;
  void DoExit() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // The change handling, and in a grid the row's height for the text.
  void Change() override;

 private:
  bool insert_mode_ = true;
  bool aborted_ = false;
  bool default_popup_ = false;
  bool arrow_go_to_next_ctrl_ = false;
  bool flush_returns_ = false;
  bool save_pending_ = true;
  bool entered_ = false;
  bool has_focus_ = false;
  UnicodeString saved_text_;
  QV_edit_button* button_ = nullptr;
  QV_grid_capability capability_;
};
