// The memo: its lines and their layout, the line keys, line breaks as one step, and the
// drawing of the lines with the selection, the caret and the scroll bar.
#include "platform/vcl/Memo.h"

#include <algorithm>
#include <cstdlib>

#include "platform/vcl/ControlPaint.h"
#include "platform/win/control_messages.h"
#include "platform/win/utf.h"

// A new memo is 185 by 89 pixels.
TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner) {
  SetBounds(0, 0, 185, 89);
  SetMultiLineLimits(true);
}

void TCustomMemo::SetWordWrap(bool value) {
  if (word_wrap_ == value) return;
  word_wrap_ = value;
  // Clearing laid_ makes the next lines() call rebuild the layout, even when the width and the
  // text are unchanged.
  laid_ = false;
  Invalidate();
}

void TCustomMemo::SetScrollBars(TScrollStyle value) {
  if (scroll_bars_ == value) return;
  scroll_bars_ = value;
  // The vertical bar changes the formatting rectangle's width, so the layout is rebuilt on the
  // next lines() call.
  laid_ = false;
  Invalidate();
}

TRect TCustomMemo::FormatRect() const {
  // A rectangle set through EM_SETRECT is used as given, with no room taken off for the scroll
  // bar.
  if (explicit_rect_) return format_rect_;
  TRect rect = TCustomEdit::FormatRect();
  // The bar's width comes off the right side, but right never passes left, so the width never goes
  // negative.
  if (scroll_bars_ == TScrollStyle::ssVertical || scroll_bars_ == TScrollStyle::ssBoth)
    rect.right = std::max(rect.left, rect.right - GetSystemMetrics(SM_CXVSCROLL));
  return rect;
}

void TCustomMemo::TextChanged() {
  // Any text change drops the layout before the base class handles it.
  laid_ = false;
  TCustomEdit::TextChanged();
}

// Font() is called through a non-const pointer because this method is const.
int TCustomMemo::line_height() const { return control_paint::line_height(const_cast<TCustomMemo*>(this)->Font()); }

