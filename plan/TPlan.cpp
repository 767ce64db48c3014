// The plan chart control: its columns, image lists and column layout.
#include "plan/TPlan.h"

namespace QV {

TPlan::TPlan(TComponent* owner) : TCustomControl(owner), columns_(std::make_unique<TColumns>(this)) {
  SetColor(clWhite);
  SetParentColor(false);
}

TPlan::~TPlan() {
  if (!layout_name_.IsEmpty()) columns_->Save(layout_name_);
}

void TPlan::setColumns(TColumns* columns) {
  columns_->Assign(columns);
  Invalidate();
}

void TPlan::setImages(TCustomImageList* list) {
  if (images_ == list) return;
  if (images_ != nullptr) images_->RemoveFreeNotification(this);
  images_ = list;
  if (images_ != nullptr) images_->FreeNotification(this);
  Invalidate();
}

void TPlan::setCheckImages(TCustomImageList* list) {
  if (check_images_ == list) return;
  if (check_images_ != nullptr) check_images_->RemoveFreeNotification(this);
  check_images_ = list;
  if (check_images_ != nullptr) check_images_->FreeNotification(this);
}

void TPlan::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == images_) images_ = nullptr;
  if (component == check_images_) check_images_ = nullptr;
}

bool TPlan::Init(const UnicodeString& name) {
  layout_name_ = name;
  const bool applied = columns_->Load(name);
  if (applied) Invalidate();
  return applied;
}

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

}  // namespace QV
