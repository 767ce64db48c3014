// The interactive half of the standard grid: the rows the user checks (the grid's
// multiple selection), the mouse and keyboard rules, check-box and link clicks, the
// mouse wheel, focus and accessibility notifications, and program-driven selection.
#include <algorithm>

#include "components/grids/QV_standard_grid.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/win/shellapi.h"

namespace {

// The accessibility object of a window's client area.
constexpr LONG kObjIdClient = -4;
// A wheel notch.
constexpr int kWheelDelta = 120;

// The child id of a cell in the accessibility object.
LONG child_id(int col, int row) { return row * 1000 + col + 1; }

// Mouse buttons become check-box button codes 2, 3 and 4; any other button gives 0, and the space
// key in KeyPress passes 1.
GridCheckboxButton checkbox_button(TMouseButton button) {
  switch (button) {
    case TMouseButton::mbLeft: return 2;
    case TMouseButton::mbRight: return 3;
    case TMouseButton::mbMiddle: return 4;
  }
  return 0;
}

}  // namespace

// ---- Checks ------------------------------------------------------------------------------

void QV_standard_grid::ClearChecks() {
  // Every row, fixed rows included, is unchecked, and the changed flags are OR-ed together. The
  // event fires only if some row actually changed, and its range is the whole grid, 0 to
  // RowCount() - 1.
  bool changed = false;
  for (int r = 0; r < RowCount(); ++r) changed |= checkRow(r, false);
  check_count_ = 0;
  if (changed && OnCheckChanged) OnCheckChanged(this, TRange{0, RowCount() - 1});
}

// Fixed rows are skipped, so the count is the number of data rows: RowCount 10 with FixedRows 1
// gives 9.
void QV_standard_grid::CheckAll() {
  bool changed = false;
  for (int r = FixedRows(); r < RowCount(); ++r) changed |= checkRow(r, true);
  check_count_ = RowCount() - FixedRows();
  if (changed && OnCheckChanged) OnCheckChanged(this, TRange{0, RowCount() - 1});
}

// Shift-range check. While rows are checked, the stored anchor is kept. Otherwise the anchor is
// the row under the last mouse press (0 counts as none) or the target row itself. In either case
// it is raised to the first data row.
void QV_standard_grid::SetCheckUpTo(int row) {
  int anchor;
  if (check_count_ != 0) {
    anchor = check_anchor_;
  } else {
    anchor = mouse_down_row_ != 0 ? mouse_down_row_ : row;
    check_anchor_ = anchor;
  }
  if (anchor < FixedRows()) {
    anchor = FixedRows();
    check_anchor_ = anchor;
  }
  // Both ends are included: anchor 3 and row 6 check rows 3 to 6.
  for (int r = std::min(anchor, row); r <= std::max(anchor, row); ++r) checkRow(r, true);
  // The reported range leaves out the anchor: anchor 3 and row 6 give {4, 6}; anchor 6 and row 3
  // give {3, 5}.
  if (use_checks_ && OnCheckChanged)
    OnCheckChanged(this, anchor < row ? TRange{anchor + 1, row} : TRange{row, anchor - 1});
  setRow(row);
}

// Toggles one row. In click-toggle mode with nothing checked, the anchor row (the press row, or
// the row itself) is toggled first, if it is a data row.
void QV_standard_grid::SetCheckAdd(int row) {
  if (click_toggle_mode_ && check_count_ == 0) {
    const int anchor = mouse_down_row_ != 0 ? mouse_down_row_ : row;
    check_anchor_ = anchor;
    if (anchor >= FixedRows()) checkRow(anchor, !getChecks(anchor));
  }
  // This is a toggle, not a set, so Ctrl on a checked row unchecks it.
  checkRow(row, !getChecks(row));
  if (use_checks_ && OnCheckChanged) OnCheckChanged(this, TRange{row, row});
  // In click-toggle mode the toggled row becomes the press row that SetCheckUpTo and SetCheckAdd
  // fall back on.
  if (click_toggle_mode_) mouse_down_row_ = row;
}

