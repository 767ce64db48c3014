// Editing an edit field's text at its caret, and drawing one line of it.
#include "platform/vcl/EditField.h"

#include <algorithm>
#include <cstdlib>

#include "platform/vcl/Clipbrd.h"
#include "platform/win/utf.h"

void TEditSelection::Select(int anchor, int caret) {
  Start = std::min(anchor, caret);
  Length = std::max(anchor, caret) - Start;
  CaretAtStart = caret < anchor;
}

void TEditSelection::Clamp(int text_length) {
  Start = std::clamp(Start, 0, text_length);
  Length = std::clamp(Length, 0, text_length - Start);
}

namespace edit_field {

namespace {

// The measuring context: one for the library, its font selected for each measure; made
// on first use and kept until release_measure_dc.
HDC& measure_slot() {
  static HDC dc = nullptr;
  return dc;
}

HDC measure_dc() {
  HDC& dc = measure_slot();
  if (dc == nullptr) dc = CreateImageDC(1, 1);
  return dc;
}

UnicodeString cased(const UnicodeString& text, TEditCharCase char_case) {
  switch (char_case) {
    case TEditCharCase::ecUpperCase: return text.UpperCase();
    case TEditCharCase::ecLowerCase: return text.LowerCase();
    default: return text;
  }
}

// The text that pasting puts in: a single line ends at its first line break.
UnicodeString pasted_text(const TEditLimits& limits) {
  UnicodeString text = Clipboard()->AsText();
  if (limits.MultiLine) return text;
  for (int i = 1; i <= text.Length(); ++i)
    if (text[i] == u'\r' || text[i] == u'\n') return text.SubString(1, i - 1);
  return text;
}

void delete_selection(UnicodeString& text, TEditSelection& selection) {
  whole_characters(text, selection);
  text.Delete(selection.Start + 1, selection.Length);
  selection.Place(selection.Start);
}

}  // namespace

void whole_characters(const UnicodeString& text, TEditSelection& selection) {
  const std::u16string_view units = text.view();
  const auto starts = [&](int place) { return win::starts_character(units, static_cast<std::size_t>(place)); };
  const int start = starts(selection.Start) ? selection.Start : selection.Start - 1;
  if (selection.Length == 0) {
    selection.Place(start);
    return;
  }
  const int end = selection.Start + selection.Length;
  const int whole_end = starts(end) ? end : end + 1;
  if (selection.CaretAtStart) selection.Select(whole_end, start);
  else selection.Select(start, whole_end);
}

bool replace_selection(UnicodeString& text, TEditSelection& selection, UnicodeString typed, const TEditLimits& limits) {
  if (limits.ReadOnly) return false;
  whole_characters(text, selection);
  typed = cased(typed, limits.CharCase);
  if (limits.MaxLength > 0) {
    const int room = std::max(0, limits.MaxLength - (text.Length() - selection.Length));
    // A cut that would part a surrogate pair leaves the whole pair out.
    if (typed.Length() > room) typed = UnicodeString(win::whole_prefix(typed.view(), static_cast<std::size_t>(room)));
  }
  if (typed.IsEmpty() && selection.Length == 0) return false;
  delete_selection(text, selection);
  text.Insert(typed, selection.Start + 1);
  selection.Place(selection.Start + typed.Length());
  return true;
}

bool type_char(UnicodeString& text, TEditSelection& selection, char16_t key, const TEditLimits& limits) {
  if (limits.ReadOnly) return false;
  if (key == u'\b') {
    if (selection.Length > 0) {
      delete_selection(text, selection);
      return true;
    }
    if (selection.Start == 0) return false;
    // The character before the caret, a surrogate pair whole.
    selection.Select(selection.Start, static_cast<int>(win::previous_character(text.view(), selection.Start)));
    delete_selection(text, selection);
    return true;
  }
  if (key < 32) return false;
  // A character beyond the basic plane comes as two keys, its surrogates: the first is
  // taken only with room for both, the second only right after the first, so that the
  // limit never keeps half of one.
  if (win::is_low_surrogate(key) && (selection.Length > 0 || selection.Start == 0 ||
                                     !win::is_high_surrogate(text[selection.Start])))
    return false;
  const int units = win::is_high_surrogate(key) ? 2 : 1;
  // A full field takes no more characters, also when the selection would make room:
  // the system's edit refuses the key as a whole.
  if (limits.MaxLength > 0 && text.Length() - selection.Length + units > limits.MaxLength) return false;
  if (win::is_low_surrogate(key)) {
    // The second half goes right after its first, also where that first half stands
    // before a lone second half of the text and so seems to part a pair.
    text.Insert(UnicodeString(key), selection.Start + 1);
    selection.Place(selection.Start + 1);
    return true;
  }
  return replace_selection(text, selection, UnicodeString(key), limits);
}

KeyResult key_down(UnicodeString& text, TEditSelection& selection, WORD key, TShiftState shift,
                   const TEditLimits& limits) {
  const bool extend = (shift & ssShift) != 0;
  const bool ctrl = (shift & ssCtrl) != 0;
  auto move_to = [&](int caret) {
    caret = std::clamp(caret, 0, text.Length());
    if (extend) selection.Select(selection.Anchor(), caret);
    else selection.Place(caret);
    return KeyResult::Moved;
  };
  // What is copied is what a cut removes: the selection in whole characters.
  auto copy = [&] {
    TEditSelection whole = selection;
    whole_characters(text, whole);
    if (whole.Length > 0) Clipboard()->SetAsText(text.SubString(whole.Start + 1, whole.Length));
  };
  // The caret keys step over a character, a surrogate pair whole.
  const std::u16string_view units = text.view();
  switch (key) {
    case VK_LEFT:
      if (!extend && selection.Length > 0) return move_to(selection.Start);
      if (selection.Caret() == 0) return move_to(0);
      return move_to(static_cast<int>(win::previous_character(units, selection.Caret())));
    case VK_RIGHT:
      if (!extend && selection.Length > 0) return move_to(selection.Start + selection.Length);
      if (selection.Caret() >= text.Length()) return move_to(text.Length());
      return move_to(static_cast<int>(win::next_character(units, selection.Caret())));
    case VK_HOME: return move_to(0);
    case VK_END: return move_to(text.Length());
    case VK_DELETE:
      if (extend) {  // Shift+Delete cuts
        copy();
        if (limits.ReadOnly || selection.Length == 0) return KeyResult::None;
        delete_selection(text, selection);
        return KeyResult::Changed;
      }
      if (limits.ReadOnly) return KeyResult::None;
      if (selection.Length == 0) {
        if (selection.Start >= text.Length()) return KeyResult::None;
        selection.Select(selection.Start, static_cast<int>(win::next_character(units, selection.Start)));
      }
      delete_selection(text, selection);
      return KeyResult::Changed;
    case VK_INSERT:
      if (ctrl) {
        copy();
        return KeyResult::None;
      }
      if (extend) return replace_selection(text, selection, pasted_text(limits), limits) ? KeyResult::Changed : KeyResult::None;
      return KeyResult::None;
    case 'C':
      if (ctrl) copy();
      return KeyResult::None;
    case 'X':
      if (!ctrl) return KeyResult::None;
      copy();
      if (limits.ReadOnly || selection.Length == 0) return KeyResult::None;
      delete_selection(text, selection);
      return KeyResult::Changed;
    case 'V':
      if (!ctrl) return KeyResult::None;
      return replace_selection(text, selection, pasted_text(limits), limits) ? KeyResult::Changed : KeyResult::None;
    default: return KeyResult::None;
  }
}

int text_width(TFont* font, const UnicodeString& text, int count) {
  count = std::clamp(count, 0, text.Length());
  if (count == 0) return 0;
  HDC dc = measure_dc();
  SelectObject(dc, font->Handle());
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), count, &size);
  return size.cx;
}

