// The list box: its items or count, the layout from the top index, the draw-item
// notices, the text requests of plain items, the keys, the mouse and the wheel.
#include "platform/vcl/ListBox.h"

#include <algorithm>
#include <vector>

#include "platform/vcl/ControlPaint.h"

namespace {

// Items the wheel scrolls by.
constexpr int kWheelLines = 3;

}  // namespace

// Running in the base constructor, RecreateWnd reaches this class's CreateParams and CreateWnd,
// not a subclass's. Loaded calls RecreateWnd again after a subclass exists.
TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
  item_height_ = control_paint::line_height(Font());
  RecreateWnd();
}

// The style bits are added to whatever the params hold. This class sets only strings and
// owner-draw, and no_data() sees LBS_NODATA only when a subclass adds it.
void TCustomListBox::CreateParams(TCreateParams& params) {
  params.Style |= LBS_HASSTRINGS;
  if (style_ == TListBoxStyle::lbOwnerDrawFixed) params.Style |= LBS_OWNERDRAWFIXED;
  if (style_ == TListBoxStyle::lbOwnerDrawVariable) params.Style |= LBS_OWNERDRAWVARIABLE;
}

void TCustomListBox::RecreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // owner_drawn() and no_data() read this cached style, so a style change takes effect only
  // through RecreateWnd.
  window_style_ = params.Style;
  // A no-data window starts empty; one with strings shows its items again.
  count_ = 0;
  top_index_ = 0;
  CreateWnd();
  Invalidate();
}

void TCustomListBox::Loaded() {
  TWinControl::Loaded();
  RecreateWnd();
}

void TCustomListBox::SetStyle(TListBoxStyle style) {
  if (style_ == style) return;
  style_ = style;
  RecreateWnd();
}

void TCustomListBox::SetCtl3D(bool value) {
  ctl3d_ = value;
  Invalidate();
}

void TCustomListBox::SetBorderSingle(bool value) {
  border_single_ = value;
  Invalidate();
}

void TCustomListBox::FontChanged() {
  TWinControl::FontChanged();
  // Owner-drawn lists keep the height they were given; plain lists follow the font.
  if (!owner_drawn()) item_height_ = control_paint::line_height(Font());
}

int TCustomListBox::ItemCount() { return no_data() ? count_ : items_.Count(); }

void TCustomListBox::SetItemHeight(int height) {
  if (height < 1) return;
  item_height_ = height;
  Invalidate();
}

int TCustomListBox::item_height(int index) {
  int height = item_height_;
  // Variable-height lists let MeasureItem adjust each item, starting from item_height_.
  if (window_style_ & LBS_OWNERDRAWVARIABLE) MeasureItem(index, height);
  // A minimum of 1 keeps the layout loops moving forward.
  return std::max(height, 1);
}

