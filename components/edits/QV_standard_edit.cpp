// The house edit's colours, border, button, keys, characters, entry and exit.
#include "components/edits/QV_standard_edit.h"

#include "components/TSizeForm.h"
#include "components/grids/QV_editors_grid.h"
#include "platform/win/control_messages.h"

// The button is created hidden and 18 pixels wide, and the grid capability is bound to this edit.
QV_standard_edit::QV_standard_edit(TComponent* owner)
    : TCustomEdit(owner), button_(edits_detail::make_edit_button(this)), capability_(this) {}

QV_standard_edit::~QV_standard_edit() {
  // Removing itself from the grid first means the grid no longer lists an editor that is being
  // destroyed.
  if (capability_.grid != nullptr) capability_.grid->RemoveEditor(this);
  delete button_;
}

void QV_standard_edit::set_color(int index, TColor colour) {
  // An index outside 0 to 5 is ignored without a redraw; a stored colour is shown at once through
  // Update.
  if (store_color(index, colour, 6)) Update();
}

void QV_standard_edit::set_show_button(bool show) {
  button_->SetVisible(show);
  // The margin and the button's place depend on its visibility, so the edit rectangle is
  // recomputed before the repaint.
  SetEditRect();
  Invalidate();
}

bool QV_standard_edit::get_show_button() const { return button_->Visible(); }

void QV_standard_edit::Update() { edits_detail::apply_colours(this, colors_, has_focus_, ParentColor()); }

void QV_standard_edit::draw_border(HDC dc, TRect& rect) {
  if (Ctl3D() || !BorderSingle()) return;
  edits_detail::draw_frame(dc, rect, has_focus_ ? ColorActvBorder() : ColorNormBorder());
}

void QV_standard_edit::SetEditRect() {
  // EM_SETMARGINS takes the right margin in the high word, so the 18-pixel button gives 18 << 16 =
  // 1179648 and the text stops short of the button.
  if (button_->Visible()) Perform(EM_SETMARGINS, EC_RIGHTMARGIN, static_cast<LPARAM>(button_->Width()) << 16);
  if (ComponentState() & csDesigning) {
    // At design time the button is parked above and left of the edit, wholly outside it, and is
    // placed no further.
    button_->SetBounds(-button_->Width(), -button_->Height(), button_->Width(), button_->Height());
    return;
  }
  if (!button_->Visible()) return;
  // The client area lies inside the 3-D border; the flat frame is drawn inside it.
  const int inset = Ctl3D() && BorderSingle() ? 2 : 0;
  const TRect client(inset, inset, Width() - inset, Height() - inset);
  const bool styles = button_->get_visual_styles_enabled();
  // With visual styles the button keeps one pixel in from the right edge and starts at the client
  // top; without them it moves one pixel down and loses two pixels of height.
  const int right = styles ? client.right - 1 : client.right;
  const int offset = styles ? 0 : 1;
  if (Ctl3D()) {
    // Example: a 100 by 21 edit with the 3-D single border has the client (2, 2, 98, 19); with
    // styles the button goes to x 79, y 2, 18 wide and 17 high.
    button_->SetBounds(right - button_->Width(), client.top, button_->Width(), BorderSingle() ? Height() - 4 : Height());
  } else {
    // The flat look puts the button one pixel further right than the 3-D look.
    button_->SetBounds(right - button_->Width() + 1, client.top + offset, button_->Width(), Height() - 2 * offset);
  }
}

void QV_standard_edit::SetFocus() { edits_detail::focus(this); }

void QV_standard_edit::check_char_range(char16_t& key) {
  if (char_range_.IsEmpty()) return;
  // The keys below 128 that are not printable (the control keys, Backspace among them,
  // and DEL) pass; everything else must be in range.
  if (key < 32 || key == 127) return;
  // A key set to 0 is dropped by KeyPress and never typed.
  if (char_range_.Pos(UnicodeString(key)) == 0) key = 0;
}

