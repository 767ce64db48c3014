// The group box paints everything itself: the background in its colour, two nested
// one-pixel frames (lo/hi, then hi/lo) that look etched, and the caption on an opaque
// background over the top line.
#include "components/extra/QV_GroupBox.h"

#include "base/QV_Colors.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Palette.h"

namespace {

// The left and right margin of the caption in the top line.
constexpr int kCaptionIndent = 8;

}  // namespace

QV_GroupBox::QV_GroupBox(TComponent* owner) : TGroupBox(owner) {}

void QV_GroupBox::setColors(int index, TColor value) {
  if (index == 0) border_lo_ = value;
  else if (index == 1) border_hi_ = value;
  else return;
  Invalidate();
}

void QV_GroupBox::setShowBorder(bool value) {
  if (show_border_ == value) return;
  show_border_ = value;
  Invalidate();
}

LRESULT QV_GroupBox::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) return 1;  // Paint covers the whole client area
  return TGroupBox::WndProc(message, wparam, lparam);
}

void QV_GroupBox::Paint() {
  FastFillRect(Canvas(), ClientRect(), Color());
  if (!show_border_) return;
  Canvas()->Font()->Assign(Font());
  const int h = Canvas()->TextHeight(u"0");
  TRect frame(0, h / 2 - 1, Width(), Height());
  Frame3D(Canvas(), frame, border_lo_, border_hi_, 1);
  Frame3D(Canvas(), frame, border_hi_, border_lo_, 1);
  if (Caption().IsEmpty()) return;
  TRect text(kCaptionIndent, 0, Width() - kCaptionIndent, h);
  Canvas()->Brush()->SetStyle(TBrushStyle::bsSolid);
  Canvas()->Brush()->SetColor(Color());
  // Opaque in the brush colour: the frame line is hidden behind the text.
  Canvas()->TextRect(text, Caption(), DT_SINGLELINE);
}

namespace Qv_groupbox {

void Register() { RegisterComponents(u"QV", {"QV_GroupBox"}); }

}  // namespace Qv_groupbox
