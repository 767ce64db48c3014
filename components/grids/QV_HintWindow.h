// The hover hint of the grids: the platform's hint window without its border, white,
// showing the full text of a cell that does not fit, on one line or, when the text is
// wider than the screen, wrapped across the screen's width.
#pragma once

#include <functional>

#include "platform/vcl/HintWindow.h"

class QV_HintWindow : public THintWindow {
 public:
  using PaintHandler = std::function<void(QV_HintWindow* hint, TCanvas* canvas)>;

  explicit QV_HintWindow(TComponent* owner);

  // The text wraps across the window's width.
  bool Wrap = false;
  // Paints the window instead of the default painting (nothing in this system sets it).
  PaintHandler OnPaint;

 protected:
  // The platform's styles without the border.
  void CreateParams(TCreateParams& params) override;
  // The client area as a rectangle in the canvas's pen and brush, then the text.
  void Paint() override;
};