void QV_standard_edit::DoEnter() {
  // The focus flag is set before Update so that the active colours are the ones applied.
  has_focus_ = true;
  Update();
  aborted_ = false;
  if (AutoSelect()) SelectAll();
  TWinControl::DoEnter();
  // The contents are saved only at the first entry after an allowed exit, so an entry after a
  // refused exit keeps the earlier contents for Escape.
  if (save_pending_) {
    save_contents();
    save_pending_ = false;
  }
}

void QV_standard_edit::DoExit() {
  has_focus_ = false;
  Update();
  bool allow = true;
  if (OnExit) OnExit(this, allow);
  if (allow) {
    // Only an allowed exit reaches the grid capability and arms the save for the next entry.
    capability_.do_exit();
    save_pending_ = true;
    return;
  }
  // Refused: the edit counts as focused again, is shown if hidden, and takes the focus back.
  has_focus_ = true;
  if (!Visible()) Show();
  if (returns_contents_on_refused_exit()) return_contents();
  SetFocus();
}

void QV_standard_edit::KeyDown(WORD& key, TShiftState shift) {
  // When this reports true, the key is handled and nothing below runs.
  if (check_replace_insert_mode(insert_mode_, key, shift)) return;
  // Ctrl+A selects all only when neither Shift nor Alt is held.
  if (key == 'A' && (shift & (ssShift | ssAlt | ssCtrl)) == ssCtrl) SelectAll();
  TCustomEdit::KeyDown(key, shift);
  // Escape brings back the saved contents, all selected, and Aborted stays set until the next
  // entry.
  if (key == VK_ESCAPE) {
    return_contents();
    SelectAll();
    aborted_ = true;
  }
  // A key the grid takes cancels Enter's move to the next control and is cleared only at the end,
  // so F4 still opens the button.
  const bool taken = capability_.key_down(key, shift);
  if (key == VK_RETURN && !taken) select_next();
  if (key == VK_F4 && button_->Visible() && button_->OnClick) button_->OnClick(button_);
  if (taken) key = 0;
}

void QV_standard_edit::KeyPress(char16_t& key) {
  check_char_range(key);
  // Overwrite mode types over the character at the caret; a read-only edit stays as it is.
  if (key != 0 && !insert_mode_ && !ReadOnly()) {
    UnicodeString text = Text();
    int caret = 0;
    if (edits_detail::overwrite(text, SelStart(), SelLength(), key, caret)) {
      TEditSelection selection;
      selection.Place(caret);
      // The key is cleared because the text already holds it, so the platform does not type it
      // again.
      SetTypedText(text, selection);
      key = 0;
    }
  }
  if (key != 0) TCustomEdit::KeyPress(key);
  // The capability sees the key after any change, even when it is 0.
  capability_.key_press(key);
}

LRESULT QV_standard_edit::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CONTEXTMENU:
      // The system's default handling shows its own edit menu instead of the control's popup menu.
      if (default_popup_) return DefWndProc(message, wparam, lparam);
      break;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      if (is_window_sizing) {
        // While a form is sized only the margins around the text are filled.
        TRect rect = ClientRect();
        draw_border(dc, rect);
        edits_detail::fill_outside(dc, rect, FormatRect(), Color());
        // Returning 1 reports the background as erased.
        return 1;
      }
      const LRESULT result = TCustomEdit::WndProc(message, wparam, lparam);
      TRect rect = ClientRect();
      draw_border(dc, rect);
      return result;
    }
    default: break;
  }
  const LRESULT result = TCustomEdit::WndProc(message, wparam, lparam);
  // The frame is drawn after the platform's painting, and only when the message carries a device
  // context in wparam.
  if (message == WM_PAINT && wparam != 0) {
    TRect rect = ClientRect();
    draw_border(reinterpret_cast<HDC>(wparam), rect);
  } else if (message == WM_SIZE || message == WM_SETFOCUS) {
    // A size or focus change places the button and the margin again.
    SetEditRect();
  }
  return result;
}
