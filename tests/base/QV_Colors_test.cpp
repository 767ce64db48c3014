/*
 * Tests colour arithmetic, the QV_Colors palette and the drawing helpers beside it. Colours are
 * BGR values, so clRed reads back from a pixel as 0x0000FF. The palette is changed through
 * set_colors with an index, and each change calls OnChange. Assign copies only from an object of
 * exactly this class. Gradient colours follow the system's button face, which the test driver lets
 * a test change. Each test therefore starts and ends with a driver reset.
 */
#include "base/QV_Colors.h"

#include <gtest/gtest.h>

#include "platform/vcl/TestDriver.h"

namespace {

class QvColorsTest : public ::testing::Test {
 protected:
  // Resetting after each test as well keeps a changed COLOR_BTNFACE from reaching later tests.
  void SetUp() override { vcl_test::reset(); }
  void TearDown() override { vcl_test::reset(); }
};

TEST_F(QvColorsTest, ColourArithmeticClampsAndResolves) {
  struct Row {
    const char* name;
    TColor got;
    TColor want;
  } rows[] = {
      {"white + 10 stays white", OffsetColor(clWhite, 10), 0xFFFFFF},
      {"black - 10 stays black", OffsetColor(clBlack, -10), 0x000000},
      {"mix of black and white", MixColors(clBlack, clWhite, 0), 0x7F7F7F},
      {"black 50 percent toward white", OffsetColorPrct(clBlack, 50), 0x7F7F7F},
      {"grey 200 by -50 percent", OffsetColorPrct(0xC8C8C8, -50), 0xADADAD},
      {"system colour resolved", OffsetColor(clBtnFace, 0), 0xF0F0F0},
      {"red and blue swapped", BgrToRgb(0x123456), 0x563412},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.got, row.want);
  }
}

TEST_F(QvColorsTest, SetColorsCallsOnChange) {
  QV_Colors colours;
  int calls = 0;
  // The sender is the palette itself, and the handler runs once for each set_colors call.
  colours.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &colours);
    ++calls;
  };
  colours.set_colors(QV_Colors::iLineColor, clRed);
  EXPECT_EQ(colours.LineColor(), clRed);
  EXPECT_EQ(calls, 1);
}

TEST_F(QvColorsTest, DefaultsInIndexOrder) {
  QV_Colors c;
  EXPECT_EQ(c.BorderHi(), clBtnHighlight);
  EXPECT_EQ(c.SelGradientHi(), 0xEBFDFF);
  EXPECT_EQ(c.FocusGradientMid(), 0x42AEFE);
  EXPECT_EQ(c.ErrorColor(), 0x0000FF);
  EXPECT_EQ(c.FocusedBorder(), clBtnShadow);
  EXPECT_EQ(c.Background(), clBtnFace);
}

class OtherPersistent : public TPersistent {};
class DerivedColors : public QV_Colors {};

TEST_F(QvColorsTest, AssignCopiesOnlyFromExactClassButAlwaysNotifies) {
  QV_Colors target, source;
  source.set_colors(QV_Colors::iBackground, clRed);
  int calls = 0;
  // OnChange runs on every Assign: after the unrelated object the count is 1, after the subclass
  // 2, after the matching source 3.
  target.OnChange = [&](TObject*) { ++calls; };

  OtherPersistent other;
  target.Assign(&other);
  EXPECT_EQ(target.Background(), clBtnFace);
  EXPECT_EQ(calls, 1);

  // A subclass is not this class: its colours are not taken (intended).
  DerivedColors derived;
  derived.set_colors(QV_Colors::iBackground, clBlue);
  target.Assign(&derived);
  EXPECT_EQ(target.Background(), clBtnFace);

  target.Assign(&source);
  EXPECT_EQ(target.Background(), clRed);
  EXPECT_EQ(calls, 3);
}

TEST_F(QvColorsTest, SetGlassEffectDerivesGradients) {
  QV_Colors c;
  c.SetGlassEffect(0x000000, 0x646464);
  EXPECT_EQ(c.SelGradientMid(), 0x191919);  // 255 / 10 = 25
  EXPECT_EQ(c.SelGradientLo(), 0x666666);   // 255 x 40 / 100 = 102
  EXPECT_EQ(c.SelGradientHi(), 0xCCCCCC);   // 204
  EXPECT_EQ(c.FocusGradientMid(), 0x737373);  // 100 + 155 / 10 = 115
}

