/*
 * Draws an image either by the inherited blended drawing or, with alpha blending off, through
 * MaskImage onto the DC.
 */
#include "platform/devex/cxGraphics.h"

void TcxImageList::DrawToDC(HDC dc, int x, int y, int index, bool enabled) {
  if (alpha_blending_) {
    TImageList::DrawToDC(dc, x, y, index, enabled);
    return;
  }
  TBitmap* picture = image(index);
  if (dc == nullptr || picture == nullptr) return;
  MaskImage(dc, x, y, picture->Canvas()->Handle(), 0, 0, Width(), Height(), !enabled);
}
