// The message dialog: buttons laid out in rows of three (two for four buttons), one
// label per line, the width between the buttons' row and 520 pixels.
#include "components/Tdlg_message.h"

#include <algorithm>
#include <typeinfo>

#include "base/TextId.h"
#include "components/MessageBoxAccessible.h"
#include "components/QV_guarded.h"
#include "platform/win/message_box.h"

namespace {

struct StandardButton {
  const char16_t* caption;
  int result;
};

// The standard buttons of the supported sets; any other set is shown as set 0.
std::vector<StandardButton> standard_buttons(int button_set) {
  switch (button_set) {
    case 1: return {{u"OK", IDOK}, {u"Anuluj", IDCANCEL}};
    case 3: return {{u"Tak", IDYES}, {u"Nie", IDNO}, {u"Anuluj", IDCANCEL}};
    case 4: return {{u"Tak", IDYES}, {u"Nie", IDNO}};
    default: return {{u"OK", IDOK}};
  }
}

// Columns sit 108 pixels apart from their left edges and rows 33 pixels apart from their tops;
// CreateButton lays buttons out with these steps, and PrepareButtons and FormShow derive the
// dialog's widths from them.
constexpr int kButtonStep = 108;  // button width 100 and a gap of 8
constexpr int kRowStep = 33;      // button height 25 and a gap of 8
// The caps apply in the order PrepareMessage uses. The 520 cap comes after the buttons' width, and
// the 400 floor for the check box comes last. So with the check box shown, the client width always
// ends between 400 and 520.
constexpr int kMaxWidth = 520;
constexpr int kCheckWidth = 400;

}  // namespace

// The size 251 x 103 is only a starting size. PrepareButtons, PrepareMessage and FormShow later
// set the button panel's height, the client width and the client height.
Tdlg_message::Tdlg_message() {
  SetName(u"dlg_message");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(TFormStyle::fsStayOnTop);
  SetPosition(TPosition::poScreenCenter);
  SetClientSize(251, 103);
  OnActivate = qv::guarded([this](TObject* sender) { FormActivate(sender); });
  OnShow = qv::guarded([this](TObject* sender) { FormShow(sender); });

  pnl_btns = new QV_Panel(this);
  pnl_btns->SetName(u"pnl_btns");
  pnl_btns->SetBevelOuter(TBevelCut::bvNone);
  pnl_btns->SetBounds(0, ClientHeight() - 20, ClientWidth(), 20);
  pnl_btns->SetParent(this);
  pnl_btns->SetAlign(TAlign::alBottom);
  check_dont_show = new QV_check_box(this);
  check_dont_show->SetName(u"check_dont_show");
  check_dont_show->SetBounds(9, 0, 179, 20);
  // Stays hidden unless MessageBoxQV shows it. PrepareMessage and Execute test its visibility, so
  // it must be shown before Execute runs.
  check_dont_show->SetVisible(false);
  check_dont_show->SetParent(pnl_btns);

  pnl_line = new QV_Panel(this);
  pnl_line->SetName(u"pnl_line");
  pnl_line->SetBevelOuter(TBevelCut::bvLowered);
  pnl_line->SetBounds(0, ClientHeight() - 22, ClientWidth(), 2);
  pnl_line->SetParent(this);
  pnl_line->SetAlign(TAlign::alBottom);

  pnl_main = new QV_Panel(this);
  pnl_main->SetName(u"pnl_main");
  pnl_main->SetBevelOuter(TBevelCut::bvNone);
  pnl_main->SetBounds(0, 0, ClientWidth(), 56);
  pnl_main->SetParent(this);
  pnl_main->SetAlign(TAlign::alTop);

  pnl_icon = new QV_Panel(this);
  pnl_icon->SetName(u"pnl_icon");
  pnl_icon->SetBevelOuter(TBevelCut::bvNone);
  pnl_icon->SetBorderWidth(12);
  // The 12-pixel border on each side of the 32-pixel image gives exactly this 56-pixel width and
  // height.
  pnl_icon->SetBounds(0, 0, 56, 56);
  pnl_icon->SetParent(pnl_main);
  pnl_icon->SetAlign(TAlign::alLeft);
  image = new TImage(this);
  image->SetName(u"image");
  image->SetBounds(12, 12, 32, 32);
  image->SetParent(pnl_icon);

  pnl_message = new QV_Panel(this);
  pnl_message->SetName(u"pnl_message");
  pnl_message->SetBevelOuter(TBevelCut::bvNone);
  pnl_message->SetBorderWidth(12);
  pnl_message->SetParent(pnl_main);
  pnl_message->SetAlign(TAlign::alClient);
  // A one-pixel spacer that the labels stack under. FormShow heightens it to move short text down
  // next to the icon.
  pnl_space = new QV_Panel(this);
  pnl_space->SetName(u"pnl_space");
  pnl_space->SetBevelOuter(TBevelCut::bvNone);
  pnl_space->SetHeight(1);
  pnl_space->SetParent(pnl_message);
  pnl_space->SetAlign(TAlign::alTop);
}

