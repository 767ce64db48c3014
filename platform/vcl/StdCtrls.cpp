// Labels measure and draw their caption with DrawText; buttons and check boxes draw the
// classic look with edges and marks; the check box asks its parent-colour message for
// its label's colours as Windows does.
#include "platform/vcl/StdCtrls.h"

#include <algorithm>
#include <string>

#include "platform/vcl/Forms.h"

namespace {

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
}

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

UINT TLabel::text_format() const {
  UINT f = DT_EXPANDTABS;
  if (word_wrap_) f |= DT_WORDBREAK;
  if (alignment_ == TAlignment::taCenter) f |= DT_CENTER;
  else if (alignment_ == TAlignment::taRightJustify) f |= DT_RIGHT;
  return f;
}

void TLabel::AdjustSize() {
  if (!AutoSize()) return;
  HDC dc = CreateImageDC(1, 1);
  SelectObject(dc, Font()->Handle());
  RECT r{0, 0, word_wrap_ ? Width() : 0, 0};
  UnicodeString text = Caption().IsEmpty() ? UnicodeString(u" ") : Caption();
  DrawTextW(dc, text.c_str(), text.Length(), &r, text_format() | DT_CALCRECT);
  DeleteDC(dc);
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

void TButton::Click() {
  if (modal_result_ != 0) {
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modal_result_);
  }
  TButtonControl::Click();
}

LRESULT TButton::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case CM_DIALOGKEY:
      if (Visible() && Enabled() && ((wparam == VK_RETURN && default_) || (wparam == VK_ESCAPE && cancel_))) {
        Click();
        return 1;
      }
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_SPACE || wparam == VK_RETURN) {
        Click();
        return 0;
      }
      break;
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
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 4, 4, Width() - 4, Height() - 4);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(dots);
  }
}

// ---- TCheckBox, TRadioButton -------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::SetChecked(bool value) { SetState(value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }

void TCheckBox::SetState(TCheckBoxState state) {
  if (state_ == state) return;
  state_ = state;
  Invalidate();
  TButtonControl::Click();
}

void TCheckBox::Click() { SetChecked(!Checked()); }

void TCheckBox::PaintMark(HDC dc, int x, int y) {
  RECT box{x, y, x + 13, y + 13};
  HBRUSH white = CreateSolidBrush(Enabled() ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &box, white);
  DeleteObject(white);
  HBRUSH frame = CreateSolidBrush(RGB(51, 51, 51));
  FrameRect(dc, &box, frame);
  DeleteObject(frame);
  if (state_ != TCheckBoxState::cbUnchecked) {
    HPEN pen = CreatePen(PS_SOLID, 1, state_ == TCheckBoxState::cbGrayed ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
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
  HBRUSH brush = reinterpret_cast<HBRUSH>(Perform(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(default_brush)));
  RECT r{0, 0, Width(), Height()};
  if (brush != nullptr) FillRect(dc, &r, brush);
  DeleteObject(default_brush);
  PaintMark(dc, 0, (Height() - 13) / 2);
  RECT text{17, 0, Width(), Height()};
  SelectObject(dc, Font()->Handle());
  if (!Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, Caption().c_str(), Caption().Length(), &text, DT_SINGLELINE | DT_VCENTER);
}

TRadioButton::TRadioButton(TComponent* owner) : TCheckBox(owner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::SetChecked(bool value) {
  TCheckBox::SetChecked(value);
  if (!value || Parent() == nullptr) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i));
    if (other != nullptr && other != this) other->TCheckBox::SetChecked(false);
  }
}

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

void TCustomEdit::SetSelStart(int start) {
  sel_start_ = std::clamp(start, 0, Text().Length());
  sel_length_ = 0;
  Invalidate();
}

void TCustomEdit::SetSelLength(int length) {
  sel_length_ = std::clamp(length, 0, Text().Length() - sel_start_);
  Invalidate();
}

UnicodeString TCustomEdit::SelText() const { return Text().SubString(sel_start_ + 1, sel_length_); }

void TCustomEdit::SetSelText(const UnicodeString& text) {
  UnicodeString changed = Text();
  changed.Delete(sel_start_ + 1, sel_length_);
  changed.Insert(text, sel_start_ + 1);
  const int caret = sel_start_ + text.Length();
  SetText(changed);
  SetSelStart(caret);
}

