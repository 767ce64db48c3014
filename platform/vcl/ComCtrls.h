// The common controls the plug-in uses: a progress bar that fills its track from the
// left in proportion to its position between Min and Max.
#pragma once

#include "platform/vcl/Controls.h"

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* owner);

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  // Min and Max keep Min <= Position <= Max; a position outside is clamped.
  void SetMin(int value);
  void SetMax(int value);
  void SetPosition(int value);

 protected:
  void PaintMessage(HDC dc) override;
  void EraseBackground(HDC) override {}

 private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};
