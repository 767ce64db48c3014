// DevExpress's image list: the VCL image list whose drawing blends each image by its
// transparency while alpha blending is on (the default), and otherwise draws it through
// a one-bit mask, which is faster and leaves out the half-transparent edge.
#pragma once

#include "platform/vcl/ImgList.h"

class TcxImageList : public TImageList {
 public:
  using TImageList::TImageList;
  bool AlphaBlending() const { return alpha_blending_; }
  void SetAlphaBlending(bool blending) { alpha_blending_ = blending; }
  void DrawToDC(HDC dc, int x, int y, int index, bool enabled = true) override;

 private:
  bool alpha_blending_ = true;
};