void TCustomEdit::SelectAll() {
  sel_start_ = 0;
  sel_length_ = Text().Length();
  Invalidate();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::TextChanged() {
  if (!typing_) {
    modified_ = false;
    sel_start_ = 0;
  }
  sel_start_ = std::min(sel_start_, Text().Length());
  sel_length_ = 0;
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TCustomEdit::DoEnter() {
  if (auto_select_) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::type_text(const UnicodeString& text, int caret) {
  typing_ = true;
  modified_ = true;
  sel_start_ = caret;
  try {
    SetText(text);
  } catch (...) {
    typing_ = false;
    throw;
  }
  typing_ = false;
  SetSelStart(caret);
}

void TCustomEdit::typed_char(char16_t key) {
  if (read_only_) return;
  UnicodeString text = Text();
  if (key == u'\b') {
    if (sel_length_ > 0) {
      text.Delete(sel_start_ + 1, sel_length_);
      type_text(text, sel_start_);
    } else if (sel_start_ > 0) {
      text.Delete(sel_start_, 1);
      type_text(text, sel_start_ - 1);
    }
    return;
  }
  if (key < 32) return;  // the other control characters type nothing
  UnicodeString typed = UnicodeString(std::u16string(1, key));
  if (char_case_ == TEditCharCase::ecUpperCase) typed = typed.UpperCase();
  if (char_case_ == TEditCharCase::ecLowerCase) typed = typed.LowerCase();
  if (max_length_ > 0 && text.Length() - sel_length_ + 1 > max_length_) return;
  text.Delete(sel_start_ + 1, sel_length_);
  text.Insert(typed, sel_start_ + 1);
  type_text(text, sel_start_ + 1);
}

void TCustomEdit::typed_key(WORD key) {
  switch (key) {
    case VK_LEFT:
      SetSelStart(sel_length_ > 0 ? sel_start_ : sel_start_ - 1);
      break;
    case VK_RIGHT:
      SetSelStart(sel_length_ > 0 ? sel_start_ + sel_length_ : sel_start_ + 1);
      break;
    case VK_DELETE:
      if (read_only_) break;
      if (sel_length_ > 0 || sel_start_ < Text().Length()) {
        UnicodeString text = Text();
        text.Delete(sel_start_ + 1, sel_length_ > 0 ? sel_length_ : 1);
        type_text(text, sel_start_);
      }
      break;
    default:
      break;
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
      if (key != 0) typed_char(key);
      return key;
    }
    case WM_KEYDOWN: {
      const auto key = static_cast<WORD>(TWinControl::WndProc(message, wparam, lparam));
      if (key != 0) typed_key(key);
      return key;
    }
    default:
      return TWinControl::WndProc(message, wparam, lparam);
  }
}

void TCustomEdit::PaintMessage(HDC dc) {
  if (dc == nullptr) return;
  if (border_single_) {
    RECT r{0, 0, Width(), Height()};
    DrawEdge(dc, &r, BDR_SUNKENOUTER | BDR_SUNKENINNER, BF_RECT);
  }
  const UnicodeString shown =
      password_char_ != 0 ? UnicodeString(std::u16string(static_cast<std::size_t>(Text().Length()), password_char_))
                          : Text();
  const int inset = border_single_ ? 3 : 1;
  RECT text{inset, inset - 1, Width() - inset, Height() - inset + 1};
  draw_caption(dc, Font(), shown, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, ColorToRGB(Font()->Color()));
}

// ---- TComboBox ---------------------------------------------------------------------

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetColor(clWindow);
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_.Count()) index = -1;
  if (item_index_ == index) return;
  item_index_ = index;
  SetText(index >= 0 ? items_[index] : UnicodeString());
  if (OnChange) OnChange(this);
}

void TComboBox::PaintMessage(HDC dc) {
  RECT r{0, 0, Width(), Height()};
  DrawEdge(dc, &r, BDR_SUNKENOUTER | BDR_SUNKENINNER, BF_RECT);
  RECT button{Width() - 2 - GetSystemMetrics(SM_CXVSCROLL), 2, Width() - 2, Height() - 2};
  DrawEdge(dc, &button, BDR_RAISEDOUTER | BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
  const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
  HBRUSH black = CreateSolidBrush(0);
  for (int i = 0; i < 4; ++i) {
    RECT line{cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i};
    FillRect(dc, &line, black);
  }
  DeleteObject(black);
  RECT text{4, 2, button.left - 2, Height() - 2};
  draw_caption(dc, Font(), Text(), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, ColorToRGB(Font()->Color()));
}