// Empty text gives no parts. Otherwise k separators give k + 1 parts, empty ones included: "a||b"
// gives "a", "" and "b", and "a\n" gives "a" and a trailing "".
std::vector<UnicodeString> Tdlg_message::SplitStringList(const UnicodeString& text, char16_t separator) {
  std::vector<UnicodeString> parts;
  if (text.IsEmpty()) return parts;
  const std::u16string_view s = text.view();
  std::size_t start = 0;
  while (true) {
    const std::size_t at = s.find(separator, start);
    // With no separator left, npos makes substr take the rest of the text.
    parts.emplace_back(s.substr(start, at == std::u16string_view::npos ? std::u16string_view::npos : at - start));
    if (at == std::u16string::npos) break;
    start = at + 1;
  }
  return parts;
}

// Appends n empty entries to the split text. So "" with n = 3 gives three empties, and "X|Y" gives
// "X", "Y" and three empties; indexing a standard button's caption then stays in range.
std::vector<UnicodeString> Tdlg_message::PrepareButtonNames(const UnicodeString& text, int n) {
  std::vector<UnicodeString> names = SplitStringList(text, u'|');
  for (int i = 0; i < n; ++i) names.emplace_back();
  return names;
}

void Tdlg_message::UpdateControlsParentColor(TWinControl* control, TColor colour) {
  if (control == nullptr) return;
  // The recursion descends only into those exact panels. Children of any other container keep
  // their colour.
  for (int i = 0; i < control->ControlCount(); ++i) {
    TControl* child = control->Controls(i);
    // Exactly the plain panel: the dialog's own panels keep their colours.
    if (typeid(*child) == typeid(TPanel)) {
      child->SetColor(colour);
      UpdateControlsParentColor(static_cast<TPanel*>(child), colour);
    }
  }
}

int Tdlg_message::GetIconId(unsigned icon_bits) {
  // Only bits 4 to 7 of the style decide the icon. A value of 0, or any value other than the four
  // shown (80, say), gives -1, and with it no icon.
  switch (icon_bits & 0xF0) {
    case 16: return static_cast<int>(SystemIcon::Error);
    case 32: return static_cast<int>(SystemIcon::Question);
    case 48: return static_cast<int>(SystemIcon::Warning);
    case 64: return static_cast<int>(SystemIcon::Information);
    default: return -1;
  }
}

void Tdlg_message::SetDialogIcon(unsigned icon_bits) {
  const int id = GetIconId(icon_bits);
  if (id < 0) {
    // Hiding the icon panel leaves the whole width of the main panel to the client-aligned message
    // panel.
    pnl_icon->SetVisible(false);
    return;
  }
  DrawSystemIcon(image->Picture(), static_cast<SystemIcon>(id));
  image->Invalidate();
}

void Tdlg_message::ResetFont() {
  // The system's message font: Segoe UI 9 points, drawn here with the DejaVu metrics.
  Font()->SetName(u"Segoe UI");
  Font()->SetHeight(-12);
  Font()->SetColor(clWindowText);
}

void Tdlg_message::MoveButtons(int dx) {
  for (TButton* b : buttons_) b->SetLeft(b->Left() + dx);
}

