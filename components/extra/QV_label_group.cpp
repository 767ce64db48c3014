// The label group: the collection measures the visible titles in bold, gives the title
// column the widest of them up to the group's limit, and stacks the visible lines below
// the caption line; the group's height follows the lines when AutoSize is on.
#include "components/extra/QV_label_group.h"

#include <algorithm>

#include "platform/vcl/Palette.h"

namespace {

// The gap between the group's edges and its lines, left and right and at the bottom;
// the first line starts a further 8 pixels below half a line (the caption line).
constexpr int kMargin = 12;
constexpr int kTopGap = 8;
// The text height of the font plus this gives the height of a line.
constexpr int kLinePadding = 4;
// The measured width of a title plus this is the room its label needs.
constexpr int kTitlePadding = 2;
// The value column starts this far right of the title column's start.
constexpr int kValueOffset = 24;
// The labels' own background colours.
constexpr TColor kTitleBackground = clRed;
constexpr TColor kValueBackground = clBlue;

}  // namespace

// ---- LabelItem -------------------------------------------------------------------------

LabelItem::~LabelItem() {
  delete title_label_;
  delete value_label_;
}

LabelCollection* LabelItem::collection() const { return dynamic_cast<LabelCollection*>(Collection()); }

void LabelItem::SetTitle(const UnicodeString& value) {
  if (title_ == value) return;
  title_ = value;
  if (title_label_ != nullptr) title_label_->SetCaption(value);
  Changed(false);
}

void LabelItem::SetText(const UnicodeString& value) {
  if (text_ == value) return;
  text_ = value;
  if (value_label_ != nullptr) value_label_->SetCaption(value);
  Changed(false);
}

void LabelItem::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  if (title_label_ != nullptr) title_label_->SetVisible(value);
  if (value_label_ != nullptr) value_label_->SetVisible(value);
  Changed(false);
}

void LabelItem::Assign(TPersistent* source) {
  auto* other = dynamic_cast<LabelItem*>(source);
  if (other == nullptr || other == this) return;
  SetTitle(other->title_);
  SetText(other->text_);
  SetVisible(other->visible_);
}

// ---- LabelCollection -------------------------------------------------------------------

LabelCollection::LabelCollection(QV_label_group* group) : TCollection([] { return new LabelItem; }), group_(group) {}

void LabelCollection::Update(TCollectionItem*) { layout(); }

namespace {

// A label of the group: not sized by its text, opaque in its own colour, in the group's
// font of exactly the given style.
void prepare_label(TLabel* label, QV_label_group* group, TColor colour, TFontStyles style, const UnicodeString& caption,
                   bool visible) {
  label->SetAutoSize(false);
  label->SetParentColor(false);
  label->SetTransparent(false);
  label->SetParentFont(false);
  label->Font()->Assign(group->Font());
  label->Font()->SetStyle(style);
  label->SetColor(colour);
  label->SetCaption(caption);
  label->SetVisible(visible);
}

}  // namespace

void LabelCollection::layout() {
  if (group_ == nullptr) return;  // a free-standing collection has nothing to place
  visible_count_ = 0;
  for (int i = 0; i < Count(); ++i) visible_count_ += Items(i)->Visible();

  for (int i = 0; i < Count(); ++i) {
    LabelItem* item = Items(i);
    for (TLabel** label : {&item->title_label_, &item->value_label_}) {
      if (*label != nullptr) continue;
      *label = new TLabel(nullptr);
      (*label)->SetParent(group_);
    }
    prepare_label(item->title_label_, group_, kTitleBackground, fsBold, item->Title(), item->Visible());
    prepare_label(item->value_label_, group_, kValueBackground, group_->Font()->Style(), item->Text(), item->Visible());
  }

  TCanvas* canvas = group_->Canvas();
  canvas->Font()->Assign(group_->Font());
  canvas->Font()->SetStyle(fsBold);
  int widest = 0;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Visible()) widest = std::max(widest, canvas->TextWidth(Items(i)->Title()) + kTitlePadding);
  title_width_ = std::min(widest, group_->MaxTitleWidth());

  const int item_h = group_->item_height();
  const int top = item_h / 2 + kTopGap;
  const int value_left = title_width_ + kValueOffset;
  const int value_width = group_->Width() - kMargin - title_width_ - kValueOffset;
  int k = 0;
  for (int i = 0; i < Count(); ++i) {
    LabelItem* item = Items(i);
    if (!item->Visible()) continue;
    const int y = k * item_h + top;
    item->title_label_->SetBounds(kMargin, y, title_width_, item_h);
    item->value_label_->SetBounds(value_left, y, value_width, item_h);
    ++k;
  }

  height_ = visible_count_ * item_h + top + kMargin;
  group_->AdjustSize();
}

// ---- QV_label_group --------------------------------------------------------------------

QV_label_group::QV_label_group(TComponent* owner) : QV_GroupBox(owner), labels_(std::make_unique<LabelCollection>(this)) {
  ControlStyle &= ~static_cast<unsigned>(csAcceptsControls);
}

QV_label_group::~QV_label_group() { labels_.reset(); }

void QV_label_group::setMaxTitleWidth(int value) {
  if (max_title_width_ == value) return;
  max_title_width_ = value;
  labels_->layout();
}

bool QV_label_group::CanAutoSize(int&, int& newHeight) {
  newHeight = labels_->height();
  return true;
}

void QV_label_group::AdjustSize() {
  if (!AutoSize() || !labels_) return;
  int w = Width(), h = Height();
  if (CanAutoSize(w, h)) SetBounds(Left(), Top(), w, h);
}

void QV_label_group::FontChanged() {
  QV_GroupBox::FontChanged();
  fontChangedHandler();
}

void QV_label_group::Resize() {
  QV_GroupBox::Resize();
  if (labels_) labels_->layout();
}

void QV_label_group::fontChangedHandler() {
  Canvas()->Font()->Assign(Font());
  item_height_ = Canvas()->TextHeight(u"Wy") + kLinePadding;
  if (labels_) labels_->layout();
}

namespace Qv_label_group {

void Register() { RegisterComponents(u"QV", {"QV_label_group"}); }

}  // namespace Qv_label_group
