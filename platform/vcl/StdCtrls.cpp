// Labels measure and draw their caption with DrawText; buttons and check boxes draw the
// classic look with edges and marks; the check box asks its parent-colour message for
// its label's colours as Windows does.
#include "platform/vcl/StdCtrls.h"

#include <algorithm>
#include <string>

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ControlPaint.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/control_messages.h"

namespace {

// Selects the font, colour and transparent background into the DC before DrawTextW, so the caption
// is drawn over whatever the caller already painted. The rect is taken by value because DrawTextW
// may change it.
void draw_caption(HDC dc, TFont* font, const UnicodeString& text, RECT rect, UINT format, COLORREF colour) {
  SelectObject(dc, font->Handle());
  SetTextColor(dc, colour);
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text.c_str(), text.Length(), &rect, format);
}

}  // namespace

// ---- TLabel ----------------------------------------------------------------------

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 13);
  SetAutoSize(true);
  ControlStyle |= csOpaque;
  // A label takes its parent's colour until it is given one of its own.
  SetParentColor(true);
}

// The measured height depends on wrapping, so the size is recomputed before repainting. Alignment
// and layout below only invalidate, because the size does not depend on them.
void TLabel::SetWordWrap(bool value) {
  if (word_wrap_ == value) return;
  word_wrap_ = value;
  AdjustSize();
  Invalidate();
}

void TLabel::SetTransparent(bool value) {
  if (transparent_ == value) return;
  transparent_ = value;
  Invalidate();
}

void TLabel::SetAlignment(TAlignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout value) {
  if (layout_ == value) return;
  layout_ = value;
  Invalidate();
}

// Left alignment adds no flag because DT_LEFT is zero. No vertical flag is ever set; Paint places
// the text vertically itself by moving the rectangle's top.
UINT TLabel::text_format() const {
  UINT f = DT_EXPANDTABS;
  if (word_wrap_) f |= DT_WORDBREAK;
  if (alignment_ == TAlignment::taCenter) f |= DT_CENTER;
  else if (alignment_ == TAlignment::taRightJustify) f |= DT_RIGHT;
  return f;
}

// Only labels with AutoSize on are resized.
void TLabel::AdjustSize() {
  if (!AutoSize()) return;
  // A 1x1 image DC is enough here, since DT_CALCRECT only measures and draws nothing.
  const ScopedDC measuring(CreateImageDC(1, 1));
  HDC dc = measuring.dc;
  SelectObject(dc, Font()->Handle());
  // With word wrap, the width is kept and DT_CALCRECT wraps the text into it to find the height.
  // Without it, the right edge starts at 0 and DT_CALCRECT widens it to the text's width.
  RECT r{0, 0, word_wrap_ ? Width() : 0, 0};
  // An empty caption is measured as one space, so an empty label keeps the height of one line
  // instead of shrinking to nothing.
  UnicodeString text = Caption().IsEmpty() ? UnicodeString(u" ") : Caption();
  DrawTextW(dc, text.c_str(), text.Length(), &r, text_format() | DT_CALCRECT);
  // Only the size changes: the position is kept, and a wrapped label keeps its width.
  SetBounds(Left(), Top(), word_wrap_ ? Width() : r.right, r.bottom);
}

void TLabel::Paint() {
  HDC dc = Canvas()->Handle();
  if (!transparent_) {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
  RECT r = ClientRect();
  UINT format = text_format();
  // The caption is measured on a copy of the rectangle, so r keeps the full client width for
  // alignment. Example: Height 40 and a 13-pixel caption put the top at (40 - 13) / 2 = 13 for
  // tlCenter, and at 27 for tlBottom.
  if (layout_ != TTextLayout::tlTop) {
    RECT calc = r;
    SelectObject(dc, Font()->Handle());
    DrawTextW(dc, Caption().c_str(), Caption().Length(), &calc, format | DT_CALCRECT);
    const int h = calc.bottom - calc.top;
    r.top = layout_ == TTextLayout::tlCenter ? (Height() - h) / 2 : Height() - h;
  }
  draw_caption(dc, Font(), Caption(), r, format, Enabled() ? ColorToRGB(Font()->Color()) : GetSysColor(COLOR_GRAYTEXT));
}

// ---- TButton -----------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

TButton::TButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 75, 25); }

