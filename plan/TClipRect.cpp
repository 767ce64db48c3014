// Clip scopes of the plan chart's painting.
#include "plan/TClipRect.h"

namespace QV {

TClipRect::TClipRect(HDC dc, const TRect& rect) : dc_(dc) { Reset(rect); }

void TClipRect::Reset(const TRect& rect) {
  if (dc_ == nullptr) return;
  removeClipRect();
  SaveDC(dc_);
  IntersectClipRect(dc_, rect.left, rect.top, rect.right, rect.bottom);
  active_ = true;
}

void TClipRect::removeClipRect() {
  if (!active_) return;
  RestoreDC(dc_, -1);
  // The drawing objects of the saved state may have been freed since by their owners:
  // the context holds the stock ones until the next drawing selects its own.
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
  active_ = false;
}

}  // namespace QV
