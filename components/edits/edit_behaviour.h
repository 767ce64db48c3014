// The rules that every house edit, combo box, date picker and list box repeats: the
// walk to the next control of the form, focusing without complaint, the overwrite
// mode's replacement of the character at the caret, and the one-pixel frame of the
// flat look.
#pragma once

#include "components/QV_edit_button.h"
#include "platform/vcl/Controls.h"

// The event by which an owner may refuse to let the focus leave a control.
using TExpandEvent = std::function<void(TObject* sender, bool& allow)>;

// Indexes of the colours of the house edits, combo boxes, date pickers and list boxes.
enum QV_EDIT_COLOR : int {
  QV_COLOR_NORM_FRGR = 0,
  QV_COLOR_NORM_BKGR = 1,
  QV_COLOR_ACTV_FRGR = 2,
  QV_COLOR_ACTV_BKGR = 3,
  QV_COLOR_NORM_BORDER = 4,
  QV_COLOR_ACTV_BORDER = 5,
};

// The colour pairs that every house edit, combo box, date picker and list box keeps:
// text and face without the focus and with it (the edits add two border colours).
class QV_edit_colors {
 public:
  TColor ColorNormFrgr() const { return colors_[QV_COLOR_NORM_FRGR]; }
  TColor ColorNormBkgr() const { return colors_[QV_COLOR_NORM_BKGR]; }
  TColor ColorActvFrgr() const { return colors_[QV_COLOR_ACTV_FRGR]; }
  TColor ColorActvBkgr() const { return colors_[QV_COLOR_ACTV_BKGR]; }

 protected:
  // Stores the colour when the index is one of the first `count`; false otherwise.
  bool store_color(int index, TColor colour, int count);

  TColor colors_[6] = {clWindowText, clWindow, clWindowText, clWindow, clSystemColor | COLOR_3DDKSHADOW,
                       clSystemColor | COLOR_3DDKSHADOW};
};

namespace edits_detail {

// Gives the focus to the next control after `control` in its form's tab order, wrapping
// from the last to the first: the first that is a tab stop and can take the focus
// (visible and enabled up to the form). Nothing without a form or when no other
// control qualifies.
void select_next(TWinControl* control);
// The edit's button: owned by the edit and inside it, 18 pixels wide, hidden.
QV_edit_button* make_edit_button(TWinControl* edit);
// Asks the control's form to focus it when it can take the focus; otherwise nothing.
void focus(TWinControl* control);
// Overwrite mode: the key takes the place of the character at the caret `start`, and
// of the whole selection of `length` characters from it. False, nothing changed, for
// a control character, a caret at the end of the text, or a control character at the
// caret; otherwise `text` is the new text and `caret` the place after the key.
bool overwrite(UnicodeString& text, int start, int length, char16_t key, int& caret);
// The colour rule of the house edits: the text and face colours of the active pair
// (indexes 2 and 3) while focused, else of the normal pair (0 and 1), each set only
// when it differs; with `parent_colour` only the text colour changes, to the normal one.
void apply_colours(TControl* control, const TColor* colours, bool focused, bool parent_colour);
// A one-pixel frame just inside `rect` as four solid strips; `rect` then shrinks by 1.
void draw_frame(HDC dc, TRect& rect, TColor colour);
// Fills the parts of `outer` that lie outside `inner` with the colour.
void fill_outside(HDC dc, const TRect& outer, const TRect& inner, TColor colour);

}  // namespace edits_detail
