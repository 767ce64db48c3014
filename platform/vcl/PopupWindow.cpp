// Pop-up windows: the list of shown ones, the client area from WM_NCCALCSIZE, and the
// hint window's frame and text.
#include "platform/vcl/PopupWindow.h"

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/control_messages.h"

namespace {

// The shown pop-ups, topmost first; VisibleChanged keeps the order, and the destructor takes out a
// destroyed one.
std::vector<TPopupWindow*>& shown_popups() {
  static std::vector<TPopupWindow*> list;
  return list;
}

}  // namespace

TPopupWindow::TPopupWindow(TComponent* owner) : TCustomControl(owner) { SetVisible(false); }

TPopupWindow::~TPopupWindow() { std::erase(shown_popups(), this); }

const std::vector<TPopupWindow*>& TPopupWindow::Shown() { return shown_popups(); }

// Style is assigned, not combined, so any style already in params is replaced.
void TPopupWindow::CreateParams(TCreateParams& params) { params.Style = DWORD{WS_POPUP} | DWORD{WS_BORDER}; }

TCreateParams TPopupWindow::WindowParams() {
  TCreateParams params;
  CreateParams(params);
  return params;
}

// The pop-up is not placed inside the parent; it only asks to be told when the parent is freed, so
// that Notification can clear the pointer. The old parent's notification is dropped first, and
// setting the same parent again does nothing.
void TPopupWindow::SetParent(TWinControl* parent) {
  if (popup_parent_ == parent) return;
  if (popup_parent_ != nullptr) popup_parent_->RemoveFreeNotification(this);
  popup_parent_ = parent;
  if (parent != nullptr) parent->FreeNotification(this);
}

void TPopupWindow::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == popup_parent_) popup_parent_ = nullptr;
}

// WM_NCCALCSIZE gets the whole window, with negative sizes taken as 0; this class's WndProc
// answers it unchanged, so the client area is the whole window unless a subclass shrinks the
// rectangle.
void TPopupWindow::SetBounds(int left, int top, int width, int height) {
  RECT client{0, 0, std::max(width, 0), std::max(height, 0)};
  Perform(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&client));
  client_ = TRect(client);
  TCustomControl::SetBounds(left, top, width, height);
}

// Removing first means a pop-up shown again moves to the front and is never listed twice; a hidden
// one stays out.
void TPopupWindow::VisibleChanged() {
  std::erase(shown_popups(), this);
  if (Visible()) shown_popups().insert(shown_popups().begin(), this);
}

LRESULT TPopupWindow::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // A pop-up has no frame of its own, and its activation moves no focus.
  if (message == WM_NCCALCSIZE || message == WM_ACTIVATE) return 0;
  return TCustomControl::WndProc(message, wparam, lparam);
}

// The frame is drawn only when the client area is inset from some edge; Paint then draws with the
// origin moved to the client corner and clipped to the client size, and the origin is put back
// afterwards.
void TPopupWindow::PaintMessage(HDC dc) {
  if (dc == nullptr) return;
  if (client_.left > 0 || client_.top > 0 || client_.right < Width() || client_.bottom < Height()) {
    RECT frame{0, 0, Width(), Height()};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(dc, &frame, brush);
    DeleteObject(brush);
  }
  POINT origin;
  GetViewportOrgEx(dc, &origin);
  SetViewportOrgEx(dc, origin.x + client_.left, origin.y + client_.top, nullptr);
  IntersectClipRect(dc, 0, 0, ClientWidth(), ClientHeight());
  TCustomControl::PaintMessage(dc);
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
}

// ---- Pictures with pop-ups --------------------------------------------------------------------------

namespace vcl_test {

// The picture covers the form and every shown pop-up: a form at (100,100) of 200x100 with a pop-up
// at (150,180) of 80x60 gives a 200x140 picture, with the form at (0,0) and the pop-up at (50,80).
HDC render_with_popups(TCustomForm* form) {
  HDC window = render(form, true);
  RECT area{form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height()};
  const auto& popups = TPopupWindow::Shown();
  for (TPopupWindow* p : popups) {
    area.left = std::min<LONG>(area.left, p->Left());
    area.top = std::min<LONG>(area.top, p->Top());
    area.right = std::max<LONG>(area.right, p->Left() + p->Width());
    area.bottom = std::max<LONG>(area.bottom, p->Top() + p->Height());
  }
  HDC dc = CreateImageDC(area.right - area.left, area.bottom - area.top);
  BitBlt(dc, form->Left() - area.left, form->Top() - area.top, form->Width(), form->Height(), window, 0, 0, SRCCOPY);
  DeleteDC(window);
  // The lowest first, so that the topmost lies over the others.
  for (auto it = popups.rbegin(); it != popups.rend(); ++it)
    PaintControlTo(*it, dc, (*it)->Left() - area.left, (*it)->Top() - area.top);
  return dc;
}

// The picture is freed whether or not the file could be written.
bool save_png_with_popups(TCustomForm* form, const std::string& path) {
  HDC dc = render_with_popups(form);
  const bool ok = dc_write_png(dc, path);
  DeleteDC(dc);
  return ok;
}

}  // namespace vcl_test
