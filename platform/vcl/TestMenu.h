// Test harness of the window-system stand-in: a picture of an open pop-up menu as the
// window system draws it (a bordered panel, one row per shown item with its image or
// check mark, its caption greyed when disabled, separators as lines), and a picture of
// a form with the menu open over it.
#pragma once

#include <string>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace vcl_test {

// The menu's picture; the caller frees it with DeleteDC.
HDC render_popup(TPopupMenu* menu);
// The form's client area with the menu open at the screen point (as Popup was given
// it), saved as PNG; false when it cannot be written.
bool save_png_with_popup(TCustomForm* form, TPopupMenu* menu, int screen_x, int screen_y, const std::string& path);

}  // namespace vcl_test