// Clears every check and makes the row the anchor. In the other mode SetCheckAdd does the toggle
// and fires the event itself.
void QV_standard_grid::SetCheckOnly(int row) {
  ClearChecks();
  check_anchor_ = row;
  if (click_toggle_mode_) {
    checkRow(row, !getChecks(row));
    setRow(row);
    if (use_checks_ && OnCheckChanged) OnCheckChanged(this, TRange{row, row});
  } else {
    SetCheckAdd(row);
    setRow(row);
  }
}

// ---- Rows and notifications -----------------------------------------------------------------

void QV_standard_grid::setRow(int row) {
  // Keeps the current row within the data rows. The std::max keeps the upper bound from dropping
  // below the lower on a grid without data rows: FixedRows 1 and RowCount 1 clamp to 1.
  SetRow(std::clamp(row, FixedRows(), std::max(RowCount() - 1, FixedRows())));
}

void QV_standard_grid::SelectRow(int row) {
  setRow(row);
  // With block_first_row_, a row landing on the top visible row below the fixed rows moves one
  // further down.
  if (block_first_row_ && Row() == TopRow() && Row() > FixedRows()) setRow(Row() + 1);
  // The requested row, not the adjusted one, becomes the anchor candidate for later check ranges.
  mouse_down_row_ = row;
  // A row below the window scrolls so it sits second from the bottom, since the new top is Row -
  // VisibleRowCount + 2. With top 1, 10 visible rows and row 15, the top becomes 7.
  while (Row() >= TopRow() + VisibleRowCount()) {
    const int top = TopRow();
    SetTopRow(top + (Row() - top - VisibleRowCount() + 2));
    if (TopRow() == top) break;  // nothing left to scroll
  }
  notifyWinEvents(Col(), Row());
}

void QV_standard_grid::getCellFromCursor(int& col, int& row) const { MouseToCell(last_mouse_.x, last_mouse_.y, col, row); }

// The accessibility child id is row * 1000 + col + 1, so column 2 of row 5 is 5003. Selection is
// always announced and focus only while focused; both are skipped while notifications_off_ is set.
void QV_standard_grid::notifyWinEvents(int col, int row) {
  if (notifications_off_) return;
  NotifyWinEvent(EVENT_OBJECT_SELECTION, Handle(), kObjIdClient, child_id(col, row));
  if (Focused()) NotifyWinEvent(EVENT_OBJECT_FOCUS, Handle(), kObjIdClient, child_id(col, row));
}

// The focus messages return false after the events fire. The wheel returns true.
bool QV_standard_grid::handleInputMessage(UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_SETFOCUS:
      NotifyWinEvent(EVENT_OBJECT_FOCUS, Handle(), kObjIdClient, child_id(Col(), Row()));
      if (OnEnter) OnEnter(nullptr);
      return false;
    case WM_KILLFOCUS:
      if (OnExit) OnExit(nullptr);
      return false;
    case WM_MOUSEWHEEL: {
      // The wheel distance is the signed high word of wparam.
      const int delta = static_cast<short>((wparam >> 16) & 0xFFFF);
      // One notch moves the top by one row. Larger turns move it by whole notches, delta 360
      // moving it 3 rows up. Positive deltas scroll toward the start.
      if (useWinScrolling) {
        // The scroll messages' effect on the top row: a line for one notch, else a jump.
        if (delta >= kWheelDelta && delta < 2 * kWheelDelta) SetTopRow(TopRow() - 1);
        else if (delta <= -kWheelDelta && delta > -2 * kWheelDelta) SetTopRow(TopRow() + 1);
        else SetTopRow(TopRow() - delta / kWheelDelta);
        return true;
      }
      // The select-cell cause is 1 for a mouse press, 2 for a key and 3 for the wheel.
      select_cell_.Cause = 3;
      int step = 0;
      // A partial notch still moves one row, so delta 40 gives 1 and delta -360 gives -3. Turning
      // the wheel up moves the current row up.
      if (delta >= kWheelDelta || delta <= -kWheelDelta) step = delta / kWheelDelta;
      else if (delta != 0) step = delta > 0 ? 1 : -1;
      setRow(Row() - step);
      return true;
    }
    default:
      return false;
  }
}