std::vector<int> text_extents(TFont* font, const UnicodeString& text) {
  std::vector<int> extents(static_cast<std::size_t>(text.Length()) + 1, 0);
  if (text.Length() == 0) return extents;
  HDC dc = measure_dc();
  SelectObject(dc, font->Handle());
  GetTextExtentExPointW(dc, text.c_str(), text.Length(), 0, nullptr, extents.data() + 1, nullptr);
  return extents;
}

int nearest_place(const std::vector<int>& extents, int x) {
  int best = 0;
  int best_distance = -1;
  for (std::size_t i = 0; i < extents.size(); ++i) {
    const int distance = std::abs(extents[i] - x);
    if (best_distance < 0 || distance < best_distance) {
      best = static_cast<int>(i);
      best_distance = distance;
    }
  }
  return best;
}

void release_measure_dc() {
  if (measure_slot() != nullptr) DeleteDC(measure_slot());
  measure_slot() = nullptr;
}

namespace {

// The x of the line's start: the alignment when the line fits, else the left edge
// moved by the scroll.
int line_origin(int width, const RECT& rect, int scroll, TAlignment alignment) {
  const int room = rect.right - rect.left;
  if (width <= room) {
    if (alignment == TAlignment::taRightJustify) return rect.right - width - 1;
    if (alignment == TAlignment::taCenter) return rect.left + (room - width) / 2;
    return rect.left;
  }
  return rect.left - scroll;
}

// What a masked edit shows: the password character for every code unit.
UnicodeString shown_text(const UnicodeString& text, char16_t password_char) {
  return UnicodeString(std::u16string(static_cast<std::size_t>(text.Length()), password_char));
}

// The code units of the text that a line lays out: at most kMaxLaidOutUnits (cut at a
// character's end), as DrawTextW lays out, far more than the widest picture shows, so
// that a text of any length is measured and drawn within tens of megabytes.
int laid_out(const UnicodeString& text) {
  return static_cast<int>(win::whole_prefix(text.view(), kMaxLaidOutUnits).size());
}

}  // namespace