void TButton::SetDefault(bool value) {
  if (default_ == value) return;
  default_ = value;
  Invalidate();
}

void TButton::SetElevationRequired(bool value) {
  if (elevation_ == value) return;
  elevation_ = value;
  Invalidate();
}

// The form's modal result is set before the base Click runs. A button whose ModalResult is 0
// leaves the form's result alone.
void TButton::Click() {
  if (modal_result_ != 0) {
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modal_result_);
  }
  TButtonControl::Click();
}

LRESULT TButton::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // Returning 1 marks the key as taken; the test driver's dialog_key stops offering it to other
    // controls at the first non-zero answer.
    case CM_DIALOGKEY: {
      // Enter clicks the focused button, or the default one while no button has the focus.
      bool active = default_;
      // When the form's active control is a button, only that button answers Enter, whatever
      // Default says. Otherwise the Default flag decides.
      if (const TCustomForm* form = GetParentForm(this); form != nullptr && dynamic_cast<TButton*>(form->ActiveControl()) != nullptr)
        active = form->ActiveControl() == this;
      if (Visible() && Enabled() && ((wparam == VK_RETURN && active) || (wparam == VK_ESCAPE && cancel_))) {
        Click();
        return 1;
      }
      return 0;
    }
    // Space and Enter click the button and are consumed here; they are not passed to the base
    // handling.
    case WM_KEYDOWN:
      if (wparam == VK_SPACE || wparam == VK_RETURN) {
        Click();
        return 0;
      }
      break;
    // The pressed flag switches the drawing to the sunken edge and the shifted caption. The
    // message is still passed on.
    case WM_LBUTTONDOWN:
      pressed_ = true;
      Invalidate();
      break;
    case WM_LBUTTONUP:
      pressed_ = false;
      Invalidate();
      break;
    default:
      break;
  }
  return TButtonControl::WndProc(message, wparam, lparam);
}

void TButton::PaintLook(HDC dc) {
  RECT r{0, 0, Width(), Height()};
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &r, face);
  DeleteObject(face);
  // A default or focused button gets a one-pixel black frame, and its 3-D edge is drawn one pixel
  // further in.
  if (default_ || Focused()) {
    HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
    r = {1, 1, Width() - 1, Height() - 1};
  }
  DrawEdge(dc, &r, pressed_ ? (BDR_SUNKENOUTER | BDR_SUNKENINNER) : (BDR_RAISEDOUTER | BDR_RAISEDINNER), BF_RECT);
  RECT text{2, 2, Width() - 2, Height() - 2};
  if (elevation_) {
    // The elevation shield: a small blue and yellow badge left of the caption.
    const int sx = 6, sy = (Height() - 12) / 2;
    HBRUSH blue = CreateSolidBrush(RGB(32, 96, 200));
    HBRUSH yellow = CreateSolidBrush(RGB(240, 200, 40));
    RECT a{sx, sy, sx + 5, sy + 6}, b{sx + 5, sy, sx + 10, sy + 6}, c{sx, sy + 6, sx + 5, sy + 11}, d{sx + 5, sy + 6, sx + 10, sy + 11};
    FillRect(dc, &a, blue);
    FillRect(dc, &d, blue);
    FillRect(dc, &b, yellow);
    FillRect(dc, &c, yellow);
    DeleteObject(blue);
    DeleteObject(yellow);
    text.left += 14;
  }
  // While pressed, the caption rectangle moves one pixel right and down, matching the sunken edge.
  if (pressed_) {
    ++text.left;
    ++text.top;
    ++text.right;
    ++text.bottom;
  }
  draw_caption(dc, Font(), Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
               Enabled() ? ColorToRGB(Font()->Color()) : GetSysColor(COLOR_GRAYTEXT));
  if (Focused()) {
    HPEN dots = CreatePen(PS_DOT, 1, 0);
    HGDIOBJ old_pen = SelectObject(dc, dots);
    // The null brush keeps Rectangle from filling the inside, so only the dotted outline covers
    // the caption, 4 pixels in from each side. The old pen and brush are selected back before the
    // pen is deleted.
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 4, 4, Width() - 4, Height() - 4);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(dots);
  }
}