// Four buttons go two per row; any other count goes three per row. Columns start at 8 + column ×
// 108 and rows at 8 + row × 33.
TButton* Tdlg_message::CreateButton(int index, int count, const UnicodeString& caption, int result) {
  auto* button = new TButton(this);
  button->SetName(u"Btn" + UnicodeString(index + 1));
  button->SetParent(pnl_btns);
  const int per_row = count == 4 ? 2 : 3;
  int left = 8 + (index % per_row) * kButtonStep;
  const int top = 8 + (index / per_row) * kRowStep;
  const int rows_full = count / per_row;
  // Centres a short last row when there are five or more buttons. For 5 buttons, indexes 3 and 4
  // are in row 1 with 5 % 3 = 2, so left = 8 + 108 / 2 = 62 and 170. For 7, index 6 gets 8 + 216 /
  // 2 = 116, the middle column.
  if (count >= 5 && index / per_row == rows_full && count % per_row != 0)
    left = 8 + ((3 - count % per_row) * kButtonStep) / 2 + (index % per_row) * kButtonStep;
  // A 1 x 1 bitmap supplies a canvas for measuring the caption in the dialog's font. The width is
  // at least 100, or the text width plus 8.
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.Canvas()->Font()->Assign(Font());
  const int width = std::max(100, scratch.Canvas()->TextWidth(caption) + 8);
  button->SetBounds(left, top, width, 25);
  button->SetCaption(caption);
  button->OnClick = qv::guarded([this](TObject* sender) { ButtonClick(sender); });
  // buttons_ and results_ stay parallel: ButtonClick and Execute find a button's result at the
  // same index.
  buttons_.push_back(button);
  results_.push_back(result);
  return button;
}

// Standard buttons come first, taking the given caption when it is not empty. Extra buttons follow
// with results -1, -2, … in order. So set 4 with the extra "Later" gives a third button whose
// result is -1.
TButton* Tdlg_message::CreateTemplateButton(int index, int count, int standard_count, const std::vector<UnicodeString>& extras,
                                            const std::vector<UnicodeString>& captions, int button_set) {
  UnicodeString caption;
  int result = 0;
  if (index < standard_count) {
    const StandardButton standard = standard_buttons(button_set)[static_cast<std::size_t>(index)];
    const UnicodeString& given = captions[static_cast<std::size_t>(index)];
    caption = given.IsEmpty() ? UnicodeString(standard.caption) : given;
    result = standard.result;
  } else {
    const int k = index - standard_count;
    caption = extras[static_cast<std::size_t>(k)];
    result = -(k + 1);
  }
  bool is_cancel = false, is_default = false, shield = false;
  // The prefixes are checked in the fixed order #, $, ~ with 1-based indexing. "#$~Go" sets all
  // three marks, while "$#Go" sets only the default and keeps the caption "#Go".
  if (!caption.IsEmpty() && caption[1] == u'#') {
    is_cancel = true;
    caption.Delete(1, 1);
  }
  if (!caption.IsEmpty() && caption[1] == u'$') {
    is_default = true;
    caption.Delete(1, 1);
  }
  if (!caption.IsEmpty() && caption[1] == u'~') {
    shield = true;
    caption.Delete(1, 1);
  }
  TButton* button = CreateButton(index, count, caption, result);
  button->SetElevationRequired(shield);
  // If several captions carry the same mark, the later button replaces the earlier one.
  if (is_cancel) cancel_ = button;
  if (is_default) default_ = button;
  // The last standard button is the fallback cancel button. Every set has at least one standard
  // button, so this is set once the loop has run.
  if (index == standard_count - 1) last_standard_ = button;
  return button;
}

