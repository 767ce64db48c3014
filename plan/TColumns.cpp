// The plan chart's columns: width measurement, the running offsets and total width, and
// the column layout in the registry, one 12-byte record (position, width, visibility as
// little-endian 32-bit integers) per column in order of id.
#include "plan/TColumns.h"

#include <algorithm>
#include <cstdint>

#include "plan/TColumnDialog.h"
#include "plan/TPlan.h"
#include "platform/assertions.h"
#include "platform/vcl/Registry.h"

namespace QV {

// ---- TColumn ----

int TColumn::Index() const {
  // A linear search by identity through the owning collection; a column that is not in it gets -1,
  // which Move then ignores.
  for (int i = 0; i < columns_->Count(); ++i)
    if (columns_->items_[static_cast<std::size_t>(i)].get() == this) return i;
  return -1;
}

void TColumn::SetIndex(int index) {
  const int from = Index();
  // Positions past either end are clipped: SetIndex(99) in a collection of 5 moves the column to
  // position 4, and a negative index moves it to 0.
  index = std::clamp(index, 0, columns_->Count() - 1);
  if (from != index) columns_->Move(from, index);
}

// The collection renews the offsets at once or, inside a bulk update, leaves that to the outermost
// EndUpdate.
void TColumn::changed() { columns_->changed(this); }

void TColumn::setCaption(const UnicodeString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  UpdateWidth();
}

void TColumn::setMask(const UnicodeString& mask) {
  if (mask_ == mask) return;
  mask_ = mask;
  UpdateWidth();
}

void TColumn::setWidth(int width) {
  if (width_ == width) return;
  // The total changes by the difference from the old width before that width is overwritten: going
  // from 40 to 55 adds 15. A hidden column leaves the total alone.
  if (visible_) columns_->add_width(width - width_);
  width_ = width;
  changed();
}

void TColumn::setVisible(bool visible) {
  if (visible_ == visible) return;
  // A column being shown adds its current width and one being hidden removes it, so the total
  // stays the sum of the visible widths.
  columns_->add_width(visible ? width_ : -width_);
  visible_ = visible;
  changed();
}

void TColumn::setDrawTree(bool value) {
  if (draw_tree_ == value) return;
  draw_tree_ = value;
  changed();
}

void TColumn::UpdateWidth() {
  // 4: two pixels of gap at each side of the text.
  const int w = fixedWidth != 0 ? fixedWidth
                                : std::max(columns_->TextWidth(mask_), columns_->TextWidth(caption_)) + 4;
  // With no fixed width, a mask 30 pixels wide and a caption 50 wide give 54; setWidth does
  // nothing when that equals the current width.
  setWidth(w);
}

// Unlike Prev, this search has no lower bound from firstSelectable and runs to the end of the
// collection.
TColumn* TColumn::Next() const {
  for (int i = Index() + 1; i < columns_->Count(); ++i)
    if (TColumn* c = columns_->getItem(i); c->Visible()) return c;
  return nullptr;
}

TColumn* TColumn::Prev(bool all) const {
  // With all false and firstSelectable 1, the column at index 0 is never returned.
  const int stop = all ? 0 : columns_->firstSelectable;
  for (int i = Index() - 1; i >= stop; --i)
    if (TColumn* c = columns_->getItem(i); c->Visible()) return c;
  return nullptr;
}

void TColumn::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TColumn*>(source);
  if (other == nullptr || other == this) return;
  // The bulk update makes the width and visibility changes below renew the offsets only once;
  // nested in TColumns::Assign, it waits for that outer update's end.
  columns_->BeginUpdate();
  caption_ = other->caption_;
  mask_ = other->mask_;
  fixedWidth = other->fixedWidth;
  defaultVisible = other->defaultVisible;
  editorType = other->editorType;
  linkedId = other->linkedId;
  draw_tree_ = other->draw_tree_;
  // The width goes first, adjusting the total only while this column is still visible; setVisible
  // then adds or removes the new width, so the total stays right in all four visibility cases.
  setWidth(other->width_);
  setVisible(other->visible_);
  changed();
  columns_->EndUpdate();
}

// ---- TColumns ----

const char16_t* const TColumns::kLayoutKey = u"Software\\Tarnvell\\Common";

TColumns::TColumns(TPlan* plan) : plan_(plan) {}

TColumns::~TColumns() = default;

TColumn* TColumns::getItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

void TColumns::setItem(int index, TColumn* column) {
  // Copying keeps the target's own id and position; a position outside the collection does
  // nothing.
  if (TColumn* item = getItem(index)) item->Assign(column);
}

TColumn* TColumns::getId(int id) const {
  for (const auto& c : items_)
    if (c->ID() == id) return c.get();
  return nullptr;
}