void paint_line(HDC dc, const UnicodeString& text, const TEditSelection& selection, const RECT& rect, int& scroll,
                const LineLook& look) {
  // The text itself unless it is masked: no copy of a long text.
  const UnicodeString masked = look.password_char != 0 ? shown_text(text, look.password_char) : UnicodeString();
  const UnicodeString& shown = look.password_char != 0 ? masked : text;
  const int units = laid_out(shown);
  const auto within = [units](int place) { return std::clamp(place, 0, units); };
  const int width = text_width(look.font, shown, units);
  const int room = rect.right - rect.left;
  // The caret stays inside: the scroll follows it, and a line that fits is not scrolled.
  const int caret_x = text_width(look.font, shown, within(selection.Caret()));
  if (width <= room) scroll = 0;
  else {
    if (caret_x - scroll > room - 1) scroll = caret_x - room + 1;
    if (caret_x < scroll) scroll = caret_x;
    scroll = std::clamp(scroll, 0, std::max(0, width - room + 1));
  }
  const int x0 = line_origin(width, rect, scroll, look.alignment);
  SelectObject(dc, look.font->Handle());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int y = look.centre_vertically ? rect.top + (rect.bottom - rect.top - metrics.tmHeight) / 2 : rect.top;
  SaveDC(dc);
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look.text_colour);
  TextOutW(dc, x0, y, shown.c_str(), units);
  const int start = within(selection.Start);
  const int end = within(selection.Start + selection.Length);
  if (look.show_selection && end > start) {
    const int left = x0 + text_width(look.font, shown, start);
    const int right = x0 + text_width(look.font, shown, end);
    RECT band{left, y, right, y + metrics.tmHeight};
    HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    FillRect(dc, &band, highlight);
    DeleteObject(highlight);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextOutW(dc, left, y, shown.c_str() + start, end - start);
  }
  if (look.show_caret) {
    RECT caret{x0 + caret_x, y, x0 + caret_x + 1, y + metrics.tmHeight};
    HBRUSH brush = CreateSolidBrush(look.text_colour);
    FillRect(dc, &caret, brush);
    DeleteObject(brush);
  }
  RestoreDC(dc, -1);
}

int position_at(const UnicodeString& text, TFont* font, const RECT& rect, int scroll, TAlignment alignment, int x) {
  const std::vector<int> extents = text_extents(font, text.SubString(1, laid_out(text)));
  const int x0 = line_origin(extents.back(), rect, scroll, alignment);
  return nearest_place(extents, x - x0);
}

}  // namespace edit_field
