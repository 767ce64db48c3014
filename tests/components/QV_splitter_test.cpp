/*
 * Tests for QV_splitter's painting: beveled edges, a column of dots placed about the centre, the
 * stripes pattern bitmap, and repainting only when a setter changes a value. Colours are compared
 * as COLORREF values, 0x00BBGGRR, so clRed reads 0x0000FF and clBlue reads 0xFF0000.
 */
#include "components/QV_splitter.h"

#include "fixture.h"

namespace {

using SplitterTest = ComponentTest;

TEST_F(SplitterTest, DotsAlongALeftSplitter) {
  TForm form(nullptr);
  auto* s = new QV_splitter(&form);
  s->SetParent(&form);
  // Align is set to alNone before sizing; alLeft then stretches the splitter to the form's client
  // height, which the ASSERT checks.
  s->SetAlign(TAlign::alNone);
  s->SetBounds(0, 0, 5, 100);
  s->SetAlign(TAlign::alLeft);
  s->SetHeight(100);
  s->SetBeveled(true);
  s->setBevelType(TBevelType::bvtDots);
  s->setColorBorderLo(clRed);
  HDC dc = vcl_test::render(s);
  ASSERT_EQ(s->Height(), form.ClientHeight());
  // The first dot sits 10 pixels above half of the height less 2. Each of the five dots is two
  // pixels on a diagonal, the dots are 4 pixels apart, and the gap between them has no dot colour.
  const int first = (s->Height() - 2) / 2 - 10;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(GetPixel(dc, 1, first + 4 * i), 0x0000FFu);
    EXPECT_EQ(GetPixel(dc, 2, first + 4 * i + 1), 0x0000FFu);
    EXPECT_NE(GetPixel(dc, 1, first + 4 * i + 2), 0x0000FFu);
  }
  DeleteDC(dc);
}

// With a height of 100 the first dot is at (100 − 2) / 2 − 10 = 39, followed by 43, 47, 51 and 55.
// A sixth dot would be at y 59, and the count already held, 5, draws none there.
TEST_F(SplitterTest, DotPlacesOfTheWorkedExample) {
  TForm form(nullptr);
  form.SetClientSize(200, 100);
  auto* s = new QV_splitter(&form);
  s->SetParent(&form);
  s->SetWidth(5);
  s->SetBeveled(true);
  s->setBevelType(TBevelType::bvtDots);
  s->setColorBorderLo(clRed);
  ASSERT_EQ(s->Height(), 100);
  HDC dc = vcl_test::render(s);
  for (int y : {39, 43, 47, 51, 55}) EXPECT_EQ(GetPixel(dc, 1, y), 0x0000FFu) << y;
  EXPECT_NE(GetPixel(dc, 1, 59), 0x0000FFu);
  DeleteDC(dc);
}

TEST_F(SplitterTest, SettersRepaintOnlyOnChange) {
  TForm form(nullptr);
  auto* s = new QV_splitter(&form);
  s->SetParent(&form);
  // The form is painted first so that needs_paint reflects only what the setters invalidate. The
  // value 5 is already held, so setting it invalidates nothing.
  form.PaintNow();
  s->setDotCount(5);
  EXPECT_FALSE(form.needs_paint());
  s->setDotCount(6);
  EXPECT_TRUE(form.needs_paint());
}

// Without a bevel the splitter paints nothing of its own, not even its red colour, so the form's
// blue shows at (1,10).
TEST_F(SplitterTest, NotBeveledDrawsNothing) {
  TForm form(nullptr);
  form.SetColor(clBlue);
  auto* s = new QV_splitter(&form);
  s->SetParent(&form);
  s->SetColor(clRed);
  HDC dc = vcl_test::render(&form);
  EXPECT_EQ(GetPixel(dc, 1, 10), 0xFF0000u);  // the form shows through
  DeleteDC(dc);
}

// The stripes pattern is built from the splitter's colours: the low colour at (0,0) and (3,3), the
// high colour at (1,0) and (0,3), and the splitter colour at (3,0).
TEST_F(SplitterTest, StripesPattern) {
  QV_splitter s(nullptr);
  s.SetColor(clWhite);
  s.setColorBorderLo(clBlack);
  s.setColorBorderHi(clRed);
  s.setBevelType(TBevelType::bvtStripes);
  HDC p = s.stripes_pattern()->Canvas()->Handle();
  EXPECT_EQ(GetPixel(p, 0, 0), 0x000000u);
  EXPECT_EQ(GetPixel(p, 3, 3), 0x000000u);
  EXPECT_EQ(GetPixel(p, 1, 0), 0x0000FFu);
  EXPECT_EQ(GetPixel(p, 0, 3), 0x0000FFu);
  EXPECT_EQ(GetPixel(p, 3, 0), 0xFFFFFFu);
}

TEST_F(SplitterTest, BeveledEdges) {
  TForm form(nullptr);
  auto* s = new QV_splitter(&form);
  s->SetParent(&form);
  s->SetWidth(6);
  s->SetColor(clWhite);
  s->setColorBorderHi(clRed);
  s->setColorBorderLo(clBlue);
  s->SetBeveled(true);
  // The low colour, blue, reads 0xFF0000 at x 0, and the high colour, red, reads 0x0000FF at x 2.
  HDC dc = vcl_test::render(s);
  // Lowered: the light frame one pixel right and down, the dark one up and left.
  EXPECT_EQ(GetPixel(dc, 0, 50), 0xFF0000u);
  EXPECT_EQ(GetPixel(dc, 2, 50), 0x0000FFu);
  DeleteDC(dc);
}

}  // namespace
