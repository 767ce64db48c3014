// The multi-line edit's colours, border and button, folding of line breaks, keys,
// characters, entry, exit and its row in a hosting grid.
#include "components/edits/QV_multi_edit.h"

#include "components/TSizeForm.h"
#include "components/grids/QV_editors_grid.h"
#include "platform/vcl/Forms.h"
#include "platform/win/control_messages.h"

namespace {

// Runs `step` with the edit's exit event switched off.
template <typename Step>
void without_exit_event(TExpandEvent& event, Step step) {
  // The event is moved out and made null for the step, so an exit that the step itself causes
  // finds no handler to run; the stored handler is put back afterwards.
  TExpandEvent saved = std::move(event);
  event = nullptr;
  step();
  event = std::move(saved);
}

}  // namespace

// The button comes from edits_detail::make_edit_button and is deleted with the edit; the grid
// capability is bound to this edit.
QV_multi_edit::QV_multi_edit(TComponent* owner)
    : TCustomMemo(owner), button_(edits_detail::make_edit_button(this)), capability_(this) {}

// The grid is told to drop this editor before the button goes.
QV_multi_edit::~QV_multi_edit() {
  if (capability_.grid != nullptr) capability_.grid->RemoveEditor(this);
  delete button_;
}

void QV_multi_edit::set_color(int index, TColor colour) {
  if (store_color(index, colour, 6)) Update();
}

void QV_multi_edit::set_show_button(bool show) {
  button_->SetVisible(show);
  SetEditRect();
  Invalidate();
}

bool QV_multi_edit::get_show_button() const { return button_->Visible(); }

void QV_multi_edit::set_flush_ret(bool flush) {
  flush_returns_ = flush;
  // Switching folding on sends the present text through setText, so breaks already in the memo
  // fold at once; switching it off leaves the text as it is.
  if (flush) setText(TCustomMemo::Text());
}

// Each run of CR and LF becomes one space, then trailing spaces and tabs are cut: "a\r\nb \r\n"
// gives "a b  " and then "a b".
void QV_multi_edit::flush_return(UnicodeString& text) {
  std::u16string out;
  bool in_break = false;
  for (char16_t c : text.str()) {
    if (c == u'\r' || c == u'\n') {
      if (!in_break) out += u' ';
      in_break = true;
    } else {
      out += c;
      in_break = false;
    }
  }
  while (!out.empty() && (out.back() == u' ' || out.back() == u'\t')) out.pop_back();
  text = UnicodeString(out);
}

// Only the returned copy is folded; the memo's own text keeps its breaks.
UnicodeString QV_multi_edit::getText() {
  UnicodeString text = TCustomMemo::Text();
  if (flush_returns_) flush_return(text);
  return text;
}

void QV_multi_edit::setText(const UnicodeString& text) {
  UnicodeString shown = text;
  if (flush_returns_) flush_return(shown);
  SetText(shown);
}

void QV_multi_edit::Update() { edits_detail::apply_colours(this, colors_, has_focus_, false); }

void QV_multi_edit::draw_border(HDC dc, TRect& rect) {
  if (Ctl3D() || !BorderSingle()) return;
  edits_detail::draw_frame(dc, rect, has_focus_ ? ColorActvBorder() : ColorNormBorder());
}

void QV_multi_edit::SetEditRect() {
  // The client area lies inside the 3-D border; the flat frame is drawn inside it.
  const int inset = Ctl3D() && BorderSingle() ? 2 : 0;
  const TRect client(inset, inset, Width() - inset, Height() - inset);
  TRect rect = BorderSingle() ? TRect(0, 0, 0, 0) : TRect(4, 2, 0, 0);
  rect.right = client.Width() - 2;
  rect.bottom = client.Height() + 1;
  if (button_->Visible()) rect.right -= button_->Width();
  if (!Ctl3D()) {
    rect.left = BorderSingle() ? 2 : 6;
    rect.right -= 2;
  }
  RECT set{rect.left + client.left, rect.top + client.top, rect.right + client.left, rect.bottom + client.top};
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&set));
  // At design time the button is pushed above and left of the edit, out of sight.
  if (ComponentState() & csDesigning) {
    button_->SetBounds(-button_->Width(), -button_->Height(), button_->Width(), button_->Height());
    return;
  }
  if (!button_->Visible()) return;
  const int x = client.right - button_->Width();
  if (Ctl3D()) button_->SetBounds(x, client.top, button_->Width(), BorderSingle() ? Height() - 4 : Height());
  else button_->SetBounds(x + 1, 1, button_->Width(), Height() - 2);
}

void QV_multi_edit::Change() {
  TCustomMemo::Change();
  // Each change lets a hosting grid refit its current row to the text, but only while the edit is
  // visible.
  if (capability_.grid != nullptr && Visible()) capability_.grid->UpdateRowHeight(capability_.grid->Row(), true);
}

void QV_multi_edit::DoEnter() {
  entered_ = true;
  // A hidden edit hosted by a grid hands the focus to that grid; OnExit is off so the exit this
  // causes runs no handler.
  if (!Visible() && capability_.grid != nullptr) {
    if (TCustomForm* form = GetParentForm(capability_.grid)) {
      without_exit_event(OnExit, [&] { form->SetActiveControl(capability_.grid); });
    }
  }
  has_focus_ = true;
  Update();
  aborted_ = false;
  Change();
  if (AutoSelect()) SelectAll();
  TWinControl::DoEnter();
  // The text is kept only when the last allowed exit asked for it.
  if (save_pending_) {
    save_contents();
    save_pending_ = false;
  }
  // Without auto-select, an edit in a grid puts the caret after the last character.
  if (!AutoSelect() && capability_.grid != nullptr) SetSelStart(TCustomMemo::Text().Length());
}

