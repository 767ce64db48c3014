// The progress animation.
#include "components/QV_progress_bar.h"

#include "base/QV_Colors.h"

namespace {
// Namespace-scope counters: each paint of any bar advances them.
int g_image_frame = 0;
int g_line_frame = 0;
const char16_t* const kLine[] = {u"|", u"/", u"-", u"\\"};
}  // namespace

QV_progress_bar::QV_progress_bar(TComponent* owner) : TCustomControl(owner) {
  SetColor(clWindow);
  SetBounds(0, 0, 32, 32);
}

int QV_progress_bar::image_frame() { return g_image_frame; }
int QV_progress_bar::line_frame() { return g_line_frame; }
void QV_progress_bar::reset_frames() {
  g_image_frame = 0;
  g_line_frame = 0;
}

void QV_progress_bar::setImageList(TCustomImageList* list) {
  if (image_list_ != nullptr) RemoveFreeNotification(image_list_);
  image_list_ = list;
  if (list != nullptr) list->FreeNotification(this);
  Invalidate();
}

void QV_progress_bar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == image_list_) image_list_ = nullptr;
}

// An image list comes first, then the OnPaint handler, then the spinning line.
void QV_progress_bar::Paint() {
  if (image_list_ != nullptr) drawProgressFromImageList();
  else if (OnPaint) OnPaint(this, Canvas());
  else drawDefaultProgress();
}

void QV_progress_bar::drawProgressFromImageList() {
  FastFillRect(Canvas(), ClientRect(), Color());
  const int count = image_list_->Count();
  // The counter is shared with bars of other lists: it wraps at this list's count.
  if (g_image_frame >= count) g_image_frame = 0;
  // An empty list leaves just the filled face. With 3 images the frames run 0, 1, 2, 0.
  if (count == 0) return;
  image_list_->Draw(Canvas(), (Width() - image_list_->Width()) / 2, (Height() - image_list_->Height()) / 2, g_image_frame, true);
  if (++g_image_frame >= count) g_image_frame = 0;
}

void QV_progress_bar::drawDefaultProgress() {
  Canvas()->Font()->SetName(u"Courier New");
  FastFillRect(Canvas(), ClientRect(), Color());
  Canvas()->Brush()->SetStyle(TBrushStyle::bsClear);
  TRect r = ClientRect();
  Canvas()->TextRect(r, kLine[g_line_frame], DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  // The modulo keeps the index within the four characters of kLine.
  g_line_frame = (g_line_frame + 1) % 4;
}
