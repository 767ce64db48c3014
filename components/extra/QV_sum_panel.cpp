// The sum panel paints itself completely, on the erase message as well, unless it is
// held back by BeginUpdate or a form is being sized: bevels in the colour set's border
// colours, the face as two gradients meeting in the middle, the caption over them.
#include "components/extra/QV_sum_panel.h"

#include <algorithm>

#include "base/DrawHTML.h"
#include "components/TSizeForm.h"
#include "platform/vcl/Palette.h"

namespace {

// The horizontal room that DrawTextDC leaves around the caption (half on each side).
constexpr int kTextMargin = 4;

// A scratch context for measuring when the canvas has none (outside painting).
class MeasureDC {
 public:
  explicit MeasureDC(TCanvas* canvas) : dc_(canvas->Handle()) {
    if (dc_ != nullptr) return;
    dc_ = own_ = CreateImageDC(1, 1);
  }
  ~MeasureDC() {
    if (own_ != nullptr) DeleteDC(own_);
  }
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  HDC own_ = nullptr;
};

}  // namespace

QV_sum_panel::QV_sum_panel(TComponent* owner) : TCustomPanel(owner) {}

void QV_sum_panel::set_caption(const UnicodeString& value) {
  caption_ = value;
  update_width();
}

void QV_sum_panel::set_colors(QV_Colors* value) { colors_.Assign(value); }

void QV_sum_panel::set_font(TFont* value) {
  font_.Assign(value);
  update_width();
}

void QV_sum_panel::update_width() {
  TCanvas* canvas = Canvas();
  TFont saved;
  saved.Assign(canvas->Font());
  canvas->Font()->Assign(&font_);
  const int w = canvas->TextWidth(caption_ + u"  ");
  canvas->Font()->Assign(&saved);
  SetWidth(std::max(min_width_, w + 2 * BorderWidth()));
  Invalidate();
}

void QV_sum_panel::EndUpdate() {
  if (update_count_ == 0) return;
  if (--update_count_ == 0) Invalidate();
}

long QV_sum_panel::text_flags() const {
  long flags = DT_VCENTER | DT_WORDBREAK | DT_EXPANDTABS;
  switch (Alignment()) {
    case TAlignment::taLeftJustify: flags |= DT_LEFT; break;
    case TAlignment::taRightJustify: flags |= DT_RIGHT; break;
    case TAlignment::taCenter: flags |= DT_CENTER; break;
  }
  // Left-to-right reading only: the bidirectional mode adds no flags.
  return flags;
}

int QV_sum_panel::GetPanelTextSize() {
  const int border = BorderWidth();
  const TRect rect(border, border, ClientWidth() - border, ClientHeight() - border);
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(&font_);
  const MeasureDC dc(canvas);
  SelectObject(dc.get(), font_.Handle());
  const int height =
      DrawTextDC(dc.get(), kTextMargin, ColorToRGB(font_.Color()), rect, caption_, text_flags() | DT_CALCRECT);
  return height + 2 * BevelWidth();
}

LRESULT QV_sum_panel::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) {
    if (update_count_ == 0 && !is_window_sizing) Perform(WM_PAINT, wparam, 0);
    return 1;
  }
  if (message == WM_PAINT && update_count_ > 0) return 0;  // held back until EndUpdate
  return TCustomPanel::WndProc(message, wparam, lparam);
}

void QV_sum_panel::draw_bevel(TRect& rect, TBevelCut cut) {
  if (cut == TBevelCut::bvLowered) Frame3D(Canvas(), rect, colors_.BorderLo(), colors_.BorderHi(), BevelWidth());
  else if (cut == TBevelCut::bvRaised) Frame3D(Canvas(), rect, colors_.BorderHi(), colors_.BorderLo(), BevelWidth());
}

void QV_sum_panel::Paint() {
  TRect rect = ClientRect();
  draw_bevel(rect, BevelOuter());
  draw_bevel(rect, BevelInner());
  HDC dc = Canvas()->Handle();
  const int mid = (rect.top + rect.bottom) / 2;
  DrawGradient(dc, TRect(rect.left, rect.top, rect.right, mid), colors_.SelGradientHi(), colors_.SelGradientLo());
  DrawGradient(dc, TRect(rect.left, mid, rect.right, rect.bottom), colors_.SelGradientMid(), colors_.SelGradientLo());
  Canvas()->Brush()->SetStyle(TBrushStyle::bsClear);
  Canvas()->Font()->Assign(&font_);
  const int border = BorderWidth();
  rect = TRect(rect.left + border, rect.top + border, rect.right - border, rect.bottom - border);
  SelectObject(dc, font_.Handle());
  DrawTextDC(dc, kTextMargin, ColorToRGB(font_.Color()), rect, caption_, text_flags());
}

namespace Qv_sum_panel {

void Register() { RegisterComponents(u"QV", {"QV_sum_panel"}); }

}  // namespace Qv_sum_panel