const std::vector<TCustomMemo::Line>& TCustomMemo::lines() {
  const int width = FormatRect().Width();
  // The cached lines are reused only while nothing cleared laid_ and both the width and the text
  // match the ones they were laid out for.
  if (laid_ && laid_width_ == width && laid_text_ == Text()) return lines_;
  laid_ = true;
  laid_width_ = width;
  laid_text_ = Text();
  lines_.clear();
  const std::u16string& text = laid_text_.str();
  const int n = static_cast<int>(text.size());
  // Each pass lays out one hard line from start. The do-while below pushes at least one line per
  // hard line, so an empty text, or a text ending in a break, still gets an empty last line and
  // lines_ is never empty.
  int start = 0;
  while (true) {
    // The hard line from start to its break.
    int end = start;
    while (end < n && text[static_cast<std::size_t>(end)] != u'\r' && text[static_cast<std::size_t>(end)] != u'\n') ++end;
    // The widths of the hard line's starts, measured once for all its wrapped lines.
    std::vector<int> extents;
    // Without word wrap, or with no width, extents stays empty and width_of is never called.
    if (word_wrap_ && width > 0)
      extents = edit_field::text_extents(
          Font(), UnicodeString(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
    // extents is indexed from the hard line's start, while from and to are places in the whole
    // text; the result is the pixel width of the characters between them.
    auto width_of = [&](int from, int to) {
      return extents[static_cast<std::size_t>(to - start)] - extents[static_cast<std::size_t>(from - start)];
    };
    int pos = start;
    do {
      int stop = end;
      if (word_wrap_ && width > 0) {
        // The most characters that fit, at least one. The first half of a surrogate pair
        // ends where its pair starts, so it always seems to fit: the line then ends before
        // the pair, or takes the pair whole when it is the line's only character.
        int lo = 1, hi = end - pos;
        // This binary search finds the largest count lo with width_of(pos, pos + lo) <= width.
        // Since lo starts at 1, a character wider than the rectangle still takes a line. For
        // example, with width 30 and extents 0, 10, 20, 25, 35, 45 for "ab cd": mid 3 gives 25, so
        // lo becomes 3; mid 4 gives 35, so hi becomes 3; three characters fit.
        while (lo < hi) {
          // Rounding mid up makes the range shrink even when lo = mid, so the loop ends.
          const int mid = (lo + hi + 1) / 2;
          if (width_of(pos, pos + mid) <= width) lo = mid;
          else hi = mid - 1;
        }
        const auto starts_character = [&](int k) { return win::starts_character(text, static_cast<std::size_t>(k)); };
        while (lo > 1 && !starts_character(pos + lo)) --lo;
        if (!starts_character(pos + lo)) ++lo;
        // Only a line that stops before the hard line's end is broken; otherwise stop stays at
        // end.
        if (pos + lo < end) {
          stop = pos + lo;
          // Break after the last blank that fits, when there is one.
          for (int k = pos + lo; k > pos; --k) {
            if (text[static_cast<std::size_t>(k - 1)] == u' ') {
              stop = k;
              break;
            }
          }
        }
      }
      lines_.push_back({pos, stop - pos});
      pos = stop;
    } while (pos < end);
    // A hard line that runs to the end of the text is the last one.
    if (end >= n) break;
    // CR LF, a lone CR or a lone LF ends the line.
    start = end + 1;
    // CR followed by LF is skipped as one break, so the pair does not add an empty line.
    if (text[static_cast<std::size_t>(end)] == u'\r' && start < n && text[static_cast<std::size_t>(start)] == u'\n') ++start;
  }
  return lines_;
}

int TCustomMemo::LineCount() { return static_cast<int>(lines().size()); }

UnicodeString TCustomMemo::LineText(int line) {
  const auto& all = lines();
  // An index outside the lines gives an empty string.
  if (line < 0 || line >= static_cast<int>(all.size())) return UnicodeString();
  // SubString counts from 1, hence start + 1.
  return Text().SubString(all[static_cast<std::size_t>(line)].start + 1, all[static_cast<std::size_t>(line)].length);
}

int TCustomMemo::line_of(int place) {
  const auto& all = lines();
  int found = 0;
  // The last line whose start is at or before place wins. So a place at a soft break belongs to
  // the line after it, and a place past the end belongs to the last line.
  for (int i = 0; i < static_cast<int>(all.size()); ++i)
    if (all[static_cast<std::size_t>(i)].start <= place) found = i;
  return found;
}

int TCustomMemo::place_in_line(const Line& line, int x) {
  // The line is measured alone, and adding start turns the offset within it back into a place in
  // the whole text.
  return line.start + edit_field::nearest_place(edit_field::text_extents(Font(), Text().SubString(line.start + 1, line.length)), x);
}

void TCustomMemo::scroll_to_caret() {
  // shown counts the whole lines that fit, at least 1.
  const int shown = std::max(FormatRect().Height() / line_height(), 1);
  const int line = line_of(Selection().Caret());
  // The top line moves only as far as needed: up to the caret's line, or down until that line is
  // the last one shown.
  if (line < top_line_) top_line_ = line;
  else if (line >= top_line_ + shown) top_line_ = line - shown + 1;
  // The clamp keeps top_line_ on an existing line after the text shrinks.
  top_line_ = std::clamp(top_line_, 0, std::max(0, LineCount() - 1));
}

void TCustomMemo::EditKey(WORD key, TShiftState shift) {
  const bool extend = (shift & ssShift) != 0;
  const bool ctrl = (shift & ssCtrl) != 0;
  TEditSelection& selection = Selection();
  const auto& all = lines();
  const int caret = selection.Caret();
  const int line = line_of(caret);
  // With Shift the anchor stays and only the caret moves; otherwise the selection collapses to
  // place.
  auto move_to = [&](int place) {
    if (extend) selection.Select(selection.Anchor(), place);
    else selection.Place(place);
    Invalidate();
  };
  // lines() always holds a line, so this index is valid even for an empty text.
  const Line& current = all[static_cast<std::size_t>(line)];
  // x is the caret's pixel offset in its line; vertical moves keep it and land on the nearest
  // place in the target line.
  const int x = edit_field::text_width(Font(), Text().SubString(current.start + 1, current.length), caret - current.start);
  // A page is one line fewer than the lines shown, so one line stays in view across the move; it
  // is at least 1.
  const int page = std::max(FormatRect().Height() / line_height() - 1, 1);
  const int last = static_cast<int>(all.size()) - 1;
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      const int step = key == VK_UP ? -1 : key == VK_DOWN ? 1 : key == VK_PRIOR ? -page : page;
      // Moving past the first or last line stops on it.
      const int target = std::clamp(line + step, 0, last);
      move_to(place_in_line(all[static_cast<std::size_t>(target)], x));
      return;
    }
    case VK_HOME: move_to(ctrl ? 0 : current.start); return;
    // End stops before the line's break; with Ctrl it goes to the end of the whole text.
    case VK_END: move_to(ctrl ? Text().Length() : current.start + current.length); return;
    default: break;
  }
  const UnicodeString& text = Text();
  // UnicodeString indexes from 1, so text[place] is the character before place and text[place + 1]
  // the one after it.
  auto is_break = [&](int place) {  // a place between CR and LF
    return place > 0 && place < text.Length() && text[place] == u'\r' && text[place + 1] == u'\n';
  };
  // Delete in front of CR LF, with nothing selected, removes both characters in one step and
  // leaves the caret where it was. With Shift, a selection or ReadOnly, the key goes to the edit's
  // own handling.
  if (key == VK_DELETE && !extend && selection.Length == 0 && !ReadOnly() && caret + 1 < text.Length() &&
      text[caret + 1] == u'\r' && text[caret + 2] == u'\n') {
    UnicodeString changed = text;
    changed.Delete(caret + 1, 2);
    TEditSelection place;
    place.Place(caret);
    SetTypedText(changed, place);
    return;
  }
  TCustomEdit::EditKey(key, shift);
  // A line break is one step for the caret.
  if ((key == VK_LEFT || key == VK_RIGHT) && is_break(selection.Caret())) {
    // The edit moves one character, so a caret that stops between CR and LF is pushed one more
    // place the same way: before the CR going left, after the LF going right.
    const int place = selection.Caret() + (key == VK_LEFT ? -1 : 1);
    if (extend) selection.Select(selection.Anchor(), place);
    else selection.Place(place);
  }
}