// ---- TCheckBox, TRadioButton -------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 97, 17);
  // Check boxes and radio buttons take their parent's colour until given one of their own.
  SetParentColor(true);
}

// Only checked and unchecked can be reached through here; cbGrayed has to be set through SetState.
void TCheckBox::SetChecked(bool value) { SetState(value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }

// Each real change of state runs the base Click. Setting the same state again does nothing, so it
// does not click a second time.
void TCheckBox::SetState(TCheckBoxState state) {
  if (state_ == state) return;
  state_ = state;
  Invalidate();
  TButtonControl::Click();
}

// Calls TCheckBox::SetChecked statically. TRadioButton overrides Click, so its own SetChecked,
// which clears the siblings, runs instead.
void TCheckBox::Click() { SetChecked(!Checked()); }

void TCheckBox::PaintMark(HDC dc, int x, int y) {
  // The box is a fixed 13 by 13 pixels. It is white while enabled and the button face colour while
  // disabled.
  RECT box{x, y, x + 13, y + 13};
  HBRUSH white = CreateSolidBrush(Enabled() ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &box, white);
  DeleteObject(white);
  HBRUSH frame = CreateSolidBrush(RGB(51, 51, 51));
  FrameRect(dc, &box, frame);
  DeleteObject(frame);
  // Both checked and grayed draw the tick; grayed draws it in the grey-text colour.
  if (state_ != TCheckBoxState::cbUnchecked) {
    HPEN pen = CreatePen(PS_SOLID, 1, state_ == TCheckBoxState::cbGrayed ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    // Three strokes, each one pixel lower than the last, make a tick three pixels thick: down from
    // (x+3, y+5+i) to (x+5, y+7+i), then up to (x+10, y+2+i).
    for (int i = 0; i < 3; ++i) {
      MoveToEx(dc, x + 3, y + 5 + i, nullptr);
      LineTo(dc, x + 5, y + 7 + i);
      LineTo(dc, x + 10, y + 2 + i);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

void TCheckBox::PaintLook(HDC dc) {
  // The label's colours come from the parent-colour message, as the system asks for them.
  SetTextColor(dc, ColorToRGB(Font()->Color()));
  SetBkColor(dc, ColorToRGB(Color()));
  SetBkMode(dc, OPAQUE);
  HBRUSH default_brush = CreateSolidBrush(ColorToRGB(Color()));
  // The handler gets the DC and a brush of the control's own colour. It may change the DC's
  // colours or return another brush. A null result leaves the background unfilled.
  HBRUSH brush = reinterpret_cast<HBRUSH>(Perform(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(default_brush)));
  RECT r{0, 0, Width(), Height()};
  if (brush != nullptr) FillRect(dc, &r, brush);
  // The default brush is deleted only after the fill, so it is still valid if the handler returned
  // it.
  DeleteObject(default_brush);
  // The mark sits at the left, centred vertically. Example: Height 17 gives y = (17 - 13) / 2 = 2.
  PaintMark(dc, 0, (Height() - 13) / 2);
  // The label starts at x 17: the 13-pixel box plus a 4-pixel gap.
  RECT text{17, 0, Width(), Height()};
  SelectObject(dc, Font()->Handle());
  // Grey is set after the colour message, so a disabled control's label is grey whatever the
  // handler chose.
  if (!Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, Caption().c_str(), Caption().Length(), &text, DT_SINGLELINE | DT_VCENTER);
}

TRadioButton::TRadioButton(TComponent* owner) : TCheckBox(owner) { SetBounds(0, 0, 113, 17); }

// The siblings are cleared through TCheckBox::SetChecked. This changes only their own state and
// does not loop back into this sibling-clearing code.
void TRadioButton::SetChecked(bool value) {
  TCheckBox::SetChecked(value);
  // Unchecking, or a button without a parent, has no siblings to clear. Only TRadioButton children
  // of the same parent count as a group.
  if (!value || Parent() == nullptr) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i));
    if (other != nullptr && other != this) other->TCheckBox::SetChecked(false);
  }
}

// Clicking a radio button always checks it; a second click does not uncheck it.
void TRadioButton::Click() { SetChecked(true); }

void TRadioButton::PaintMark(HDC dc, int x, int y) {
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(51, 51, 51));
  HGDIOBJ old_brush = SelectObject(dc, white), old_pen = SelectObject(dc, pen);
  Ellipse(dc, x, y, x + 13, y + 13);
  if (Checked()) {
    HBRUSH dot = CreateSolidBrush(RGB(0, 0, 0));
    SelectObject(dc, dot);
    Ellipse(dc, x + 4, y + 4, x + 9, y + 9);
    // The white brush is selected back before the dot brush is deleted, so the brush being deleted
    // is not selected into the DC.
    SelectObject(dc, white);
    DeleteObject(dot);
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(white);
  DeleteObject(pen);
}

// ---- TCustomEdit -------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  // Unlike the label and check box, an edit starts with the window colour rather than its
  // parent's.
  SetColor(clWindow);
}

void TCustomEdit::SetPasswordChar(char16_t value) {
  if (password_char_ == value) return;
  password_char_ = value;
  Invalidate();
}

void TCustomEdit::SetBorderSingle(bool value) {
  if (border_single_ == value) return;
  border_single_ = value;
  Invalidate();
}

void TCustomEdit::SetCtl3D(bool value) {
  if (ctl3d_ == value) return;
  ctl3d_ = value;
  Invalidate();
}

void TCustomEdit::SetHideSelection(bool value) {
  if (hide_selection_ == value) return;
  hide_selection_ = value;
  Invalidate();
}

void TCustomEdit::SetAlignment(TAlignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  Invalidate();
}

void TCustomEdit::SetSelStart(int start) {
  // The caret is clamped to 0..text length, and the selection collapses to that point.
  selection_.Place(std::clamp(start, 0, Text().Length()));
  Invalidate();
}

void TCustomEdit::SetSelLength(int length) {
  // The length is clamped to what lies after the start. Example: a 10-character text with start 7
  // and length 5 selects 3 characters.
  selection_.Select(selection_.Start, selection_.Start + std::clamp(length, 0, Text().Length() - selection_.Start));
  Invalidate();
}

// UnicodeString positions are 1-based, hence the +1 on the 0-based selection start.
UnicodeString TCustomEdit::SelText() const { return Text().SubString(selection_.Start + 1, selection_.Length); }

void TCustomEdit::SetSelText(const UnicodeString& text) {
  UnicodeString changed = Text();
  // Example: "hello" with start 1 and length 3 with "X" inserted: deleting from position 2 gives
  // "ho", inserting gives "hXo", and the caret lands at 1 + 1 = 2.
  changed.Delete(selection_.Start + 1, selection_.Length);
  changed.Insert(text, selection_.Start + 1);
  // The caret is worked out before SetText, because a text set by the program moves the caret to
  // the start. SetSelStart then puts it back after the inserted text.
  const int caret = selection_.Start + text.Length();
  SetText(changed);
  SetSelStart(caret);
}

void TCustomEdit::SelectAll() {
  selection_.Select(0, Text().Length());
  Invalidate();
}

// These go through Perform, so the work is done in WndProc and DefWndProc, which a derived control
// can override.
void TCustomEdit::CopyToClipboard() { Perform(WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { Perform(WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE, 0, 0); }

int TCustomEdit::BorderWidth() const {
  if (!border_single_) return 0;
  return ctl3d_ ? 2 : 1;
}

TRect TCustomEdit::FormatRect() const {
  const int b = BorderWidth();
  // The right edge is kept at or beyond the left, so a narrow edit gets an empty rectangle rather
  // than an inverted one. Example: ClientWidth 4 with a 3-D border and 1-pixel margins gives left
  // 3, right max(3, 1) = 3.
  return TRect(b + left_margin_, b, std::max(b + left_margin_, ClientWidth() - b - right_margin_), ClientHeight() - b);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

// The typing_ flag tells typed changes apart from set ones. Only a set text clears Modified, moves
// the caret to 0 and scrolls back to the start.
void TCustomEdit::TextChanged() {
  if (!typing_) {
    modified_ = false;
    selection_.Place(0);
    scroll_x_ = 0;
  }
  // In both cases the selection is clamped, since the new text may be shorter than the old.
  selection_.Clamp(Text().Length());
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TCustomEdit::DoEnter() {
  // A click places the caret itself; only the keyboard's entry selects the whole text.
  if (auto_select_ && !(ControlState & csLButtonDown)) SelectAll();
  TWinControl::DoEnter();
}

// The flag is raised before SetText so that TextChanged keeps the new selection and Modified. On
// an exception it is lowered again before rethrowing, so later set texts still reset.
void TCustomEdit::SetTypedText(const UnicodeString& text, const TEditSelection& selection) {
  typing_ = true;
  modified_ = true;
  selection_ = selection;
  try {
    SetText(text);
  } catch (...) {
    typing_ = false;
    throw;
  }
  typing_ = false;
  // A change handler may have placed the selection itself (a completion, say).
  selection_.Clamp(Text().Length());
  Invalidate();
}

// The edit works on copies of the text and selection. Only when type_char reports a change is the
// result stored through SetTypedText.
void TCustomEdit::EditChar(char16_t key) {
  UnicodeString text = Text();
  TEditSelection selection = selection_;
  if (edit_field::type_char(text, selection, key, limits_)) SetTypedText(text, selection);
}

void TCustomEdit::EditKey(WORD key, TShiftState shift) {
  UnicodeString text = Text();
  TEditSelection selection = selection_;
  switch (edit_field::key_down(text, selection, key, shift, limits_)) {
    case edit_field::KeyResult::Changed: SetTypedText(text, selection); break;
    // A caret move changes only the selection. It sends no text-changed notice and leaves Modified
    // as it is.
    case edit_field::KeyResult::Moved:
      selection_ = selection;
      Invalidate();
      break;
    case edit_field::KeyResult::None: break;
  }
}

int TCustomEdit::PositionAt(int x, int) {
  // The masked string has one password character per UTF-16 unit of the real text, so the
  // positions found in it map one-to-one onto the real text.
  const UnicodeString shown =
      password_char_ != 0 ? UnicodeString(std::u16string(static_cast<std::size_t>(Text().Length()), password_char_)) : Text();
  // A masked text shows a password character for each half of a surrogate pair; the
  // caret goes before the pair rather than between its halves.
  TEditSelection place;
  place.Place(edit_field::position_at(shown, Font(), FormatRect(), scroll_x_, alignment_, x));
  edit_field::whole_characters(Text(), place);
  return place.Caret();
}

void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    const int place = PositionAt(x, y);
    // Shift extends the selection from its anchor to the clicked place. A plain click collapses it
    // there.
    if (shift & ssShift) selection_.Select(selection_.Anchor(), place);
    else selection_.Place(place);
    Invalidate();
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TCustomEdit::MouseMove(TShiftState shift, int x, int y) {
  // Dragging extends the selection only while the left button is both recorded as down and held.
  if ((ControlState & csLButtonDown) && (shift & ssLeft)) {
    selection_.Select(selection_.Anchor(), PositionAt(x, y));
    Invalidate();
  }
  TWinControl::MouseMove(shift, x, y);
}

void TCustomEdit::EditMenu(int x, int y) {
  TPopupMenu menu(nullptr);
  // Each item is enabled from the state when the menu opens. Cut and Delete need a selection and a
  // writable edit; Paste needs a writable edit and text on the clipboard.
  const bool has_selection = selection_.Length > 0;
  const bool writable = !limits_.ReadOnly;
  auto add = [&](const char16_t* caption, bool enabled, std::function<void()> action) {
    auto* item = new TMenuItem(&menu);
    item->Caption = caption;
    item->Enabled = enabled;
    item->OnClick = [action](TObject*) { action(); };
    menu.Items()->Add(item);
  };
  add(u"Cu&t", has_selection && writable, [this] { CutToClipboard(); });
  add(u"&Copy", has_selection, [this] { CopyToClipboard(); });
  add(u"&Paste", writable && !Clipboard()->AsText().IsEmpty(), [this] { PasteFromClipboard(); });
  add(u"&Delete", has_selection && writable, [this] { Perform(WM_CLEAR, 0, 0); });
  add(u"Select &All", !Text().IsEmpty(), [this] { SelectAll(); });
  menu.SetPopupComponent(this);
  menu.Popup(x, y);
}

LRESULT TCustomEdit::DefWndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CONTEXTMENU: {
      const POINT p = MouseParamPoint(lparam);
      EditMenu(p.x, p.y);
      return 0;
    }
    // Copy and cut run the same logic as Ctrl+C and Ctrl+X. Only a result of Changed, as a cut
    // gives, is stored as typed text.
    case WM_COPY:
    case WM_CUT: {
      UnicodeString text = Text();
      TEditSelection selection = selection_;
      const WORD key = message == WM_COPY ? 'C' : 'X';
      if (edit_field::key_down(text, selection, key, ssCtrl, limits_) == edit_field::KeyResult::Changed)
        SetTypedText(text, selection);
      return 0;
    }
    case WM_PASTE: EditKey('V', ssCtrl); return 0;
    case WM_CLEAR: {
      UnicodeString text = Text();
      TEditSelection selection = selection_;
      // Delete replaces a non-empty selection with nothing. It is skipped while read-only.
      if (!limits_.ReadOnly && selection.Length > 0 && edit_field::replace_selection(text, selection, UnicodeString(), limits_))
        SetTypedText(text, selection);
      return 0;
    }
    default: return TWinControl::WndProc(message, wparam, lparam);
  }
}

LRESULT TCustomEdit::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case CM_TEXTCHANGED:
      Change();
      return 0;
    case WM_CHAR: {
      // The control's own handling (KeyPress) may drop the key or change it.
      const auto key = static_cast<char16_t>(TWinControl::WndProc(message, wparam, lparam));
      if (key != 0) EditChar(key);
      return key;
    }
    case WM_KEYDOWN: {
      // The shift state is read before the base handling runs.
      const TShiftState shift = KeyboardStateToShiftState();
      const auto key = static_cast<WORD>(TWinControl::WndProc(message, wparam, lparam));
      if (key != 0) EditKey(key, shift);
      return key;
    }
    case WM_LBUTTONDOWN:
      // A press that focuses the edit does not select its whole text.
      ControlState |= csLButtonDown;
      return TWinControl::WndProc(message, wparam, lparam);
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_CONTEXTMENU:
      // An edit with its own popup menu leaves the context menu to the base handling. Otherwise
      // the edit menu is shown.
      if (PopupMenu() != nullptr) return TWinControl::WndProc(message, wparam, lparam);
      return DefWndProc(message, wparam, lparam);
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR: return DefWndProc(message, wparam, lparam);
    case EM_SETMARGINS:
      // The left margin is in the low word and the right in the high word. Example: 0x00050003
      // gives left 3 and right 5. EM_GETMARGINS packs them back the same way.
      if (wparam & EC_LEFTMARGIN) left_margin_ = static_cast<int>(lparam & 0xFFFF);
      if (wparam & EC_RIGHTMARGIN) right_margin_ = static_cast<int>((lparam >> 16) & 0xFFFF);
      Invalidate();
      return 0;
    case EM_GETMARGINS: return (right_margin_ << 16) | left_margin_;
    case EM_GETRECT:
      // The rectangle is written only when a pointer was given.
      if (lparam != 0) *reinterpret_cast<RECT*>(lparam) = FormatRect();
      return 0;
    case EM_SETSEL: {
      const int length = Text().Length();
      const int from = static_cast<int>(static_cast<std::intptr_t>(wparam));
      const int to = static_cast<int>(lparam);
      // A negative start collapses the selection onto the caret. A negative end selects to the end
      // of the text. Example: start 2 and end -1 in a 10-character text selects 2..10.
      if (from < 0) selection_.Place(selection_.Caret());
      else selection_.Select(std::clamp(from, 0, length), to < 0 ? length : std::clamp(to, 0, length));
      Invalidate();
      return 0;
    }
    case EM_GETSEL: {
      const auto from = static_cast<DWORD>(selection_.Start), to = static_cast<DWORD>(selection_.Start + selection_.Length);
      if (wparam != 0) *reinterpret_cast<DWORD*>(wparam) = from;
      if (lparam != 0) *reinterpret_cast<DWORD*>(lparam) = to;
      // The optional pointers get the start and end. The result packs the end in the high word and
      // the start in the low word; start 3 with length 4 gives 0x00070003.
      return static_cast<LRESULT>((to << 16) | (from & 0xFFFF));
    }
    default: return TWinControl::WndProc(message, wparam, lparam);
  }
}

COLORREF TCustomEdit::TextColour() { return Enabled() ? ColorToRGB(Font()->Color()) : GetSysColor(COLOR_GRAYTEXT); }

// With HideSelection off, the selection shows even while the edit is unfocused.
bool TCustomEdit::SelectionShows() const { return Focused() || !hide_selection_; }

void TCustomEdit::PaintText(HDC dc, const TRect& rect) {
  edit_field::LineLook look;
  look.font = Font();
  look.text_colour = TextColour();
  look.show_selection = SelectionShows();
  // The caret shows only while the edit has the focus, even when the selection shows without it.
  look.show_caret = Focused();
  look.alignment = alignment_;
  look.password_char = password_char_;
  edit_field::paint_line(dc, Text(), selection_, rect, scroll_x_, look);
}

void TCustomEdit::PaintMessage(HDC dc) {
  // Without a DC nothing is drawn. Otherwise the border is drawn first, then the text inside the
  // formatting rectangle, which lies within it.
  if (dc == nullptr) return;
  control_paint::border(dc, Width(), Height(), border_single_, ctl3d_);
  PaintText(dc, FormatRect());
}

// ---- TCustomGroupBox -----------------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 185, 105);
  ControlStyle |= csAcceptsControls;
}

