// The combo edit: its drop-down window and list, their placement, the rows' measuring
// and drawing, the mouse and keys on the list, and the completion of typed text.
#include "components/edits/QV_combo_edit.h"

#include <algorithm>

#include "base/QV_Colors.h"
#include "components/QV_guarded.h"
#include "components/grids/QV_editors_grid.h"
#include "platform/vcl/Forms.h"
#include "platform/win/codepage.h"
#include "platform/win/control_messages.h"

namespace {

// Set while a completion changes the text, for every combo edit.
bool g_completing = false;

// The height of the text wrapped at the width in the font.
int wrapped_height(TFont* font, const UnicodeString& text, int width) {
  // Measures on a 1 x 1 image DC with a width of at least 1. Empty text is measured as "My", so an
  // empty row still has one line's height.
  const ScopedDC measuring(CreateImageDC(1, 1));
  HDC dc = measuring.dc;
  SelectObject(dc, font->Handle());
  RECT r{0, 0, std::max(width, 1), 0};
  const UnicodeString measured = text.IsEmpty() ? UnicodeString(u"My") : text;
  DrawTextW(dc, measured.c_str(), measured.Length(), &r, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
  return r.bottom - r.top;
}

void dotted_line(HDC dc, HPEN pen, int x1, int y1, int x2, int y2) {
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
}

}  // namespace

QV_combo_edit::QV_combo_edit(TComponent* owner) : QV_multi_edit(owner) {
  createDropDownWindow();
  createListBox();
  // The pen is used for the rows' separators and is deleted in the destructor.
  dotted_pen_ = CreatePen(PS_DOT, 1, GetSysColor(COLOR_BTNFACE));
  Button()->OnClick = qv::guarded([this](TObject* sender) { buttonOnClick(sender); });
}

QV_combo_edit::~QV_combo_edit() {
  // A combo edit destroyed while its list is open still gives back the saved screen cursor.
  if (dropped_down_) Screen->SetCursor(saved_cursor_);
  DeleteObject(dotted_pen_);
}

void QV_combo_edit::createDropDownWindow() {
  drop_down_window_ = new QV_drop_down_window(this);
  drop_down_window_->SetParent(this);
  drop_down_window_->Hide();
}

void QV_combo_edit::createListBox() {
  // No owner: the list goes with its parent, the drop-down window.
  list_box_ = new QV_list_box(nullptr);
  list_box_->SetParent(drop_down_window_);
  list_box_->SetBorderSingle(true);
  list_box_->SetCtl3D(false);
  // The variable owner-draw style makes the list ask listBoxOnMeasureItem for each row's height.
  list_box_->SetStyle(TListBoxStyle::lbOwnerDrawVariable);
  list_box_->OnMouseDown = qv::guarded(
      [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { listBoxOnMouseDown(s, b, sh, x, y); });
  list_box_->OnMouseUp = qv::guarded(
      [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { listBoxOnMouseUp(s, b, sh, x, y); });
  list_box_->OnMouseMove =
      qv::guarded([this](TObject* s, TShiftState sh, int x, int y) { listBoxOnMouseMove(s, sh, x, y); });
  list_box_->OnMeasureItem =
      qv::guarded([this](TWinControl* c, int index, int& height) { listBoxOnMeasureItem(c, index, height); });
  list_box_->OnDrawItem = qv::guarded([this](TWinControl* c, int index, TRect rect, TOwnerDrawState state) {
    listBoxOnDrawItem(c, index, rect, state);
  });
  drop_down_window_->setControl(list_box_);
}

UnicodeString QV_combo_edit::item_text(int index, int column, TColor* colour) {
  // The list answers ANSI text, which is converted to wide text. When colour is given, it receives
  // the item's colour.
  return UnicodeString(win::ansi_to_wide(list_box_->GetString(index, column, colour).str()));
}

// Answers the first row, in list order, whose first column starts with the text; the comparison is
// case-sensitive. With "Apple" and "Apricot", "Ap" gives 0. Empty text gives -1.
int QV_combo_edit::findItem(const UnicodeString& text) {
  if (text.IsEmpty()) return -1;
  const int count = list_box_->get_count();
  for (int i = 0; i < count; ++i)
    if (item_text(i, 0).SubString(1, text.Length()) == text) return i;
  return -1;
}

bool QV_combo_edit::SelectItem(const UnicodeString& text) {
  const int index = findItem(text);
  // With no match, the list's current selection stays as it was.
  if (index >= 0) list_box_->SetItemIndex(index);
  return index >= 0;
}

void QV_combo_edit::buttonOnClick(TObject*) { setDroppedDown(!dropped_down_); }

void QV_combo_edit::setDroppedDown(bool dropped) {
  if (!ShowButton()) return;
  // Closing a closed list tells nobody.
  if (!dropped && !dropped_down_) return;
  dropped_down_ = dropped;
  if (!dropped) {
    drop_down_window_->Hide();
    // The screen cursor that the opening changed comes back.
    Screen->SetCursor(saved_cursor_);
    if (OnDropUp) OnDropUp(this);
    return;
  }
  // The list is positioned and its matching row selected before OnDropDown runs and the window is
  // shown.
  list_box_->SetColor(Color());
  setDropDownPosition();
  SelectItem(getText());
  saved_cursor_ = Screen->Cursor();
  Screen->SetCursor(TCursor::crArrow);
  if (OnDropDown) OnDropDown(this);
  drop_down_window_->Show();
}

void QV_combo_edit::setDropDownPosition() {
  // The window's left edge is one pixel left of the edit, and its top overlaps the edit's bottom
  // pixel row.
  TPoint at = ClientToScreen(TPoint(-1, Height() - 1));
  // The height is 3 plus the heights of the first drop_down_count_ rows at most. Three 22-pixel
  // rows give 69.
  int height = 3;
  const int shown = std::min(drop_down_count_, list_box_->get_count());
  for (int i = 0; i < shown; ++i) height += static_cast<int>(list_box_->Perform(LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
  // The larger of the least width and the edit's, and a pixel more.
  const int width = std::max(min_drop_width_, Width()) + 1;
  RECT desktop;
  GetDesktopRect(&desktop);
  // A list that would pass the desktop's bottom opens above instead. Its bottom then lands 4
  // pixels above the edit's top.
  if (at.y + height > desktop.bottom) at.y -= height + Height() + 3;
  drop_down_window_->SetBounds(at.x, at.y, width, height);
  list_box_->SetBounds(0, 0, drop_down_window_->ClientWidth(), drop_down_window_->ClientHeight());
}

void QV_combo_edit::take_item(int index) {
  // A position outside every row (-1) takes nothing.
  if (index < 0) return;
  setText(item_text(index, 0));
  SelectAll();
}

// ---- The list's rows ------------------------------------------------------------------------

void QV_combo_edit::listBoxOnMeasureItem(TWinControl*, int index, int& height) {
  // Rows wrap within the first column: the edit's width less 6, less the other columns' widths. A
  // width of 200 with one other column of 60 gives 134. The 6 covers the 3-pixel margins that
  // listBoxOnDrawItem leaves above and below.
  const int width = Width() - 6;
  if (list_box_->Virtual()) {
    height = wrapped_height(list_box_->Font(), u"My", width) + 6;
    return;
  }
  int first = width;
  for (int c = 1; c < list_box_->ColCount(); ++c) first -= list_box_->get_col_widths(c);
  height = wrapped_height(list_box_->Font(), item_text(index, 0), first) + 6;
}

void QV_combo_edit::listBoxOnDrawItem(TWinControl*, int index, TRect rect, TOwnerDrawState state) {
  TCanvas* canvas = list_box_->Canvas();
  HDC dc = canvas->Handle();
  TColor colour = list_box_->Color();
  // The item may supply its own background colour through item_text.
  const UnicodeString first = item_text(index, 0, &colour);
  if (state & odSelected) {
    DrawGradient(dc, rect, OffsetColorPrct(clHighlight, -20), OffsetColorPrct(clHighlight, 20));
  } else {
    DrawGradient(dc, rect, OffsetColorPrct(colour, -20), OffsetColorPrct(colour, 20));
    dotted_line(dc, dotted_pen_, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
  }
  TRect text(rect.left + 3, rect.top + 3, rect.right, rect.bottom - 3);
  SelectObject(dc, canvas->Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(canvas->Font()->Color()));
  // Virtual rows are single lines cut with an ellipsis; real ones wrap.
  const UINT flags = list_box_->Virtual() ? (DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX) : (DT_WORDBREAK | DT_NOPREFIX);
  // Columns are drawn right to left, each taking its width off the right end. With text.right =
  // 200 and widths 50 for column 2 and 60 for column 1, the separators fall at 150 and 87, and the
  // cells span 153–200 and 90–147. The first column's text ends at 84.
  for (int c = list_box_->ColCount() - 1; c >= 1; --c) {
    const int line = text.right - list_box_->get_col_widths(c);
    dotted_line(dc, dotted_pen_, line, text.top - 2, line, text.bottom + 2);
    const UnicodeString value = item_text(index, c);
    RECT cell{line + 3, text.top, text.right, text.bottom};
    DrawTextW(dc, value.c_str(), value.Length(), &cell, flags);
    text.right = line - 3;
  }
  DrawTextW(dc, first.c_str(), first.Length(), &text, flags);
}

// ---- The mouse on the list ---------------------------------------------------------------------

void QV_combo_edit::listBoxOnMouseMove(TObject*, TShiftState, int x, int y) {
  // A report at an unchanged position leaves the keyboard's selection alone; only a real move
  // picks the row under the pointer.
  if (x == last_mouse_.x && y == last_mouse_.y) return;
  last_mouse_ = TPoint(x, y);
  const int index = list_box_->ItemAtPos(TPoint(x, y), true);
  if (index >= 0) list_box_->SetItemIndex(index);
}

void QV_combo_edit::listBoxOnMouseDown(TObject*, TMouseButton, TShiftState, int x, int y) {
  take_item(list_box_->ItemAtPos(TPoint(x, y), true));
  QV_editors_grid* grid = gridCapability().grid;
  TCustomForm* form = grid != nullptr ? GetParentForm(grid) : nullptr;
  // After the click, focus goes to the grid when the edit serves one that can take focus and
  // exit_after_close_up_ is set; otherwise it goes back to the edit. The list closes last.
  if (grid != nullptr && exit_after_close_up_ && form != nullptr && grid->CanFocus()) form->SetActiveControl(grid);
  else edits_detail::focus(this);
  setDroppedDown(false);
}

void QV_combo_edit::listBoxOnMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  if (Visible()) edits_detail::focus(this);
}

// ---- Keys, completion, entry and exit ----------------------------------------------------------------

void QV_combo_edit::KeyDown(WORD& key, TShiftState shift) {
  // Change reads the last key to decide whether to complete.
  last_key_ = key;
  // The list's selection follows the keys, also while it is closed.
  list_box_->Perform(WM_KEYDOWN, key, 0);
  if (dropped_down_ && list_box_->get_count() > 0) {
    switch (key) {
      case VK_PRIOR:
      case VK_NEXT:
      case VK_END:
      case VK_HOME:
      case VK_UP:
      case VK_DOWN:
        // While the list is open, a navigation key copies the newly selected row into the edit and
        // is consumed.
        take_item(list_box_->ItemIndex());
        key = 0;
        return;
      case VK_RETURN: {
        QV_editors_grid* grid = gridCapability().grid;
        TCustomForm* form = grid != nullptr ? GetParentForm(grid) : nullptr;
        if (grid != nullptr && exit_after_close_up_ && form != nullptr && grid->CanFocus()) {
          // Enter ended the edit: the grid's exit handling runs as the focus goes to it.
          gridCapability().key = VK_RETURN;
          gridCapability().shift = shift;
          form->SetActiveControl(grid);
        } else {
          edits_detail::focus(this);
        }
        setDroppedDown(false);
        key = 0;
        return;
      }
      default: break;
    }
  }
  QV_multi_edit::KeyDown(key, shift);
}

void QV_combo_edit::Change() {
  // Completion needs auto_complete_, no completion already in progress, and a typing key.
  // Backspace, Delete, Enter and 0 (after an exit or a completion) do not count.
  const bool applies = auto_complete_ && !g_completing && last_key_ != 0 && last_key_ != VK_BACK &&
                       last_key_ != VK_RETURN && last_key_ != VK_DELETE;
  const UnicodeString typed = Text();
  const int index = applies && !typed.IsEmpty() ? findItem(typed) : -1;
  if (index < 0) {
    QV_multi_edit::Change();
    return;
  }
  last_key_ = 0;
  // The flag keeps the text change made by setText from starting another completion.
  g_completing = true;
  const UnicodeString item = item_text(index, 0);
  setText(item);
  // The completed tail is selected, so the next keystroke replaces it. With "Wa" typed and the
  // item "Warsaw", the selection starts at 2 and is 4 long.
  SetSelStart(typed.Length());
  SetSelLength(item.Length() - typed.Length());
  // The grid's row is refit, since the longer text may wrap to more lines.
  if (gridCapability().grid != nullptr && Visible()) gridCapability().grid->UpdateRowHeight(gridCapability().grid->Row(), true);
  g_completing = false;
}

void QV_combo_edit::DoEnter() {
  if (auto_drop_down_) setDroppedDown(true);
  QV_multi_edit::DoEnter();
}

void QV_combo_edit::DoExit() {
  setDroppedDown(false);
  // The key completes only the text typed in this visit: a text set for the next one
  // (a grid's next cell, an owner's value) stays as it is.
  last_key_ = 0;
  QV_multi_edit::DoExit();
}

LRESULT QV_combo_edit::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEWHEEL) {
    // The wheel scrolls the list by a line, never the edit.
    const int delta = static_cast<std::int16_t>((wparam >> 16) & 0xFFFF);
    list_box_->SetTopIndex(list_box_->TopIndex() + (delta < 0 ? 1 : -1));
    return 0;
  }
  const LRESULT result = QV_multi_edit::WndProc(message, wparam, lparam);
  switch (message) {
    case WM_SIZE:
      // A resized edit moves its open list; a moved edit closes it.
      if (dropped_down_) setDropDownPosition();
      break;
    case WM_WINDOWPOSCHANGED:
      if (dropped_down_) setDroppedDown(false);
      break;
    case QV_drop_down_window::WM_DROP_DOWN_ACTIVATED:
      // Activating the drop-down window sends focus back to the visible edit.
      if (Visible()) edits_detail::focus(this);
      break;
    case CM_CANCELMODE:
      // A press on the edit's own button is no cancel: its click toggles the list.
      if (reinterpret_cast<TControl*>(lparam) != list_box_ && reinterpret_cast<TControl*>(lparam) != Button() &&
          dropped_down_) {
        setDroppedDown(false);
        edits_detail::focus(this);
      }
      break;
    default: break;
  }
  return result;
}
