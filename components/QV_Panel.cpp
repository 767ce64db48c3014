// Panels with their own bevel colours and gradient face, and the transparent check box.
#include "components/QV_Panel.h"

#include "base/QV_Colors.h"

QV_Panel::QV_Panel(TComponent* owner) : TPanel(owner) {}

void QV_Panel::set_colors(int index, TColor colour) {
  // Index 0 sets the low border colour and 1 the high one; any other index returns without
  // repainting.
  if (index == 0) border_lo_ = colour;
  else if (index == 1) border_hi_ = colour;
  else return;
  Invalidate();
}

void QV_Panel::set_grad(int index, TColor colour) {
  // Index 0 sets the low gradient colour and 1 the high one; other indices are ignored.
  if (index == 0) gradient_lo_ = colour;
  else if (index == 1) gradient_hi_ = colour;
  else return;
  Invalidate();
}

void QV_Panel::set_transparent(bool value) {
  transparent_ = value;
  Invalidate();
}

LRESULT QV_Panel::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) return 1;  // the paint covers everything
  return TPanel::WndProc(message, wparam, lparam);
}

void QV_Panel::draw_bevel(TRect& rect, TBevelCut cut) {
  if (cut == TBevelCut::bvLowered) Frame3D(Canvas(), rect, border_lo_, border_hi_, BevelWidth());
  else if (cut == TBevelCut::bvRaised) Frame3D(Canvas(), rect, border_hi_, border_lo_, BevelWidth());
}

void QV_Panel::paint_parent() {
  HDC dc = Canvas()->Handle();
  TWinControl* parent = Parent();
  if (parent == nullptr) return;
  // SaveDC and RestoreDC undo the origin change, so the panel's own drawing afterwards is
  // unaffected.
  SaveDC(dc);
  // Parent coordinates: the panel's top-left corner lies at the DC's origin.
  SetWindowOrgEx(dc, Left(), Top(), nullptr);
  // The parent's background, its own paint and its graphic controls are drawn in that order into
  // the panel's DC, so the panel shows what lies behind it.
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  parent->PaintControls(dc, nullptr);
  RestoreDC(dc, -1);
}

void QV_Panel::Paint() {
  TRect rect = ClientRect();
  draw_bevel(rect, BevelOuter());
  Frame3D(Canvas(), rect, Color(), Color(), BorderWidth());
  draw_bevel(rect, BevelInner());
  // Transparency applies only without bevels; the border frame has already been drawn in the panel
  // colour.
  if (transparent_ && BevelOuter() == TBevelCut::bvNone && BevelInner() == TBevelCut::bvNone) {
    paint_parent();
  } else {
    // A gradient is used unless both gradient colours are 0, otherwise a flat fill in the panel
    // colour.
    if (gradient_hi_ != 0 || gradient_lo_ != 0) DrawGradient(Canvas()->Handle(), rect, gradient_hi_, gradient_lo_);
    else FastFillRect(Canvas(), rect, Color());
    Canvas()->Font()->Assign(Font());
    Canvas()->Brush()->SetStyle(TBrushStyle::bsClear);
    const int height = Canvas()->TextHeight(u"W");
    // One line high, from the height of "W", and centred vertically: a rect from 0 to 40 with a
    // height of 16 becomes 12 to 28.
    rect.top = (rect.top + rect.bottom - height) / 2;
    rect.bottom = rect.top + height;
    UINT format = DT_EXPANDTABS | DT_VCENTER;
    format |= Alignment() == TAlignment::taCenter ? DT_CENTER : Alignment() == TAlignment::taRightJustify ? DT_RIGHT : DT_LEFT;
    Canvas()->TextRect(rect, Caption(), format);
  }
  // At design time a red outline inset by BorderWidth - 1 marks the panel.
  if (ComponentState() & csDesigning) {
    Canvas()->Pen()->SetColor(clRed);
    Canvas()->Brush()->SetStyle(TBrushStyle::bsClear);
    const int inset = BorderWidth() - 1;
    Canvas()->Rectangle(inset, inset, Width() - inset, Height() - inset);
  }
}

LRESULT QV_check_box::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // A transparent background mode and a null brush let the parent show through behind the check
  // box; the text keeps the font colour.
  if (message == WM_CTLCOLORSTATIC) {
    HDC dc = reinterpret_cast<HDC>(wparam);
    SetTextColor(dc, ColorToRGB(Font()->Color()));
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  }
  return TCheckBox::WndProc(message, wparam, lparam);
}
