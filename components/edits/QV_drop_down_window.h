// The topmost pop-up window in which the combo edit drops its list: it shows one
// control that fills it, draws no border, and never takes the focus from the edit (its
// activation asks the edit to take the focus back).
#pragma once

#include "platform/vcl/HintWindow.h"

class QV_drop_down_window : public THintWindow {
 public:
  // The message the window posts to its edit when it is activated.
  static constexpr UINT WM_DROP_DOWN_ACTIVATED = 2011;

  explicit QV_drop_down_window(TComponent* owner);

  // The control the window shows (not owned).
  TWinControl* Control() const { return control_; }
  void setControl(TWinControl* control) { control_ = control; }
  // Shows the window with its control as its child, filling it.
  virtual void Show();
  int BorderWidth() const { return border_width_; }

 protected:
  // A topmost window.
  void CreateParams(TCreateParams& params) override;
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  TWinControl* control_ = nullptr;
  int border_width_ = 0;
};
