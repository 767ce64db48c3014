/*
 * Tests how QV_GroupBox paints and how its setters behave, on a 160 by 80 box with a lime face,
 * red as colour 0 (the low border) and blue as colour 1 (the high border). Painting tests render
 * the box into a DC with vcl_test::render and compare probe pixels against COLORREF constants.
 * Setter tests first paint the form with PaintNow, so needs_paint afterwards shows whether the
 * setter asked for a repaint. The frame's top line sits half a caption height down, and top_line
 * recomputes that row from the box's own font.
 */
#include "components/extra/QV_GroupBox.h"

#include <algorithm>

#include "base/QV_Colors.h"
#include "tests/components/fixture.h"
#include "platform/vcl/Palette.h"

namespace {

class GroupBoxTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    box = new QV_GroupBox(&form);
    box->SetParent(&form);
    box->SetBounds(10, 10, 160, 80);
    box->SetColor(clLime);
    box->setColors(0, clRed);
    box->setColors(1, clBlue);
  }
  // The row of the frame's top line: half the caption's height, less one.
  int top_line() {
    TCanvas measure;
    measure.Font()->Assign(box->Font());
    // Integer division: for example, a text height of 13 gives 13 / 2 - 1 = 5, so the outer top
    // line is row 5 and rows above it show the face.
    return measure.TextHeight(u"0") / 2 - 1;
  }

  TForm form{nullptr};
  QV_GroupBox* box = nullptr;
};

// A COLORREF keeps red in its low byte, so these three values are pure red, blue and lime as
// GetPixel returns them.
constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kLime = 0x00FF00;

TEST_F(GroupBoxTest, Defaults) {
  QV_GroupBox plain(nullptr);
  EXPECT_EQ(plain.ColorBorderLo(), clBtnShadow);
  EXPECT_EQ(plain.ColorBorderHi(), clBtnHighlight);
  EXPECT_TRUE(plain.ShowBorder());
  EXPECT_FALSE(plain.AutoSize());
}

TEST_F(GroupBoxTest, EtchedFrameInTheTwoColours) {
  const int y0 = top_line(), mid = 50, w = box->Width(), h = box->Height();
  // The frame is etched: top and left have the low colour outside and the high colour just inside,
  // while right and bottom swap, with high outside and low inside. The mid row keeps clear of both
  // the caption and the bottom.
  struct Probe {
    const char* name;
    int x, y;
    COLORREF colour;
  } probes[] = {
      {"outer top", w / 2, y0, kRed},          {"inner top", w / 2, y0 + 1, kBlue},
      {"outer left", 0, mid, kRed},            {"inner left", 1, mid, kBlue},
      {"outer right", w - 1, mid, kBlue},      {"inner right", w - 2, mid, kRed},
      {"outer bottom", w / 2, h - 1, kBlue},   {"inner bottom", w / 2, h - 2, kRed},
      {"face", w / 2, mid, kLime},             {"above the frame", w / 2, y0 - 1, kLime},
  };
  HDC dc = vcl_test::render(box);
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(GetPixel(dc, p.x, p.y), p.colour);
  }
  DeleteDC(dc);
}

TEST_F(GroupBoxTest, CaptionBreaksTheTopLine) {
  const int y0 = top_line();
  auto red_on_top_line = [&](int from, int to) {
    HDC dc = vcl_test::render(box);
    int count = 0;
    // Counts red pixels on the top line over [from, to), re-rendering each time so the current
    // caption is used.
    for (int x = from; x < to; ++x) count += GetPixel(dc, x, y0) == kRed;
    DeleteDC(dc);
    return count;
  };
  // An empty caption leaves the line unbroken.
  EXPECT_EQ(red_on_top_line(1, box->Width() - 1), box->Width() - 2);
  box->SetCaption(u"Wall");
  TCanvas measure;
  measure.Font()->Assign(box->Font());
  // The caption is expected to begin at x 8 and run its text width. No red may show under it, and
  // x 1 to 7 give the seven red pixels on the left.
  const int text_end = 8 + measure.TextWidth(u"Wall");
  EXPECT_EQ(red_on_top_line(8, text_end), 0);
  // Outside the caption the line stays.
  EXPECT_EQ(red_on_top_line(1, 8), 7);
  // Right of the text, the line runs to the last pixel before the right edge.
  EXPECT_EQ(red_on_top_line(text_end, box->Width() - 1), box->Width() - 1 - text_end);
}

TEST_F(GroupBoxTest, WithoutBorderOnlyTheColour) {
  box->SetCaption(u"Wall");
  box->setShowBorder(false);
  HDC dc = vcl_test::render(box);
  for (int y = 0; y < box->Height(); y += 3)
    for (int x = 0; x < box->Width(); x += 3) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      // ASSERT stops at the first wrong pixel instead of reporting every third pixel of the box.
      ASSERT_EQ(GetPixel(dc, x, y), kLime);
    }
  DeleteDC(dc);
}

TEST_F(GroupBoxTest, ColourSetterRepaintsAlsoWhenUnchanged) {
  form.PaintNow();
  box->setColors(1, clBlue);  // the current value: still repainted
  EXPECT_TRUE(form.needs_paint());
  EXPECT_EQ(box->ColorBorderHi(), clBlue);
  form.PaintNow();
  // Index 2 is neither border colour: nothing changes and no repaint is asked for.
  box->setColors(2, clYellow);
  EXPECT_FALSE(form.needs_paint());
  EXPECT_EQ(box->ColorBorderLo(), clRed);
  EXPECT_EQ(box->ColorBorderHi(), clBlue);
}

TEST_F(GroupBoxTest, ShowBorderRepaintsOnlyOnChange) {
  form.PaintNow();
  box->setShowBorder(true);
  // Setting the current value here, unlike setColors, is expected not to repaint.
  EXPECT_FALSE(form.needs_paint());
  box->setShowBorder(false);
  EXPECT_TRUE(form.needs_paint());
  EXPECT_FALSE(box->ShowBorder());
}

TEST_F(GroupBoxTest, BackgroundEraseIsDropped) {
  HDC dc = CreateImageDC(20, 20);
  FastFillRect(dc, TRect(0, 0, 20, 20), clYellow);
  // Returning 1 reports the erase as handled, and the yellow fill (0x00FFFF as a COLORREF)
  // survives, showing nothing was drawn.
  EXPECT_EQ(box->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  EXPECT_EQ(GetPixel(dc, 5, 5), 0x00FFFFu);
  DeleteDC(dc);
}

TEST_F(GroupBoxTest, RegisteredOnTheQvPage) {
  // After Register, the class is expected among the components listed for the "QV" page.
  Qv_groupbox::Register();
  const auto names = RegisteredComponents(u"QV");
  EXPECT_NE(std::find(names.begin(), names.end(), "QV_GroupBox"), names.end());
}

}  // namespace
