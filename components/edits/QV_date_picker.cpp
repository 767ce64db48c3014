// The house date picker's colours, keys, entry and exit.
#include "components/edits/QV_date_picker.h"

#include "components/grids/QV_editors_grid.h"
#include "platform/win/control_messages.h"

QV_date_picker::QV_date_picker(TComponent* owner) : TDateTimePicker(owner), capability_(this) {
  set_combo_height(combo_height_);
}

QV_date_picker::~QV_date_picker() {
  if (capability_.grid != nullptr) capability_.grid->RemoveEditor(this);
}

void QV_date_picker::set_color(int index, TColor colour) {
  if (store_color(index, colour, 4)) Invalidate();
}

void QV_date_picker::set_combo_height(int height) {
  combo_height_ = height;
  // What the item-height message does to a picker is the platform's: here nothing.
  Perform(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
}

void QV_date_picker::DoEnter() {
  aborted_ = false;
  SetColor(ColorActvBkgr());
  Font()->SetColor(ColorActvFrgr());
  save_contents();
  TWinControl::DoEnter();
}

void QV_date_picker::DoExit() {
  SetColor(ColorNormBkgr());
  Font()->SetColor(ColorNormFrgr());
  TDateTimePicker::DoExit();
  capability_.do_exit();
}

void QV_date_picker::KeyDown(WORD& key, TShiftState shift) {
  TDateTimePicker::KeyDown(key, shift);
  if (key == VK_ESCAPE) {
    return_contents();
    aborted_ = true;
  }
  // Up and Down change the date's part; they never leave the picker.
  if (key == VK_UP || key == VK_DOWN) return;
  const bool taken = capability_.key_down(key, shift);
  if (key == VK_RETURN && !taken) select_next();
  if (taken) key = 0;
}

void QV_date_picker::KeyPress(char16_t& key) {
  TDateTimePicker::KeyPress(key);
  capability_.key_press(key);
}
