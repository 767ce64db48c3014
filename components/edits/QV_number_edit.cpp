// The number edit: cleaning and reading the text, formatting the value, the typed
// characters, the range check with its message, and the entry and exit.
#include "components/edits/QV_number_edit.h"

#include <charconv>
#include <optional>
#include <string>

#include "base/number_format.h"
#include "base/wide_format.h"
#include "components/Tdlg_message.h"
#include "platform/vcl/FloatFormat.h"

namespace {

// The default pattern: at least one integer digit, up to eight decimals.
const char16_t* const kDefaultFormat = u"0.########";
// A value over a bound by less than this factor is taken as the bound.
constexpr double kTolerance = 1.0000000000001;

char16_t separator() { return FormatSettings.DecimalSeparator; }

// The text with its one "%lf" place filled with the number by our own formatter ("%%"
// stays a percent sign); nothing for a text with any other conversion or a second one,
// which must never reach a printf.
std::optional<std::u16string> fill_number_place(std::u16string_view text, double number) {
  std::u16string out;
  bool filled = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') {
      out += text[i];
    } else if (text.substr(i, 2) == u"%%") {
      out += u'%';
      ++i;
    } else if (!filled && text.substr(i, 3) == u"%lf") {
      char16_t buffer[400];
      qv_snwprintf(buffer, std::size(buffer), u"%lf", number);
      out += buffer;
      filled = true;
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// The number at the start of a text with a point as its decimal mark; 0 without one.
double read_number(const UnicodeString& text) {
  std::string ascii;
  for (char16_t c : text.str()) {
    if (c > 127) break;
    ascii += static_cast<char>(c);
  }
  double value = 0;
  const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  return result.ec == std::errc() ? value : 0;
}

}  // namespace

QV_number_edit::QV_number_edit(TComponent* owner) : QV_line_edit(owner) {
  set_char_range(u"0123456789-");
  SetAlignment(TAlignment::taRightJustify);
  set_value(min_);
}

bool QV_number_edit::is_format_stored() const { return format_ != kDefaultFormat; }

void QV_number_edit::set_format(const UnicodeString& format) {
  format_ = format;
  set_value(get_value());
}

void QV_number_edit::set_char_range(const UnicodeString& range) {
  UnicodeString stored = range;
  if (!(ComponentState() & csDesigning)) {
    int mark = stored.Pos(u",");
    if (mark == 0) mark = stored.Pos(u".");
    if (mark > 0) stored[mark] = separator();
  }
  QV_line_edit::set_char_range(stored);
}

void QV_number_edit::show_text(const UnicodeString& text) {
  const bool modified = Modified();
  SetText(text);
  SetModified(modified);
}

void QV_number_edit::remove_empty_places(UnicodeString& text) {
  const UnicodeString& range = CharRange();
  if (range.Pos(UnicodeString(separator())) == 0) {
    // A whole number: everything after the decimal mark goes. When the pattern groups
    // thousands, their separator is no decimal mark, or a grouped number would lose all
    // but its first group.
    const bool grouped = format_.Pos(u",") > 0;
    const auto mark_of = [&](char16_t c) {
      return grouped && c == FormatSettings.ThousandSeparator ? 0 : text.Pos(UnicodeString(c));
    };
    int mark = mark_of(u',');
    if (mark == 0) mark = mark_of(u'.');
    if (mark == 0) mark = mark_of(separator());
    if (mark > 0) text = text.SubString(1, mark);
  }
  std::u16string kept;
  for (char16_t c : text.str())
    if (range.Pos(UnicodeString(c)) > 0) kept += c;
  text = UnicodeString(kept);
  show_text(text);
}

double QV_number_edit::update_value(const UnicodeString& text) {
  UnicodeString cleaned = text;
  remove_empty_places(cleaned);
  if (cleaned.IsEmpty()) {
    value_ = 0;
    places_ = places_at_entry_;
    return value_;
  }
  std::u16string digits;
  for (char16_t c : cleaned.str())
    if (c != u' ' && c != u'\u00a0') digits += c;
  places_ = find_value_round(digits.c_str());
  if (const auto mark = digits.find(separator()); mark != std::u16string::npos) digits[mark] = u'.';
  value_ = read_number(UnicodeString(digits));
  return value_;
}

double QV_number_edit::get_value() { return update_value(Text()); }

void QV_number_edit::set_value(double value) {
  UnicodeString text = FormatFloat(format_, value);
  if (OnFormat) OnFormat(this, value, text);
  SetText(text);
}

void QV_number_edit::check_char_range(char16_t& key) {
  if (key == u',' || key == u'.') key = separator();
  QV_line_edit::check_char_range(key);
  if (key != 0 && key == separator() && Text().Pos(UnicodeString(separator())) > 0) key = 0;
}

UnicodeString QV_number_edit::range_message(TextId id, double bound) const {
  // A translated text that does not keep to the one number place gives way to ours.
  if (auto text = fill_number_place(GetLocalizationText(id), bound)) return UnicodeString(*text);
  return UnicodeString(fill_number_place(GetLocalizationDefault(id), bound).value_or(std::u16string()));
}

bool QV_number_edit::check_value() {
  const double value = get_value();
  bool do_check = true, result = true;
  if (OnPerformCheck) {
    OnPerformCheck(this, do_check, result);
    if (!do_check) return result;
  }
  if (min_ == 0 && max_ == 0) return true;
  const UnicodeString caption = GetLocalizationText(TXT_WARNING_ERROR);
  if (value > max_) {
    if (value <= max_ * kTolerance) {
      set_value(max_);
    } else {
      MessageBoxQV(range_message(TXT_EDITOR_TOO_HIGH_VALUE, max_), caption, 0);
      return false;
    }
  }
  if (value < min_) {
    if (value * kTolerance >= min_) {
      set_value(min_);
    } else {
      MessageBoxQV(range_message(TXT_EDITOR_TOO_LOW_VALUE, min_), caption, 0);
      return false;
    }
  }
  return result;
}

void QV_number_edit::DoEnter() {
  const bool modified = Modified();
  UnicodeString cleaned = Text();
  remove_empty_places(cleaned);
  if (save_pending()) {
    places_at_entry_ = find_value_round(cleaned.c_str());
    value_at_entry_ = get_value();
  }
  QV_line_edit::DoEnter();
  SetModified(modified);
}

void QV_number_edit::DoExit() {
  if (Aborted() || check_value()) {
    set_value(get_value());
    SetModified(value_ != value_at_entry_ || places_ != places_at_entry_);
    modified_value_ = value_ != value_at_entry_;
    // The standard exit; the line edit's comparison of texts would undo the flag.
    QV_standard_edit::DoExit();
    return;
  }
  // Refused: the focus stays, the field falls back to the value of the entry.
  if (!Visible()) Show();
  SetFocus();
  return_contents();
  value_ = value_at_entry_;
  set_value(value_at_entry_);
}
