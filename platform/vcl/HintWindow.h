// The hint window: a small top-level pop-up window that shows a text over another
// control, placed in screen coordinates. It stays hidden until activated.
#pragma once

#include "platform/vcl/PopupWindow.h"

class THintWindow : public TPopupWindow {
 public:
  explicit THintWindow(TComponent* owner);

  // Places the window on the screen rectangle with the text as its caption and shows it.
  virtual void ActivateHint(const TRect& rect, const UnicodeString& hint);
  // Hides the window.
  void ReleaseHandle() { Hide(); }

 protected:
  // The caption on the window's colour, two pixels in from the top-left corner.
  void Paint() override;
};