TEST_F(QvColorsTest, AdjustGradientColorsFollowsTheScheme) {
  QV_Colors c;
  TColor hi = 0, lo = 0;
  // A button face of 240: a very light scheme.
  c.AdjustGradientColors(hi, lo);
  EXPECT_EQ(hi, 0xF0F0F0);
  EXPECT_EQ(lo, 0xC8C8C8);

  // A dark face of 10 swaps the roles: lo is the face and hi is lighter, at 0x50 (80).
  win::set_sys_color(COLOR_BTNFACE, RGB(10, 10, 10));
  c.AdjustGradientColors(hi, lo);
  EXPECT_EQ(lo, 0x0A0A0A);
  EXPECT_EQ(hi, 0x505050);

  win::set_sys_color(COLOR_BTNFACE, RGB(100, 100, 250));
  c.AdjustGradientColors(hi, lo);
  // The red and green channels move by 18 each way. Blue would reach 268 and is clamped to 255.
  EXPECT_EQ(hi, static_cast<TColor>(RGB(118, 118, 255)));
  EXPECT_EQ(lo, static_cast<TColor>(RGB(82, 82, 232)));

  // With an explicit iGradientHi, hi is that colour and lo is the current face, 100, 100, 250.
  c.set_colors(QV_Colors::iGradientHi, clRed);
  c.AdjustGradientColors(hi, lo);
  EXPECT_EQ(hi, clRed);
  EXPECT_EQ(lo, static_cast<TColor>(RGB(100, 100, 250)));
}

TEST_F(QvColorsTest, FastFillRectLeavesRightAndBottomOut) {
  HDC dc = CreateImageDC(10, 10);
  // The right and bottom edges, 5, are excluded. The DC's background colour is left as the fill
  // colour.
  FastFillRect(dc, 2, 2, 5, 5, clRed);
  EXPECT_EQ(GetPixel(dc, 2, 2), 0x0000FFu);
  EXPECT_EQ(GetPixel(dc, 4, 4), 0x0000FFu);
  EXPECT_EQ(GetPixel(dc, 5, 4), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(dc, 4, 5), 0xFFFFFFu);
  EXPECT_EQ(GetBkColor(dc), 0x0000FFu);
  DeleteDC(dc);
}

TEST_F(QvColorsTest, DrawGradientBands) {
  HDC dc = CreateImageDC(4, 20);
  // Height 14: fourteen one-pixel bands, row i in step i of fourteen.
  DrawGradient(dc, TRect(0, 0, 4, 14), 0x000000, 0x0E0E0E);
  for (int y = 0; y < 14; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(GetPixel(dc, 1, y), static_cast<COLORREF>(RGB(y, y, y)));
  }
  EXPECT_EQ(GetPixel(dc, 1, 14), 0xFFFFFFu);
  // Equal colours: one fill.
  DrawGradient(dc, TRect(0, 0, 4, 20), clBlue, clBlue);
  EXPECT_EQ(GetPixel(dc, 0, 19), 0xFF0000u);
  DeleteDC(dc);
}

TEST_F(QvColorsTest, DrawBordersRaisedAndFlat) {
  QV_Colors c;
  c.set_colors(QV_Colors::iHeaderBorderHi, clRed);
  c.set_colors(QV_Colors::iHeaderBorderLo, clBlue);
  c.set_colors(QV_Colors::iLineColor, clLime);
  HDC dc = CreateImageDC(12, 12);
  // Raised: top and left use HeaderBorderHi (red), bottom and right use HeaderBorderLo (blue).
  DrawBorders(dc, TRect(0, 0, 10, 10), &c, true);
  EXPECT_EQ(GetPixel(dc, 5, 0), 0x0000FFu);
  EXPECT_EQ(GetPixel(dc, 0, 5), 0x0000FFu);
  EXPECT_EQ(GetPixel(dc, 5, 9), 0xFF0000u);
  EXPECT_EQ(GetPixel(dc, 9, 5), 0xFF0000u);
  // Flat: the LineColor bottom line reaches x = 10, and the red top from the raised call stays.
  DrawBorders(dc, TRect(0, 0, 10, 10), &c, false);
  EXPECT_EQ(GetPixel(dc, 10, 9), 0x00FF00u);  // the bottom line is one pixel wider
  EXPECT_EQ(GetPixel(dc, 5, 0), 0x0000FFu);   // the top is left alone
  DeleteDC(dc);
}

TEST_F(QvColorsTest, DrawArrowHeadWithEqualPointsDrawsNothing) {
  HDC dc = CreateImageDC(20, 20);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  // Equal points give no direction, so the image stays white.
  DrawArrowHead(dc, 10, 10, 10, 10, 9);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(GetPixel(dc, x, y), 0xFFFFFFu);
  DrawArrowHead(dc, 0, 10, 18, 10, 18);
  EXPECT_EQ(GetPixel(dc, 17, 10), 0u);  // on the head, next to its tip
  DeleteDC(dc);
}

TEST_F(QvColorsTest, TreeSignBitmapHasPlusAndMinus) {
  HDC dc = CreateImageDC(20, 10);
  // false draws the plus and true the minus. The corner pixel is 0xC0C0C0.
  Static::DrawTreeSign(dc, TRect(0, 0, 9, 9), false);
  Static::DrawTreeSign(dc, TRect(10, 0, 19, 9), true);
  EXPECT_EQ(GetPixel(dc, 4, 2), 0x808080u);   // plus: vertical bar
  EXPECT_EQ(GetPixel(dc, 14, 2), 0xFFFFFFu);  // minus: none
  EXPECT_EQ(GetPixel(dc, 12, 4), 0x808080u);
  EXPECT_EQ(GetPixel(dc, 0, 0), 0xC0C0C0u);
  DeleteDC(dc);
}

}  // namespace
