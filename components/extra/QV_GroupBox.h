// The house group box: paints its own background, an etched frame in two colours of its
// own and its caption, or, with the frame switched off, only the background. The check-
// box group and the label group are built on it.
#pragma once

#include "platform/vcl/StdCtrls.h"

class QV_GroupBox : public TGroupBox {
 public:
  explicit QV_GroupBox(TComponent* owner);

  TColor ColorBorderLo() const { return border_lo_; }
  TColor ColorBorderHi() const { return border_hi_; }
  bool ShowBorder() const { return show_border_; }

  // 0: ColorBorderLo, 1: ColorBorderHi, either repainted even when unchanged; any other
  // index does nothing.
  void setColors(int index, TColor value);
  void setShowBorder(bool value);

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Paint() override;

 private:
  TColor border_lo_ = clBtnShadow;
  TColor border_hi_ = clBtnHighlight;
  bool show_border_ = true;
};

namespace Qv_groupbox {
// Puts QV_GroupBox on the "QV" page of the component palette.
void Register();
}  // namespace Qv_groupbox
