// Panels with their bevels and caption, splitters, images, the message-box icons and
// timers over the window system's timers.
#include "platform/vcl/ExtCtrls.h"

// Draws `width` nested one-pixel frames, top and left in top_colour and bottom and right in
// bottom_colour, and shrinks rect by `width` on each side so the caller can draw inside them:
// (0,0,10,10) with width 2 becomes (2,2,8,8).
void Frame3D(TCanvas* canvas, TRect& rect, TColor top_colour, TColor bottom_colour, int width) {
  canvas->Pen()->SetWidth(1);
  // Right and bottom are exclusive edges, while the lines run on pixel coordinates, so they move
  // in by one for the drawing and back out at the end.
  --rect.bottom;
  --rect.right;
  for (int i = 0; i < width; ++i) {
    canvas->Pen()->SetColor(top_colour);
    canvas->MoveTo(rect.left, rect.bottom);
    canvas->LineTo(rect.left, rect.top);
    canvas->LineTo(rect.right, rect.top);
    canvas->Pen()->SetColor(bottom_colour);
    canvas->LineTo(rect.right, rect.bottom);
    // LineTo leaves out its end point; ending at left - 1 paints the bottom-left corner pixel as
    // well.
    canvas->LineTo(rect.left - 1, rect.bottom);
    ++rect.left;
    ++rect.top;
    --rect.right;
    --rect.bottom;
  }
  ++rect.bottom;
  ++rect.right;
}

// ---- TCustomPanel ------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 185, 41);
  ControlStyle |= csAcceptsControls | csOpaque;
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
  if (bevel_outer_ == value) return;
  bevel_outer_ = value;
  // The bevels change the client inset that AdjustClientRect gives, so the children are realigned
  // before the repaint.
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut value) {
  if (bevel_inner_ == value) return;
  bevel_inner_ = value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int value) {
  if (bevel_width_ == value) return;
  bevel_width_ = value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(int value) {
  if (border_width_ == value) return;
  border_width_ = value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  Invalidate();
}

// The inset equals what Paint draws around the client area; for example, border 2 with both bevels
// set at width 1 leaves 4 pixels on each side.
void TCustomPanel::AdjustClientRect(TRect& rect) {
  int inset = border_width_;
  if (bevel_outer_ != TBevelCut::bvNone) inset += bevel_width_;
  if (bevel_inner_ != TBevelCut::bvNone) inset += bevel_width_;
  rect = TRect(rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset);
}

void TCustomPanel::Paint() {
  TRect rect = ClientRect();
  auto bevel = [&](TBevelCut cut) {
    if (cut == TBevelCut::bvNone) return;
    TColor top = cut == TBevelCut::bvLowered ? clBtnShadow : clBtnHighlight;
    TColor bottom = cut == TBevelCut::bvLowered ? clBtnHighlight : clBtnShadow;
    // A space bevel takes up its width in the panel colour, so it shows as no line at all.
    if (cut == TBevelCut::bvSpace) top = bottom = Color();
    Frame3D(Canvas(), rect, top, bottom, bevel_width_);
  };
  bevel(bevel_outer_);
  // Painted between the two bevels in the panel's own colour, in the same order as the inset in
  // AdjustClientRect.
  Frame3D(Canvas(), rect, Color(), Color(), border_width_);
  bevel(bevel_inner_);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(rect);
  // A clear brush keeps the caption from painting a background over the fill.
  Canvas()->Brush()->SetStyle(TBrushStyle::bsClear);
  Canvas()->Font()->Assign(Font());
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
  format |= alignment_ == TAlignment::taCenter ? DT_CENTER : alignment_ == TAlignment::taRightJustify ? DT_RIGHT : DT_LEFT;
  Canvas()->TextRect(rect, Caption(), format);
}

// ---- TSplitter, TImage ---------------------------------------------------------------

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 3, 100);
  SetAlign(TAlign::alLeft);
  SetCursor(TCursor::crHSplit);
}

