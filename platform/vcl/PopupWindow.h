// Pop-up windows: top-level windows that drop out of a control (a combo box's list, a
// date picker's calendar, a hint). Their bounds are screen coordinates; the control set
// as their parent only owns them (they are not painted inside it); they never take the
// keyboard focus from the form, and the shown ones are listed topmost first. The client
// area is what WM_NCCALCSIZE leaves of the window (all of it unless a subclass takes a
// frame), and a frame is drawn in black.
#pragma once

#include <vector>

#include "platform/vcl/Forms.h"

class TPopupWindow : public TCustomControl {
 public:
  explicit TPopupWindow(TComponent* owner);
  ~TPopupWindow() override;

  // The owning control, which a pop-up has instead of a parent.
  TWinControl* PopupParent() const { return popup_parent_; }
  void SetParent(TWinControl* parent) override;
  // Bounds in screen coordinates; the client area is asked from WM_NCCALCSIZE.
  void SetBounds(int left, int top, int width, int height) override;
  int ClientWidth() const override { return client_.right - client_.left; }
  int ClientHeight() const override { return client_.bottom - client_.top; }
  TPoint ClientOrigin() const override { return TPoint(Left() + client_.left, Top() + client_.top); }
  // The client area in window coordinates.
  TRect ClientArea() const { return client_; }

  // The shown pop-up windows, topmost first.
  static const std::vector<TPopupWindow*>& Shown();
  // The window's styles and extended styles as CreateParams gives them.
  TCreateParams WindowParams();

 protected:
  // A pop-up window with a border.
  virtual void CreateParams(TCreateParams& params);
  void VisibleChanged() override;
  void Notification(TComponent* component, TOperation operation) override;
  // The frame outside the client area, then Paint in client coordinates.
  void PaintMessage(HDC dc) override;
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  TWinControl* popup_parent_ = nullptr;
  TRect client_;
};

namespace vcl_test {

// The form's window with its frame and the shown pop-up windows over it, where they lie
// on the screen; the picture grows to hold pop-ups that reach beyond the form. The
// caller frees it with DeleteDC.
HDC render_with_popups(TCustomForm* form);
bool save_png_with_popups(TCustomForm* form, const std::string& path);

}  // namespace vcl_test
