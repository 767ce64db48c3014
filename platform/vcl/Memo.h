// The multi-line edit (memo): the text's lines, hard ones at CR LF and soft ones where
// the word wrap breaks them at the formatting rectangle's width, drawn from the top line
// that keeps the caret in view. Enter types a line break while WantReturns is set,
// Ctrl+Enter always; Tab types a tab only with WantTabs. Up and Down move the caret
// between lines, Home and End within one (with Ctrl through the whole text), PageUp and
// PageDown by a page; a line break is one step for the caret, Backspace and Delete. The
// formatting rectangle can be set (EM_SETRECT); while it is not, the edit's own rule
// gives it. A vertical scroll bar, when asked for, takes the right edge.
#pragma once

#include <vector>

// TScrollStyle comes with the grids.
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"

class TCustomMemo : public TCustomEdit {
 public:
  explicit TCustomMemo(TComponent* owner);

  bool WantReturns() const { return want_returns_; }
  void SetWantReturns(bool value) { want_returns_ = value; }
  bool WantTabs() const { return want_tabs_; }
  void SetWantTabs(bool value) { want_tabs_ = value; }
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool value);
  TScrollStyle ScrollBars() const { return scroll_bars_; }
  void SetScrollBars(TScrollStyle value);

  // The lines as they are drawn (hard breaks and the word wrap), and the hard lines.
  int LineCount();
  UnicodeString LineText(int line);
  // The first line drawn.
  int TopLine() const { return top_line_; }
  TRect FormatRect() const override;

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void EditKey(WORD key, TShiftState shift) override;
  void EditChar(char16_t key) override;
  void PaintText(HDC dc, const TRect& rect) override;
  int PositionAt(int x, int y) override;
  void TextChanged() override;

 private:
  struct Line {
    int start;
    int length;  // without the line break
  };
  // The lines for the formatting rectangle's width.
  const std::vector<Line>& lines();
  int line_of(int place);
  int line_height() const;
  // The place in a line nearest to x (relative to the line's left).
  int place_in_line(const Line& line, int x);
  void scroll_to_caret();

  bool want_returns_ = true;
  bool want_tabs_ = false;
  bool word_wrap_ = true;
  TScrollStyle scroll_bars_ = TScrollStyle::ssNone;
  bool explicit_rect_ = false;
  TRect format_rect_;
  int top_line_ = 0;
  std::vector<Line> lines_;
  UnicodeString laid_text_;
  int laid_width_ = -1;
  bool laid_ = false;
};

class TMemo : public TCustomMemo {
 public:
  using TCustomMemo::TCustomMemo;
};
