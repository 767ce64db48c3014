// The drop-down window: topmost, borderless, its control filling it, and the focus
// left in the edit.
#include "components/edits/QV_drop_down_window.h"

#include "platform/win/control_messages.h"

QV_drop_down_window::QV_drop_down_window(TComponent* owner) : THintWindow(owner) {}

void QV_drop_down_window::CreateParams(TCreateParams& params) {
  THintWindow::CreateParams(params);
  params.ExStyle |= WS_EX_TOPMOST;
}

void QV_drop_down_window::Show() {
  if (control_ != nullptr) {
    control_->SetParent(this);
    control_->SetBounds(0, 0, ClientWidth(), ClientHeight());
    control_->SetVisible(true);
  }
  TControl::Show();
  Invalidate();
}

LRESULT QV_drop_down_window::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ACTIVATE:
      // The edit keeps the focus: it is asked to take it back, and nothing else happens.
      if (PopupParent() != nullptr) PostMessageW(PopupParent()->Handle(), WM_DROP_DOWN_ACTIVATED, 0, 0);
      return 0;
    case WM_NCCALCSIZE:
      // No border: whatever frame the hint window takes, the client area is the whole
      // proposed window.
      if (wparam == 0 && lparam != 0) {
        auto* rect = reinterpret_cast<RECT*>(lparam);
        const RECT proposed = *rect;
        THintWindow::WndProc(message, wparam, lparam);
        *rect = proposed;
      }
      return 0;
    default: break;
  }
  const LRESULT result = THintWindow::WndProc(message, wparam, lparam);
  if (message == CM_CANCELMODE && reinterpret_cast<TControl*>(lparam) != control_) Hide();
  return result;
}
