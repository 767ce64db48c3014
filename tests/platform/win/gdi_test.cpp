#include "platform/win/gdi.h"

#include <gtest/gtest.h>

namespace {

struct Dc {
  Dc(int w, int h) : dc(CreateImageDC(w, h)) {}
  ~Dc() { DeleteDC(dc); }
  HDC dc;
};

TEST(Gdi, LineLeavesOutItsEndPoint) {
  Dc d(10, 10);
  MoveToEx(d.dc, 1, 1, nullptr);
  LineTo(d.dc, 5, 1);
  EXPECT_EQ(GetPixel(d.dc, 1, 1), 0u);
  EXPECT_EQ(GetPixel(d.dc, 4, 1), 0u);
  EXPECT_EQ(GetPixel(d.dc, 5, 1), 0xFFFFFFu);
}

TEST(Gdi, DottedAndXorPens) {
  Dc d(10, 10);
  HPEN dot = CreatePen(PS_DOT, 1, 0);
  SelectObject(d.dc, dot);
  MoveToEx(d.dc, 0, 0, nullptr);
  LineTo(d.dc, 6, 0);
  EXPECT_EQ(GetPixel(d.dc, 0, 0), 0u);
  EXPECT_EQ(GetPixel(d.dc, 1, 0), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(d.dc, 2, 0), 0u);
  HPEN red = CreatePen(PS_SOLID, 1, 0x0000FF);
  SelectObject(d.dc, red);
  SetROP2(d.dc, R2_XORPEN);
  MoveToEx(d.dc, 0, 2, nullptr);
  LineTo(d.dc, 3, 2);
  EXPECT_EQ(GetPixel(d.dc, 0, 2), 0xFFFF00u);  // white XOR red
  SelectObject(d.dc, GetStockObject(BLACK_PEN));
  DeleteObject(dot);
  DeleteObject(red);
}

TEST(Gdi, ClipStackAndOrigin) {
  Dc d(20, 20);
  HBRUSH black = CreateSolidBrush(0);
  SaveDC(d.dc);
  SetViewportOrgEx(d.dc, 5, 5, nullptr);
  IntersectClipRect(d.dc, 0, 0, 4, 4);
  RECT all{-5, -5, 20, 20};
  FillRect(d.dc, &all, black);
  EXPECT_EQ(GetPixel(d.dc, 0, 0), 0u);           // logical (0, 0) is device (5, 5)
  RestoreDC(d.dc, -1);
  EXPECT_EQ(GetPixel(d.dc, 5, 5), 0u);
  EXPECT_EQ(GetPixel(d.dc, 9, 9), 0xFFFFFFu);    // outside the clip
  EXPECT_EQ(GetPixel(d.dc, 4, 4), 0xFFFFFFu);
  FillRect(d.dc, &all, black);                   // the clip is gone after RestoreDC
  EXPECT_EQ(GetPixel(d.dc, 15, 15), 0u);
  DeleteObject(black);
}

TEST(Gdi, RectangleOutlineAndFill) {
  Dc d(10, 10);
  HBRUSH red = CreateSolidBrush(0x0000FF);
  SelectObject(d.dc, red);
  Rectangle(d.dc, 1, 1, 6, 6);
  EXPECT_EQ(GetPixel(d.dc, 1, 1), 0u);
  EXPECT_EQ(GetPixel(d.dc, 5, 5), 0u);
  EXPECT_EQ(GetPixel(d.dc, 6, 6), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(d.dc, 3, 3), 0x0000FFu);
  SelectObject(d.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(Gdi, HatchedBrushesDrawDiagonalsOverTheBackgroundMode) {
  Dc d(16, 16);
  HBRUSH forward = CreateHatchBrush(HS_FDIAGONAL, 0x0000FF);
  HBRUSH backward = CreateHatchBrush(HS_BDIAGONAL, 0x00FF00);
  // Opaque: between the falling lines (0, 0), (1, 1) ... the background colour.
  SetBkColor(d.dc, 0x123456);
  const RECT left{0, 0, 8, 8};
  FillRect(d.dc, &left, forward);
  EXPECT_EQ(GetPixel(d.dc, 3, 3), 0x0000FFu);
  EXPECT_EQ(GetPixel(d.dc, 4, 3), 0x123456u);
  // Transparent: the white stays between the rising lines.
  SetBkMode(d.dc, TRANSPARENT);
  const RECT right{8, 0, 16, 8};
  FillRect(d.dc, &right, backward);
  EXPECT_EQ(GetPixel(d.dc, 15, 1), 0x00FF00u);
  EXPECT_EQ(GetPixel(d.dc, 14, 2), 0x00FF00u);
  EXPECT_EQ(GetPixel(d.dc, 14, 1), 0xFFFFFFu);
  // A polygon takes the hatch inside and leaves the outside alone.
  SelectObject(d.dc, forward);
  const POINT triangle[] = {{0, 8}, {16, 8}, {0, 16}};
  Polygon(d.dc, triangle, 3);
  EXPECT_EQ(GetPixel(d.dc, 2, 10), 0x0000FFu);
  EXPECT_EQ(GetPixel(d.dc, 3, 10), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(d.dc, 14, 14), 0xFFFFFFu);
  SelectObject(d.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(forward);
  DeleteObject(backward);
}

TEST(Gdi, FontMetricsAreStable) {
  Dc d(10, 10);
  LOGFONTW f;
  f.lfHeight = -11;
  HFONT font = CreateFontIndirectW(&f);
  SelectObject(d.dc, font);
  SIZE a, b;
  GetTextExtentPoint32W(d.dc, u"Wy", 2, &a);
  GetTextExtentPoint32W(d.dc, u"WyWy", 4, &b);
  EXPECT_GT(a.cy, 10);
  EXPECT_LT(a.cy, 16);
  EXPECT_EQ(b.cx, 2 * a.cx);
  EXPECT_EQ(win::font_file(u"Courier New", false, false), "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  EXPECT_EQ(win::font_file(u"Tahoma", true, true), "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf");
  SelectObject(d.dc, GetStockObject(DEFAULT_GUI_FONT));
  DeleteObject(font);
}

TEST(Gdi, DrawTextBreaksAndMeasures) {
  Dc d(200, 200);
  SIZE word;
  GetTextExtentPoint32W(d.dc, u"word", 4, &word);
  struct Row {
    const char* name;
    const char16_t* text;
    UINT format;
    int width;
    int lines;
  } rows[] = {
      {"single line", u"word word", DT_SINGLELINE, 1000, 1},
      {"hard breaks", u"a\r\nb\nc", 0, 1000, 3},
      {"word break", u"word word word", DT_WORDBREAK, word.cx + 2, 3},
      {"single line ignores breaks", u"a\nb", DT_SINGLELINE, 1000, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RECT r{0, 0, row.width, 0};
    const int h = DrawTextW(d.dc, row.text, -1, &r, row.format | DT_CALCRECT);
    EXPECT_EQ(h, row.lines * word.cy);
    EXPECT_EQ(r.bottom, row.lines * word.cy);
  }
  RECT prefix{0, 0, 1000, 0};
  DrawTextW(d.dc, u"&word", -1, &prefix, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(prefix.right, word.cx);  // the prefix character is not drawn
  RECT literal{0, 0, 1000, 0};
  DrawTextW(d.dc, u"&word", -1, &literal, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_GT(literal.right, word.cx);
  RECT ellipsis{0, 0, word.cx, 0};
  DrawTextW(d.dc, u"wordwordword", -1, &ellipsis, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(ellipsis.right, word.cx);
}

TEST(Gdi, BitBltAndPng) {
  Dc a(4, 4), b(4, 4);
  SetPixel(a.dc, 1, 1, 0x123456);
  BitBlt(b.dc, 2, 2, 2, 2, a.dc, 1, 1, SRCCOPY);
  EXPECT_EQ(GetPixel(b.dc, 2, 2), 0x123456u);
  const std::string png = dc_png_bytes(b.dc);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(Gdi, SystemColoursCanBeOverridden) {
  win::set_sys_color(COLOR_BTNFACE, 0x010203);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0x010203u);
  win::reset_sys_colors();
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), static_cast<COLORREF>(RGB(240, 240, 240)));
}

}  // namespace