TColumn* TColumns::insert(std::unique_ptr<TColumn> column) {
  TColumn* c = column.get();
  items_.push_back(std::move(column));
  // Only a visible column counts towards the running total; changed then renews the offsets unless
  // a bulk update is open.
  if (c->visible_) width_ += c->width_;
  changed(c);
  return c;
}

// Ids come from next_id_, so they keep rising and stay unique after deletions. A new column is
// visible with width 0, which adds nothing to the total.
TColumn* TColumns::Add() { return insert(std::unique_ptr<TColumn>(new TColumn(this, next_id_++))); }

TColumn* TColumns::Add(const UnicodeString& caption, const UnicodeString& mask, bool visible) {
  TColumn* c = Add();
  // The caption is stored directly, without setCaption's measuring, so the width is measured once,
  // by UpdateWidth below.
  c->caption_ = caption;
  c->mask_ = mask;
  c->setVisible(visible);
  c->defaultVisible = visible;
  c->UpdateWidth();
  return c;
}

TColumn* TColumns::Add(const UnicodeString& caption, int width, bool visible) {
  TColumn* c = Add();
  c->caption_ = caption;
  // A non-zero width is used as it stands, without the 4-pixel gap; 0 falls back to measuring the
  // caption.
  c->fixedWidth = width;
  c->setVisible(visible);
  c->defaultVisible = visible;
  c->UpdateWidth();
  return c;
}

TColumn* TColumns::Add(const UnicodeString& caption, bool visible) {
  TColumn* c = Add();
  c->caption_ = caption;
  c->setVisible(visible);
  c->defaultVisible = visible;
  c->UpdateWidth();
  return c;
}

void TColumns::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // The plan is told before the erase, while the pointer is still valid, so that it can drop its
  // current column.
  if (plan_ != nullptr) plan_->columnRemoved(items_[static_cast<std::size_t>(index)].get());
  items_.erase(items_.begin() + index);
  changed(nullptr);
}

void TColumns::Clear() {
  // Null tells the plan that every column is going.
  if (plan_ != nullptr) plan_->columnRemoved(nullptr);
  items_.clear();
  changed(nullptr);
}

