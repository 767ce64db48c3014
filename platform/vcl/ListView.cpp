// The report-style list view: row geometry from the font's height and the state
// images' size, painting of the header and the rows, selection by mouse and keys.
#include "platform/vcl/ListView.h"

#include <algorithm>

#include "platform/vcl/ExtCtrls.h"

namespace {

// Space left of a column's text, and left of a state image.
constexpr int kTextIndent = 6;
constexpr int kImageIndent = 4;

int text_height(TFont* font) {
  // Each call makes a 1x1 DC with the font selected and reads its height; HeaderHeight and
  // RowHeight measure again every time.
  const ScopedDC measuring(CreateImageDC(1, 1));
  SelectObject(measuring.dc, font->Handle());
  TEXTMETRICW metrics{};
  GetTextMetricsW(measuring.dc, &metrics);
  return metrics.tmHeight;
}

}  // namespace

// A linear search by address, -1 when the view does not hold the item.
int TListItem::Index() const {
  for (int i = 0; i < view_->ItemCount(); ++i)
    if (view_->Item(i) == this) return i;
  return -1;
}

TListView::TListView(TComponent* owner) : TCustomControl(owner) {
  SetColor(clWindow);
  SetTabStop(true);
}

TListView::~TListView() = default;

TListColumn* TListView::AddColumn() {
  columns_.push_back(std::make_unique<TListColumn>());
  Invalidate();
  return columns_.back().get();
}

int TListView::ColumnWidth(int index) const {
  const TListColumn* column = Column(index);
  // Column() is not range-checked, so the index must be valid.
  if (!column->AutoSize) return column->Width;
  int others = 0;
  for (int i = 0; i < ColumnCount(); ++i)
    if (i != index && !Column(i)->AutoSize) others += Column(i)->Width;
  // An auto-size column gets the client width less the fixed columns, at least 0. With a 300-pixel
  // client and one 100-pixel fixed column it gets 200, and a second auto-size column also gets
  // 200.
  return std::max(ClientWidth() - others, 0);
}

TListItem* TListView::AddItem() {
  // TListItem's constructor is private to this friend, so std::make_unique cannot call it.
  items_.push_back(std::unique_ptr<TListItem>(new TListItem(this)));
  Invalidate();
  return items_.back().get();
}

void TListView::ClearItems() {
  // Destroys every item; pointers taken from AddItem or Item no longer point to items. The
  // selection is reset without OnSelectItem.
  items_.clear();
  item_index_ = -1;
  Invalidate();
}

TListItem* TListView::Item(int index) const {
  if (index < 0 || index >= ItemCount()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

void TListView::SetItemIndex(int index) {
  if (index < 0 || index >= ItemCount()) index = -1;
  if (item_index_ == index) return;
  item_index_ = index;
  Invalidate();
  // OnSelectItem fires only when the selection actually changes.
  if (OnSelectItem) OnSelectItem(this);
}

int TListView::HeaderHeight() const { return text_height(const_cast<TListView*>(this)->Font()) + 8; }

int TListView::RowHeight() const {
  const int image = StateImages != nullptr ? StateImages->Height() + 2 : 0;
  // The row is the text plus 4, or the state image plus 2 if that is taller: 15-pixel text with
  // 16-pixel images gives max(19, 18) = 19.
  return std::max(text_height(const_cast<TListView*>(this)->Font()) + 4, image);
}

TRect TListView::ItemRect(int index) const {
  // The rows stack directly under the header with no scroll offset.
  const int top = HeaderHeight() + index * RowHeight();
  return TRect(0, top, ClientWidth(), top + RowHeight());
}

TRect TListView::StateIconRect(int index) const {
  const TRect row = ItemRect(index);
  const int w = StateImages != nullptr ? StateImages->Width() : 0;
  const int h = StateImages != nullptr ? StateImages->Height() : 0;
  // The image is centred vertically: a 19-pixel row with a 16-pixel image starts one pixel down.
  const int top = row.top + (row.Height() - h) / 2;
  return TRect(kImageIndent, top, kImageIndent + w, top + h);
}

TListItem* TListView::GetItemAt(int x, int y) const {
  if (x < 0 || x >= ClientWidth() || y < HeaderHeight()) return nullptr;
  // Integer division picks the row, and Item answers null below the last row.
  return Item((y - HeaderHeight()) / RowHeight());
}

THitTests TListView::GetHitTestInfoAt(int x, int y) const {
  if (y < HeaderHeight()) return htAbove;
  const TListItem* item = GetItemAt(x, y);
  // A point below every row is both below and nowhere. One beside the rows, or on the header line
  // with x outside, is only nowhere.
  if (item == nullptr) return y >= HeaderHeight() + ItemCount() * RowHeight() ? htBelow | htNowhere : htNowhere;
  const TRect icon = StateIconRect(item->Index());
  if (StateImages != nullptr && item->StateIndex >= 0 && x >= icon.left && x < icon.right && y >= icon.top &&
      y < icon.bottom)
    return htOnItem | htOnStateIcon;
  return htOnItem | htOnLabel;
}

void TListView::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  // The header.
  const int header = HeaderHeight();
  int x = 0;
  for (int c = 0; c < ColumnCount(); ++c) {
    const int w = ColumnWidth(c);
    TRect cell(x, 0, x + w, header);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(cell);
    Frame3D(canvas, cell, clBtnHighlight, clBtnShadow, 1);
    canvas->Font()->SetColor(clBtnText);
    TRect text(x + kTextIndent, 0, x + w, header);
    canvas->TextRect(text, Column(c)->Caption, tfVerticalCenter | tfSingleLine | tfEndEllipsis);
    x += w;
  }
  // The rows.
  for (int i = 0; i < ItemCount(); ++i) {
    TListItem* item = Item(i);
    const TRect row = ItemRect(i);
    const bool selected = i == item_index_;
    canvas->Brush()->SetColor(selected ? clHighlight : Color());
    canvas->FillRect(row);
    canvas->Font()->Assign(Font());
    canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
    bool default_draw = true;
    // The handler sees the canvas with the row's colours already set; if it clears the flag, only
    // the filled row remains.
    if (OnCustomDrawItem) OnCustomDrawItem(this, item, canvas, default_draw);
    if (!default_draw) continue;
    if (StateImages != nullptr && item->StateIndex >= 0) {
      const TRect icon = StateIconRect(i);
      StateImages->Draw(canvas, icon.left, icon.top, item->StateIndex);
    }
    // With more than one column, the caption starts in the second column, leaving the first to the
    // state image.
    const int left = ColumnCount() > 1 ? ColumnWidth(0) : 0;
    TRect text(left + kTextIndent, row.top, row.right, row.bottom);
    // The brush is set back to the row's colour, which the handler may have changed.
    canvas->Brush()->SetColor(selected ? clHighlight : Color());
    canvas->TextRect(text, item->Caption, tfVerticalCenter | tfSingleLine | tfEndEllipsis);
  }
}

void TListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Focus comes first; a click on the header or below the rows leaves the selection as it was.
  if (CanFocus()) SetFocus();
  if (const TListItem* item = GetItemAt(x, y)) SetItemIndex(item->Index());
  TCustomControl::MouseDown(button, shift, x, y);
}

void TListView::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_UP && item_index_ > 0) {
    SetItemIndex(item_index_ - 1);
    // A handled key is cleared so the base does not act on it; Up on the first row or Down on the
    // last passes on unchanged.
    key = 0;
  } else if (key == VK_DOWN && item_index_ + 1 < ItemCount()) {
    SetItemIndex(item_index_ + 1);
    key = 0;
  }
  TCustomControl::KeyDown(key, shift);
}
