// Drawing that the stand-in's edit, list and drop-down controls share: the sunken or
// flat border of a control, the drop-down button with its arrow, and the height of a
// line of text in a font.
#pragma once

#include "platform/vcl/Graphics.h"

namespace control_paint {

// The border of a control of the size: the sunken 3-D edge (two pixels), or a flat
// black frame of one pixel; nothing without a border.
void border(HDC dc, int width, int height, bool single, bool ctl3d);
// The drop-down button in the rectangle: raised, sunken while down, and its arrow grey
// while disabled.
void drop_button(HDC dc, RECT rect, bool down, bool enabled);
// The drop-down button's rectangle at the right edge of a control of the size, inside
// its 3-D border.
RECT drop_button_rect(int width, int height);
// The height of a line of text in the font.
int line_height(TFont* font);

}  // namespace control_paint
