// The single-line edit base of the component library: a normal and an active colour
// pair with two border colours, Enter to the next control of the form, Escape back to
// the contents of the last entry, an exit event that can keep the focus, the form-wide
// overwrite mode switched by the Insert key, an optional range of allowed characters,
// an optional button at the right edge opened with F4, and the grid capability through
// which it serves as an in-cell editor of the editors grid.
#pragma once

#include "base/window_utils.h"
#include "components/QV_edit_button.h"
#include "components/edits/edit_behaviour.h"
#include "components/grids/QV_grid_capability.h"
#include "platform/vcl/StdCtrls.h"

class QV_standard_edit : public TCustomEdit,
                         public QV_edit_colors,
                         public QV_grid_editor,
                         public QV_insert_mode_target {
 public:
  explicit QV_standard_edit(TComponent* owner);
  // Leaves the grid it edits for, then frees the button.
  ~QV_standard_edit() override;

  // ---- Published properties ----------------------------------------------------------------
  TColor ColorNormBorder() const { return colors_[QV_COLOR_NORM_BORDER]; }
  TColor ColorActvBorder() const { return colors_[QV_COLOR_ACTV_BORDER]; }
  // Stores the colour of that index (0 to 5) and shows the colours again.
  void set_color(int index, TColor colour);
  // Insert (true) or overwrite (false) mode; insert at construction.
  bool InsertMode() const { return insert_mode_; }
  void set_insert_mode(bool insert) override { insert_mode_ = insert; }
  // Set when Escape brought back the contents of the entry; cleared at every entry.
  bool Aborted() const { return aborted_; }
  // A right click shows the system's edit menu instead of the control's popup menu.
  bool DefaultPopup() const { return default_popup_; }
  void setDefaultPopup(bool value) { default_popup_ = value; }
  // The button at the right edge, hidden until ShowButton is set.
  QV_edit_button* Button() const { return button_; }
  bool ShowButton() const { return get_show_button(); }
  void set_show_button(bool show);
  bool get_show_button() const;
  // The characters that may be typed; empty allows every character.
  const UnicodeString& CharRange() const { return char_range_; }
  virtual void set_char_range(const UnicodeString& range) { char_range_ = range; }
  // Replaces the platform's exit event: an owner that clears `allow` keeps the focus
  // in the edit.
  TExpandEvent OnExit;

  // ---- Operations ------------------------------------------------------------------------------
  // Gives the focus to the next control of the form in tab order.
  void select_next() { edits_detail::select_next(this); }
  // With the flat look and a single border, the frame of the current colour just inside
  // `rect`, which then shrinks by 1.
  void draw_border(HDC dc, TRect& rect);
  // Places the button at the right edge and keeps the text off it.
  void SetEditRect();
  // Applies the normal or the active colours, by the focus.
  void Update();
  // Focuses the edit through its form when it can take the focus; otherwise nothing.
  void SetFocus() override;
  // Drops a typed key that the character range does not allow.
  virtual void check_char_range(char16_t& key);
  // Keep and bring back the contents of the entry; the base keeps nothing.
  virtual void save_contents() {}
  virtual void return_contents() {}

  QV_grid_capability& gridCapability() override { return capability_; }

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  // Whether a refused exit also brings back the contents of the entry.
  virtual bool returns_contents_on_refused_exit() const { return false; }
  // Whether the contents are saved at the next entry.
  bool save_pending() const { return save_pending_; }

 private:
  bool insert_mode_ = true;
  bool save_pending_ = true;
  bool aborted_ = false;
  bool default_popup_ = false;
  bool has_focus_ = false;
  UnicodeString char_range_;
  QV_edit_button* button_ = nullptr;
  QV_grid_capability capability_;
};