void QV_standard_grid::CopyCellToClipboard(int col, int row) { Clipboard()->SetAsText(GetCellText(col, row)); }

// ---- Clicks on check boxes and links -----------------------------------------------------------

void QV_standard_grid::invokeOnCheckboxClickEvent(int col, int row, GridCheckboxButton button) {
  // Coordinates of -1 lie outside any cell. The event needs a check-box cell whose check box is
  // enabled, and it receives cell_data_ with the button stored in it.
  if (col == -1 || row == -1) return;
  const std::uint32_t state = GetCellState(col, row);
  if (!(state & GSF_CHECKBOX) || !cell_data_.CheckboxEnabled) return;
  cell_data_.CheckboxButton = button;
  if (OnCheckboxClick) OnCheckboxClick(this, cell_data_);
}

// A link goes to the handler with the cell text. An e-mail cell is opened by the shell as a
// mailto: address. A cell flagged as both counts as a link.
void QV_standard_grid::invokeOnLinkClickEvent(int col, int row) {
  if (col == -1 || row == -1) return;
  const std::uint32_t state = GetCellState(col, row);
  if (state & GSF_LINK) {
    if (OnLinkClick) OnLinkClick(this, cell_data_, cell_data_.Text);
  } else if (state & GSF_EMAIL) {
    const UnicodeString mail = UnicodeString(u"mailto:") + cell_data_.Text;
    ShellExecuteW(Handle(), u"open", mail.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
}

// ---- Mouse ---------------------------------------------------------------------------------------

void QV_standard_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The current row is saved before the base class moves it, so it can serve as the check-range
  // anchor.
  last_mouse_ = TPoint(x, y);
  mouse_down_row_ = Row();
  if (OnBeforeMouseDown) OnBeforeMouseDown(this, button, shift, x, y);
  int col, row;
  MouseToCell(x, y, col, row);
  if (button == TMouseButton::mbRight) {
    // A right click focuses the data cell under it. Header rows get popup_menus_[1] and all other
    // rows popup_menus_[0].
    if (row >= FixedRows() && col >= FixedCols()) FocusCell(col, row, true);
    TStringGrid::SetPopupMenu(row >= 0 && row < FixedRows() ? popup_menus_[1] : popup_menus_[0]);
  }
  // MouseUp compares this row with the release row, so a check happens only when press and release
  // share a row.
  if (!double_click_seen_) last_pressed_row_ = row;
  double_click_seen_ = false;
  TGridState sizing;
  int index, pos, ofs;
  CalcSizingState(x, y, sizing, index, pos, ofs);
  // A press on a sizing border fires neither check-box nor link events. With a check-box handler
  // set, the link event is not tried.
  const bool on_border = sizing != TGridState::gsNormal;
  if (!on_border) {
    if (OnCheckboxClick) invokeOnCheckboxClickEvent(col, row, checkbox_button(button));
    else if (OnLinkClick) invokeOnLinkClickEvent(col, row);
  }
  select_cell_.Cause = 1;
  // Pressing the cell that is already current does not change the selection, so the select-cell
  // events are fired here.
  if (AlwaysSelectCell() && col == Col() && row == Row()) invokeOnSelectCellEvents(col, row);
  TStringGrid::MouseDown(button, shift, x, y);
  // The header click event needs the left button off a border and valid_data_, and it fires after
  // the base handling.
  if (button == TMouseButton::mbLeft && !on_border && row >= 0 && row < FixedRows() && OnClickHead && valid_data_)
    OnClickHead(this, col, row);
}

void QV_standard_grid::MouseMove(TShiftState shift, int x, int y) {
  last_mouse_ = TPoint(x, y);
  TStringGrid::MouseMove(shift, x, y);
}

void QV_standard_grid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  last_mouse_ = TPoint(x, y);
  // The press that completes a double click leaves its release unhandled; MouseDown clears the
  // flag again.
  if (double_click_seen_) return;
  if (OnBeforeMouseUp) OnBeforeMouseUp(this, button, shift, x, y);
  TStringGrid::MouseUp(button, shift, x, y);
  // Checks follow clicks only with check mode on and a fixed column.
  if (use_checks_ && FixedCols() > 0) {
    int col, row;
    MouseToCell(x, y, col, row);
    if (row != last_pressed_row_ || button == TMouseButton::mbRight || col < 0 || row < 0) return;
    const bool modifier = (shift & (ssShift | ssCtrl)) != 0;
    const bool plain_left = button == TMouseButton::mbLeft && !(shift & ssAlt) && row >= FixedRows();
    // In click-toggle mode a plain left click sets an unchecked row, or any row with Shift or
    // Ctrl. Otherwise it sets rows clicked in the fixed column, with a modifier, or already
    // checked. Any other click clears all checks.
    const bool set = click_toggle_mode_ ? plain_left && (!getChecks(row) || modifier)
                                        : plain_left && (col < FixedCols() || modifier || getChecks(row));
    if (set) {
      if (shift & ssShift) SetCheckUpTo(row);
      else if (shift & ssCtrl) SetCheckAdd(row);
      else SetCheckOnly(row);
    } else if (IsChecked()) {
      ClearChecks();
    }
  }
  double_click_seen_ = false;
  if (OnAfterMouseUp) OnAfterMouseUp(this, button, shift, x, y);
}

