// The date picker: its written date and fields, the keys and digits that change them,
// and the month calendar in a pop-up window.
#include "platform/vcl/DateTimePicker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/vcl/ControlPaint.h"
#include "platform/vcl/DateUtils.h"
#include "platform/vcl/PopupWindow.h"
#include "platform/win/control_messages.h"

namespace {

// The calendar's layout: a head with the month and its arrows, a row of day names and
// six weeks of days.
constexpr int kCellWidth = 24, kCellHeight = 16, kHeadHeight = 20, kMargin = 2;
// The height covers the head, the row of day names and six weeks, which makes seven cell rows. The
// window gets 2 extra pixels for the frame that WM_NCCALCSIZE removes.
constexpr int kCalendarWidth = 7 * kCellWidth + 2 * kMargin;
constexpr int kCalendarHeight = kHeadHeight + 7 * kCellHeight + 2 * kMargin;

// Keeps the year and month, sets day 1 and drops the time of day.
TDateTime first_of_month(const TDateTime& date) {
  unsigned short y = 0, m = 0, d = 0;
  date.DecodeDate(&y, &m, &d);
  return EncodeDate(y, m, 1);
}

// Where each part of the date stands in its written text.
struct FieldSpan {
  char16_t letter;  // 'y', 'm' or 'd'
  int start;
  int length;
};

// Walks the pattern in runs of one letter. For each y, m or d run it takes the digits at the same
// place in the written date. Any other run skips as many characters as it has. With "dd/mm/yyyy"
// and the text "5/3/2024" this gives d at 0 for 1, m at 2 for 1 and y at 4 for 4.
std::vector<FieldSpan> field_spans(const TDateTime& date) {
  const std::u16string pattern = FormatSettings.ShortDateFormat != nullptr ? FormatSettings.ShortDateFormat : u"yyyy-mm-dd";
  const std::u16string text = DateToStr(date).str();
  std::vector<FieldSpan> spans;
  std::size_t at = 0;
  for (std::size_t i = 0; i < pattern.size();) {
    // OR-ing with 0x20 turns ASCII capitals into lower case, so "DD" counts as a day run.
    const auto c = static_cast<char16_t>(pattern[i] | 0x20);
    std::size_t run = 1;
    while (i + run < pattern.size() && static_cast<char16_t>(pattern[i + run] | 0x20) == c) ++run;
    if (c == u'y' || c == u'm' || c == u'd') {
      std::size_t end = at;
      while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
      spans.push_back({c, static_cast<int>(at), static_cast<int>(end - at)});
      at = end;
    } else {
      at += run;
    }
    i += run;
  }
  return spans;
}

}  // namespace

// The month calendar: the shown month's days in weeks from Monday; a click on a day
// picks it, on the head's arrows turns the month.
class TDateTimePicker::Calendar : public TPopupWindow {
 public:
  explicit Calendar(TDateTimePicker* picker) : TPopupWindow(nullptr), picker_(picker) {
    SetParent(picker);
    SetColor(clWindow);
  }

