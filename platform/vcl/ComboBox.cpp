// The combo box: its selection field and button, the dropped list in a pop-up window,
// the keys and the mouse on both, and the owner-draw notices.
#include "platform/vcl/ComboBox.h"

#include <algorithm>

#include "platform/vcl/ControlPaint.h"
#include "platform/vcl/PopupWindow.h"
#include "platform/win/control_messages.h"

namespace {

// The combo box's frame around the field: the 3-D border and a pixel of space.
constexpr int kFrame = 3;

}  // namespace

// The dropped list: the items from the top index, the selected one highlighted; the
// mouse moves the highlight and a release picks.
class TComboBox::ListWindow : public TPopupWindow {
 public:
  // The list window has no owner component; it is parented to the combo box, which holds it in
  // list_ for as long as the combo box lives.
  explicit ListWindow(TComboBox* combo) : TPopupWindow(nullptr), combo_(combo) {
    SetParent(combo);
    SetColor(clWindow);
  }

  // The item at a client point, -1 for none.
  int item_at(int y) const {
    // Sums item heights from top_index_ because variable owner-drawn items differ in height: with
    // heights of 13, y 30 falls on item top_index_ + 2. The walk stops past the client height, so
    // items below the visible part never match.
    int top = 0;
    for (int i = combo_->top_index_; i < combo_->items_.Count(); ++i) {
      const int h = combo_->item_height(i);
      if (y >= top && y < top + h) return i;
      top += h;
      if (top >= ClientHeight()) break;
    }
    return -1;
  }

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Shrinks the client area by one pixel on each side, leaving a one-pixel non-client frame;
    // returning 0 without the base handling keeps that rectangle.
    if (message == WM_NCCALCSIZE) {
      if (lparam != 0) {
        auto* r = reinterpret_cast<RECT*>(lparam);
        *r = RECT{r->left + 1, r->top + 1, r->right - 1, r->bottom - 1};
      }
      return 0;
    }
    if (message == WM_MOUSEWHEEL) {
      // The high word of wparam is the signed wheel delta. Each notice scrolls one item, down for
      // a negative delta, clamped so the last page stays full: 20 items with 8 shown allow top
      // indexes 0 to 12.
      const int delta = static_cast<std::int16_t>((wparam >> 16) & 0xFFFF);
      const int last_top = std::max(0, combo_->items_.Count() - combo_->visible_count());
      combo_->top_index_ = std::clamp(combo_->top_index_ + (delta < 0 ? 1 : -1), 0, last_top);
      Invalidate();
      return 0;
    }
    return TPopupWindow::WndProc(message, wparam, lparam);
  }
  // Only an item under the mouse moves the highlight; empty space below the items keeps the last
  // one.
  void MouseMove(TShiftState shift, int x, int y) override {
    const int index = item_at(y);
    if (index >= 0 && index != combo_->hot_) {
      combo_->hot_ = index;
      Invalidate();
    }
    TPopupWindow::MouseMove(shift, x, y);
  }
  // The base handling runs first; only a left release over an item picks it.
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
    TPopupWindow::MouseUp(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    const int index = item_at(y);
    if (index >= 0) combo_->pick(index);
  }
  // Clears the client area in the combo box's colour, then draws items from top_index_ until the
  // bottom is reached; the hot item, which need not be the chosen one, is drawn as selected.
  void Paint() override {
    HDC dc = Canvas()->Handle();
    RECT all{0, 0, ClientWidth(), ClientHeight()};
    HBRUSH face = CreateSolidBrush(ColorToRGB(combo_->Color()));
    FillRect(dc, &all, face);
    DeleteObject(face);
    int top = 0;
    for (int i = combo_->top_index_; i < combo_->items_.Count() && top < ClientHeight(); ++i) {
      const int h = combo_->item_height(i);
      combo_->draw_item(dc, i, TRect(0, top, ClientWidth(), top + h), i == combo_->hot_ ? TOwnerDrawState{odSelected} : TOwnerDrawState{0});
      top += h;
    }
  }

 private:
  TComboBox* combo_;
};