void TCustomMemo::EditChar(char16_t key) {
  UnicodeString text = Text();
  TEditSelection selection = Selection();
  if (key == u'\r' || key == u'\n') {
    // Enter breaks the line only with WantReturns; Ctrl+Enter (a line feed) always.
    if (key == u'\r' && !want_returns_) return;
    // Both keys put CR LF in place of the selection; SetTypedText runs only when replace_selection
    // returns true.
    if (edit_field::replace_selection(text, selection, u"\r\n", Limits())) SetTypedText(text, selection);
    return;
  }
  if (key == u'\t') {
    // Without WantTabs the tab is dropped here and never reaches the edit.
    if (want_tabs_ && edit_field::replace_selection(text, selection, u"\t", Limits())) SetTypedText(text, selection);
    return;
  }
  const int caret = selection.Caret();
  // Backspace right after CR LF, with nothing selected, removes both characters and moves the
  // caret back two places. text[caret] is the character before the caret, because indexes start at
  // 1.
  if (key == u'\b' && selection.Length == 0 && caret >= 2 && !ReadOnly() && text[caret] == u'\n' &&
      text[caret - 1] == u'\r') {
    text.Delete(caret - 1, 2);
    selection.Place(caret - 2);
    SetTypedText(text, selection);
    return;
  }
  TCustomEdit::EditChar(key);
}