  // The first day shown: the Monday on or before the month's first day.
  TDateTime first_shown() const { return IncDay(picker_->month_, -(DayOfTheWeek(picker_->month_) - 1)); }
  // The day at a client point, 0 for none.
  TDateTime day_at(int x, int y) const {
    // Division rounds toward zero, so a point a few pixels left of or above the grid would still
    // land in column or row 0. The explicit comparisons reject those points.
    const int col = (x - kMargin) / kCellWidth, row = (y - kMargin - kHeadHeight - kCellHeight) / kCellHeight;
    if (x < kMargin || col > 6 || y < kMargin + kHeadHeight + kCellHeight || row > 5) return TDateTime(0);
    // Row 1, column 2 is the tenth day shown.
    return IncDay(first_shown(), row * 7 + col);
  }

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_NCCALCSIZE) {
      // Shrinks the client area by one pixel on each side; this leaves the window's frame.
      if (lparam != 0) {
        auto* r = reinterpret_cast<RECT*>(lparam);
        *r = RECT{r->left + 1, r->top + 1, r->right - 1, r->bottom - 1};
      }
      return 0;
    }
    return TPopupWindow::WndProc(message, wparam, lparam);
  }
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
    TPopupWindow::MouseUp(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    // The head's arrows move the picked date itself by a month through calendar_key, and the shown
    // month follows it.
    if (y >= kMargin && y < kMargin + kHeadHeight) {
      if (x < kMargin + kCellWidth) picker_->calendar_key(VK_PRIOR);
      else if (x >= ClientWidth() - kMargin - kCellWidth) picker_->calendar_key(VK_NEXT);
      return;
    }
    const TDateTime day = day_at(x, y);
    if (day.Val == 0) return;
    // Keeps the time of day of the current value.
    picker_->change_date(TDateTime(day.Val + (picker_->date_.Val - std::trunc(picker_->date_.Val))));
    picker_->SetDroppedDown(false);
  }
  void Paint() override {
    HDC dc = Canvas()->Handle();
    SelectObject(dc, picker_->Font()->Handle());
    SetBkMode(dc, TRANSPARENT);
    RECT all{0, 0, ClientWidth(), ClientHeight()};
    // Each brush is created and deleted within the paint.
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &all, face);
    DeleteObject(face);
    // The head: the month's name and year between two arrows.
    RECT head{kMargin, kMargin, ClientWidth() - kMargin, kMargin + kHeadHeight};
    HBRUSH head_brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &head, head_brush);
    DeleteObject(head_brush);
    unsigned short y = 0, m = 0, d = 0;
    picker_->month_.DecodeDate(&y, &m, &d);
    // m is 1-12, so m - 1 indexes the twelve month names.
    const UnicodeString title = UnicodeString(LongMonthNames[m - 1]) + u" " + UnicodeString(static_cast<int>(y));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, title.c_str(), title.Length(), &head, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RECT left{head.left, head.top, head.left + kCellWidth, head.bottom};
    RECT right{head.right - kCellWidth, head.top, head.right, head.bottom};
    DrawTextW(dc, u"\u25c4", 1, &left, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawTextW(dc, u"\u25ba", 1, &right, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The names of the days, then the days; other months' days grey.
    for (int col = 0; col < 7; ++col) {
      RECT cell{kMargin + col * kCellWidth, kMargin + kHeadHeight, kMargin + (col + 1) * kCellWidth,
                kMargin + kHeadHeight + kCellHeight};
      SetTextColor(dc, GetSysColor(COLOR_HOTLIGHT));
      DrawTextW(dc, ShortDayNames[col], -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    const TDateTime chosen = picker_->Date();
    // The scope qualifier calls the global Date, which the member Date would otherwise hide.
    const TDateTime today = ::Date();
    // 42 cells are six weeks from first_shown.
    for (int i = 0; i < 42; ++i) {
      const TDateTime day = IncDay(first_shown(), i);
      unsigned short dy = 0, dm = 0, dd = 0;
      day.DecodeDate(&dy, &dm, &dd);
      const int col = i % 7, row = i / 7;
      RECT cell{kMargin + col * kCellWidth, kMargin + kHeadHeight + (row + 1) * kCellHeight,
                kMargin + (col + 1) * kCellWidth, kMargin + kHeadHeight + (row + 2) * kCellHeight};
      // Days outside the shown month are drawn grey.
      COLORREF text = dm == m ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
      if (day.Val == chosen.Val) {
        HBRUSH selected = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        FillRect(dc, &cell, selected);
        DeleteObject(selected);
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
      if (day.Val == today.Val) {
        HBRUSH frame = CreateSolidBrush(RGB(200, 0, 0));
        FrameRect(dc, &cell, frame);
        DeleteObject(frame);
      }
      SetTextColor(dc, text);
      const UnicodeString number(static_cast<int>(dd));
      DrawTextW(dc, number.c_str(), number.Length(), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }

 private:
  TDateTimePicker* picker_;
};

// Opens on the current moment, with its month shown and its text written.
TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 186, 21);
  date_ = Now();
  month_ = first_of_month(date_);
  show_text();
}

TDateTimePicker::~TDateTimePicker() = default;

TDateTimePicker::Part TDateTimePicker::part(int field) const {
  const auto spans = field_spans(date_);
  // An index outside the spans reads as the day part.
  if (field < 0 || field >= static_cast<int>(spans.size())) return Part::Day;
  const char16_t c = spans[static_cast<std::size_t>(field)].letter;
  return c == u'y' ? Part::Year : c == u'm' ? Part::Month : Part::Day;
}

void TDateTimePicker::show_text() {
  // The flag lets TextChanged ignore the text written here. Without it, that text would be parsed
  // and fed back into SetDate.
  syncing_ = true;
  SetText(DateToStr(date_));
  syncing_ = false;
  Invalidate();
}

void TDateTimePicker::SetDate(const TDateTime& date) {
  // Takes only the day from date and keeps the current time of day, with the same sign rule as
  // TryStrToDateTime: a time of 0.75 and a new day of -2.3 give -2.75.
  const double time = std::fabs(date_.Val - std::trunc(date_.Val));
  const double day = std::trunc(date.Val);
  SetDateTime(TDateTime(day >= 0 ? day + time : day - time));
}

void TDateTimePicker::SetDateTime(const TDateTime& value) {
  date_ = value;
  month_ = first_of_month(date_);
  show_text();
  if (calendar_) calendar_->Invalidate();
}

void TDateTimePicker::TextChanged() {
  if (!syncing_) {
    TDateTime read;
    // Text that cannot be read is replaced by the current date's text.
    if (TryStrToDateTime(Text(), read)) SetDate(read);
    else show_text();
  }
  TWinControl::TextChanged();
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

void TDateTimePicker::change_date(const TDateTime& date) {
  // Compared before the value is set, so OnChange fires only for a real change, while the text is
  // still rewritten.
  const bool changed = date.Val != date_.Val;
  SetDateTime(date);
  if (changed) Change();
}

// ---- The calendar --------------------------------------------------------------------------

bool TDateTimePicker::DroppedDown() const { return calendar_ != nullptr && calendar_->Visible(); }

TRect TDateTimePicker::CalendarRect() const { return DroppedDown() ? calendar_->BoundsRect() : TRect(); }

TDateTime TDateTimePicker::CalendarDayAt(TPoint screen) const {
  if (!DroppedDown()) return TDateTime(0);
  const TPoint p = calendar_->ScreenToClient(screen);
  return calendar_->day_at(p.x, p.y);
}

void TDateTimePicker::SetDroppedDown(bool dropped) {
  // Asking for the state already in place does nothing, so the events do not fire twice.
  if (DroppedDown() == dropped) return;
  if (!dropped) {
    calendar_->Hide();
    Invalidate();
    if (OnCloseUp) OnCloseUp(this);
    return;
  }
  if (OnDropDown) OnDropDown(this);
  // The calendar is made on first use and kept; it is hidden when closed.
  if (!calendar_) calendar_ = std::make_unique<Calendar>(this);
  month_ = first_of_month(date_);
  // The calendar is aligned to the control's right edge and clamped so it starts no further left
  // than the control. If it would pass the desktop's bottom, it goes above the control.
  TPoint at = ClientToScreen(TPoint(Width() - kCalendarWidth, Height()));
  if (at.x < ClientToScreen(TPoint(0, 0)).x) at.x = ClientToScreen(TPoint(0, 0)).x;
  RECT desktop;
  GetDesktopRect(&desktop);
  if (at.y + kCalendarHeight + 2 > desktop.bottom) at.y = ClientToScreen(TPoint(0, -kCalendarHeight - 2)).y;
  calendar_->SetBounds(at.x, at.y, kCalendarWidth + 2, kCalendarHeight + 2);
  calendar_->Show();
  calendar_->Invalidate();
  Invalidate();
}

void TDateTimePicker::calendar_key(WORD key) {
  TDateTime moved = date_;
  switch (key) {
    case VK_LEFT: moved = IncDay(date_, -1); break;
    case VK_RIGHT: moved = IncDay(date_, 1); break;
    case VK_UP: moved = IncDay(date_, -7); break;
    case VK_DOWN: moved = IncDay(date_, 7); break;
    case VK_PRIOR: moved = IncMonth(date_, -1); break;
    case VK_NEXT: moved = IncMonth(date_, 1); break;
    // Other keys leave the date unchanged and raise no change.
    default: return;
  }
  change_date(moved);
}

// ---- The field ----------------------------------------------------------------------------------

void TDateTimePicker::step_field(int delta) {
  unsigned short y = 0, m = 0, d = 0;
  date_.DecodeDate(&y, &m, &d);
  TDateTime moved = date_;
  switch (part(field_)) {
    case Part::Year: moved = IncMonth(date_, 12 * delta); break;
    case Part::Month: {
      // The month wraps within the year.
      const int month = (m - 1 + delta % 12 + 12) % 12 + 1;
      moved = IncMonth(date_, month - m);
      break;
    }
    case Part::Day: {
      const int days = DaysInAMonth(y, m);
      // The day wraps within the month: day 31 of a 31-day month plus 1 gives (30 + 1 + 31) % 31 +
      // 1 = 1.
      const int day = (d - 1 + delta % days + days) % days + 1;
      moved = IncDay(date_, day - d);
      break;
    }
  }
  change_date(moved);
}

void TDateTimePicker::type_digit(char16_t digit) {
  unsigned short y = 0, m = 0, d = 0;
  date_.DecodeDate(&y, &m, &d);
  // Digits typed in a row build one number until the field is full or a key resets it.
  typed_ = typed_ * 10 + (digit - u'0');
  ++typed_count_;
  const Part p = part(field_);
  const int needed = p == Part::Year ? 4 : 2;
  int value = typed_;
  TDateTime moved = date_;
  if (p == Part::Year) {
    // The year changes only once four digits are typed. The day is cut to fit the month, so 29
    // February moved to 2023 becomes the 28th.
    if (typed_count_ == needed && value >= 1) {
      const auto year = static_cast<unsigned short>(value);
      moved = EncodeDate(year, m, static_cast<unsigned short>(std::min<int>(d, DaysInAMonth(year, m))));
    }
  } else if (p == Part::Month) {
    // The month is clamped: a first "0" shows January, and "13" gives December.
    value = std::clamp(value, 1, 12);
    moved = EncodeDate(y, static_cast<unsigned short>(value),
                       static_cast<unsigned short>(std::min<int>(d, DaysInAMonth(y, static_cast<unsigned short>(value)))));
  } else {
    value = std::clamp(value, 1, DaysInAMonth(y, m));
    moved = EncodeDate(y, m, static_cast<unsigned short>(value));
  }
  // The time of day is carried over to the new date.
  const double time = std::fabs(date_.Val - std::trunc(date_.Val));
  change_date(TDateTime(moved.Val + time));
  // A full field, or one that no further digit can grow, moves on to the next.
  const bool full = typed_count_ >= needed || (p == Part::Month && typed_ > 1) || (p == Part::Day && typed_ > 3);
  if (full) {
    typed_ = typed_count_ = 0;
    // Stops at the last of the three fields.
    field_ = std::min(field_ + 1, 2);
  }
}

void TDateTimePicker::picker_key(WORD key, TShiftState shift) {
  const bool alt = (shift & ssAlt) != 0;
  // F4, or Alt with Up or Down, opens or closes the calendar.
  if ((key == VK_F4 && !alt) || (alt && (key == VK_DOWN || key == VK_UP))) {
    SetDroppedDown(!DroppedDown());
    return;
  }
  if (DroppedDown()) {
    if (key == VK_RETURN || key == VK_ESCAPE) {
      // Escape shows the date's own month again.
      if (key == VK_ESCAPE) month_ = first_of_month(date_);
      SetDroppedDown(false);
      return;
    }
    // While the calendar is open, the arrows and page keys move the date.
    calendar_key(key);
    return;
  }
  // Any key ends a run of typed digits.
  typed_ = typed_count_ = 0;
  switch (key) {
    case VK_LEFT: field_ = std::max(field_ - 1, 0); Invalidate(); break;
    case VK_RIGHT: field_ = std::min(field_ + 1, 2); Invalidate(); break;
    case VK_HOME: field_ = 0; Invalidate(); break;
    case VK_END: field_ = 2; Invalidate(); break;
    case VK_UP: step_field(1); break;
    case VK_DOWN: step_field(-1); break;
    default: break;
  }
}

void TDateTimePicker::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    const TRect b = button_rect();
    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) {
      SetDroppedDown(!DroppedDown());
    } else {
      // The field under the pointer becomes the one the keys change.
      TCanvas measure;
      measure.Font()->Assign(Font());
      const UnicodeString text = Text();
      const auto spans = field_spans(date_);
      for (std::size_t i = 0; i < spans.size(); ++i) {
        const int right = 4 + measure.TextWidth(text.SubString(1, spans[i].start + spans[i].length));
        if (x < right + 2 || i + 1 == spans.size()) {
          field_ = static_cast<int>(i);
          break;
        }
      }
      typed_ = typed_count_ = 0;
      Invalidate();
    }
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TDateTimePicker::DoExit() {
  SetDroppedDown(false);
  typed_ = typed_count_ = 0;
  TWinControl::DoExit();
}

LRESULT TDateTimePicker::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const TShiftState shift = KeyboardStateToShiftState();
      // The base handler's result is taken as the key; 0 skips the picker's handling.
      const auto key = static_cast<WORD>(TWinControl::WndProc(message, wparam, lparam));
      if (key != 0) picker_key(key, shift);
      return key;
    }
    case WM_CHAR: {
      const auto key = static_cast<char16_t>(TWinControl::WndProc(message, wparam, lparam));
      // Digits are typed into fields only while the calendar is closed.
      if (key >= u'0' && key <= u'9' && !DroppedDown()) type_digit(key);
      return key;
    }
    // While the calendar is open, the picker asks for every key, so Return and Escape reach
    // picker_key.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown() ? LRESULT{DLGC_WANTALLKEYS} : LRESULT{0});
    case WM_KILLFOCUS:
      SetDroppedDown(false);
      return TWinControl::WndProc(message, wparam, lparam);
    case CM_CANCELMODE:
      // A cancel-mode message from another control closes the calendar.
      if (reinterpret_cast<TControl*>(lparam) != this) SetDroppedDown(false);
      return 0;
    default: return TWinControl::WndProc(message, wparam, lparam);
  }
}

