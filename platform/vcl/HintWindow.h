// The hint window: a small top-level window without a parent that shows a text over
// another control, placed in screen coordinates. It stays hidden until activated.
#pragma once

#include "platform/vcl/Controls.h"

class THintWindow : public TCustomControl {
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
