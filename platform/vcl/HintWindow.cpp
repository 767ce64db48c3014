// The hint window: placement on the screen, its border by its styles, its text.
#include "platform/vcl/HintWindow.h"

#include "platform/vcl/ExtCtrls.h"

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  SetVisible(false);
  SetColor(clSystemColor | COLOR_INFOBK);
}

void THintWindow::CreateParams(TCreateParams& params) { params.Style = WS_POPUP | WS_BORDER; }

DWORD THintWindow::Style() {
  TCreateParams params;
  CreateParams(params);
  return params.Style;
}

void THintWindow::ActivateHint(const TRect& rect, const UnicodeString& text) {
  SetCaption(text);
  SetBounds(rect.left, rect.top, rect.Width(), rect.Height());
  SetVisible(true);
  Invalidate();
}

void THintWindow::ReleaseHandle() { SetVisible(false); }

void THintWindow::PaintMessage(HDC dc) {
  TCustomControl::PaintMessage(dc);
  if (dc == nullptr || (Style() & WS_BORDER) == 0) return;
  TCanvas canvas;
  canvas.SetHandle(dc);
  TRect frame = ClientRect();
  Frame3D(&canvas, frame, clBlack, clBlack, 1);
}

void THintWindow::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
  TRect r = ClientRect();
  Canvas()->TextRect(r, Caption(), tfSingleLine | tfVerticalCenter | tfCenter);
}