void QV_multi_edit::DoExit() {
  has_focus_ = false;
  Update();
  // Modified compares the folded text with the one kept at entry.
  SetModified(getText() != saved_text_);
  TWinControl::DoExit();
  bool allow = true;
  // The handler can refuse the exit: the edit is then shown again and takes the focus back, and
  // entered_ stays set.
  if (entered_ && OnExit) OnExit(this, allow);
  if (allow) {
    without_exit_event(OnExit, [&] { capability_.do_exit(); });
    save_pending_ = true;
    entered_ = false;
    return;
  }
  has_focus_ = true;
  if (!Visible()) Show();
  edits_detail::focus(this);
}

void QV_multi_edit::KeyDown(WORD& key, TShiftState shift) {
  // When this reports the key handled, nothing else happens to it.
  if (check_replace_insert_mode(insert_mode_, key, shift)) return;
  // Ctrl+A selects all only with neither Shift nor Alt held.
  if (key == 'A' && (shift & (ssShift | ssAlt | ssCtrl)) == ssCtrl) SelectAll();
  TCustomMemo::KeyDown(key, shift);
  if (key == VK_ESCAPE) {
    return_contents();
    SelectAll();
    aborted_ = true;
  }
  const bool ctrl = (shift & ssCtrl) != 0;
  bool taken = false;
  if (key == VK_RETURN && (WantReturns() || ctrl)) {
    // A line break: the grid never sees it.
  } else if (key == VK_UP || key == VK_DOWN) {
    // One of plain and Ctrl stays in the memo, the other goes to the grid as a plain arrow.
    if (arrow_go_to_next_ctrl_ != ctrl) taken = capability_.key_down(key, shift & ~static_cast<TShiftState>(ssCtrl));
  } else {
    // The grid also gets Enter as a character, after the key.
    taken = capability_.key_down(key, shift);
    if (key == VK_RETURN) {
      char16_t enter = u'\r';
      capability_.key_press(enter);
    }
  }
  // An Enter that makes no line break and the grid did not take moves to the next control.
  if (key == VK_RETURN && !WantReturns() && !ctrl && !taken) select_next();
  // F4 acts as a click on the visible button.
  if (key == VK_F4 && button_->Visible() && button_->OnClick) button_->OnClick(button_);
  if (taken) key = 0;
}

void QV_multi_edit::KeyPress(char16_t& key) {
  // A line feed is dropped unless the memo wants returns or Ctrl is held.
  if (key == u'\n' && !WantReturns() && (KeyboardStateToShiftState() & ssCtrl) == 0) key = 0;
  if (key != 0 && !insert_mode_ && !ReadOnly()) {
    UnicodeString text = getText();
    int caret = 0;
    // In overwrite mode the helper rewrites the text and caret itself, and the character is used
    // up.
    if (edits_detail::overwrite(text, SelStart(), SelLength(), key, caret)) {
      setText(text);
      SetSelStart(caret);
      SetModified(true);
      key = 0;
    }
  }
  if (key != 0) TCustomMemo::KeyPress(key);
  // The grid sees characters only when the memo wants no returns, even a character already used
  // up.
  if (!WantReturns()) capability_.key_press(key);
  if (key == 27) {
    return_contents();
    SelectAll();
  }
}

LRESULT QV_multi_edit::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CONTEXTMENU:
      // The system's default context menu is shown instead of the memo's.
      if (default_popup_) return DefWndProc(message, wparam, lparam);
      break;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      if (is_window_sizing) {
        // While a form is sized: the margins, and the formatting rectangle below the
        // lines of text as far as an estimate of their height reaches.
        TRect rect = ClientRect();
        draw_border(dc, rect);
        const TRect text = FormatRect();
        edits_detail::fill_outside(dc, rect, text, Color());
        TCanvas measure;
        measure.Font()->Assign(Font());
        // Each line is taken as the height of "My" less 3: three lines at 16 pixels reach 39 below
        // the rectangle's top.
        const int below = text.top + LineCount() * (measure.TextHeight(u"My") - 3);
        if (below < text.bottom) edits_detail::fill_outside(dc, text, TRect(text.left, text.top, text.right, below), Color());
        // Returning 1 reports the background as erased.
        return 1;
      }
      const LRESULT result = TCustomMemo::WndProc(message, wparam, lparam);
      TRect rect = ClientRect();
      draw_border(dc, rect);
      return result;
    }
    case WM_GETDLGCODE: {
      LRESULT code = TCustomMemo::WndProc(message, wparam, lparam);
      // In a grid or without returns, the edit asks for all keys, Enter and arrows included.
      if (capability_.grid != nullptr || !WantReturns()) code |= DLGC_WANTALLKEYS;
      return code;
    }
    default: break;
  }
  const LRESULT result = TCustomMemo::WndProc(message, wparam, lparam);
  if (message == WM_PAINT && wparam != 0) {
    TRect rect = ClientRect();
    draw_border(reinterpret_cast<HDC>(wparam), rect);
  } else if (message == WM_SIZE || message == WM_SETFOCUS) {
    // The formatting rectangle and button follow the new size and the focus.
    SetEditRect();
  }
  return result;
}
