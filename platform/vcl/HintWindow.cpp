// The hint window.
#include "platform/vcl/HintWindow.h"

// clInfoBk is the colour Paint fills the background with.
THintWindow::THintWindow(TComponent* owner) : TPopupWindow(owner) { SetColor(clInfoBk); }

// The style is assigned whole rather than added to, so no style set earlier survives.
void THintWindow::CreateParams(TCreateParams& params) { params.Style = DWORD{WS_POPUP} | DWORD{WS_BORDER}; }

// Invalidate follows Show so that a window that was already shown repaints with the new caption.
void THintWindow::ActivateHint(const TRect& rect, const UnicodeString& hint) {
  SetCaption(hint);
  SetBounds(rect.left, rect.top, rect.Width(), rect.Height());
  Show();
  Invalidate();
}

void THintWindow::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  TRect text(2, 2, ClientWidth(), ClientHeight());
  // The clear brush lets the caption go over the filled background.
  canvas->Brush()->SetStyle(TBrushStyle::bsClear);
  canvas->TextRect(text, Caption(), DT_LEFT | DT_NOPREFIX);
}
