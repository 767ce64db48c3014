// The plan chart control: its properties, the rebuild of rows, works and links from the
// owner's events, the dates, and the column layout it loads and stores.
#include "plan/TPlan.h"

#include <algorithm>

#include "components/edits/QV_date_picker.h"
#include "components/edits/QV_line_edit.h"
#include "components/edits/QV_number_edit.h"
#include "platform/vcl/Palette.h"

namespace QV {

bool TPlan::useWinScrolling = false;

namespace {

// Colours of the date labels: the first marked date and the end of the last.
constexpr TColor kFromLabelColor = 0xEDDD59;
constexpr TColor kToLabelColor = 0x3749D3;
constexpr int kPopupCount = 5;
constexpr int kImageIndexCount = 5;

}  // namespace

TPlan::TPlan(TComponent* owner)
    : TCustomControl(owner), columns_(std::make_unique<TColumns>(this)), rows_(this), days_(this), links_(this) {
  SetColor(clWhite);
  SetParentColor(false);
  colors_.OnChange = [this](TObject*) {
    colors_changed();
    Invalidate();
  };
  colors_changed();
  hint_ = std::make_unique<THint>(nullptr);
}

TPlan::~TPlan() {
  // The editors go first: a calendar that closes as its picker goes reports to the plan.
  editor_ = nullptr;
  hiding_editor_ = true;
  delete date_editor_;
  delete number_editor_;
  delete text_editor_;
  deleteTimer();
  colors_.OnChange = nullptr;
  if (!layout_name_.IsEmpty()) columns_->Save(layout_name_);
  links_.Clear();
  rows_.Clear();
}

// ---- Properties ----

void TPlan::setColors(QV_Colors* colors) {
  if (colors != nullptr) colors_.Assign(colors);
}

void TPlan::setColumns(TColumns* columns) {
  current_column_ = nullptr;
  columns_->Assign(columns);
  Invalidate();
}

void TPlan::columnRemoved(const TColumn* column) {
  if (column == nullptr || column == current_column_) current_column_ = nullptr;
}

void TPlan::setOptions(TOptions options) {
  if (options_ == options) return;
  options_ = options;
  Invalidate();
}

TPopupMenu* TPlan::Popup(int index) const {
  return index >= 0 && index < kPopupCount ? popups_[index] : nullptr;
}

void TPlan::setPopup(int index, TPopupMenu* menu) {
  if (index < 0 || index >= kPopupCount || popups_[index] == menu) return;
  TPopupMenu* old = popups_[index];
  popups_[index] = menu;
  release(old);
  hold(menu);
}

void TPlan::setImages(TCustomImageList* list) {
  if (images_ == list) return;
  TCustomImageList* old = images_;
  images_ = list;
  release(old);
  hold(list);
  Invalidate();
}

void TPlan::setCheckImages(TCustomImageList* list) {
  if (check_images_ == list) return;
  TCustomImageList* old = check_images_;
  check_images_ = list;
  release(old);
  hold(list);
  Invalidate();
}

int TPlan::ImageIndex(int index) const {
  return index >= 0 && index < kImageIndexCount ? image_indexes_[index] : -1;
}

void TPlan::setImageIndex(int index, int value) {
  if (index < 0 || index >= kImageIndexCount || image_indexes_[index] == value) return;
  image_indexes_[index] = value;
  Invalidate();
}

void TPlan::hold(TComponent* component) {
  if (component != nullptr) component->FreeNotification(this);
}

void TPlan::release(TComponent* component) {
  if (component == nullptr || component == images_ || component == check_images_) return;
  for (TPopupMenu* menu : popups_)
    if (menu == component) return;
  component->RemoveFreeNotification(this);
}

void TPlan::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == images_) images_ = nullptr;
  if (component == check_images_) check_images_ = nullptr;
  for (TPopupMenu*& menu : popups_)
    if (menu == component) menu = nullptr;
}

// ---- The rebuild ----

void TPlan::set_current_row(TRow* row) {
  current_row_ = row;
  current_node_ = row != nullptr ? row->node : nullptr;
  current_payload_ = row != nullptr && row->node != nullptr ? row->node->data : nullptr;
}

void TPlan::linksCleared() {
  current_link_ = nullptr;
  link_buttons_.Clear();
}

void TPlan::setCurrent(TRow* row, TWork* work) {
  set_current_row(row);
  current_work_ = work;
}

