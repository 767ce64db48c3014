// The hint window: a small top-level pop-up window that shows a text over another
// control, placed in screen coordinates. It stays hidden until activated. Its window
// styles come from CreateParams (the platform's give it a thin border, which the
// stand-in records but does not draw).
#pragma once

#include "platform/vcl/PopupWindow.h"
// The window styles, for the subclasses that change them.
#include "platform/win/control_messages.h"

class THintWindow : public TPopupWindow {
 public:
  explicit THintWindow(TComponent* owner);

  // Places the window on the screen rectangle with the text as its caption and shows it.
  virtual void ActivateHint(const TRect& rect, const UnicodeString& hint);
  // Hides the window.
  void ReleaseHandle() { Hide(); }
  // The window's styles, from CreateParams.
  DWORD Style() { return WindowParams().Style; }

 protected:
  // The platform's hint window: a popup window with a thin border.
  void CreateParams(TCreateParams& params) override;
  // The caption on the window's colour, two pixels in from the top-left corner.
  void Paint() override;
};
