// The painted splitter: bevels, stripes from a 4 x 4 pattern, or dots.
#include "components/QV_splitter.h"

#include "base/QV_Colors.h"

// The pattern is sized once here; its contents come from createStripesPattern.
QV_splitter::QV_splitter(TComponent* owner) : TSplitter(owner) { pattern_.SetSize(4, 4); }

void QV_splitter::setBevelType(TBevelType type) {
  if (bevel_type_ == type) return;
  bevel_type_ = type;
  update();
}

void QV_splitter::setDotCount(int count) {
  if (dot_count_ == count) return;
  dot_count_ = count;
  update();
}

void QV_splitter::setColorBorderLo(TColor colour) {
  if (border_lo_ == colour) return;
  border_lo_ = colour;
  update();
}

void QV_splitter::setColorBorderHi(TColor colour) {
  if (border_hi_ == colour) return;
  border_hi_ = colour;
  update();
}

// Only the stripes type uses the pattern, so colour changes made under another type reach it when
// setBevelType switches to stripes.
void QV_splitter::update() {
  if (bevel_type_ == TBevelType::bvtStripes) createStripesPattern();
  Invalidate();
}

// After loading, the properties read for the splitter take effect once.
void QV_splitter::Loaded() {
  TSplitter::Loaded();
  update();
}

// The low line runs from the top-left corner diagonally; the high line lies just right of it, and
// the stroke from (0, 3) continues it across the tile edge, since LineTo leaves out its end point,
// so tiles join into unbroken stripes.
void QV_splitter::createStripesPattern() {
  TCanvas* c = pattern_.Canvas();
  FastFillRect(c, TRect(0, 0, 4, 4), Color());
  c->Pen()->SetColor(border_lo_);
  c->MoveTo(0, 0);
  c->LineTo(4, 4);
  c->Pen()->SetColor(border_hi_);
  c->MoveTo(1, 0);
  c->LineTo(4, 3);
  c->MoveTo(0, 3);
  c->LineTo(1, 4);
}

void QV_splitter::Paint() {
  // An unbeveled splitter draws nothing outside the designer; OnPaint runs in every case.
  if (Beveled()) {
    switch (bevel_type_) {
      case TBevelType::bvtLowered:
      case TBevelType::bvtRaised: drawBeveled(); break;
      case TBevelType::bvtStripes: drawStripes(); break;
      case TBevelType::bvtDots: drawDots(); break;
    }
  } else if (ComponentState() & csDesigning) {
    drawDesignerOutline();
  }
  if (OnPaint) OnPaint(this);
}

void QV_splitter::drawBeveled() {
  const TRect c = ClientRect();
  FastFillRect(Canvas(), c, Color());
  // Lowered puts the highlight frame one pixel down-right and the shadow frame one up-left; raised
  // swaps them.
  const TColor first = bevel_type_ == TBevelType::bvtLowered ? border_hi_ : border_lo_;
  const TColor second = bevel_type_ == TBevelType::bvtLowered ? border_lo_ : border_hi_;
  // Along its length the frame reaches 2 pixels past each end, so its ends fall outside the
  // splitter; across it the frame is inset 1. Example: a vertical splitter 5 wide gives frames at
  // x 2 to 5 and 0 to 3.
  const TRect b = along_vertical() ? TRect(c.left + 1, c.top - 2, c.right - 1, c.bottom + 2)
                                   : TRect(c.left - 2, c.top + 1, c.right + 2, c.bottom - 1);
  drawFrameRect(TRect(b.left + 1, b.top + 1, b.right + 1, b.bottom + 1), first);
  drawFrameRect(TRect(b.left - 1, b.top - 1, b.right - 1, b.bottom - 1), second);
}

void QV_splitter::drawStripes() {
  Canvas()->Brush()->SetBitmap(nullptr);
  Canvas()->Brush()->SetBitmap(&pattern_);
  Canvas()->FillRect(ClientRect());
  Canvas()->Brush()->SetBitmap(nullptr);
}

void QV_splitter::drawDots() {
  FastFillRect(Canvas(), ClientRect(), Color());
  if (dot_count_ <= 0) return;
  // Example: vertical, height 100, 5 dots: y = 49 - 10 = 39, dots at 39, 43, 47, 51 and 55, the
  // last ending at 57.
  int x = (Width() - 2) / 2, y = (Height() - 2) / 2;
  // 2 x 2 dots, 4 pixels apart, the row centred along the splitter.
  if (along_vertical()) y -= 2 * dot_count_;
  else x -= 2 * dot_count_;
  for (int i = 0; i < dot_count_; ++i) {
    FastFillRect(Canvas(), TRect(x, y, x + 2, y + 2), border_lo_);
    if (along_vertical()) y += 4;
    else x += 4;
  }
}

void QV_splitter::drawDesignerOutline() {
  Canvas()->Brush()->SetStyle(TBrushStyle::bsClear);
  Canvas()->Pen()->SetStyle(TPenStyle::psInsideFrame);
  // With the XOR pen a second identical rectangle would restore the pixels; both modes are set
  // back so later drawing copies normally.
  Canvas()->Pen()->SetMode(TPenMode::pmXor);
  Canvas()->Pen()->SetColor(0x123456);
  Canvas()->Rectangle(ClientRect());
  Canvas()->Pen()->SetMode(TPenMode::pmCopy);
  Canvas()->Pen()->SetStyle(TPenStyle::psSolid);
}

void QV_splitter::drawFrameRect(const TRect& rect, TColor colour) {
  // ColorToRGB turns system colours such as clBtnShadow into RGB for the GDI brush, which is
  // deleted after the frame.
  HBRUSH brush = CreateSolidBrush(ColorToRGB(colour));
  ::FrameRect(Canvas()->Handle(), &rect, brush);
  DeleteObject(brush);
}