int TCustomMemo::PositionAt(int x, int y) {
  const TRect rect = FormatRect();
  const auto& all = lines();
  const int line = std::clamp(top_line_ + (y - rect.top) / line_height(), 0, static_cast<int>(all.size()) - 1);
  // x is made relative to the rectangle's left edge, as place_in_line expects.
  return place_in_line(all[static_cast<std::size_t>(line)], x - rect.left);
}

LRESULT TCustomMemo::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // Every key is requested on top of the edit's own code, and Tab is added only under
      // WantTabs.
      LRESULT code = TCustomEdit::WndProc(message, wparam, lparam) | DLGC_WANTALLKEYS;
      if (want_tabs_) code |= DLGC_WANTTAB;
      // Without WantReturns the all-keys flag comes off again, even if the edit's own code had set
      // it, so the dialog keeps Enter.
      if (!want_returns_) code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
      return code;
    }
    case EM_SETRECT:
    case EM_SETRECTNP:
      // A null rectangle returns FormatRect to its default rule.
      if (lparam == 0) {
        explicit_rect_ = false;
      } else {
        format_rect_ = TRect(*reinterpret_cast<const RECT*>(lparam));
        explicit_rect_ = true;
      }
      laid_ = false;
      // EM_SETRECTNP changes the rectangle without repainting.
      if (message == EM_SETRECT) Invalidate();
      return 0;
    case EM_GETLINECOUNT: return LineCount();
    default: return TCustomEdit::WndProc(message, wparam, lparam);
  }
}

void TCustomMemo::PaintText(HDC dc, const TRect& rect) {
  // The top line is brought to the caret before drawing, so every paint shows the caret's line.
  scroll_to_caret();
  const auto& all = lines();
  const int height = line_height();
  const TEditSelection& selection = Selection();
  edit_field::LineLook look;
  look.font = Font();
  look.text_colour = TextColour();
  look.alignment = Alignment();
  look.centre_vertically = false;
  const int caret_line = line_of(selection.Caret());
  SaveDC(dc);
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  int y = rect.top;
  // Lines are drawn from top_line_ down, one line_height apart, until the text or the rectangle
  // runs out; the clip keeps a partly shown last line inside rect.
  for (int i = top_line_; i < static_cast<int>(all.size()) && y < rect.bottom; ++i, y += height) {
    const Line& line = all[static_cast<std::size_t>(i)];
    // The part of the selection in this line, and the caret when it stands here.
    TEditSelection part;
    // Anchor and caret are clamped into the line. With anchor 2, caret 10 and a line at 5 of
    // length 3, part covers 0 to 3, the whole line; a line outside the selection gets an empty
    // part.
    part.Select(std::clamp(selection.Anchor() - line.start, 0, line.length),
                std::clamp(selection.Caret() - line.start, 0, line.length));
    look.show_selection = SelectionShows() && part.Length > 0;
    // Only the caret's line draws the caret, and only while the memo has the focus.
    look.show_caret = Focused() && i == caret_line;
    int scroll = 0;
    edit_field::paint_line(dc, Text().SubString(line.start + 1, line.length), part, RECT{rect.left, y, rect.right, y + height},
                           scroll, look);
  }
  // The clip is restored first, so the scroll bar is drawn without it.
  RestoreDC(dc, -1);
  if (scroll_bars_ == TScrollStyle::ssVertical || scroll_bars_ == TScrollStyle::ssBoth) {
    // The track at the right edge with a thumb for the shown lines.
    const int border = BorderWidth();
    RECT track{ClientWidth() - border - GetSystemMetrics(SM_CXVSCROLL), border, ClientWidth() - border,
               ClientHeight() - border};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR));
    FillRect(dc, &track, face);
    DeleteObject(face);
    // total is at least 1, so the thumb's divisions never divide by zero.
    const int total = std::max(static_cast<int>(all.size()), 1);
    const int shown = std::max(rect.Height() / height, 1);
    const int span = track.bottom - track.top;
    RECT thumb{track.left, track.top + span * top_line_ / total, track.right,
               track.top + span * std::min(total, top_line_ + shown) / total};
    DrawEdge(dc, &thumb, BDR_RAISEDOUTER | BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
  }
}