void TCustomListBox::MeasureItem(int index, int& height) {
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

TRect TCustomListBox::list_rect() const {
  // The border is 2 pixels for a 3D single border, 1 for a flat one and 0 for none; the default
  // 121x97 box gives (2,2,119,95).
  const int b = border_single_ ? (ctl3d_ ? 2 : 1) : 0;
  return TRect(b, b, Width() - b, Height() - b);
}

int TCustomListBox::visible_count() {
  const int room = list_rect().Height();
  int used = 0, shown = 0;
  for (int i = top_index_; i < ItemCount(); ++i) {
    used += item_height(i);
    // The first item counts even when it is taller than the room. Example: with 93 pixels of room
    // and 13-pixel items, seven fit (91), and the eighth would need 104.
    if (used > room && shown > 0) break;
    ++shown;
  }
  // At least 1, even with no items, so paging and the scroll loop in SetItemIndex always have a
  // step.
  return std::max(shown, 1);
}

void TCustomListBox::SetTopIndex(int index) {
  // The index is clamped to 0 .. count-1, or to 0 when the list is empty.
  index = std::clamp(index, 0, std::max(ItemCount() - 1, 0));
  if (index == top_index_) return;
  top_index_ = index;
  Invalidate();
}

void TCustomListBox::SetItemIndex(int index) {
  // An index out of range selects nothing (-1).
  if (index < -1 || index >= ItemCount()) index = -1;
  item_index_ = index;
  if (index >= 0) {
    if (index < top_index_) SetTopIndex(index);
    while (index >= top_index_ + visible_count()) SetTopIndex(top_index_ + 1);
  }
  Invalidate();
}

void TCustomListBox::choose(int index) {
  // The callers ensure at least one item: WM_KEYDOWN returns on an empty list, and MouseDown
  // passes only an existing item. OnClick fires only when the selection changes.
  index = std::clamp(index, 0, ItemCount() - 1);
  if (index == item_index_) return;
  SetItemIndex(index);
  Click();
}

int TCustomListBox::ItemAtPos(TPoint point, bool existing) {
  const TRect area = list_rect();
  // The bottom edge is not tested; the walk over item heights decides below the items.
  if (point.x < area.left || point.x >= area.right || point.y < area.top) return -1;
  int top = area.top;
  int i = top_index_;
  for (; i < ItemCount(); ++i) {
    const int h = item_height(i);
    if (point.y < top + h) return i;
    top += h;
  }
  // Past the last item: -1 with `existing`, otherwise ItemCount(), one past the end.
  return existing ? -1 : i;
}

TRect TCustomListBox::ItemRect(int index) {
  const TRect area = list_rect();
  int top = area.top;
  // Items above the top index, or starting at or below the area's bottom, give the empty
  // rectangle.
  for (int i = top_index_; i < ItemCount() && top < area.bottom; ++i) {
    const int h = item_height(i);
    if (i == index) return TRect(area.left, top, area.right, top + h);
    top += h;
  }
  return TRect();
}

void TCustomListBox::ResetContent() {
  items_.Clear();
  count_ = 0;
  item_index_ = -1;
  top_index_ = 0;
  Invalidate();
}

UnicodeString TCustomListBox::window_text(int index) {
  // Asks for the length first, then for the text into a zeroed buffer one longer.
  const LRESULT length = Perform(LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return UnicodeString();
  std::vector<char16_t> buffer(static_cast<std::size_t>(length) + 1, 0);
  const LRESULT got = Perform(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  if (got < 0) return UnicodeString();
  // The answer is cut to the length first given, so a longer count from LB_GETTEXT cannot reach
  // past the buffer's text.
  return UnicodeString(buffer.data(), static_cast<int>(std::min<LRESULT>(got, length)));
}

void TCustomListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  // A handler replaces the default drawing completely.
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  canvas_.FillRect(rect);
  if (index >= 0 && index < ItemCount())
    canvas_.TextOut(rect.left + 2, rect.top, no_data() ? window_text(index) : items_[index]);
}

LRESULT TCustomListBox::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // For the item messages, wParam is the item's index.
  const int index = static_cast<int>(wparam);
  switch (message) {
    case LB_GETTEXTLEN:
      // A no-data list holds no strings to answer with.
      if (no_data() || index < 0 || index >= items_.Count()) return LB_ERR;
      return items_[index].Length();
    case LB_GETTEXT:
      if (no_data() || index < 0 || index >= items_.Count() || lparam == 0) return LB_ERR;
      // The caller's buffer holds the length that LB_GETTEXTLEN answered, and the end.
      std::copy_n(items_[index].c_str(), items_[index].Length() + 1, reinterpret_cast<char16_t*>(lparam));
      return items_[index].Length();
    case LB_GETCOUNT: return ItemCount();
    case LB_SETCOUNT:
      if (!no_data()) return LB_ERR;
      // The new count is at least 0. A selection past the new end is dropped (count 10 with item
      // 12 selected gives -1), and the top is clamped into the new range.
      count_ = std::max(index, 0);
      if (item_index_ >= count_) item_index_ = -1;
      top_index_ = std::clamp(top_index_, 0, std::max(count_ - 1, 0));
      Invalidate();
      return 0;
    case LB_RESETCONTENT: ResetContent(); return 0;
    case LB_GETTOPINDEX: return top_index_;
    case LB_SETTOPINDEX: SetTopIndex(index); return 0;
    case LB_GETCURSEL: return item_index_;
    // The answer is the selection that resulted, -1 when the index was out of range.
    case LB_SETCURSEL: SetItemIndex(index); return item_index_;
    case LB_GETITEMHEIGHT: return item_height(index);
    case CN_DRAWITEM: {
      const auto* notice = reinterpret_cast<const TDrawItemNotice*>(lparam);
      // The DC is saved and restored around each item, and the canvas is detached afterwards, so
      // each item starts from the caller's DC state.
      SaveDC(notice->dc);
      canvas_.SetHandle(notice->dc);
      canvas_.Font()->Assign(Font());
      const bool selected = (notice->state & odSelected) != 0;
      canvas_.Brush()->SetColor(selected ? clHighlight : Color());
      if (selected) canvas_.Font()->SetColor(clHighlightText);
      // The grey comes after the highlight colour, so a disabled list shows grey text even on the
      // selected item.
      if (!Enabled()) canvas_.Font()->SetColor(clGrayText);
      if (owner_drawn()) {
        DrawItem(notice->index, notice->rect, notice->state);
      } else {
        canvas_.FillRect(notice->rect);
        // The system draws its own strings; a no-data list has only the window's answer.
        const UnicodeString text = no_data() ? window_text(notice->index) : items_[notice->index];
        // The 2-pixel indent matches the default DrawItem.
        RECT r{notice->rect.left + 2, notice->rect.top, notice->rect.right, notice->rect.bottom};
        SelectObject(notice->dc, canvas_.Font()->Handle());
        SetBkMode(notice->dc, TRANSPARENT);
        SetTextColor(notice->dc, ColorToRGB(canvas_.Font()->Color()));
        DrawTextW(notice->dc, text.c_str(), text.Length(), &r, DT_SINGLELINE | DT_NOPREFIX);
      }
      canvas_.SetHandle(nullptr);
      RestoreDC(notice->dc, -1);
      return 1;
    }
    case WM_KEYDOWN: {
      // The base handler runs first, and its result is the key acted on and returned.
      const auto key = static_cast<WORD>(TWinControl::WndProc(message, wparam, lparam));
      // A page is one less than the visible items, at least 1: seven visible items move the
      // selection six.
      const int page = std::max(visible_count() - 1, 1);
      if (ItemCount() == 0) return key;
      switch (key) {
        // choose clamps, so Up with nothing selected (-1) gives item 0, and Up on the first item
        // stays.
        case VK_UP: choose(item_index_ - 1); break;
        case VK_DOWN: choose(item_index_ + 1); break;
        case VK_PRIOR: choose(item_index_ - page); break;
        case VK_NEXT: choose(item_index_ + page); break;
        case VK_HOME: choose(0); break;
        case VK_END: choose(ItemCount() - 1); break;
        default: break;
      }
      return key;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEWHEEL: {
      // The high word of wParam is the signed wheel delta. A negative delta scrolls down three
      // items and a positive one up three, with SetTopIndex clamping.
      const int delta = static_cast<std::int16_t>((wparam >> 16) & 0xFFFF);
      SetTopIndex(top_index_ + (delta < 0 ? kWheelLines : -kWheelLines));
      return 0;
    }
    default: return TWinControl::WndProc(message, wparam, lparam);
  }
}

void TCustomListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Only the left button selects, and only on an existing item; the base handler runs for every
  // button.
  if (button == TMouseButton::mbLeft) {
    const int index = ItemAtPos(TPoint(x, y), true);
    if (index >= 0) choose(index);
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TCustomListBox::PaintMessage(HDC dc) {
  if (dc == nullptr) return;
  control_paint::border(dc, Width(), Height(), border_single_, ctl3d_);
  const TRect area = list_rect();
  SaveDC(dc);
  // The clip keeps items off the border; the last item may be cut at the bottom.
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  int top = area.top;
  for (int i = top_index_; i < ItemCount() && top < area.bottom; ++i) {
    const int h = item_height(i);
    TOwnerDrawState state = 0;
    // The focused state is set only together with selected.
    if (i == item_index_) state |= odSelected | (Focused() ? TOwnerDrawState{odFocused} : TOwnerDrawState{0});
    if (!Enabled()) state |= odDisabled;
    TDrawItemNotice notice{i, TRect(area.left, top, area.right, top + h), state, dc};
    // Each item goes through Perform, so a subclass's WndProc sees the draw notice first.
    Perform(CN_DRAWITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&notice));
    top += h;
  }
  RestoreDC(dc, -1);
}