void TSplitter::SetBeveled(bool value) {
  if (beveled_ == value) return;
  beveled_ = value;
  Invalidate();
}

void TSplitter::Paint() {
  if (beveled_) {
    TRect r = ClientRect();
    Frame3D(Canvas(), r, clBtnHighlight, clBtnShadow, 1);
  }
  if (OnPaint) OnPaint(this);
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

void TImage::Paint() {
  int x = 0, y = 0;
  if (center_) {
    // When the picture is larger than the control, the offsets are negative and it is cropped
    // equally on both sides.
    x = (Width() - picture_.Width()) / 2;
    y = (Height() - picture_.Height()) / 2;
  }
  Canvas()->Draw(x, y, &picture_);
}

void DrawSystemIcon(TBitmap* bitmap, SystemIcon icon) {
  if (bitmap == nullptr) return;
  bitmap->SetAlpha(true);
  bitmap->SetSize(32, 32);
  TCanvas* c = bitmap->Canvas();
  HDC dc = c->Handle();
  // Anything other than Error or Warning, Question included, gets the blue fill.
  const COLORREF fill = icon == SystemIcon::Error      ? RGB(216, 40, 40)
                        : icon == SystemIcon::Warning  ? RGB(250, 200, 30)
                                                       : RGB(30, 100, 210);
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, fill);
  SelectObject(dc, brush);
  SelectObject(dc, pen);
  if (icon == SystemIcon::Warning) {
    const POINT triangle[3] = {{16, 2}, {30, 29}, {2, 29}};
    Polygon(dc, triangle, 3);
  } else {
    Ellipse(dc, 1, 1, 31, 31);
  }
  // Stock objects are selected back in first, so the brush and pen are no longer selected into the
  // context when they are deleted.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  DeleteObject(pen);
  LOGFONTW font;
  font.lfHeight = -20;
  font.lfWeight = 700;
  font.lfFaceName = u"Tahoma";
  HFONT f = CreateFontIndirectW(&font);
  SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, icon == SystemIcon::Warning ? RGB(0, 0, 0) : RGB(255, 255, 255));
  const char16_t* mark = icon == SystemIcon::Error ? u"\u00D7" : icon == SystemIcon::Question ? u"?" : icon == SystemIcon::Warning ? u"!" : u"i";
  // The warning mark starts 5 pixels lower so that it sits in the wider lower part of the
  // triangle.
  RECT r{0, icon == SystemIcon::Warning ? 5 : 0, 32, 32};
  DrawTextW(dc, mark, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The font is swapped out for a stock one before it is deleted, as the brush and pen were.
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  DeleteObject(f);
}

// ---- TTimer ------------------------------------------------------------------------

TTimer::TTimer(TComponent* owner) : TComponent(owner), handle_(CreateWindowHandle(this)) { update(); }

TTimer::~TTimer() { DestroyWindowHandle(handle_); }

void TTimer::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  update();
}

void TTimer::SetInterval(unsigned value) {
  if (interval_ == value) return;
  interval_ = value;
  update();
}

void TTimer::update() {
  // Killing timer 1 first means that disabling the timer or setting a zero interval stops it;
  // otherwise it runs whenever it is enabled with a non-zero interval, whether a handler is set or
  // not.
  KillTimer(handle_, 1);
  if (enabled_ && interval_ != 0 && OnTimer) SetTimer(handle_, 1, interval_, nullptr);
  else if (enabled_ && interval_ != 0) SetTimer(handle_, 1, interval_, nullptr);
}

LRESULT TTimer::window_proc(UINT message, WPARAM, LPARAM) {
  // A WM_TIMER that is already queued when the timer is disabled, or that arrives with no handler,
  // does nothing.
  if (message == WM_TIMER && enabled_ && OnTimer) OnTimer(this);
  return 0;
}
