#include "base/DrawHTML.h"

#include <gtest/gtest.h>

#include "platform/vcl/TestDriver.h"

namespace {

class DrawHtmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc = CreateImageDC(400, 200);
    LOGFONTW f;
    f.lfHeight = -20;
    font = CreateFontIndirectW(&f);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
  }
  void TearDown() override {
    DeleteDC(dc);
    DeleteObject(font);
  }
  int line_height() {
    SIZE s;
    GetTextExtentPoint32W(dc, u"\u0139y", 2, &s);
    return s.cy;
  }
  int width(const char16_t* text) {
    SIZE s;
    GetTextExtentPoint32W(dc, text, static_cast<int>(std::u16string(text).size()), &s);
    return s.cx;
  }
  RECT measure(const char16_t* html, UINT format = 0, int right = 1000) {
    RECT r{0, 0, right, 0};
    DrawHTML(dc, html, -1, &r, format | DT_CALCRECT);
    return r;
  }
  HDC dc;
  HFONT font;
};

TEST_F(DrawHtmlTest, OneSpaceBetweenWordsWhateverTheWhitespaceOrTags) {
  const int plain = measure(u"ab cd").right;
  EXPECT_EQ(plain, width(u"ab") + width(u" ") + width(u"cd"));
  EXPECT_EQ(measure(u"ab  cd").right, plain);
  EXPECT_EQ(measure(u"ab <font color=#FF0000> cd").right, plain);
  EXPECT_EQ(measure(u"ab <u> cd").right, plain);
}

TEST_F(DrawHtmlTest, BreaksAtStartOfText) {
  const int h = line_height();
  EXPECT_EQ(measure(u"<br>x").bottom, 2 * h);
  // A paragraph at the very first character adds no space.
  EXPECT_EQ(measure(u"<p>x").bottom, h);
  EXPECT_EQ(measure(u"x<p>y").bottom, h + h * 3 / 2);
}

TEST_F(DrawHtmlTest, MeasuringTwoLinesGivesHeightPlusTwo) {
  const int h = line_height();
  RECT r{0, 0, 300, 0};
  EXPECT_EQ(DrawHTML(dc, u"one<br>two", -1, &r, DT_CALCRECT), 2 * h + 2);
  EXPECT_EQ(r.bottom, 2 * h);
  EXPECT_EQ(r.right, width(u"one"));
  // Drawing answers the offset of the last line.
  RECT d{0, 0, 300, 100};
  EXPECT_EQ(DrawHTML(dc, u"one<br>two", -1, &d, 0), h);
  EXPECT_EQ(DrawHTML(dc, u"one", -1, &d, 0), 0);
}

TEST_F(DrawHtmlTest, TagNamesAreCaseInsensitivePrefixes) {
  const int bold = measure(u"<b>WWW</b>").right;
  EXPECT_GT(bold, width(u"WWW"));
  EXPECT_EQ(measure(u"<B>WWW</B>").right, bold);
  EXPECT_EQ(measure(u"<bold>WWW</bold>").right, bold);
}

TEST_F(DrawHtmlTest, TagWithBlankBeforeBracketIsDrawnLiterally) {
  EXPECT_EQ(measure(u"<b >x").right, width(u"<b") + width(u" ") + width(u">x"));
}

TEST_F(DrawHtmlTest, SingleLineIgnoresBreaks) {
  EXPECT_EQ(measure(u"a<br>b", DT_SINGLELINE).bottom, line_height());
}

TEST_F(DrawHtmlTest, WordBreakWrapsAfterWhitespaceOnly) {
  const int h = line_height();
  const int w = width(u"WWWW");
  // The first word has no whitespace before it: it is not wrapped and widens the width.
  RECT r = measure(u"WWWW WWWW", DT_WORDBREAK, w / 2);
  EXPECT_EQ(r.bottom, 2 * h);
  r = measure(u"WWWW x", DT_WORDBREAK, w / 2);
  EXPECT_EQ(r.bottom, 2 * h);
  r = measure(u"WWWW WWWW", 0, w);
  EXPECT_EQ(r.bottom, h);  // without word break the line goes on
}

// Draws a full block (U+2588) after the given tags and answers the colour of its middle.
COLORREF block_colour(HDC dc, const std::u16string& prefix) {
  RECT clear{0, 0, 400, 200};
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  FillRect(dc, &clear, white);
  DeleteObject(white);
  const std::u16string text = prefix + u"\u2588\u2588";
  RECT r{0, 0, 400, 200};
  DrawHTML(dc, text.c_str(), -1, &r, 0);
  SIZE s;
  GetTextExtentPoint32W(dc, u"\u2588", 1, &s);
  return GetPixel(dc, s.cx, s.cy / 2);
}

TEST_F(DrawHtmlTest, FontColourAndHighlights) {
  SetTextColor(dc, 0);
  EXPECT_EQ(block_colour(dc, u"<font color=#FF0000>"), 0x0000FFu);
  EXPECT_EQ(block_colour(dc, u"<font color='00FF00'>"), 0x00FF00u);
  EXPECT_EQ(block_colour(dc, u""), 0x000000u);
  // A font tag without a colour changes nothing, its closing tag still pops.
  EXPECT_EQ(block_colour(dc, u"<font color=#0000FF><font size=3>"), 0xFF0000u);
  EXPECT_EQ(block_colour(dc, u"<font color=#0000FF><font size=3></font>"), 0x000000u);
  EXPECT_EQ(block_colour(dc, u"<hl>"), 0xFFFFFFu);  // white text on green
}

