// Image lists keep each image as a bitmap with an alpha channel.
#include "platform/vcl/ImgList.h"

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}
TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::changed() {
  if (OnChange) OnChange(this);
}

// Stored images keep the old size, so all of them are dropped before OnChange fires.
void TCustomImageList::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  images_.clear();
  changed();
}

namespace {
// Makes a bitmap with alpha at the list's size and draws the source at its top-left. Anything past
// the size is cut, and a null image gives an undrawn bitmap of that size.
std::unique_ptr<TBitmap> copy_of(TBitmap* image, int width, int height) {
  auto copy = std::make_unique<TBitmap>();
  copy->SetAlpha(true);
  copy->SetSize(width, height);
  if (image != nullptr) image->DrawTo(copy->Canvas()->Handle(), 0, 0);
  return copy;
}
}  // namespace

int TCustomImageList::Add(TBitmap* image, TBitmap*) {
  images_.push_back(copy_of(image, width_, height_));
  changed();
  // The new image is always last, so its index is Count() - 1.
  return Count() - 1;
}

void TCustomImageList::Replace(int index, TBitmap* image, TBitmap*) {
  // An index outside the list changes nothing and fires no OnChange.
  if (index < 0 || index >= Count()) return;
  images_[static_cast<std::size_t>(index)] = copy_of(image, width_, height_);
  changed();
}

void TCustomImageList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // Each later image moves down one index.
  images_.erase(images_.begin() + index);
  changed();
}

void TCustomImageList::Clear() {
  images_.clear();
  changed();
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
  if (canvas != nullptr) DrawToDC(canvas->Handle(), x, y, index, enabled);
}

TBitmap* TCustomImageList::image(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return images_[static_cast<std::size_t>(index)].get();
}

void TCustomImageList::DrawToDC(HDC dc, int x, int y, int index, bool enabled) {
  TBitmap* picture = image(index);
  if (dc == nullptr || picture == nullptr) return;
  // Draws from the stored bitmap's top-left at the list's size; the last argument is true when the
  // image is to be greyed.
  AlphaBlendImage(dc, x, y, picture->Canvas()->Handle(), 0, 0, width_, height_, !enabled);
}

bool TCustomImageList::GetBitmap(int index, TBitmap* image) {
  if (image == nullptr || index < 0 || index >= Count()) return false;
  // The caller's bitmap receives a copy, and the list keeps its own image.
  image->Assign(images_[static_cast<std::size_t>(index)].get());
  return true;
}
