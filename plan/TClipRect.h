// A scope that clips a device context's drawing to a rectangle, and gives the old clip
// back when it ends or is removed.
#pragma once

#include "platform/vcl/Graphics.h"

namespace QV {

class TClipRect {
 public:
  // Clips the context to the rectangle (logical coordinates) within its clip so far.
  TClipRect(HDC dc, const TRect& rect);
  TClipRect(HDC dc, int left, int top, int right, int bottom) : TClipRect(dc, TRect(left, top, right, bottom)) {}
  ~TClipRect() { removeClipRect(); }
  TClipRect(const TClipRect&) = delete;
  TClipRect& operator=(const TClipRect&) = delete;

  // Replaces the rectangle: the clip becomes the old clip within the new rectangle.
  void Reset(const TRect& rect);
  // Gives the old clip back; once.
  void removeClipRect();

 private:
  // The context's state is saved around the clip; when the clip goes, the context holds
  // the stock drawing objects, and callers select theirs before they draw.
  HDC dc_;
  bool active_ = false;
};

}  // namespace QV
