// The check-box group: the collection lays its items out column by column, a column
// filled top to bottom before the next begins, and the group's height follows the
// number of rows when AutoSize is on.
#include "components/extra/QV_check_group.h"

#include <algorithm>

#include "components/QV_guarded.h"
#include "platform/vcl/Palette.h"

namespace {

// The gap between the group's edges and its check boxes, left and right and at the
// bottom; the first row starts a further 8 pixels below half a row (the caption line).
constexpr int kMargin = 12;
// With an item height of 20 the first row starts at 20 / 2 + 8 = 18, just below the caption line.
constexpr int kTopGap = 8;
// The text height of the font plus this gives the height of a row.
constexpr int kRowPadding = 7;

}  // namespace

// ---- CheckBoxItem ----------------------------------------------------------------------

CheckBoxItem::~CheckBoxItem() { delete check_box_; }

// The cast yields null when the item sits in a collection of another type or in none.
CheckBoxCollection* CheckBoxItem::collection() const { return dynamic_cast<CheckBoxCollection*>(Collection()); }

// Caption, Checked and Enabled are only pushed to an existing check box and call no Changed, so
// they trigger no layout; layout copies them to boxes it creates later.
void CheckBoxItem::SetCaption(const UnicodeString& value) {
  if (caption_ == value) return;
  caption_ = value;
  if (check_box_ != nullptr) check_box_->SetCaption(value);
}

void CheckBoxItem::SetChecked(bool value) {
  if (checked_ == value) return;
  checked_ = value;
  if (check_box_ != nullptr) check_box_->SetChecked(value);
}

void CheckBoxItem::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (check_box_ != nullptr) check_box_->SetEnabled(value);
}

void CheckBoxItem::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  if (check_box_ != nullptr) check_box_->SetVisible(value);
  // Visibility changes the row count, so the collection's Update runs and the whole group is laid
  // out again.
  Changed(false);
}

void CheckBoxItem::Assign(TPersistent* source) {
  auto* other = dynamic_cast<CheckBoxItem*>(source);
  // Each setter ignores unchanged values, so only the differences reach the check box.
  if (other == nullptr || other == this) return;
  SetCaption(other->caption_);
  SetChecked(other->checked_);
  SetEnabled(other->enabled_);
  SetVisible(other->visible_);
}

// Sets checked_ directly rather than through SetChecked: the box already shows the state and needs
// no write-back. The event fires only when the item has a collection with a group and a handler.
void CheckBoxItem::check_box_click() {
  checked_ = check_box_->Checked();
  CheckBoxCollection* owner = collection();
  QV_check_group* group = owner != nullptr ? owner->group() : nullptr;
  if (group != nullptr && group->OnCheckBoxClick) group->OnCheckBoxClick(group, this);
}

// ---- CheckBoxCollection ----------------------------------------------------------------

CheckBoxCollection::CheckBoxCollection(QV_check_group* group)
    : TCollection([] { return new CheckBoxItem; }), group_(group) {}

// Which item changed is ignored; every change leads to a full layout.
void CheckBoxCollection::Update(TCollectionItem*) { layout(); }

// 0 or -3 become 1. Rows are recomputed here too, because layout returns early for a free-standing
// collection. With 7 visible and 3 columns: (7 + 2) / 3 = 3 rows.
void CheckBoxCollection::set_columns(int value) {
  value = std::max(value, 1);
  if (columns_ == value) return;
  columns_ = value;
  rows_ = (visible_count_ + columns_ - 1) / columns_;
  layout();
}

void CheckBoxCollection::layout() {
  if (group_ == nullptr) return;  // a free-standing collection has nothing to place
  visible_count_ = 0;
  for (int i = 0; i < Count(); ++i) visible_count_ += Items(i)->Visible();
  // With no visible items rows_ is 0, but the placing loop then never reaches the division by
  // rows_.
  rows_ = (visible_count_ + columns_ - 1) / columns_;

  for (int i = 0; i < Count(); ++i) {
    CheckBoxItem* item = Items(i);
    // Boxes are made lazily and have no owner; the item's destructor frees its box, which also
    // ends the lambda that holds the item pointer.
    if (item->check_box_ == nullptr) item->check_box_ = new TCheckBox(nullptr);
    TCheckBox* box = item->check_box_;
    box->SetCaption(item->Caption());
    box->SetVisible(item->Visible());
    box->SetChecked(item->Checked());
    box->SetEnabled(item->Enabled());
    box->SetParent(group_);
    box->OnClick = qv::guarded([item](TObject*) { item->check_box_click(); });
  }

  const int item_h = group_->item_height();
  const int top = item_h / 2 + kTopGap;
  // With a width of 300 and 2 columns each column is 300 / 2 - 12 = 138 wide.
  const int column_w = group_->Width() / columns_ - kMargin;
  int k = 0;
  for (int i = 0; i < Count(); ++i) {
    CheckBoxItem* item = Items(i);
    if (!item->Visible()) continue;
    // Column-major order: with 3 rows, visible item k = 4 lands in column 1, row 1, at left 1 *
    // 138 + 12 = 150.
    const int column = k / rows_, row = k % rows_;
    item->check_box_->SetBounds(column * column_w + kMargin, row * item_h + top, column_w, item_h);
    ++k;
  }

  // With 3 rows of 20: 60 + 18 + 12 = 90.
  height_ = rows_ * item_h + top + kMargin;
  group_->AdjustSize();
}

// ---- QV_check_group --------------------------------------------------------------------

QV_check_group::QV_check_group(TComponent* owner)
    : QV_GroupBox(owner), check_boxes_(std::make_unique<CheckBoxCollection>(this)) {
  // The group takes no controls dropped on it; its check boxes are parented in code.
  ControlStyle &= ~static_cast<unsigned>(csAcceptsControls);
}

QV_check_group::~QV_check_group() { check_boxes_.reset(); }

void QV_check_group::setChecked(int index, bool value) {
  // Items returns null for an out-of-range index, so that index is ignored.
  if (CheckBoxItem* item = check_boxes_->Items(index)) item->SetChecked(value);
}

bool QV_check_group::getChecked(int index) const {
  const CheckBoxItem* item = check_boxes_->Items(index);
  return item != nullptr && item->Checked();
}

// The width is left unchanged; the height is the one from the last layout.
bool QV_check_group::CanAutoSize(int&, int& newHeight) {
  newHeight = check_boxes_->height();
  return true;
}

void QV_check_group::AdjustSize() {
  // check_boxes_ is null before the constructor has made it and after the destructor has reset it.
  if (!AutoSize() || !check_boxes_) return;
  int w = Width(), h = Height();
  if (CanAutoSize(w, h)) SetBounds(Left(), Top(), w, h);
}

void QV_check_group::FontChanged() {
  QV_GroupBox::FontChanged();
  fontChangedHandler();
}

void QV_check_group::Resize() {
  QV_GroupBox::Resize();
  // The column width depends on Width, so every resize places the boxes again.
  if (check_boxes_) check_boxes_->layout();
}

void QV_check_group::fontChangedHandler() {
  Canvas()->Font()->Assign(Font());
  // A text height of 13 gives rows of 20.
  const int h = Canvas()->TextHeight(u"Wy") + kRowPadding;
  // An unchanged height skips the layout.
  if (h == item_height_) return;
  item_height_ = h;
  if (check_boxes_) check_boxes_->layout();
}

namespace Qv_check_group {

void Register() { RegisterComponents(u"QV", {"QV_check_group"}); }

}  // namespace Qv_check_group
