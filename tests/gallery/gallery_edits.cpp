// Gallery pages of the house edits: line edits, number edits, multi-line edits, combo
// boxes, date pickers, list boxes and combo edits in their states, and the editors grid
// with its in-cell editors.
#include "tests/gallery/gallery.h"

#include "components/edits/QV_line_edit.h"

namespace {

// A label and a control in one row of a gallery form.
template <typename Control>
Control* row(TForm& form, int y, const char16_t* label, int width = 200, int height = 21) {
  auto* caption = new TLabel(&form);
  caption->SetParent(&form);
  caption->SetBounds(10, y + 3, 110, 13);
  caption->SetCaption(label);
  auto* control = new Control(&form);
  control->SetParent(&form);
  control->SetBounds(130, y, width, height);
  return control;
}

void line_edits() {
  TForm form(nullptr);
  form.SetClientSize(350, 230);
  form.SetCaption(u"Line edits");
  auto* normal = row<QV_line_edit>(form, 10, u"normal");
  normal->SetText(u"Zażółć gęślą jaźń");
  auto* focused = row<QV_line_edit>(form, 40, u"focused");
  focused->set_color(QV_COLOR_ACTV_BKGR, 0xE0FFFF);
  focused->SetText(u"selected text, caret");
  auto* disabled = row<QV_line_edit>(form, 70, u"disabled");
  disabled->SetText(u"cannot be changed");
  disabled->SetEnabled(false);
  auto* button = row<QV_line_edit>(form, 100, u"with its button");
  button->SetText(u"F4 opens the menu");
  button->set_show_button(true);
  auto* flat = row<QV_line_edit>(form, 130, u"flat look");
  flat->SetCtl3D(false);
  flat->SetText(u"one-pixel frame");
  flat->set_color(QV_COLOR_NORM_BORDER, 0x808080);
  auto* flat_button = row<QV_line_edit>(form, 160, u"flat with button");
  flat_button->SetCtl3D(false);
  flat_button->set_show_button(true);
  flat_button->SetText(u"long text that scrolls under the button at the right edge");
  auto* password = row<QV_line_edit>(form, 190, u"password");
  password->SetPasswordChar(u'*');
  password->SetText(u"secret");
  form.Show();
  vcl_test::focus(focused);
  focused->SetSelStart(0);
  focused->SetSelLength(13);
  gallery::save(&form, "line_edits", true);
}

GALLERY_PAGE(line_edits)

}  // namespace