int Tdlg_message::PrepareButtons(int button_set, const UnicodeString& extra_buttons, const UnicodeString& button_captions) {
  const std::vector<UnicodeString> extras = SplitStringList(extra_buttons, u'|');
  // Captions get three empty entries appended, so each standard index, 0 to 2, finds an entry.
  const std::vector<UnicodeString> captions = PrepareButtonNames(button_captions, 3);
  const int standard_count = static_cast<int>(standard_buttons(button_set).size());
  std::vector<UnicodeString> padded = captions;
  while (static_cast<int>(padded.size()) < standard_count) padded.emplace_back();
  const int count = static_cast<int>(extras.size()) + standard_count;
  for (int i = 0; i < count; ++i) CreateTemplateButton(i, count, standard_count, extras, padded, button_set);
  // Without marks, cancel goes to the last standard button and default to the first. For set 3,
  // that is the IDCANCEL button and the IDYES button.
  if (cancel_ == nullptr) cancel_ = last_standard_;
  if (default_ == nullptr && !buttons_.empty()) default_ = buttons_.front();
  if (cancel_ != nullptr) cancel_->SetCancel(true);
  if (default_ != nullptr) default_->SetDefault(true);
  // A wide caption can push into its neighbour, so each button in the same row as its predecessor
  // is moved to keep an 8-pixel gap. For example, a first button at 8 with width 130 moves the
  // second from 116 to 146.
  for (std::size_t i = 1; i < buttons_.size(); ++i) {
    TButton* prev = buttons_[i - 1];
    TButton* b = buttons_[i];
    if (b->Top() == prev->Top() && prev->Left() + prev->Width() + 8 > b->Left()) b->SetLeft(prev->Left() + prev->Width() + 8);
  }
  int max_top = 0, max_left = 0;
  for (TButton* b : buttons_) {
    max_top = std::max(max_top, b->Top());
    max_left = std::max(max_left, b->Left());
  }
  // The lowest row's top plus 33: one row gives 8 + 33 = 41, which is 8 above, 25 for the button
  // and 8 below.
  pnl_btns->SetHeight(max_top + kRowStep);
  // The rightmost left edge plus one step, plus any width of the client not covered by the button
  // panel. Three 100-pixel buttons give 216 + 108 = 324.
  return max_left + kButtonStep + (ClientWidth() - pnl_btns->Width());
}

int Tdlg_message::PrepareMessage(const UnicodeString& text, int buttons_width) {
  message_ = text;
  std::vector<UnicodeString> lines = SplitStringList(text, u'\n');
  while (!lines.empty() && lines.back().IsEmpty()) lines.pop_back();
  const int border = pnl_message->BorderWidth();
  int widest = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Each label first measures its unwrapped width, so the widest line can set the dialog's
    // width.
    auto* label = new TLabel(this);
    label->SetName(u"Txt" + UnicodeString(static_cast<int>(i) + 1));
    label->SetLeft(border);
    label->SetTop(border);
    label->SetWordWrap(false);
    label->SetAutoSize(true);
    label->Font()->Assign(Font());
    label->SetParent(pnl_message);
    label->SetCaption(lines[i]);
    label->AdjustSize();
    widest = std::max(widest, label->Width());
    labels_.push_back(label);
  }
  // The client width outside the message panel (the icon's 56) plus the widest line and both
  // borders. A 600-pixel line gives 56 + 600 + 24 = 680, which stays 680 after the half-desktop
  // and button limits, and the 520 cap then cuts it to 520.
  int w = ClientWidth() - pnl_message->Width() + widest + 2 * border;
  w = std::min(w, Screen->DesktopRect().Width() / 2);
  w = std::max(w, buttons_width);
  w = std::min(w, kMaxWidth);
  if (check_dont_show->Visible()) w = std::max(w, kCheckWidth);
  SetClientWidth(w);
  int top = pnl_space->Top() + pnl_space->Height();
  for (TLabel* label : labels_) {
    // Once the width is final, the labels switch to wrapping and are stacked top-aligned below the
    // spacer. Placing each one just below the previous keeps their order under alTop.
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetTop(top + 1);
    label->SetAlign(TAlign::alTop);
    top = label->Top() + label->Height();
  }
  return w;
}

void Tdlg_message::FormShow(TObject*) {
  // Autosize again lets the wrapped labels take their height at the final width, before the
  // heights below are read.
  for (TLabel* label : labels_) label->SetAutoSize(true);
  const int border = pnl_message->BorderWidth();
  // Without a label the text area ends below the spacer.
  const int last_bottom = labels_.empty() ? pnl_space->Top() + pnl_space->Height()
                                          : labels_.back()->Top() + labels_.back()->Height();
  const int b = last_bottom + border;
  const int h = b + 2 * border;
  // Text lower than the icon is centred against it. With the last label ending at 16 and a border
  // of 12, b = 28 and h = 52 < 56. The main panel then stays 56 high and the spacer becomes (32 -
  // 28) / 2 + 12 - 12 = 2.
  if (h < pnl_icon->Height()) {
    pnl_main->SetHeight(pnl_icon->Height());
    pnl_space->SetHeight((image->Height() - b) / 2 + pnl_icon->BorderWidth() - border);
  } else {
    pnl_main->SetHeight(h);
  }
  // When the text made the dialog wider than the buttons need, the buttons shift right by the
  // difference. A client width of 520 with buttons needing 324 moves them 196 pixels, so the last
  // column ends 8 pixels from the right edge.
  if (buttons_width_ < message_width_) MoveButtons(ClientWidth() - buttons_width_);
  SetClientHeight(pnl_btns->Height() + pnl_main->Height());
  // This only takes effect when the button and its parents are visible and enabled.
  if (default_ != nullptr) set_active_control(default_);
}