void TColumns::Move(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  // Taken out, then inserted into the shortened vector: moving from 0 to 2 turns A B C into B C A.
  auto column = std::move(items_[static_cast<std::size_t>(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(column));
  changed(nullptr);
}

TColumn* TColumns::First(bool all) const {
  for (int i = all ? 0 : firstSelectable; i < Count(); ++i)
    if (TColumn* c = getItem(i); c->Visible()) return c;
  return nullptr;
}

TColumn* TColumns::Last(bool all) const {
  const int stop = all ? 0 : firstSelectable;
  for (int i = Count() - 1; i >= stop; --i)
    if (TColumn* c = getItem(i); c->Visible()) return c;
  return nullptr;
}

void TColumns::Sort(const Compare& compare) {
  // The sort is stable, so columns that compare equal keep their relative order.
  std::stable_sort(items_.begin(), items_.end(),
                   [&](const auto& a, const auto& b) { return compare(a.get(), b.get()) < 0; });
  // Update is called directly rather than through changed, so the offsets are renewed even inside
  // a bulk update.
  Update(nullptr);
}

// Ids are unique, so this restores exactly the order of adding.
void TColumns::Default() { Sort(compareId); }

void TColumns::EndUpdate() {
  COLL_ASSERT(update_count_ > 0);
  // Only the outermost call renews the offsets: two BeginUpdate calls need two EndUpdate calls.
  if (--update_count_ == 0) changed(nullptr);
}

void TColumns::changed(TColumn* item) {
  if (update_count_ == 0) Update(item);
}

void TColumns::Update(TColumn*) {
  // The total is rebuilt from zero, which also brings it back in line after widths or visibilities
  // were set directly, as Load does.
  width_ = 0;
  for (const auto& c : items_) {
    if (!c->Visible()) continue;
    c->left = width_;
    width_ += c->Width();
  }
}

void TColumns::setHeight(int height) {
  if (height_ == height) return;
  height_ = height;
  if (plan_ != nullptr) plan_->Invalidate();
}

void TColumns::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TColumns*>(source);
  if (other == nullptr || other == this) return;
  BeginUpdate();
  if (plan_ != nullptr) plan_->columnRemoved(nullptr);
  items_.clear();
  // The copies keep their ids, so that a layout stored for one collection fits the other.
  for (const auto& c : other->items_) {
    std::unique_ptr<TColumn> copy(new TColumn(this, c->ID()));
    // Starting hidden means insert adds no width; the Assign below then adds the copied width
    // through setVisible, and only when the source is visible.
    copy->visible_ = false;
    TColumn* added = insert(std::move(copy));
    added->Assign(c.get());
  }
  next_id_ = other->next_id_;
  minWidth = other->minWidth;
  firstSelectable = other->firstSelectable;
  EndUpdate();
  // The height is set after the bulk update has ended; setHeight repaints the plan itself.
  setHeight(other->height_);
}

int TColumns::TextWidth(const UnicodeString& text) const {
  if (plan_ != nullptr) return plan_->TextWidth(text);
  // Without a plan, the text is measured with a null font, on a scratch canvas that keeps its own
  // font.
  return TPlan::MeasureText(nullptr, text);
}

void TColumns::ShowDialog() {
  // The unique_ptr frees the dialog on every way out of this method, an exception from Execute
  // included.
  std::unique_ptr<TColumnDialog> dialog(CreateForm<TColumnDialog>());
  if (plan_ != nullptr) {
    dialog->setImages(plan_->Images());
    dialog->setCheckImages(plan_->CheckImages());
  }
  dialog->LoadColumns(this);
  if (dialog->Execute()) {
    // Nothing is taken when the dialog is cancelled.
    dialog->SaveColumns();
    if (plan_ != nullptr) plan_->Invalidate();
  }
}

namespace {

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // The least significant byte comes first: 300 is stored as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::int32_t get_i32(const std::uint8_t* p) {
  // Stored bytes FF FF FF FF read back as -1, which Load's checks reject for positions and widths.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

void TColumns::Save(const UnicodeString& name) {
  std::vector<std::uint8_t> bytes;
  // The record of id i starts at byte 12 * i, so three columns give 36 bytes.
  for (int id = 0; id < Count(); ++id) {
    const TColumn* c = getId(id);
    if (c == nullptr) return;  // a column was removed: the ids no longer name the columns
    put_u32(bytes, static_cast<std::uint32_t>(c->Index()));
    put_u32(bytes, static_cast<std::uint32_t>(c->Width()));
    put_u32(bytes, c->Visible() ? 1u : 0u);
  }
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // The second argument true creates the key when it is missing.
    if (!registry.OpenKey(kLayoutKey, true)) return;
    registry.WriteBinaryData(name, bytes.data(), static_cast<int>(bytes.size()));
    registry.CloseKey();
  } catch (...) {
    // The layout is a convenience: a registry that cannot be written keeps the old one.
  }
}

bool TColumns::Load(const UnicodeString& name) {
  const int count = Count();
  std::vector<std::uint8_t> bytes;
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKey(kLayoutKey, false)) return false;
    // A value of another size is refused: one stored for four columns (48 bytes) does not fit five
    // columns (60 bytes).
    if (!registry.ValueExists(name) || registry.GetDataSize(name) != count * kLayoutRecord) return false;
    bytes.resize(static_cast<std::size_t>(count) * kLayoutRecord);
    if (registry.ReadBinaryData(name, bytes.data(), static_cast<int>(bytes.size())) != count * kLayoutRecord)
      return false;
    registry.CloseKey();
  } catch (...) {
    return false;
  }
  // Every record is checked before anything changes: the positions must be those of
  // the collection, each once, and no width negative; otherwise the value is damaged.
  struct Record {
    TColumn* column;
    int width;
    bool visible;
  };
  // The slots are indexed by position; a filled slot marks a position that a record has already
  // claimed.
  std::vector<Record> at_position(static_cast<std::size_t>(count), Record{nullptr, 0, false});
  for (int id = 0; id < count; ++id) {
    const std::uint8_t* r = bytes.data() + static_cast<std::size_t>(id) * kLayoutRecord;
    const std::int32_t index = get_i32(r);
    const std::int32_t width = get_i32(r + 4);
    TColumn* column = getId(id);
    if (column == nullptr || index < 0 || index >= count || width < 0) return false;
    Record& slot = at_position[static_cast<std::size_t>(index)];
    // Two records that claim one position mean the value is damaged.
    if (slot.column != nullptr) return false;
    slot = Record{column, width, get_i32(r + 8) != 0};
  }
  // Placed in order of position, so that each move leaves the places before it alone.
  BeginUpdate();
  for (int position = 0; position < count; ++position) {
    const Record& r = at_position[static_cast<std::size_t>(position)];
    // Positions 0 to position - 1 already hold their columns, so this column is at position or
    // later, and moving it shifts only later ones.
    Move(r.column->Index(), position);
    // The fields are set directly, bypassing the running total; EndUpdate's Update then rebuilds
    // the offsets and the total width from them.
    r.column->width_ = r.width;
    r.column->visible_ = r.visible;
  }
  EndUpdate();
  return true;
}

}  // namespace QV
