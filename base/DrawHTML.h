// Cell and header texts with simple formatting: a text whose first character is U+0163
// is mini-HTML (bold, italic, underline, superscript, subscript, line and paragraph
// breaks, text colour, three highlight markers) drawn by DrawHTML, which wraps words
// itself; any other text goes to DrawText unchanged.
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/Graphics.h"

// The marker that makes a text mini-HTML.
constexpr char16_t kHtmlMarker = u'\u0163';

class UTF_Text {
 public:
  UTF_Text() : text_(std::make_shared<const std::u16string>()) {}
  // A non-empty text that starts with the marker is HTML; the marker is dropped.
  explicit UTF_Text(const UnicodeString& text);

  bool is_html() const { return html_; }
  const std::u16string& text() const { return *text_; }

  // Plain text: the system's DrawText with the no-prefix bit added. HTML text: centring
  // is done by narrowing the rectangle to the measured width, then DrawHTML.
  int DrawTextW(HDC dc, RECT* rect, UINT format) const;

 private:
  std::shared_ptr<const std::u16string> text_;
  bool html_ = false;
};

// Draws or measures `count` characters of the mini-HTML text (all when count < 0).
// Honours word break (0x10), single line (0x20) and measure only (0x400); centring,
// right alignment, vertical centring and tab stops are ignored, other bits reach the
// drawing of every word with the no-prefix bit. A null rectangle starts at the current
// position with the rest of the device's width. Result: measuring with a rectangle,
// the rectangle's right edge becomes left + the widest line and its bottom top + the
// height (top - height for a negative top), and the answer is height + 2 (2 - height
// for a negative top); otherwise the vertical offset of the last line. 0 for a null
// context or text.
int DrawHTML(HDC dc, const char16_t* text, int count, RECT* rect, UINT format);

// The text as a reader takes it in: a mini-HTML text's words with its tags dropped, one
// blank between words that a blank, a line or a paragraph break parts; any other text as
// it is.
UnicodeString ShownText(const UnicodeString& text);

// Draws a cell's text in the colour (an RGB value, not resolved) on a transparent
// background, in the cell inset by margin / 2 on the left and right and by 2 at the top
// and bottom; with word break and vertical centring together the text is measured and
// centred; with measure-only it only measures. Answers the drawing call's result + 4.
int DrawTextDC(HDC dc, int margin, TColor colour, const TRect& rect, const UnicodeString& text, long format);