Tdlg_message::~Tdlg_message() {
  if (accessible_ != nullptr) {
    accessible_->disconnect();
    // Release drops the reference taken when WndProc created the object. Accessibility clients may
    // still hold references of their own.
    accessible_->Release();
  }
}

LRESULT Tdlg_message::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_GETOBJECT) {
    // Requests for any other object id are answered with 0. The object is made at the first
    // client-area request and reused after that.
    if (static_cast<LONG>(lparam) != OBJID_CLIENT) return 0;
    if (accessible_ == nullptr) accessible_ = new MessageBoxAccessible(this);
    return LresultFromObject(IID_IAccessible, wparam, static_cast<IAccessible*>(accessible_));
  }
  return TSizeForm::WndProc(message, wparam, lparam);
}

void Tdlg_message::FormActivate(TObject*) {
  // Accessibility clients hear of the dialog.
  MessageBoxAccessible::announce(this);
}

void Tdlg_message::ButtonClick(TObject* sender) {
  const auto it = std::find(buttons_.begin(), buttons_.end(), sender);
  if (it != buttons_.end()) result_ = results_[static_cast<std::size_t>(it - buttons_.begin())];
  // mrOk ends the modal loop, and Execute reads it as "a button was clicked". A modal result
  // already set is left alone.
  if (ModalResult() == mrNone) SetModalResult(mrOk);
}

int Tdlg_message::Execute(const UnicodeString& caption, const UnicodeString& text, unsigned style,
                          const UnicodeString& extra_buttons, const UnicodeString& button_captions, TColor colour) {
  // The icon, the colour and the font come first, because CreateButton measures captions in Font()
  // and the labels copy it. The buttons come before the message, because PrepareMessage needs the
  // buttons' width.
  SetDialogIcon(style);
  SetCaption(caption);
  if (colour != clNone) {
    SetColor(colour);
    UpdateControlsParentColor(this, colour);
  }
  ResetFont();
  // The low four bits of the style choose the button set.
  buttons_width_ = PrepareButtons(static_cast<int>(style & 15), extra_buttons, button_captions);
  message_width_ = PrepareMessage(text, buttons_width_);
  // Centres the check box in the button panel: a 41-pixel panel and a 20-pixel box give top 10.
  if (check_dont_show->Visible()) check_dont_show->SetTop((pnl_btns->Height() - check_dont_show->Height()) / 2);
  if (ShowModal() == mrOk) return result_;
  // Any other modal result, such as the close box, is answered with the cancel button's result, or
  // with IDCANCEL when no cancel button is found.
  const auto it = std::find(buttons_.begin(), buttons_.end(), cancel_);
  result_ = it != buttons_.end() ? results_[static_cast<std::size_t>(it - buttons_.begin())] : IDCANCEL;
  return result_;
}

int MessageBoxQV(const UnicodeString& text, const UnicodeString& caption, unsigned style, const UnicodeString& extra_buttons,
                 const UnicodeString& button_captions, bool* dont_show) {
  Tdlg_message* dialog = CreateForm<Tdlg_message>();
  dialog->check_dont_show->SetCaption(GetLocalizationText(TXT_CHECK_DONT_SHOW_AGAIN));
  int result = 0;
  // The check box is shown, unchecked, only when the caller asks for its state. That state is read
  // after Execute and before the dialog is deleted.
  if (dont_show != nullptr) {
    dialog->check_dont_show->SetChecked(false);
    dialog->check_dont_show->SetVisible(true);
    result = dialog->Execute(caption, text, style, extra_buttons, button_captions, clNone);
    *dont_show = dialog->check_dont_show->Checked();
  } else {
    result = dialog->Execute(caption, text, style, extra_buttons, button_captions, clNone);
  }
  delete dialog;
  return result;
}
