// Borders, drop-down buttons and line heights of the stand-in's controls.
#include "platform/vcl/ControlPaint.h"

#include <algorithm>

#include "platform/win/winuser.h"

namespace control_paint {

void border(HDC dc, int width, int height, bool single, bool ctl3d) {
  // Without a single border nothing is drawn, not even the flat frame.
  if (!single) return;
  RECT r{0, 0, width, height};
  if (ctl3d) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER | BDR_SUNKENINNER, BF_RECT);
    return;
  }
  HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
  FrameRect(dc, &r, frame);
  DeleteObject(frame);
}

void drop_button(HDC dc, RECT rect, bool down, bool enabled) {
  DrawEdge(dc, &rect, down ? BDR_SUNKENOUTER : (BDR_RAISEDOUTER | BDR_RAISEDINNER), BF_RECT | BF_MIDDLE);
  const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  HBRUSH arrow = CreateSolidBrush(enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT));
  // The arrow is four one-pixel rows narrowing by a pixel on each side, 7, 5, 3 and 1 pixels wide,
  // around the button's centre.
  for (int i = 0; i < 4; ++i) {
    RECT line{cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i};
    FillRect(dc, &line, arrow);
  }
  DeleteObject(arrow);
}

RECT drop_button_rect(int width, int height) {
  // The button is a scroll bar's width wide and sits two pixels in from the right, top and bottom,
  // inside the two-pixel 3-D border.
  return RECT{width - 2 - GetSystemMetrics(SM_CXVSCROLL), 2, width - 2, height - 2};
}

int line_height(TFont* font) {
  TCanvas measure;
  measure.Font()->Assign(font);
  // A capital and a descender give the full line height; the floor of 1 keeps the height positive.
  return std::max(measure.TextHeight(u"Wy"), 1);
}

}  // namespace control_paint