// No coordinates are passed, so the cursor position is read and mapped into the client area.
void QV_standard_grid::DblClick() {
  POINT screen{0, 0};
  GetCursorPos(&screen);
  const TPoint p = ScreenToClient(TPoint(screen.x, screen.y));
  int col, row;
  MouseToCell(p.x, p.y, col, row);
  if (col < 0 || row < 0) return;
  if (row >= FixedRows()) {
    // On a data row, the flag makes the release that follows skip the check logic.
    double_click_seen_ = true;
    TStringGrid::DblClick();
    return;
  }
  if (!valid_data_) return;
  const TRect cell = CellRect(col, row);
  // 3: the reach of a double click on a header border.
  if (DblClickAdjustColumnSize() && std::abs(p.x - cell.right) <= 3) {
    // Double clicking within 3 pixels of a header cell's right edge sizes that column; near the
    // left edge it sizes the column before it.
    adjustColumnSize(col, 0x7FFFFFFF);
    return;
  }
  if (DblClickAdjustColumnSize() && std::abs(p.x - cell.left) <= 3) {
    adjustColumnSize(col - 1, 0x7FFFFFFF);
    return;
  }
  TGridState sizing;
  int index, pos, ofs;
  CalcSizingState(p.x, p.y, sizing, index, pos, ofs);
  // Elsewhere in a header, and off a sizing border, the header double-click event fires.
  if (OnDblClickHead && sizing == TGridState::gsNormal) OnDblClickHead(this, col, row);
}

// ---- Keys ------------------------------------------------------------------------------------------

void QV_standard_grid::KeyDown(WORD& key, TShiftState shift) {
  if (arrows_change_row_) handleArrowsChangeRow(key);
  if (use_checks_) {
    // Ctrl+A without Alt checks every data row, with view updates held off during the loop.
    if ((shift & ssCtrl) && !(shift & ssAlt) && key == 'A') {
      DontUpdateView();
      CheckAll();
      UpdateView();
    } else if ((key == VK_UP || key == VK_DOWN) && (shift & ssShift)) {
      // Shift+Up/Down toggles the row being left, before the base class moves the current row.
      SetCheckAdd(Row());
    }
  }
  if ((shift & ssCtrl) && key == 'C') CopyActiveCellToClipboard();
  select_cell_.Cause = 2;
  TStringGrid::KeyDown(key, shift);
}

void QV_standard_grid::KeyPress(char16_t& key) {
  // Enter acts as a click on a link or e-mail cell, and space as a check-box click with code 1.
  // Both keys still reach the base class.
  if (key == u'\r') {
    const std::uint32_t state = GetCellState(Col(), Row());
    if (OnLinkClick && (state & (GSF_LINK | GSF_EMAIL))) invokeOnLinkClickEvent(Col(), Row());
  } else if (key == u' ' && OnCheckboxClick) {
    invokeOnCheckboxClickEvent(Col(), Row(), 1);
  }
  TStringGrid::KeyPress(key);
}