void TCustomGroupBox::AdjustClientRect(TRect& rect) {
  TCanvas measure;
  measure.Font()->Assign(Font());
  // The children start below one line of caption text, plus a 2-pixel inset on every side inside
  // the frame.
  rect.top += measure.TextHeight(u"0");
  rect = TRect(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2);
}

void TCustomGroupBox::Paint() {
  HDC dc = Canvas()->Handle();
  Canvas()->Font()->Assign(Font());
  const int h = Canvas()->TextHeight(u"0");
  // The frame starts at the middle of the caption's line, so its top edge runs through where the
  // caption is drawn.
  RECT frame{0, h / 2 - 1, Width(), Height()};
  DrawEdge(dc, &frame, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_RECT);
  if (Caption().IsEmpty()) return;
  // With right 0, DT_CALCRECT widens the rectangle to the caption's width. The caption is then
  // drawn opaque in the control's colour, covering the frame line behind it.
  RECT text{8, 0, 0, h};
  SelectObject(dc, Font()->Handle());
  DrawTextW(dc, Caption().c_str(), Caption().Length(), &text, DT_SINGLELINE | DT_CALCRECT);
  SetBkColor(dc, ColorToRGB(Color()));
  SetBkMode(dc, OPAQUE);
  SetTextColor(dc, Enabled() ? ColorToRGB(Font()->Color()) : GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, Caption().c_str(), Caption().Length(), &text, DT_SINGLELINE);
}
