// The plan chart's cell hint window.
#include "plan/THint.h"

namespace QV {

THint::THint(TComponent* owner) : THintWindow(owner) { SetColor(clWhite); }

void THint::Paint() {
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  canvas->Brush()->SetColor(Color());
  // The rectangle fills with the white brush; bsClear then keeps the text from painting its own
  // background over the fill.
  canvas->Rectangle(rect);
  rect.top += 2;
  canvas->Brush()->SetStyle(TBrushStyle::bsClear);
  canvas->TextRect(rect, Caption(), DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace QV
