// The progress bar of the common controls.
#include "platform/vcl/ComCtrls.h"

#include <algorithm>

// Raising Min above Max pulls Max up to it, then the position is clamped into the new range: Min
// 0, Max 100, Position 50 and SetMin(120) give 120, 120 and 120.
TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 150, 17); }

void TProgressBar::SetMin(int value) {
  if (min_ == value) return;
  min_ = value;
  max_ = std::max(max_, min_);
  position_ = std::clamp(position_, min_, max_);
  Invalidate();
}

// Lowering Max below Min pulls Min down with it, and the position is clamped the same way.
void TProgressBar::SetMax(int value) {
  if (max_ == value) return;
  max_ = value;
  min_ = std::min(min_, max_);
  position_ = std::clamp(position_, min_, max_);
  Invalidate();
}

void TProgressBar::SetPosition(int value) {
  value = std::clamp(value, min_, max_);
  if (position_ == value) return;
  position_ = value;
  Invalidate();
}

void TProgressBar::PaintMessage(HDC dc) {
  RECT r{0, 0, Width(), Height()};
  HBRUSH track = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &r, track);
  DeleteObject(track);
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  const int inner = Width() - 2;
  // The fill scales the width inside the edge by the position's share of the range, in 64 bits so
  // the product cannot overflow: width 150 gives 148, and Position 25 of 0..100 fills 37 pixels.
  // An empty range fills nothing.
  const int filled = max_ > min_ ? static_cast<int>(static_cast<long long>(inner) * (position_ - min_) / (max_ - min_)) : 0;
  if (filled > 0) {
    RECT bar{1, 1, 1 + filled, Height() - 1};
    HBRUSH brush = CreateSolidBrush(RGB(6, 176, 37));
    FillRect(dc, &bar, brush);
    DeleteObject(brush);
  }
}