// The item height follows the font's line height and the field is two pixels taller; the height 21
// passed here is replaced by the field height plus the frame.
TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
  item_height_ = control_paint::line_height(Font());
  field_height_ = item_height_ + 2;
  SetBounds(0, 0, 145, 21);
}

TComboBox::~TComboBox() = default;

// Only csDropDown and csSimple have an editable field; the other three styles only show the chosen
// item.
bool TComboBox::HasEditField() const { return style_ == TComboBoxStyle::csDropDown || style_ == TComboBoxStyle::csSimple; }

void TComboBox::CreateParams(TCreateParams& params) {
  params.Style |= HasEditField() ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
  if (style_ == TComboBoxStyle::csOwnerDrawFixed) params.Style |= CBS_OWNERDRAWFIXED;
  if (style_ == TComboBoxStyle::csOwnerDrawVariable) params.Style |= CBS_OWNERDRAWVARIABLE;
}

// Runs CreateParams on a fresh parameter set, so a subclass's additions count when owner_drawn and
// variable_height test the style.
DWORD TComboBox::WindowStyle() {
  TCreateParams params;
  CreateParams(params);
  return params.Style;
}

bool TComboBox::owner_drawn() { return (WindowStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
bool TComboBox::variable_height() { return (WindowStyle() & CBS_OWNERDRAWVARIABLE) != 0; }

// A variable owner-drawn list asks MeasureItem on every call, starting from the fixed height;
// anything below 1 becomes 1.
int TComboBox::item_height(int index) {
  int height = item_height_;
  if (variable_height()) MeasureItem(index, height);
  return std::max(height, 1);
}

// At most DropDownCount rows, and at least one even with no items: 3 items and a count of 8 give
// 3, no items give 1.
int TComboBox::visible_count() const { return std::min(drop_down_count_, std::max(items_.Count(), 1)); }

// Switching to a style without an edit field looks the current text up among the items and selects
// its index.
void TComboBox::SetStyle(TComboBoxStyle style) {
  if (style_ == style) return;
  style_ = style;
  if (!HasEditField()) SetItemIndex(items_.IndexOf(Text()));
  Invalidate();
}

// Heights below 1 are ignored.
void TComboBox::SetItemHeight(int height) {
  if (height < 1 || item_height_ == height) return;
  item_height_ = height;
  Invalidate();
}

// The height argument is ignored: the control is always the field height plus the 3-pixel frame
// above and below, e.g. 15 + 6 = 21.
void TComboBox::SetBounds(int left, int top, int width, int) {
  TWinControl::SetBounds(left, top, width, field_height_ + 2 * kFrame);
}

void TComboBox::FontChanged() {
  TWinControl::FontChanged();
  // The plain styles measure their items by the font; owner-drawn ones are told.
  if (owner_drawn()) return;
  // Plain styles re-measure, and SetBounds reapplies the height derived from the new field height.
  item_height_ = control_paint::line_height(Font());
  field_height_ = item_height_ + 2;
  SetBounds(Left(), Top(), Width(), Height());
}

void TComboBox::SetItemIndex(int index) {
  // Indexes out of range become -1; the highlight follows even when the index is unchanged.
  if (index < -1 || index >= items_.Count()) index = -1;
  hot_ = index;
  if (index == item_index_) return;
  item_index_ = index;
  // syncing_ tells TextChanged the text comes from the selection, so it does not look the item up
  // again or clear the text.
  syncing_ = true;
  SetText(index >= 0 ? items_[index] : UnicodeString());
  syncing_ = false;
  selection_.Place(0);
  if (HasEditField() && index >= 0) SelectAll();
  Invalidate();
}

void TComboBox::TextChanged() {
  // Only text set by the program resets the caret and horizontal scroll; typed text keeps them.
  if (!typing_) {
    selection_.Place(0);
    scroll_x_ = 0;
  }
  selection_.Clamp(Text().Length());
  // The text set by the program selects the item of that text.
  if (!syncing_ && !typing_) {
    // Program-set text selects the item with that text, or -1 when none matches.
    item_index_ = items_.IndexOf(Text());
    // The list style shows items only.
    if (item_index_ < 0 && !HasEditField() && !Text().IsEmpty()) {
      // In the list styles text that names no item is cleared; syncing_ keeps this nested SetText
      // from repeating the lookup.
      syncing_ = true;
      SetText(UnicodeString());
      syncing_ = false;
    }
  }
  TWinControl::TextChanged();
}

void TComboBox::SetSelStart(int start) {
  selection_.Place(std::clamp(start, 0, Text().Length()));
  Invalidate();
}

void TComboBox::SetSelLength(int length) {
  // The length is limited to the characters after the start: text "abcdef", start 4 and
  // SetSelLength(10) select 2.
  selection_.Select(selection_.Start, selection_.Start + std::clamp(length, 0, Text().Length() - selection_.Start));
  Invalidate();
}

void TComboBox::SelectAll() {
  selection_.Select(0, Text().Length());
  Invalidate();
}

void TComboBox::Change() {
  if (OnChange) OnChange(this);
}

// Without an OnSelect handler a pick is reported as a change.
void TComboBox::Select() {
  if (OnSelect) OnSelect(this);
  else Change();
}

void TComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TComboBox::MeasureItem(int index, int& height) {
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  // Without OnDrawItem the rectangle is filled with the canvas brush and the text written 2 pixels
  // in; an index out of range, such as -1 for an empty field, only fills.
  canvas_.FillRect(rect);
  if (index >= 0 && index < items_.Count()) canvas_.TextOut(rect.left + 2, rect.top, items_[index]);
}

void TComboBox::draw_item(HDC dc, int index, const TRect& rect, TOwnerDrawState state) {
  // The DC's state is saved and restored, and the canvas holds the handle only for this call, so
  // nothing chosen into it outlives the paint.
  SaveDC(dc);
  canvas_.SetHandle(dc);
  canvas_.Font()->Assign(Font());
  const bool selected = (state & odSelected) != 0;
  canvas_.Brush()->SetColor(selected ? clHighlight : Color());
  if (selected) canvas_.Font()->SetColor(clHighlightText);
  // A disabled control greys the text, overriding the highlight text colour.
  if (!Enabled()) canvas_.Font()->SetColor(clGrayText);
  // Owner-drawn styles hand the prepared canvas to DrawItem; plain styles write the text
  // themselves, vertically centred, with & shown as is.
  if (owner_drawn()) {
    DrawItem(index, rect, state);
  } else {
    canvas_.FillRect(rect);
    if (index >= 0 && index < items_.Count()) {
      RECT text{rect.left + 2, rect.top, rect.right - 2, rect.bottom};
      SelectObject(dc, canvas_.Font()->Handle());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, ColorToRGB(canvas_.Font()->Color()));
      DrawTextW(dc, items_[index].c_str(), items_[index].Length(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  }
  canvas_.SetHandle(nullptr);
  RestoreDC(dc, -1);
}

// ---- The list ----------------------------------------------------------------------------

bool TComboBox::DroppedDown() const { return list_ != nullptr && list_->Visible(); }

// In screen coordinates, since the list is a pop-up window.
TRect TComboBox::ListRect() const {
  if (!DroppedDown()) return TRect();
  return list_->BoundsRect();
}

int TComboBox::ListItemAt(TPoint screen) const {
  if (!DroppedDown()) return -1;
  const TPoint p = list_->ScreenToClient(screen);
  // Points beside the list's client area give -1; item_at also gives -1 above the first and below
  // the last shown item.
  if (p.x < 0 || p.x >= list_->ClientWidth()) return -1;
  return list_->item_at(p.y);
}

void TComboBox::scroll_into_view(int index) {
  if (index < 0) return;
  const int shown = visible_count();
  // Moves top_index_ just enough to show the index: 8 shown, top 0 and index 10 give top 3. The
  // clamp keeps the last page full.
  if (index < top_index_) top_index_ = index;
  else if (index >= top_index_ + shown) top_index_ = index - shown + 1;
  top_index_ = std::clamp(top_index_, 0, std::max(0, items_.Count() - shown));
}

void TComboBox::SetDroppedDown(bool dropped) {
  if (DroppedDown() == dropped) return;
  // Closing hides the window but keeps it for the next drop; CloseUp fires after the hide.
  if (!dropped) {
    list_->Hide();
    Invalidate();
    CloseUp();
    return;
  }
  // DropDown fires before the list is measured, so its handler can still change the items.
  DropDown();
  if (!list_) list_ = std::make_unique<ListWindow>(this);
  // The index at the drop is kept so Escape can restore it.
  index_at_drop_ = item_index_;
  hot_ = item_index_;
  top_index_ = 0;
  scroll_into_view(item_index_);
  // Two pixels for the one-pixel frame above and below plus each shown row; rows past the last
  // item use the fixed height, so 8 rows of 13 give 106.
  int height = 2;
  for (int i = top_index_, n = 0; n < visible_count(); ++i, ++n) height += i < items_.Count() ? item_height(i) : item_height_;
  // Below the combo box, or above it when the screen ends first.
  TPoint at = ClientToScreen(TPoint(0, Height()));
  RECT desktop;
  GetDesktopRect(&desktop);
  // A list that would run past the desktop's bottom opens above the combo box, its bottom on the
  // combo box's top.
  if (at.y + height > desktop.bottom) at = ClientToScreen(TPoint(0, -height));
  list_->SetBounds(at.x, at.y, Width(), height);
  list_->Show();
  list_->Invalidate();
  Invalidate();
}

void TComboBox::pick(int index) {
  // The index is set and the list closed before Select, so its handlers see the new item and a
  // closed list.
  SetItemIndex(index);
  SetDroppedDown(false);
  Select();
}

bool TComboBox::move_selection(WORD key) {
  const int count = items_.Count();
  if (count == 0) return false;
  int index = item_index_;
  // Page keys move one less than the shown rows, keeping one item in view: 8 shown gives steps of
  // 7.
  const int page = std::max(visible_count() - 1, 1);
  switch (key) {
    // With nothing chosen, Up and PageUp go to the first item; Down also reaches 0 from -1.
    case VK_UP: index = index < 0 ? 0 : index - 1; break;
    case VK_DOWN: index = index + 1; break;
    case VK_PRIOR: index = index < 0 ? 0 : index - page; break;
    case VK_NEXT: index = index + page; break;
    case VK_HOME: index = 0; break;
    case VK_END: index = count - 1; break;
    default: return false;
  }
  index = std::clamp(index, 0, count - 1);
  // Any of these keys counts as handled, but only a changed index scrolls, repaints the list and
  // fires Select.
  if (index != item_index_) {
    SetItemIndex(index);
    scroll_into_view(index);
    if (list_) list_->Invalidate();
    Select();
  }
  return true;
}

// ---- Keys, characters and the mouse ------------------------------------------------------------

void TComboBox::set_typed_text(const UnicodeString& text, const TEditSelection& selection) {
  const bool changed = text != Text();
  // typing_ keeps TextChanged from resetting the caret or reselecting an item; the selection is
  // set before and again after SetText, then clamped to the new text.
  typing_ = true;
  selection_ = selection;
  SetText(text);
  typing_ = false;
  selection_ = selection;
  selection_.Clamp(Text().Length());
  Invalidate();
  // Change fires only when the text really differs.
  if (changed) Change();
}

void TComboBox::edit_key(WORD key, TShiftState shift) {
  const bool alt = (shift & ssAlt) != 0;
  // F4 alone, or Alt with Up or Down, toggles the list.
  if ((key == VK_F4 && !alt) || (alt && (key == VK_DOWN || key == VK_UP))) {
    SetDroppedDown(!DroppedDown());
    return;
  }
  if (DroppedDown()) {
    if (key == VK_RETURN) {
      // Enter picks the highlighted item only if it differs from the chosen one; otherwise it just
      // closes.
      if (hot_ >= 0 && hot_ != item_index_) pick(hot_);
      else SetDroppedDown(false);
      return;
    }
    if (key == VK_ESCAPE) {
      if (item_index_ != index_at_drop_) SetItemIndex(index_at_drop_);
      SetDroppedDown(false);
      return;
    }
    // While dropped, other keys move the selection through the list.
    move_selection(key);
    return;
  }
  if (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT) {
    move_selection(key);
    return;
  }
  // Without an edit field Left and Right step like Up and Down; Home and End go through
  // move_selection.
  if (!HasEditField()) {
    if (key == VK_LEFT) move_selection(VK_UP);
    else if (key == VK_RIGHT) move_selection(VK_DOWN);
    else move_selection(key);
    return;
  }
  // The edit field works on copies: a change goes back through set_typed_text and fires Change,
  // while a caret move only stores the selection.
  UnicodeString text = Text();
  TEditSelection selection = selection_;
  TEditLimits limits;
  switch (edit_field::key_down(text, selection, key, shift, limits)) {
    case edit_field::KeyResult::Changed: set_typed_text(text, selection); break;
    case edit_field::KeyResult::Moved:
      selection_ = selection;
      Invalidate();
      break;
    case edit_field::KeyResult::None: break;
  }
}

void TComboBox::edit_char(char16_t key) {
  // Enter and Escape act as keys in edit_key, so their characters are dropped here; printable ones
  // open the list when AutoDropDown is on.
  if (key == u'\r' || key == 27) return;
  if (auto_drop_down_ && !DroppedDown() && key >= 32) SetDroppedDown(true);
  if (!HasEditField()) {
    // The list style selects the next item that starts with the letter.
    if (key < 32 || items_.Count() == 0) return;
    const UnicodeString letter = UnicodeString(key).UpperCase();
    for (int step = 1; step <= items_.Count(); ++step) {
      // Searches round from the item after the chosen one, comparing first letters
      // case-insensitively: with Apple, Banana, Avocado and Apple chosen, A selects Avocado and
      // another A wraps to Apple. Empty items never match.
      const int index = (std::max(item_index_, -1) + step) % items_.Count();
      if (items_[index].SubString(1, 1).UpperCase() == letter) {
        SetItemIndex(index);
        scroll_into_view(index);
        if (list_) list_->Invalidate();
        Select();
        return;
      }
    }
    return;
  }
  UnicodeString text = Text();
  TEditSelection selection = selection_;
  if (edit_field::type_char(text, selection, key, TEditLimits{})) set_typed_text(text, selection);
}

void TComboBox::DoExit() {
  SetDroppedDown(false);
  TWinControl::DoExit();
}

void TComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    const TRect b = ButtonRect();
    const bool on_button = x >= b.left && x < b.right && y >= b.top && y < b.bottom;
    // With the list styles any left press toggles the list; with an edit field only the button
    // does, and a press in the field places the caret at the clicked character.
    if (!HasEditField() || on_button) {
      SetDroppedDown(!DroppedDown());
    } else {
      const TRect field = FieldRect();
      selection_.Place(edit_field::position_at(Text(), Font(), field, scroll_x_, TAlignment::taLeftJustify, x));
      Invalidate();
    }
  }
  TWinControl::MouseDown(button, shift, x, y);
}

LRESULT TComboBox::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // The shift state is read before the base handling; a zero result from it skips the combo
      // box's own key handling.
      const TShiftState shift = KeyboardStateToShiftState();
      const auto key = static_cast<WORD>(TWinControl::WndProc(message, wparam, lparam));
      if (key != 0) edit_key(key, shift);
      return key;
    }
    case WM_CHAR: {
      const auto key = static_cast<char16_t>(TWinControl::WndProc(message, wparam, lparam));
      if (key != 0) edit_char(key);
      return key;
    }
    case WM_GETDLGCODE:
      // While the list is down Enter and Escape close it.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown() ? LRESULT{DLGC_WANTALLKEYS} : LRESULT{0});
    case WM_KILLFOCUS:
      // Losing the focus closes the list.
      SetDroppedDown(false);
      return TWinControl::WndProc(message, wparam, lparam);
    case CM_CANCELMODE:
      // lparam names the control that cancelled the mode; the list closes unless it is this combo
      // box.
      if (reinterpret_cast<TControl*>(lparam) != this) SetDroppedDown(false);
      return 0;
    case WM_MOUSEWHEEL:
      // The open list scrolls; a closed one steps the selection, down for a negative delta.
      if (DroppedDown()) return list_->Perform(message, wparam, lparam);
      move_selection(static_cast<std::int16_t>((wparam >> 16) & 0xFFFF) < 0 ? VK_DOWN : VK_UP);
      return 0;
    case CB_SHOWDROPDOWN: SetDroppedDown(wparam != 0); return 1;
    case CB_GETDROPPEDSTATE: return DroppedDown() ? 1 : 0;
    case CB_SETITEMHEIGHT: {
      const int height = static_cast<int>(lparam);
      if (height < 1) return CB_ERR;
      // A wparam of -1 or 0xFFFF sets the field height and resizes the control; any other sets the
      // item height.
      if (static_cast<std::intptr_t>(wparam) == -1 || static_cast<int>(wparam) == 0xFFFF) {
        field_height_ = height;
        SetBounds(Left(), Top(), Width(), Height());
      } else {
        item_height_ = height;
      }
      Invalidate();
      return 0;
    }
    case CB_GETITEMHEIGHT:
      // -1 reads the field height, any other wparam the item height.
      return static_cast<std::intptr_t>(wparam) == -1 ? field_height_ : item_height_;
    default: return TWinControl::WndProc(message, wparam, lparam);
  }
}

