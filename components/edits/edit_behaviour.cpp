// The next-control walk, focusing, overwrite mode and the flat frame of the house edits.
#include "components/edits/edit_behaviour.h"

#include "platform/vcl/Forms.h"

bool QV_edit_colors::store_color(int index, TColor colour, int count) {
  // Example: store_color(6, c, 6) returns false and changes no colour.
  if (index < 0 || index >= count) return false;
  colors_[index] = colour;
  return true;
}

namespace edits_detail {

QV_edit_button* make_edit_button(TWinControl* edit) {
  auto* button = new QV_edit_button(edit);
  button->SetWidth(18);  // the house edits' button width
  button->Hide();
  return button;
}

void select_next(TWinControl* control) {
  TCustomForm* form = GetParentForm(control);
  if (form == nullptr) return;
  // Without a following control that qualifies, nothing gets the focus.
  if (TWinControl* next = form->FindNextControl(control, true, true)) next->SetFocus();
}

void focus(TWinControl* control) {
  TCustomForm* form = GetParentForm(control);
  if (form != nullptr && control->CanFocus()) form->SetActiveControl(control);
}

bool overwrite(UnicodeString& text, int start, int length, char16_t key, int& caret) {
  // The text is 1-based, so text[start + 1] is the character at the caret; a caret at or past the
  // end returns false, so the key is typed normally.
  if (key < 32 || start < 0 || start >= text.Length() || text[start + 1] < 32) return false;
  // The selection's characters after the first go; the key replaces the first.
  if (length > 1) text.Delete(start + 2, length - 1);
  text[start + 1] = key;
  caret = start + 1;
  return true;
}

void apply_colours(TControl* control, const TColor* colours, bool focused, bool parent_colour) {
  if (parent_colour) {
    // With the parent colour the face is left alone and only the normal text colour is set.
    if (control->Font()->Color() != colours[0]) control->Font()->SetColor(colours[0]);
  } else {
    const TColor text = colours[focused ? 2 : 0];
    const TColor face = colours[focused ? 3 : 1];
    if (control->Font()->Color() != text) control->Font()->SetColor(text);
    if (control->Color() != face) control->SetColor(face);
  }
  // The control is repainted even when neither colour changed.
  control->Invalidate();
}

void draw_frame(HDC dc, TRect& rect, TColor colour) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(colour));
  // The strips run top, bottom, left and right, each one pixel thick, and they overlap at the
  // corners.
  const RECT strips[] = {{rect.left, rect.top, rect.right, rect.top + 1},
                         {rect.left, rect.bottom - 1, rect.right, rect.bottom},
                         {rect.left, rect.top, rect.left + 1, rect.bottom},
                         {rect.right - 1, rect.top, rect.right, rect.bottom}};
  for (const RECT& strip : strips) FillRect(dc, &strip, brush);
  // The brush is made for each call and deleted once the strips are filled.
  DeleteObject(brush);
  rect = TRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
}

void fill_outside(HDC dc, const TRect& outer, const TRect& inner, TColor colour) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(colour));
  const RECT strips[] = {{outer.left, outer.top, outer.right, inner.top},
                         {outer.left, inner.bottom, outer.right, outer.bottom},
                         {outer.left, inner.top, inner.left, inner.bottom},
                         {inner.right, inner.top, outer.right, inner.bottom}};
  for (const RECT& strip : strips)
    if (strip.right > strip.left && strip.bottom > strip.top) FillRect(dc, &strip, brush);
  DeleteObject(brush);
}

}  // namespace edits_detail
