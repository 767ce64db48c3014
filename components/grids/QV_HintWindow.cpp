// The grids' hover hint window.
#include "components/grids/QV_HintWindow.h"

QV_HintWindow::QV_HintWindow(TComponent* owner) : THintWindow(owner) { SetColor(clWhite); }

void QV_HintWindow::CreateParams(TCreateParams& params) {
  THintWindow::CreateParams(params);
  // Only the border bit is cleared; the platform's other styles stay.
  params.Style &= ~WS_BORDER;
}

void QV_HintWindow::Paint() {
  TCanvas* canvas = Canvas();
  // A set handler replaces all default painting, the background included.
  if (OnPaint) {
    OnPaint(this, canvas);
    return;
  }
  canvas->Brush()->SetColor(Color());
  canvas->Rectangle(ClientRect());
  TRect r = ClientRect();
  // Wrapped text breaks at words from the top left; otherwise it is one line centred both ways.
  const unsigned format = Wrap ? DT_EDITCONTROL | DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  canvas->TextRect(r, Caption(), format);
}
