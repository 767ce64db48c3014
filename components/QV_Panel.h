// The panel that every form of the plug-in is laid out with: bevels in two colours of
// its own, a face of a vertical two-colour gradient or a solid colour, and an optional
// transparency that lets the parent show through. It never erases its background.
#pragma once

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

class QV_Panel : public TPanel {
 public:
  explicit QV_Panel(TComponent* owner);

  TColor ColorBorderLo() const { return border_lo_; }
  TColor ColorBorderHi() const { return border_hi_; }
  TColor ColorGradientLo() const { return gradient_lo_; }
  TColor ColorGradientHi() const { return gradient_hi_; }
  bool Transparent() const { return transparent_; }

  // 0: ColorBorderLo, 1: ColorBorderHi; any other index does nothing.
  void set_colors(int index, TColor colour);
  // 0: ColorGradientLo, 1: ColorGradientHi; any other index does nothing.
  void set_grad(int index, TColor colour);
  void set_transparent(bool value);

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Paint() override;

 private:
  // A lowered or raised frame of the bevel width in the panel's own colours.
  void draw_bevel(TRect& rect, TBevelCut cut);
  void paint_parent();
  TColor border_lo_ = clBtnShadow;
  TColor border_hi_ = clBtnHighlight;
  bool transparent_ = false;
  TColor gradient_lo_ = 0;
  TColor gradient_hi_ = 0;
};

// A check box whose label is drawn transparently in its font colour.
class QV_check_box : public TCheckBox {
 public:
  using TCheckBox::TCheckBox;

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
};
