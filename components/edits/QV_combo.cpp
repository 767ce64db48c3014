// The house combo box's colours, keys, characters and item drawing.
#include "components/edits/QV_combo.h"

#include "components/grids/QV_editors_grid.h"
#include "platform/win/control_messages.h"

// The constructor sends the default selection-field height of 15 to the window at once.
QV_combo::QV_combo(TComponent* owner) : TComboBox(owner), capability_(this) { set_combo_height(combo_height_); }

QV_combo::~QV_combo() {
  // Leaving the grid keeps it from holding a pointer to a destroyed editor.
  if (capability_.grid != nullptr) capability_.grid->RemoveEditor(this);
}

void QV_combo::set_color(int index, TColor colour) {
  // Repaints only when store_color answers true.
  if (store_color(index, colour, 4)) Invalidate();
}

void QV_combo::set_combo_height(int height) {
  combo_height_ = height;
  // An index of -1 sets the height of the selection field rather than of a list item.
  Perform(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
}

void QV_combo::CreateParams(TCreateParams& params) {
  TComboBox::CreateParams(params);
  params.Style |= CBS_OWNERDRAWVARIABLE;
}

void QV_combo::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  Canvas()->FillRect(rect);
  rect.left += 3;
  // An index outside the items, such as -1 on an empty list, only gets the background filled.
  if (index < 0 || index >= Items()->Count()) return;
  const UnicodeString& text = (*Items())[index];
  HDC dc = Canvas()->Handle();
  SelectObject(dc, Canvas()->Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Canvas()->Font()->Color()));
  DrawTextW(dc, text.c_str(), text.Length(), &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void QV_combo::DoEnter() {
  SetColor(ColorActvBkgr());
  Font()->SetColor(ColorActvFrgr());
  save_contents();
  if (AutoSelect()) SelectAll();
  TWinControl::DoEnter();
}

void QV_combo::DoExit() {
  SetColor(ColorNormBkgr());
  Font()->SetColor(ColorNormFrgr());
  TComboBox::DoExit();
  capability_.do_exit();
}

void QV_combo::KeyDown(WORD& key, TShiftState shift) {
  if ((key == VK_UP || key == VK_DOWN) && AutoDropDown() && !DroppedDown()) SetDroppedDown(true);
  TComboBox::KeyDown(key, shift);
  if (key == VK_ESCAPE) {
    return_contents();
    if (AutoSelect()) SelectAll();
  }
  // The index after the base handling is restored after the grid capability and select_next have
  // run. A key the capability takes is zeroed so no one else handles it. Enter moves to the next
  // control only outside a grid.
  const int index = ItemIndex();
  bool taken = false;
  if (key != VK_UP && key != VK_DOWN) taken = capability_.key_down(key, shift);
  if (capability_.grid == nullptr && key == VK_RETURN && !taken) select_next();
  SetItemIndex(index);
  if (taken) key = 0;
}

void QV_combo::KeyPress(char16_t& key) {
  // Overwrite mode types over the edit field's character at the caret; the list style
  // has no field to type into.
  if (key != 0 && !insert_mode_ && HasEditField()) {
    UnicodeString text = Text();
    int caret = 0;
    // When overwrite answers false, the key falls through to the ordinary insertion.
    if (edits_detail::overwrite(text, SelStart(), SelLength(), key, caret)) {
      SetText(text);
      SetSelStart(caret);
      Change();
      key = 0;
    }
  }
  if (key != 0) TComboBox::KeyPress(key);
  capability_.key_press(key);
}
