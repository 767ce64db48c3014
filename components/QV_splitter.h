// The platform's splitter painted as a 3D groove or ridge, a diagonal stripe pattern or
// a row of dots.
#pragma once

#include "platform/vcl/ExtCtrls.h"

enum class TBevelType { bvtLowered, bvtRaised, bvtStripes, bvtDots };

class QV_splitter : public TSplitter {
 public:
  explicit QV_splitter(TComponent* owner);

  TColor ColorBorderLo() const { return border_lo_; }
  TColor ColorBorderHi() const { return border_hi_; }
  TBevelType BevelType() const { return bevel_type_; }
  int DotCount() const { return dot_count_; }
  TBitmap* stripes_pattern() { return &pattern_; }

  void setBevelType(TBevelType type);
  void setDotCount(int count);
  void setColorBorderLo(TColor colour);
  void setColorBorderHi(TColor colour);
  // Rebuilds the stripes pattern (for the stripes type) and repaints.
  void update();
  void createStripesPattern();
  void Loaded() override;

 protected:
  void Paint() override;
  void drawBeveled();
  void drawStripes();
  void drawDots();
  void drawDesignerOutline();
  void drawFrameRect(const TRect& rect, TColor colour);

 private:
  bool along_vertical() const { return Align() == TAlign::alLeft || Align() == TAlign::alRight; }
  TColor border_lo_ = clBtnShadow;
  TColor border_hi_ = clBtnHighlight;
  TBevelType bevel_type_ = TBevelType::bvtLowered;
  int dot_count_ = 5;
  TBitmap pattern_;
};