TEST_F(DrawHtmlTest, ThirteenthColourIsNotPushed) {
  std::u16string text;
  for (int i = 1; i <= 13; ++i) {
    char16_t digits[7];
    const int v = i * 16;  // red channel 0x10 .. 0xD0
    const char16_t* hex = u"0123456789ABCDEF";
    digits[0] = hex[v / 16];
    digits[1] = hex[v % 16];
    for (int k = 2; k < 6; ++k) digits[k] = u'0';
    digits[6] = 0;
    text += u"<font color=#" + std::u16string(digits) + u">";
  }
  EXPECT_EQ(block_colour(dc, text), static_cast<COLORREF>(RGB(0xD0, 0, 0)));
  // The first pop returns the eleventh colour: the twelfth was pushed when the
  // thirteenth came, the thirteenth never was.
  EXPECT_EQ(block_colour(dc, text + u"</font>"), static_cast<COLORREF>(RGB(0xB0, 0, 0)));
}

TEST_F(DrawHtmlTest, PopOnEmptyStackRestoresEntryColour) {
  // An earlier call leaves blue at the bottom of the shared stack.
  SetTextColor(dc, 0xFF0000);
  block_colour(dc, u"<font color=#00FF00>");
  SetTextColor(dc, 0x000000);
  EXPECT_EQ(block_colour(dc, u"</font>"), 0x000000u);
}

TEST_F(DrawHtmlTest, UtfTextMarker) {
  const UTF_Text html(UnicodeString(u"\u0163<b>x</b>"));
  EXPECT_TRUE(html.is_html());
  EXPECT_EQ(html.text(), u"<b>x</b>");
  const UTF_Text plain(UnicodeString(u"x<b>y"));
  EXPECT_FALSE(plain.is_html());
  EXPECT_FALSE(UTF_Text(UnicodeString()).is_html());
  // Plain text keeps its tags as characters.
  RECT r{0, 0, 1000, 0};
  plain.DrawTextW(dc, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, width(u"x<b>y"));
}

TEST(ShownText, AMiniHtmlTextReadsAsItsWordsWithoutTheTags) {
  struct Row {
    const char* name;
    const char16_t* text;
    const char16_t* shown;
  } rows[] = {
      {"highlighted matches", u"\u0163D<sl>a</sl>t<sl>a</sl>", u"Data"},
      {"blanks and tags between words", u"\u0163ab  <font color=#FF0000> cd</font>", u"ab cd"},
      {"a line break parts words", u"\u0163one<br>two<p>three", u"one two three"},
      {"a break at the start", u"\u0163<p> x", u"x"},
      // Drawn literally, as the renderer draws them.
      {"a tag with a blank before its bracket", u"\u0163<b >x", u"<b >x"},
      {"an unknown opening tag", u"\u0163a<q>b", u"a<q>b"},
      {"an unknown closing tag drops", u"\u0163a</q>b", u"ab"},
      {"a tag name's prefix", u"\u0163<bold>W</bold>", u"W"},
      {"the marker alone", u"\u0163", u""},
      {"plain text keeps its tags", u"x<b>y  z", u"x<b>y  z"},
      {"empty", u"", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ShownText(UnicodeString(row.text)).str(), std::u16string(row.shown));
  }
}

TEST_F(DrawHtmlTest, DrawTextDCInsetsAndCentres) {
  const int h = line_height();
  // Measuring: the text's height plus 4.
  EXPECT_EQ(DrawTextDC(dc, 4, 0, TRect(0, 0, 200, 100), u"abc", DT_CALCRECT), h + 4);
  EXPECT_EQ(DrawTextDC(dc, 4, 0, TRect(0, 0, 200, 100), u"\u0163abc", DT_CALCRECT), h + 2 + 4);
  // Drawn centred: the block lies in the middle rows, none at the top.
  RECT clear{0, 0, 400, 200};
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  FillRect(dc, &clear, white);
  DeleteObject(white);
  EXPECT_EQ(DrawTextDC(dc, 4, 0x0000FF, TRect(0, 0, 200, 100), u"\u2588", DT_WORDBREAK | DT_VCENTER), h + 4);
  EXPECT_EQ(GetPixel(dc, 5, 50), 0x0000FFu);
  EXPECT_EQ(GetPixel(dc, 5, 5), 0xFFFFFFu);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
}

// Words beyond the clip are measured but not drawn: a marked-up text of a million
// characters paints the same pixels as its start alone, at one measure a word.
TEST_F(DrawHtmlTest, AMillionCharacterTextPaintsAsItsStart) {
  std::u16string start;
  while (start.size() < 1000) start += u"<sl>w</sl>ord ";
  std::u16string all = start;
  while (all.size() < 1000000) all += u"<sl>w</sl>ord ";
  HDC other = CreateImageDC(400, 200);
  SelectObject(other, font);
  SetBkMode(other, TRANSPARENT);
  RECT r{0, 0, 400, 200};
  RECT s = r;
  EXPECT_EQ(DrawHTML(dc, all.c_str(), static_cast<int>(all.size()), &r, DT_SINGLELINE),
            DrawHTML(other, start.c_str(), static_cast<int>(start.size()), &s, DT_SINGLELINE));
  EXPECT_TRUE(dc_png_bytes(dc) == dc_png_bytes(other));
  DeleteDC(other);
}

}  // namespace
