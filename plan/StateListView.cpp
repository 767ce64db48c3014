// The state-image list: entries, selection, hit tests and painting.
#include "plan/StateListView.h"

#include <algorithm>

namespace QV::detail {

namespace {

// 4: the gap between the state column's left edge and its image; the text of the
// caption column starts as far in.
constexpr int kGap = 4;
// The state image's size when the list has no image list.
constexpr int kDefaultImageSize = 16;

}  // namespace

// Setting the same caption again requests no repaint. A change invalidates the owning list, which
// only marks itself dirty while a bulk update is open and repaints at EndUpdate.
void TListEntry::SetCaption(const UnicodeString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  list_->Invalidate();
}

// The state index picks the painted check image, so a change repaints the list under the same rule
// as the caption.
void TListEntry::SetStateIndex(int index) {
  if (state_index_ == index) return;
  state_index_ = index;
  list_->Invalidate();
}

// The position is found by a linear scan of the owning list, so each call costs one pass over the
// entries; the third entry gives 2.
int TListEntry::Index() const {
  for (int i = 0; i < list_->Count(); ++i)
    if (list_->Item(i) == this) return i;
  return -1;
}

// The tab stop lets the control take focus, which the arrow keys handled in KeyDown need.
TStateListView::TStateListView(TComponent* owner) : TCustomControl(owner) {
  SetColor(clWindow);
  SetTabStop(true);
}

TStateListView::~TStateListView() = default;

// Bounds are checked here, so GetItemAt can pass any computed row number and gets null past the
// last entry.
TListEntry* TStateListView::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return entries_[static_cast<std::size_t>(index)].get();
}

// The index is clamped to 0..Count, so -5 inserts at the front and Count()+3 appends. The list
// owns the entry through a unique_ptr, and the returned pointer stays valid until the entry is
// deleted or the list is cleared.
TListEntry* TStateListView::Insert(int index) {
  index = std::clamp(index, 0, Count());
  auto* entry = new TListEntry(this);
  entries_.insert(entries_.begin() + index, std::unique_ptr<TListEntry>(entry));
  Invalidate();
  return entry;
}

// The selection is cleared before the erase so that OnSelectItem still receives a live entry for
// the deselection. The erase destroys the entry, so no pointer to it may be used afterwards.
void TStateListView::Delete(int index) {
  TListEntry* entry = Item(index);
  if (entry == nullptr) return;
  if (entry == selected_) SetSelected(nullptr);
  entries_.erase(entries_.begin() + index);
  Invalidate();
}

// Deselecting first reports the old entry while it still exists; only then is every entry
// destroyed.
void TStateListView::Clear() {
  SetSelected(nullptr);
  entries_.clear();
  Invalidate();
}

// Entries that compare equal keep their order. The selection pointer is untouched, so the same
// entry stays selected at its new position.
void TStateListView::Sort(const std::function<bool(const TListEntry*, const TListEntry*)>& less) {
  std::stable_sort(entries_.begin(), entries_.end(), [&](const auto& a, const auto& b) { return less(a.get(), b.get()); });
  Invalidate();
}

// Both callbacks run after the field has changed, so Selected() already returns the new entry (or
// null) while the old entry's deselection is reported.
void TStateListView::SetSelected(TListEntry* entry) {
  if (selected_ == entry) return;
  TListEntry* old = selected_;
  selected_ = entry;
  Invalidate();
  if (old != nullptr && OnSelectItem) OnSelectItem(this, old, false);
  if (entry != nullptr && OnSelectItem) OnSelectItem(this, entry, true);
}

// Free notification moves from the old image list to the new one, so that Notification can drop
// the pointer when the image list is destroyed.
void TStateListView::SetStateImages(TCustomImageList* list) {
  if (state_images_ == list) return;
  if (state_images_ != nullptr) state_images_->RemoveFreeNotification(this);
  state_images_ = list;
  if (state_images_ != nullptr) state_images_->FreeNotification(this);
  Invalidate();
}

void TStateListView::SetColumnCaption(const UnicodeString& caption) {
  if (column_caption_ == caption) return;
  column_caption_ = caption;
  Invalidate();
}

// When the image list goes away, painting falls back to the drawn boxes in draw_state_image; no
// repaint is requested here.
void TStateListView::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == state_images_) state_images_ = nullptr;
}

// The count never drops below zero, so an extra EndUpdate does nothing. Only the outermost call
// repaints, and only if something was invalidated in between.
void TStateListView::EndUpdate() {
  if (update_count_ > 0 && --update_count_ == 0 && dirty_) Invalidate();
}

void TStateListView::Invalidate() {
  if (update_count_ > 0) {
    dirty_ = true;
    return;
  }
  dirty_ = false;
  TCustomControl::Invalidate();
}

// Rows follow the header at a fixed height: row 2 spans 24+2*21=66 to 87. The index is not
// checked, and there is no scroll offset.
TRect TStateListView::ItemRect(int index) const {
  const int top = header_height() + index * row_height();
  return TRect(0, top, ClientWidth(), top + row_height());
}

