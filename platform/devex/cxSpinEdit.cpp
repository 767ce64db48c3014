// The spin edit reads its number from the text at every change and writes it back in its
// own form when the user leaves it.
#include "platform/devex/cxSpinEdit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/vcl/DateTime.h"

namespace {

// The number of the whole text, read with the user's decimal separator or a point;
// false for anything else.
bool parseNumber(const UnicodeString& text, double& out) {
  std::string ascii;
  for (char16_t c : text.str()) {
    if (c == FormatSettings.DecimalSeparator) c = u'.';
    if (c > 0x7F) return false;
    ascii.push_back(static_cast<char>(c));
  }
  const auto first = ascii.find_first_not_of(' ');
  const auto last = ascii.find_last_not_of(' ');
  if (first == std::string::npos) return false;
  const char* begin = ascii.data() + first;
  const char* end = ascii.data() + last + 1;
  double value = 0.0;
  const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return false;
  out = value;
  return true;
}

}  // namespace

TcxSpinEdit::TcxSpinEdit(TComponent* owner) : TCustomEdit(owner) { SetText(formatValue(value_)); }

double TcxSpinEdit::limited(double value) const {
  if (ValueType == TcxSpinEditValueType::vtInt) value = std::round(value);
  if (MaxValue > MinValue) value = std::clamp(value, MinValue, MaxValue);
  return value;
}

UnicodeString TcxSpinEdit::formatValue(double value) const {
  char buffer[64];
  // 15 significant digits: what a double holds exactly in decimal.
  const auto [end, error] =
      ValueType == TcxSpinEditValueType::vtInt
          ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0)
          : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::u16string text;
  if (error == std::errc())
    for (const char* c = buffer; c != end; ++c) text.push_back(*c == '.' ? FormatSettings.DecimalSeparator : char16_t(*c));
  return UnicodeString(text);
}

void TcxSpinEdit::SetValue(double value) {
  value_ = limited(value);
  SetText(formatValue(value_));
}

void TcxSpinEdit::Change() {
  double read = 0.0;
  if (parseNumber(Text(), read)) value_ = limited(read);
  TCustomEdit::Change();
}

void TcxSpinEdit::DoExit() {
  const UnicodeString own = formatValue(value_);
  if (Text() != own) SetText(own);
  TCustomEdit::DoExit();
}

void TcxSpinEdit::PaintMessage(HDC dc) {
  TCustomEdit::PaintMessage(dc);
  if (dc == nullptr) return;
  // The two buttons: the upper half raises the value, the lower half lowers it.
  const int width = GetSystemMetrics(SM_CXVSCROLL) - 2;
  const int middle = Height() / 2;
  const RECT buttons[2] = {{Width() - 2 - width, 2, Width() - 2, middle},
                           {Width() - 2 - width, middle, Width() - 2, Height() - 2}};
  HBRUSH black = CreateSolidBrush(0);
  for (int b = 0; b < 2; ++b) {
    RECT face = buttons[b];
    DrawEdge(dc, &face, BDR_RAISEDOUTER | BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
    const int cx = (buttons[b].left + buttons[b].right) / 2, cy = (buttons[b].top + buttons[b].bottom) / 2;
    for (int i = 0; i < 3; ++i) {
      // An arrow of three rows pointing up (first button) or down (second).
      const int row = b == 0 ? cy - 1 + i : cy + 1 - i;
      RECT line{cx - i, row, cx + i + 1, row + 1};
      FillRect(dc, &line, black);
    }
  }
  DeleteObject(black);
}
