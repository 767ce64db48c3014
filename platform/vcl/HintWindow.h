// The VCL's hint window: a small top-level window without a parent that shows a text
// over the screen, placed by screen coordinates. Its window styles come from
// CreateParams (the platform's give it a border); it draws its border and its text.
#pragma once

#include "platform/vcl/Forms.h"

// The thin-border window style.
constexpr DWORD WS_BORDER = 0x00800000;

class THintWindow : public TCustomControl {
 public:
  explicit THintWindow(TComponent* owner);

  // Shows the window over the screen rectangle with the text as its caption.
  virtual void ActivateHint(const TRect& rect, const UnicodeString& text);
  // Hides the window.
  void ReleaseHandle();
  bool Active() const { return Visible(); }
  // The window's styles, from CreateParams.
  DWORD Style();

 protected:
  // The platform's hint window: a popup window with a thin border.
  virtual void CreateParams(TCreateParams& params);
  void PaintMessage(HDC dc) override;
  // The text, centred, on the window's colour.
  void Paint() override;
};