// ---- Painting ---------------------------------------------------------------------------------

TRect TComboBox::ButtonRect() const { return TRect(control_paint::drop_button_rect(Width(), Height())); }

// The field sits inside the frame and ends one pixel before the button.
TRect TComboBox::FieldRect() const { return TRect(kFrame, kFrame, ButtonRect().left - 1, Height() - kFrame); }

void TComboBox::PaintMessage(HDC dc) {
  if (dc == nullptr) return;
  control_paint::border(dc, Width(), Height(), true, true);
  control_paint::drop_button(dc, ButtonRect(), DroppedDown(), Enabled());
  const TRect field = FieldRect();
  if (HasEditField()) {
    edit_field::LineLook look;
    look.font = Font();
    look.text_colour = Enabled() ? ColorToRGB(Font()->Color()) : GetSysColor(COLOR_GRAYTEXT);
    look.show_selection = Focused();
    // The caret hides while the list is open, but the selection still shows while focused.
    look.show_caret = Focused() && !DroppedDown();
    edit_field::paint_line(dc, Text(), selection_, field, scroll_x_, look);
    return;
  }
  // The list style's field shows the chosen item, highlighted while focused.
  TOwnerDrawState state = odComboBoxEdit;
  // The list style's field shows as selected and focused only while focused with the list closed;
  // odComboBoxEdit marks it as the field for DrawItem.
  if (Focused() && !DroppedDown()) state |= odSelected | odFocused;
  if (!Enabled()) state |= odDisabled;
  draw_item(dc, item_index_, field, state);
}