// The image starts kGap from the left and is centred in its row. Without an image list it is
// 16x16, so in a 21-pixel row it starts (21-16)/2=2 pixels down.
TRect TStateListView::StateImageRect(int index) const {
  const int w = state_images_ != nullptr ? state_images_->Width() : kDefaultImageSize;
  const int h = state_images_ != nullptr ? state_images_->Height() : kDefaultImageSize;
  const TRect row = ItemRect(index);
  const int top = row.top + (row.Height() - h) / 2;
  return TRect(kGap, top, kGap + w, top + h);
}

// The row comes from integer division: y=70 gives (70-24)/21=2. Points in the header, beside the
// client area or below the last row give null.
TListEntry* TStateListView::GetItemAt(int x, int y) const {
  if (x < 0 || x >= ClientWidth() || y < header_height()) return nullptr;
  return Item((y - header_height()) / row_height());
}

// A press on the caption text of the same row returns false, which lets the dialog tell a check
// press from a selection.
bool TStateListView::OnStateImage(int x, int y) const {
  const TListEntry* entry = GetItemAt(x, y);
  if (entry == nullptr) return false;
  const TRect r = StateImageRect(entry->Index());
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Focus is taken first so the arrow keys work afterwards. A press below the last entry keeps the
// current selection. The base call runs last, so mouse handlers already see the new selection.
void TStateListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (CanFocus()) SetFocus();
  if (TListEntry* entry = GetItemAt(x, y)) SetSelected(entry);
  TCustomControl::MouseDown(button, shift, x, y);
}

// With no selection, at is -1 and neither key moves. Movement stops at the first and last entries
// without wrapping.
void TStateListView::KeyDown(WORD& key, TShiftState shift) {
  const int at = selected_ != nullptr ? selected_->Index() : -1;
  if (key == VK_UP && at > 0) SetSelected(Item(at - 1));
  if (key == VK_DOWN && at + 1 < Count()) SetSelected(Item(at + 1));
  TCustomControl::KeyDown(key, shift);
}

// A negative state index draws nothing, which leaves the state column empty for that row.
void TStateListView::draw_state_image(TCanvas* canvas, const TRect& rect, int index) {
  if (index < 0) return;
  if (state_images_ != nullptr) {
    state_images_->Draw(canvas, rect.left, rect.top, index);
    return;
  }
  // Without images: a box, ticked for the odd (visible) states, grey for fixed entries.
  const TRect box(rect.left + 2, rect.top + 2, rect.right - 1, rect.bottom - 1);
  // States 2 and above, the fixed ones, get a grey box.
  canvas->Brush()->SetColor(index >= 2 ? clBtnFace : clWindow);
  canvas->Pen()->SetColor(clGray);
  canvas->Rectangle(box);
  // Odd states get a tick drawn as a short stroke down and a longer one up to the right, placed
  // from the box's corners.
  if (index % 2 == 1) {
    canvas->Pen()->SetColor(clBlack);
    canvas->MoveTo(box.left + 3, box.top + 6);
    canvas->LineTo(box.left + 5, box.top + 9);
    canvas->LineTo(box.right - 3, box.top + 3);
  }
}

// The whole client area is filled first, then the header, then the rows, each drawn over what lies
// below it.
void TStateListView::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());

  // The header: the empty state column and the caption column.
  const TRect header(0, 0, ClientWidth(), header_height());
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(header);
  canvas->Pen()->SetColor(clGray);
  canvas->MoveTo(0, header.bottom - 1);
  canvas->LineTo(header.right, header.bottom - 1);
  canvas->MoveTo(kStateColumnWidth - 1, 0);
  canvas->LineTo(kStateColumnWidth - 1, header.bottom - 1);
  TRect caption_rect(kStateColumnWidth + kGap, 0, header.right, header.bottom);
  // With a clear brush, the caption is drawn over the header fill without its own background box.
  canvas->Brush()->SetStyle(TBrushStyle::bsClear);
  canvas->TextRect(caption_rect, column_caption_, tfSingleLine | tfVerticalCenter | tfEndEllipsis);
  canvas->Brush()->SetStyle(TBrushStyle::bsSolid);

  for (int i = 0; i < Count(); ++i) {
    const TListEntry* entry = Item(i);
    const TRect row = ItemRect(i);
    // Painting stops at the first row that starts below the visible area.
    if (row.top >= ClientHeight()) break;
    const bool selected = entry == selected_;
    if (selected) {
      canvas->Brush()->SetColor(clHighlight);
      canvas->FillRect(row);
    }
    draw_state_image(canvas, StateImageRect(i), entry->StateIndex());
    // The text colour is set for each row because a selected row changes it.
    canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
    canvas->Brush()->SetStyle(TBrushStyle::bsClear);
    TRect text(kStateColumnWidth + kGap, row.top, row.right - kGap, row.bottom);
    // DT_NOPREFIX keeps an ampersand in a caption from underlining the next letter.
    canvas->TextRect(text, entry->Caption(), tfSingleLine | tfVerticalCenter | tfEndEllipsis | DT_NOPREFIX);
    canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
  }
}

}  // namespace QV::detail
