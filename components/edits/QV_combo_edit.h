// The combo edit: a multi-line edit with a drop-down list. Its edit button opens a
// topmost pop-up window that holds a house list box with word-wrapped, multi-column,
// gradient-backed rows; typing completes the text from the list; the list follows the
// keyboard and the mouse wheel; and a pick can hand control back to a hosting grid.
#pragma once

#include "components/edits/QV_drop_down_window.h"
#include "components/edits/QV_list_box.h"
#include "components/edits/QV_multi_edit.h"

class QV_combo_edit : public QV_multi_edit {
 public:
  explicit QV_combo_edit(TComponent* owner);
  ~QV_combo_edit() override;

  // The list is as high as at most this many items.
  int DropDownCount() const { return drop_down_count_; }
  void setDropDownCount(int count) { drop_down_count_ = count; }
  // The drop-down window's least width in pixels.
  int MinDropWidth() const { return min_drop_width_; }
  void setMinDropWidth(int width) { min_drop_width_ = width; }
  // The list opens at the entry.
  bool AutoDropDown() const { return auto_drop_down_; }
  void setAutoDropDown(bool value) { auto_drop_down_ = value; }
  // Typing completes the text from the list.
  bool AutoComplete() const { return auto_complete_; }
  void setAutoComplete(bool value) { auto_complete_ = value; }
  // After a pick the focus goes to the hosting grid.
  bool ExitAfterCloseUp() const { return exit_after_close_up_; }
  void setExitAfterCloseUp(bool value) { exit_after_close_up_ = value; }
  TNotifyEvent OnDropDown;
  TNotifyEvent OnDropUp;

  // The list that the owner fills, with strings or in virtual mode.
  QV_list_box* ListBox() const { return list_box_; }
  QV_drop_down_window* DropDownWindow() const { return drop_down_window_; }
  bool DroppedDown() const { return dropped_down_; }
  // Opens or closes the list; nothing while the button is hidden.
  void setDroppedDown(bool dropped);
  void setDropDownPosition();
  // Selects the first item that begins with the text; false when none does.
  bool SelectItem(const UnicodeString& text);
  // The first item whose first column begins with the text (with case); -1 for an
  // empty text or none.
  int findItem(const UnicodeString& text);
  void buttonOnClick(TObject* sender);

  void DoEnter() override;
  void DoExit() override;
  void KeyDown(WORD& key, TShiftState shift) override;

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Completes the typed text from the list, or runs the multi-line edit's handling.
  void Change() override;
  void createDropDownWindow();
  void createListBox();
  void listBoxOnMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void listBoxOnMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void listBoxOnMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void listBoxOnMeasureItem(TWinControl* control, int index, int& height);
  void listBoxOnDrawItem(TWinControl* control, int index, TRect rect, TOwnerDrawState state);

 private:
  // Shows the item's first column as the edit's whole text, selected.
  void take_item(int index);
  UnicodeString item_text(int index, int column, TColor* colour = nullptr);

  int drop_down_count_ = 14;
  int min_drop_width_ = 250;
  bool auto_drop_down_ = false;
  bool auto_complete_ = true;
  bool exit_after_close_up_ = false;
  bool dropped_down_ = false;
  QV_drop_down_window* drop_down_window_ = nullptr;
  QV_list_box* list_box_ = nullptr;
  TPoint last_mouse_{-1, 0};
  WORD last_key_ = 0;
  HPEN dotted_pen_ = nullptr;
  // The screen cursor before the list set it to the arrow, given back when it closes.
  TCursor saved_cursor_ = TCursor::crDefault;
};
