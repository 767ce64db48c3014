// Test harness of the window-system stand-in: renders any form or control with its
// children to an image or a PNG file, and drives input as a user would (mouse, keys,
// typing, focus), pumps messages and advances the clock.
#pragma once

#include <string>

#include "platform/vcl/Forms.h"

namespace vcl_test {

// An image of the control with its children (a form: its client area; with `frame`,
// the whole window). The caller frees it with DeleteDC.
HDC render(TControl* control, bool frame = false);
// Saves that image as a PNG file; false when the file cannot be written. Throws
// std::bad_alloc when memory keeps the image from being made.
bool save_png(TControl* control, const std::string& path, bool frame = false);
// The colour of one pixel of the control's picture (client coordinates).
COLORREF pixel(TControl* control, int x, int y);

// Mouse input at a client point of the control: enter and leave messages when the
// pointer moves to another control, then the button messages.
void move(TControl* control, int x, int y);
void mouse_down(TControl* control, int x, int y, TMouseButton button = TMouseButton::mbLeft);
void mouse_up(TControl* control, int x, int y, TMouseButton button = TMouseButton::mbLeft);
void click(TControl* control, int x, int y, TMouseButton button = TMouseButton::mbLeft);
void click(TControl* control);
void double_click(TControl* control, int x, int y);
// The pointer leaves every control.
void leave();

// A key press to the form's focused control (or the form): the form's key down with
// KeyPreview; Enter and Escape to the default and cancel buttons unless the control
// asks for all keys (WM_GETDLGCODE), and only when no button takes them, the control's
// key down; then Tab moves the focus; the character (Ctrl+Enter gives a line feed) to
// the control that had the key down; key up. The modifier keys of `shift` are held for
// the press.
void key(TCustomForm* form, WORD key, TShiftState shift = 0);
void type(TCustomForm* form, const UnicodeString& text);
void focus(TWinControl* control);

// Processes the posted messages and paints what asked for it.
void pump();
void advance(DWORD milliseconds);
// A fresh window system (the screen cursor back to the default) and empty scripts.
void reset();
// Frees what the driver keeps between actions (made again on the next one): at the
// unload of the library that holds it.
void release_at_unload();

}  // namespace vcl_test

namespace vcl_test {

// Drags an edge of the form's frame so that the window would become `proposed`: the
// size-move loop's messages, the sizing message that may change the rectangle, then
// the form takes the rectangle.
void drag_frame(TCustomForm* form, WPARAM edge, RECT proposed);
// Moves the form by its caption bar; `during` runs while the move loop is on.
void move_form(TCustomForm* form, int x, int y, const std::function<void()>& during = {});

}  // namespace vcl_test

namespace vcl_test {

// The close box of the form's caption bar.
void close_box(TCustomForm* form);

}  // namespace vcl_test

namespace vcl_test {

// Turns the mouse wheel by `delta` (120 a notch, negative towards the user) over a client
// point of the control, with the modifier keys of `shift` held.
void wheel(TControl* control, int x, int y, int delta, TShiftState shift = 0);

}  // namespace vcl_test