void TPlan::setRoot(Smp_Node_Ex* root) {
  root_ = root;
  rebuilding_ = true;
  ++rebuilds_;
  ReleaseHint();
  // The current row is found again by its node, else by the node's payload; the
  // payload was read when the row became current, as the node may be gone by now.
  const Smp_Node_Ex* node_before = current_node_;
  void* const payload_before = current_payload_;
  void* const work_data = current_work_ != nullptr ? current_work_->data : nullptr;

  current_work_ = nullptr;
  set_current_row(nullptr);
  selected_day_ = -1;
  rows_.Clear();
  links_.Clear();

  TRow* found_row = nullptr;
  // By position: the owner may still add works to the row after it was visited.
  int found_work = -1;
  for (Smp_Node* n = root; n != nullptr; n = n->get_next_visible()) {
    auto* node = static_cast<Smp_Node_Ex*>(n);
    bool visible = true;
    if (OnGetNodeVisible) OnGetNodeVisible(this, node, visible);
    if (!visible) continue;
    TRow* row = rows_.Add(node);
    if (OnGetWorks) OnGetWorks(this, row);
    if (node != node_before && (payload_before == nullptr || node->data != payload_before)) continue;
    // A later match replaces an earlier one; the current work goes with its row.
    found_row = row;
    found_work = -1;
    if (work_data != nullptr) {
      const auto w = std::find_if(row->works.begin(), row->works.end(), [&](const TWork& x) { return x.data == work_data; });
      if (w != row->works.end()) found_work = static_cast<int>(w - row->works.begin());
    }
  }
  set_current_row(found_row != nullptr ? found_row : rows_[0]);
  current_work_ = found_work >= 0 ? &found_row->works[static_cast<std::size_t>(found_work)] : nullptr;
  if (current_column_ == nullptr && current_work_ == nullptr) current_column_ = columns_->First(false);

  if (OnGetLinks) {
    OnGetLinks(this, links_);
    links_.SelectLinks(current_work_);
  }
  rebuilding_ = false;
  rows_.Update();
}

Smp_Node_Ex* TPlan::getNode(int index) const {
  const TRow* row = rows_[index];
  return row != nullptr ? row->node : nullptr;
}

bool TPlan::Init(const UnicodeString& name) {
  layout_name_ = name;
  const bool applied = columns_->Load(name);
  if (applied) Invalidate();
  return applied;
}

// ---- Dates ----

void TPlan::setStartDate(const TDateTime& date) {
  const double value = std::max(0.0, date.Val);
  if (start_date_.Val == value) return;
  start_date_ = TDateTime(value);
  InvalidateGantt();
}

void TPlan::setWithoutDate(bool value) {
  if (without_date_ == value) return;
  without_date_ = value;
  InvalidateGantt();
}

void TPlan::setDateFormat(const UnicodeString& format) {
  if (date_format_ == format) return;
  date_format_ = format;
  InvalidateGantt();
}

void TPlan::SetDateLabels(const TDateTime& from, const TDateTime& to) {
  date_labels_.clear();
  if (from.Val != 0) date_labels_.push_back({kFromLabelColor, from});
  // The line of the last day stands at its end.
  if (to.Val != 0) date_labels_.push_back({kToLabelColor, TDateTime(to.Val + 1)});
  InvalidateGantt();
}

bool TPlan::IsWorkingDay(int day) {
  if (OnWorkingDay) return OnWorkingDay(this, day);
  // Day 0 is a Monday without a calendar; the remainder of a negative day is negative
  // and counts as a working day, as the plain formula gives.
  return day % 7 < 5;
}

// ---- Measuring and repainting ----

int TPlan::TextWidth(const UnicodeString& text) { return MeasureText(Font(), text); }

int TPlan::MeasureText(TFont* font, const UnicodeString& text) {
  if (text.IsEmpty()) return 0;
  TBitmap scratch;
  scratch.SetSize(1, 1);
  if (font != nullptr) scratch.Canvas()->Font()->Assign(font);
  // 1 << 20 pixels: wider than any line of a header, so only line breaks end a line.
  TRect rect(0, 0, 1 << 20, 0);
  scratch.Canvas()->TextRect(rect, text, tfCalcRect | tfWordBreak | DT_NOPREFIX);
  return rect.Width();
}

void TPlan::InvalidateGrid() {
  redraw_ = true;
  InvalidateRect(0, 0, columns_->width(), ClientHeight());
}

void TPlan::InvalidateGantt() {
  redraw_ = true;
  InvalidateRect(columns_->width(), 0, ClientWidth(), ClientHeight());
}

void TPlan::InvalidateRow(int index) {
  if (index < rows_.first || index >= rows_.last) return;
  if (const TRow* row = rows_[index]) {
    const int top = row->getTop();
    InvalidateRect(0, top, ClientWidth(), top + rows_.height);
  }
}

void TPlan::InvalidateRect(const TPoint& a, const TPoint& b) {
  InvalidateRect(std::min(a.x, b.x) - 5, std::min(a.y, b.y) - 5, std::max(a.x, b.x) + 5, std::max(a.y, b.y) + 5);
}

void TPlan::InvalidateRect(const TPoint& point, int r) {
  InvalidateRect(point.x - r, point.y - r, point.x + r, point.y + r);
}

void TPlan::InvalidateRect(int, int, int, int) {
  // The window system repaints the whole control: any rectangle asks for that.
  Invalidate();
}

}  // namespace QV

namespace Tplan {

void Register() { RegisterComponents(u"QV", {"TPlan"}); }

}  // namespace Tplan
