// The caption panel: its bar is painted into a bitmap and copied onto the panel.
#include "components/QV_CaptionPanel.h"

#include <algorithm>

#include "components/TSizeForm.h"

QV_CaptionPanel::QV_CaptionPanel(TComponent* owner) : TCustomPanel(owner) {
  SetBevelOuter(TBevelCut::bvNone);
  SetBevelInner(TBevelCut::bvNone);
  SetBevelKind(TBevelKind::bkNone);
  SetFullRepaint(true);
  caption_font_.OnChange = [this](TObject* sender) { on_font_change(sender); };
  // The bitmap fits inside the panel's 1-pixel frame: a 200-pixel client width gives a 198 by 22
  // bar, and the width never goes below 1.
  bitmap_.SetSize(std::max(ClientWidth() - 2, 1), caption_height_);
}

QV_CaptionPanel::~QV_CaptionPanel() = default;

void QV_CaptionPanel::set_expanded(bool value) {
  // While loading, the flag alone is stored; Loaded applies it once the streamed height and
  // AutoSize are known.
  if (ComponentState() & (csLoading | csDesigning)) {
    expanded_ = value;
    return;
  }
  if (value == expanded_) return;
  bool allow = true;
  if (value) {
    // allow starts true; a handler that sets it false vetoes the change, and nothing is altered.
    if (OnExpand) OnExpand(this, allow);
    if (!allow) return;
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetVisible(true);
    // MinHeight is cleared first so the height saved at collapse can be restored.
    Constraints().MinHeight = 0;
    SetHeight(saved_height_);
    SetAutoSize(saved_auto_size_);
    Resize();
  } else {
    if (OnCollapse) OnCollapse(this, allow);
    if (!allow) return;
    // AutoSize and height are saved so that expanding restores them, and AutoSize is switched off
    // before the height is forced.
    saved_auto_size_ = AutoSize();
    saved_height_ = Height();
    SetAutoSize(false);
    // The caption bar plus 1 pixel remains, e.g. 23 pixels for a caption height of 22; the same
    // MinHeight stops the panel from being shrunk further.
    SetHeight(caption_height_ + 1);
    Constraints().MinHeight = caption_height_ + 1;
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetVisible(false);
  }
  expanded_ = value;
  Invalidate();
}

void QV_CaptionPanel::set_caption_height(int height) {
  caption_height_ = height;
  bitmap_.SetSize(std::max(ClientWidth() - 2, 1), caption_height_);
  Realign();
  Invalidate();
}

void QV_CaptionPanel::set_caption_color(TColor colour) {
  caption_color_ = colour;
  Invalidate();
}

void QV_CaptionPanel::set_images(int index, int image) {
  if (index == 0) collapsed_image_ = image;
  else if (index == 1) expanded_image_ = image;
  Invalidate();
}

void QV_CaptionPanel::set_caption_font(TFont* font) {
  caption_font_.Assign(font);
  Invalidate();
}

void QV_CaptionPanel::set_colors(QV_Colors* colours) {
  // The panel's own OnChange handler is kept across Assign.
  auto saved = std::move(colors_.OnChange);
  colors_.Assign(colours);
  colors_.OnChange = std::move(saved);
}

void QV_CaptionPanel::AdjustClientRect(TRect& rect) {
  // The client area excludes the 1-pixel frame and the caption bar: a rect of 0,0,200,100 with a
  // caption of 22 becomes 1,23,199,99.
  rect = TRect(rect.left + 1, rect.top + caption_height_ + 1, rect.right - 1, rect.bottom - 1);
}

void QV_CaptionPanel::Loaded() {
  TCustomPanel::Loaded();
  // The streamed height and AutoSize become the saved values; expanded_ is forced true so a stored
  // false passes set_expanded's equality check and collapses the panel, while a stored true
  // changes nothing.
  saved_auto_size_ = AutoSize();
  saved_height_ = Height();
  const bool stored = expanded_;
  expanded_ = true;
  set_expanded(stored);
}

void QV_CaptionPanel::Click() {
  POINT p;
  GetCursorPos(&p);
  // Click has no coordinates, so the cursor position is read; only a click within the top
  // caption_height_ pixels toggles, and the base Click is still raised in every case.
  const TPoint client = ScreenToClient(TPoint(p.x, p.y));
  if (client.y < caption_height_) set_expanded(!expanded_);
  TCustomPanel::Click();
}

LRESULT QV_CaptionPanel::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SIZE) {
    // The caption bitmap follows the client width on every resize, before the base class handles
    // the message.
    bitmap_.SetSize(std::max(ClientWidth() - 2, 1), caption_height_);
  } else if (message == WM_ERASEBKGND) {
    if (!is_window_sizing) Perform(WM_PAINT, wparam, 0);
    return 1;
  }
  return TCustomPanel::WndProc(message, wparam, lparam);
}

void QV_CaptionPanel::Paint() {
  TCanvas* bar = bitmap_.Canvas();
  bar->Font()->Assign(&caption_font_);
  // Bitmap coordinates: light edges are drawn on the top and left, dark ones inside the right and
  // bottom, then a light line along the bar's last row.
  TRect r(0, 0, ClientWidth() - 2, caption_height_ - 1);
  bar->Pen()->SetColor(colors_.BorderHi());
  bar->MoveTo(0, r.bottom);
  bar->LineTo(0, 0);
  bar->LineTo(r.right, 0);
  bar->Pen()->SetColor(colors_.BorderLo());
  bar->MoveTo(r.right - 1, 0);
  bar->LineTo(r.right - 1, r.bottom - 1);
  bar->LineTo(0, r.bottom - 1);
  bar->Pen()->SetColor(colors_.BorderHi());
  bar->MoveTo(0, caption_height_ - 1);
  bar->LineTo(ClientWidth() - 2, caption_height_ - 1);
  r = TRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  // The bar is filled with two gradients split at the middle; with r from 1 to 20 the split is at
  // 10.
  const int middle = (r.top + r.bottom) / 2;
  DrawGradient(bar->Handle(), TRect(r.left, r.top, r.right, middle), colors_.SelGradientHi(), colors_.SelGradientLo());
  DrawGradient(bar->Handle(), TRect(r.left, middle, r.right, r.bottom), colors_.SelGradientMid(), colors_.SelGradientLo());
  // The text starts after the image's width plus 2 pixels and is ellipsized at the right.
  TRect text(r.left + 2 + (images_ != nullptr ? images_->Width() : 0), r.top, r.right, r.bottom);
  bar->Brush()->SetStyle(TBrushStyle::bsClear);
  bar->TextRect(text, Caption(), DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  if (images_ != nullptr)
    images_->Draw(bar, 2, caption_height_ / 2 - images_->Height() / 2, expanded_ ? expanded_image_ : collapsed_image_, true);

  TRect frame(0, 0, Width(), Height());
  Frame3D(Canvas(), frame, colors_.BorderLo(), colors_.BorderHi(), 1);
  // The bar is copied to 1,1, inside the panel's frame.
  Canvas()->Draw(1, 1, &bitmap_);
  // The body below the bar is filled only when quick repaint is off and the panel is expanded.
  if (!quick_repaint_ && expanded_)
    FastFillRect(Canvas(), TRect(1, caption_height_ + 1, ClientWidth() - 1, ClientHeight() - 1), Color());
}