// ---- Painting ---------------------------------------------------------------------------------

TRect TDateTimePicker::button_rect() const { return TRect(control_paint::drop_button_rect(Width(), Height())); }

void TDateTimePicker::PaintMessage(HDC dc) {
  if (dc == nullptr) return;
  control_paint::border(dc, Width(), Height(), true, true);
  control_paint::drop_button(dc, button_rect(), DroppedDown(), Enabled());
  // The written date, its chosen part highlighted while the picker has the focus.
  SelectObject(dc, Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  const UnicodeString text = Text();
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // Centers the text vertically.
  const int y = (Height() - metrics.tmHeight) / 2;
  const int x = 4;
  SetTextColor(dc, Enabled() ? ColorToRGB(Font()->Color()) : GetSysColor(COLOR_GRAYTEXT));
  TextOutW(dc, x, y, text.c_str(), text.Length());
  const auto spans = field_spans(date_);
  // The chosen field is highlighted only while the picker is focused and closed, and only when
  // field_ is within the spans.
  if (Focused() && !DroppedDown() && field_ < static_cast<int>(spans.size())) {
    const FieldSpan& span = spans[static_cast<std::size_t>(field_)];
    SIZE before{0, 0}, part{0, 0};
    // The width of the text before the field sets the band's left edge. The field's own width sets
    // its size, and the field is redrawn on the band in the highlight color.
    GetTextExtentPoint32W(dc, text.c_str(), span.start, &before);
    GetTextExtentPoint32W(dc, text.c_str() + span.start, span.length, &part);
    RECT band{x + before.cx, y, x + before.cx + part.cx, y + metrics.tmHeight};
    HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    FillRect(dc, &band, highlight);
    DeleteObject(highlight);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextOutW(dc, band.left, y, text.c_str() + span.start, span.length);
  }
}
