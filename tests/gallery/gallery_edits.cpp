// Gallery pages of the house edits: line edits, number edits, multi-line edits, combo
// boxes, date pickers, list boxes and combo edits in their states, and the editors grid
// with its in-cell editors.
#include "tests/gallery/gallery.h"

#include <algorithm>
#include <string>
#include <vector>

#include "components/edits/QV_combo.h"
#include "components/edits/QV_combo_edit.h"
#include "components/edits/QV_date_picker.h"
#include "components/edits/QV_line_edit.h"
#include "components/edits/QV_list_box.h"
#include "components/edits/QV_multi_edit.h"
#include "components/grids/QV_editors_grid.h"
#include "components/edits/QV_number_edit.h"
#include "components/Tdlg_message.h"
#include "platform/win/codepage.h"
#include "platform/vcl/PopupWindow.h"

namespace {

// Saves the form's window with the pop-up windows that drop out of it.
void save_with_popups(TForm& form, const std::string& name) {
  // gallery::save takes one control; this writes the form together with its open pop-ups and
  // reports the result through wrote.
  const std::string path = gallery::output_path(name);
  gallery::wrote(path, vcl_test::save_png_with_popups(&form, path));
}

// A label and a control in one row of a gallery form.
template <typename Control>
Control* row(TForm& form, int y, const char16_t* label, int width = 200, int height = 21) {
  // The label sits 3 pixels lower than its control, so its 13-pixel height lies within the
  // control's default 21. The control starts at x 130, so at the default width of 200 it ends at
  // 330.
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
  // Rows stand 30 apart from y 10: the seventh, at 190, ends at 211, inside the 230-high client
  // area.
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
  // Focus comes first, then the selection: 13 characters from 0 cover "selected text".
  vcl_test::focus(focused);
  focused->SetSelStart(0);
  focused->SetSelLength(13);
  gallery::save(&form, "line_edits", true);
}

GALLERY_PAGE(line_edits)

void fill_entities(QV_combo* combo) {
  for (const char16_t* item : {u"IfcBeam", u"IfcColumn", u"IfcDoor", u"IfcSlab", u"IfcWall", u"IfcWallStandardCase",
                               u"IfcWindow", u"Ściana działowa z płyt gipsowo-kartonowych na ruszcie stalowym"})
    combo->Items()->Add(item);
}

void combo_boxes() {
  TForm form(nullptr);
  // SetBounds places the form, and SetClientSize after it fixes the inside size at 350 by 160.
  form.SetBounds(100, 100, 360, 300);
  form.SetClientSize(350, 160);
  form.SetCaption(u"Combo boxes");
  auto* normal = row<QV_combo>(form, 10, u"editable");
  fill_entities(normal);
  normal->SetText(u"IfcWall");
  auto* list = row<QV_combo>(form, 40, u"drop-down list");
  list->SetStyle(TComboBoxStyle::csDropDownList);
  fill_entities(list);
  // Index 7 is the last, long item, shown in a closed drop-down list.
  list->SetItemIndex(7);
  auto* disabled = row<QV_combo>(form, 70, u"disabled");
  fill_entities(disabled);
  disabled->SetText(u"IfcSlab");
  disabled->SetEnabled(false);
  auto* dropped = row<QV_combo>(form, 100, u"dropped down");
  fill_entities(dropped);
  // Six visible rows for eight items, so the dropped list has more than it shows.
  dropped->SetDropDownCount(6);
  dropped->SetItemIndex(3);
  auto* focused = row<QV_combo>(form, 130, u"focused");
  focused->SetStyle(TComboBoxStyle::csDropDownList);
  fill_entities(focused);
  focused->SetItemIndex(1);
  focused->set_color(QV_COLOR_ACTV_BKGR, 0xE0FFFF);
  form.Show();
  // One picture shows the focused combo, then a second shows the other combo dropped down. Its
  // list is closed again before the form goes.
  vcl_test::focus(focused);
  gallery::save(&form, "combo_boxes", true);
  vcl_test::focus(dropped);
  dropped->SetDroppedDown(true);
  // The pointer over the fifth item shows its highlight.
  vcl_test::move(TPopupWindow::Shown()[0], 10, 4 * dropped->ItemHeight() + 3);
  save_with_popups(form, "combo_box_dropped");
  dropped->SetDroppedDown(false);
}

GALLERY_PAGE(combo_boxes)

void date_pickers() {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  form.SetClientSize(340, 130);
  form.SetCaption(u"Date pickers");
  auto* normal = row<QV_date_picker>(form, 10, u"normal", 120);
  normal->SetDate(EncodeDate(2024, 3, 15));
  auto* focused = row<QV_date_picker>(form, 40, u"focused", 120);
  focused->SetDate(EncodeDate(2024, 3, 18));
  focused->set_color(QV_COLOR_ACTV_BKGR, 0xE0FFFF);
  auto* disabled = row<QV_date_picker>(form, 70, u"disabled", 120);
  disabled->SetDate(EncodeDate(2024, 3, 15));
  disabled->SetEnabled(false);
  auto* dropped = row<QV_date_picker>(form, 100, u"dropped down", 120);
  dropped->SetDate(EncodeDate(2024, 2, 29));
  form.Show();
  vcl_test::focus(focused);
  gallery::save(&form, "date_pickers", true);
  vcl_test::focus(dropped);
  // The dropped part is a pop-up, so save_with_popups takes it in with the form. It is closed
  // again before the form goes.
  dropped->SetDroppedDown(true);
  save_with_popups(form, "date_picker_dropped");
  dropped->SetDroppedDown(false);
}

GALLERY_PAGE(date_pickers)

void number_edits() {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  form.SetClientSize(350, 130);
  form.SetCaption(u"Number edits");
  auto* normal = row<QV_number_edit>(form, 10, u"value", 120);
  // The first two fields take the same characters and the same format, #,##0.00.
  normal->set_char_range(u"0123456789-.");
  normal->set_format(u"#,##0.00");
  normal->set_value(1234567.891);
  auto* focused = row<QV_number_edit>(form, 40, u"focused (raw)", 120);
  focused->set_char_range(u"0123456789-.");
  focused->set_format(u"#,##0.00");
  focused->set_value(9876.5);
  auto* disabled = row<QV_number_edit>(form, 70, u"disabled", 120);
  disabled->set_value(42);
  disabled->SetEnabled(false);
  auto* refusing = row<QV_number_edit>(form, 100, u"max 100", 120);
  // Max 100, with a value of 40 inside it.
  refusing->setMax(100);
  refusing->set_value(40);
  form.Show();
  vcl_test::focus(focused);
  gallery::save(&form, "number_edits", true);
  // A value over the maximum: the message, then the field back at the entry's value.
  vcl_test::focus(refusing);
  // Ctrl+A and then typing replace the whole text with 250, over the maximum.
  vcl_test::key(&form, 'A', ssCtrl);
  vcl_test::type(&form, u"250");
  // Queued before the keys that make the field refuse the value. The callback saves the message
  // dialog and then clicks its first button, which closes the modal dialog so the page can go on.
  vcl_script::queue_modal([](TCustomForm& dialog) {
    gallery::save(&dialog, "number_edit_refusing_message", true);
    vcl_test::click(dynamic_cast<Tdlg_message&>(dialog).buttons()[0]);
  });
  gallery::save(&form, "number_edit_refusing_typed", true);
  // Tab leaves the field; the picture after it shows the field once the refusal is over.
  vcl_test::key(&form, VK_TAB);
  gallery::save(&form, "number_edit_refusing_after", true);
}

GALLERY_PAGE(number_edits)

void multi_edits() {
  TForm form(nullptr);
  form.SetClientSize(520, 230);
  form.SetCaption(u"Multi-line edits");
  const UnicodeString text = u"Ściana działowa\r\nz płyt gipsowo-kartonowych na ruszcie stalowym, dwustronnie opłytowana";
  // Each call puts a 160-wide label and, 16 pixels below it, a 160-by-80 memo holding the same
  // text. Columns at 10, 180 and 350 end at 510; rows at 10 and 120 end at 106 and 216.
  auto add = [&](int x, int y, const char16_t* label) {
    auto* caption = new TLabel(&form);
    caption->SetParent(&form);
    caption->SetBounds(x, y, 160, 13);
    caption->SetCaption(label);
    auto* memo = new QV_multi_edit(&form);
    memo->SetParent(&form);
    memo->SetBounds(x, y + 16, 160, 80);
    memo->SetText(text);
    return memo;
  };
  add(10, 10, u"normal");
  auto* focused = add(180, 10, u"focused");
  focused->set_color(QV_COLOR_ACTV_BKGR, 0xE0FFFF);
  auto* disabled = add(350, 10, u"disabled");
  disabled->SetEnabled(false);
  auto* button = add(10, 120, u"flat with its button");
  button->SetCtl3D(false);
  button->set_show_button(true);
  auto* scroll = add(180, 120, u"scroll bar");
  scroll->SetScrollBars(TScrollStyle::ssVertical);
  // Three copies of the text, joined by line breaks, give more than the 80-pixel box shows, so the
  // scroll bar has something to move.
  scroll->SetText(text + u"\r\n" + text + u"\r\n" + text);
  auto* folded = add(350, 120, u"line breaks folded");
  folded->set_flush_ret(true);
  form.Show();
  vcl_test::focus(focused);
  // The selection starts at index 7, the start of the second word, and runs 20 characters, past
  // the end of the first line.
  focused->SetSelStart(7);
  focused->SetSelLength(20);
  gallery::save(&form, "multi_edits", true);
}

GALLERY_PAGE(multi_edits)

// The editors grid with a house editor open in each of its kinds of columns.
void editors_grid() {
  // The grid's font and text-element tables are local copies of the defaults. The form lives in
  // the inner block, so it and its grid are gone before free_qv_font releases the fonts.
  QV_FONT fonts[kDefaultFontCount];
  TEXT_ELEM elems[kDefaultTextElemCount];
  for (int i = 0; i < kDefaultFontCount; ++i) init_qv_font(fonts[i], DefaultFontsElems[i]);
  std::copy(DefaultTextElems, DefaultTextElems + kDefaultTextElemCount, elems);
  {
    TForm form(nullptr);
    form.SetBounds(100, 100, 560, 300);
    form.SetClientSize(540, 190);
    form.SetCaption(u"Editors grid");
    auto* grid = new QV_editors_grid(&form);
    grid->SetParent(&form);
    grid->setFontTable(fonts);
    grid->setTextElemTable(elems);
    grid->SetColCount(5);
    grid->SetRowCount(6);
    grid->SetBounds(10, 10, 522, 170);
    // Column 0 keeps its width; the four data columns get 120 each.
    for (int c = 1; c < 5; ++c) grid->SetColWidths(c, 120);
    grid->SetOptions(grid->Options() | goEditing);
    const char16_t* names[] = {u"", u"Name", u"Entity", u"Date", u"Description"};
    // Row 0 gives the column names, column 0 the row's number, and the other columns a text each.
    // names is captured by reference and outlives the form.
    grid->OnCellData = [&](TObject*, GridCellData& d) {
      if (d.Row == 0) d.Text = names[d.Col];
      else if (d.Col == 0) d.Text = UnicodeString(d.Row);
      else if (d.Col == 1) d.Text = UnicodeString(u"Ściana ") + UnicodeString(d.Row);
      else if (d.Col == 2) d.Text = d.Row % 2 ? u"IfcWall" : u"IfcSlab";
      else if (d.Col == 3) d.Text = u"2024-03-1" + UnicodeString(d.Row);
      else d.Text = u"Zażółć gęślą jaźń";
    };
    auto* name = new QV_line_edit(&form);
    auto* entity = new QV_combo(&form);
    fill_entities(entity);
    auto* date = new QV_date_picker(&form);
    auto* description = new QV_multi_edit(&form);
    // One editor per data column: line edit, combo, date picker and multi-line edit, in columns 1
    // to 4.
    grid->setColEditors(1, name);
    grid->setColEditors(2, entity);
    grid->setColEditors(3, date);
    grid->setColEditors(4, description);
    grid->UpdateView();
    form.Show();
    vcl_test::focus(grid);
    // The current cell is row 2 of the name column.
    grid->SetCol(1);
    grid->SetRow(2);
    // Each key is followed by a pump, so whatever it opens or closes is in place before the next
    // key.
    auto key = [&](WORD vk) {
      vcl_test::key(&form, vk);
      vcl_test::pump();
    };
    // Typing goes into the current cell of the name column.
    vcl_test::type(&form, u"Strop");
    gallery::save(&form, "editors_grid_line_edit", true);
    // Tab moves to the entity column, Return and then F4 follow, and save_with_popups takes in
    // what has dropped out.
    key(VK_TAB);
    key(VK_RETURN);
    key(VK_F4);
    save_with_popups(form, "editors_grid_combo");
    // Two Escapes, then the current cell moves to the description column, row 3.
    key(VK_ESCAPE);
    key(VK_ESCAPE);
    grid->SetCol(4);
    grid->SetRow(3);
    key(VK_RETURN);
    key(VK_END);
    // Sent without the pump that key adds.
    vcl_test::key(&form, VK_RETURN, ssCtrl);
    vcl_test::type(&form, u"druga linia opisu");
    gallery::save(&form, "editors_grid_multi_edit", true);
    // Escape comes before the block ends and the form is destroyed.
    key(VK_ESCAPE);
  }
  for (QV_FONT& f : fonts) free_qv_font(f);
}

GALLERY_PAGE(editors_grid)

void list_boxes() {
  TForm form(nullptr);
  form.SetClientSize(500, 140);
  form.SetCaption(u"List boxes");
  // Each call makes a labelled 110-by-100 list of the same eight items. Lists at 10, 130, 250 and
  // 370 end at 480.
  auto add = [&](int x, const char16_t* label) {
    auto* caption = new TLabel(&form);
    caption->SetParent(&form);
    caption->SetBounds(x, 10, 110, 13);
    caption->SetCaption(label);
    auto* list = new QV_list_box(&form);
    list->SetParent(&form);
    list->SetBounds(x, 26, 110, 100);
    for (const char16_t* item : {u"Ściana", u"Strop", u"Słup", u"Belka", u"Drzwi", u"Okno", u"Schody", u"Dach"})
      list->Items()->Add(item);
    return list;
  };
  auto* normal = add(10, u"normal");
  normal->SetItemIndex(1);
  auto* focused = add(130, u"focused");
  focused->set_color(QV_COLOR_ACTV_BKGR, 0xE0FFFF);
  focused->SetItemIndex(2);
  auto* disabled = add(250, u"disabled");
  disabled->SetEnabled(false);
  auto* virtual_list = add(370, u"virtual, 10000");
  virtual_list->set_virtual(true);
  virtual_list->set_count(10000);
  // Entries are numbered from 1: index 0 gives "pozycja 1".
  virtual_list->OnGetData = [](QV_list_box*, int index, int, AnsiString& text, TColor*) {
    text = AnsiString(("pozycja " + std::to_string(index + 1)).c_str());
  };
  // Top index 9995 puts "pozycja 9996" first, near the end of the 10000.
  virtual_list->SetTopIndex(9995);
  form.Show();
  vcl_test::focus(focused);
  gallery::save(&form, "list_boxes", true);
}

GALLERY_PAGE(list_boxes)

void combo_edits() {
  TForm form(nullptr);
  form.SetBounds(100, 100, 420, 300);
  form.SetClientSize(400, 140);
  form.SetCaption(u"Combo edits");
  auto* normal = row<QV_combo_edit>(form, 10, u"with its button", 220);
  // Return keys are turned off in every one of these edits but the disabled one.
  normal->SetWantReturns(false);
  normal->set_show_button(true);
  normal->SetText(u"IfcWall");
  auto* focused = row<QV_combo_edit>(form, 40, u"focused", 220);
  focused->SetWantReturns(false);
  focused->set_show_button(true);
  focused->set_color(QV_COLOR_ACTV_BKGR, 0xE0FFFF);
  focused->SetText(u"IfcColumn");
  auto* disabled = row<QV_combo_edit>(form, 70, u"disabled", 220);
  disabled->set_show_button(true);
  disabled->SetText(u"IfcSlab");
  disabled->SetEnabled(false);
  auto* dropped = row<QV_combo_edit>(form, 100, u"dropped down", 220);
  dropped->SetWantReturns(false);
  dropped->set_show_button(true);
  dropped->SetText(u"IfcSlab");
  QV_list_box* list = dropped->ListBox();
  // Two columns, 50 and 70 wide.
  list->set_col_widths({50, 70});
  const char16_t* rows[][2] = {{u"IfcWall", u"ściana"},
                               {u"IfcWallStandardCase", u"ściana"},
                               {u"IfcSlab", u"strop"},
                               {u"IfcCovering", u"okładzina ścienna lub sufitowa, wykończenie"},
                               {u"IfcDoor", u"drzwi"}};
  // A virtual list: both columns come from the owner.
  std::vector<std::string> texts[2];
  // OnGetData hands back AnsiString, so each column's texts are converted once, up front, with
  // win::wide_to_ansi.
  for (const auto& r : rows)
    for (int c = 0; c < 2; ++c) texts[c].push_back(win::wide_to_ansi(r[c]));
  list->set_virtual(true);
  list->set_count(5);
  // The lambda holds its own copy of texts. A column above 0 reads the second list, and index
  // picks one of the five rows, as set_count allows.
  list->OnGetData = [texts](QV_list_box*, int index, int column, AnsiString& text, TColor* colour) {
    text = AnsiString(texts[column > 0 ? 1 : 0][static_cast<std::size_t>(index)]);
    if (colour != nullptr && index == 3) *colour = 0xD0F0FF;  // a row of its own colour
  };
  form.Show();
  vcl_test::focus(focused);
  gallery::save(&form, "combo_edits", true);
  vcl_test::focus(dropped);
  // Shift+I, then F4 and Down twice.
  vcl_test::key(&form, 'I', ssShift);
  vcl_test::key(&form, VK_F4);
  vcl_test::key(&form, VK_DOWN);
  vcl_test::key(&form, VK_DOWN);
  save_with_popups(form, "combo_edit_dropped");
  // Closed again before the form goes.
  dropped->setDroppedDown(false);
}

GALLERY_PAGE(combo_edits)

}  // namespace
