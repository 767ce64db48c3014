// A minimal in-cell editor for the grid tests: a single-line edit that embeds a grid
// capability and wires its key-down, key-press and exit handling to it, as every house
// editor does. Its exit handling can be told to refuse (the control then shows again
// and keeps the focus).
#pragma once

#include "components/grids/QV_grid_capability.h"
#include "platform/vcl/StdCtrls.h"

class TestGridEdit : public TEdit, public QV_grid_editor {
 public:
  explicit TestGridEdit(TComponent* owner, GridEditorKind kind = GridEditorKind::Edit)
      : TEdit(owner), kind_(kind), capability_(this) {}

  QV_grid_capability& gridCapability() override { return capability_; }
  GridEditorKind gridEditorKind() const override { return kind_; }
  void removeScrollBars() override { scroll_bars_removed = true; }
  void updateEditRect() override { ++edit_rect_updates; }
  void setComboHeight(int height) override { combo_height = height; }
  void setEditorDate(double date) override { editor_date = date; }

  void KeyDown(WORD& key, TShiftState shift) override {
    if (capability_.key_down(key, shift)) {
      key = 0;
      return;
    }
    TEdit::KeyDown(key, shift);
  }
  void KeyPress(char16_t& key) override {
    capability_.key_press(key);
    TEdit::KeyPress(key);
  }
  void DoExit() override {
    ++exits;
    if (refuse_exit) {
      Show();
      SetFocus();
      return;
    }
    TEdit::DoExit();
    capability_.do_exit();
  }

  bool refuse_exit = false;
  int exits = 0;
  bool scroll_bars_removed = false;
  int edit_rect_updates = 0;
  int combo_height = 0;
  double editor_date = -1;

 private:
  GridEditorKind kind_;
  QV_grid_capability capability_;
};
