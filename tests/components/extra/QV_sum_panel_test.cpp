/*
 * Tests QV_sum_panel, a panel that widens to fit its caption, paints a two-part gradient inside
 * its bevel and can hold back painting between BeginUpdate and EndUpdate. The fixture sets the
 * borders to lime and yellow, and the gradient so the upper half is solid red and the lower half
 * starts in blue, so a single pixel tells which part of the panel it lies in. The panel keeps a
 * caption and font of its own, apart from those of the underlying control, and the tests set them
 * through set_caption and set_font. Setter tests paint the form with PaintNow first, so
 * needs_paint and paint_count show what each step asked for.
 */
#include "components/extra/QV_sum_panel.h"

#include <algorithm>

#include "components/TSizeForm.h"
#include "tests/components/fixture.h"
#include "platform/vcl/Palette.h"

namespace {

// A COLORREF keeps red in its low byte, so these are pure red, blue, lime and yellow as GetPixel
// returns them.
constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kLime = 0x00FF00, kYellow = 0x00FFFF;

class SumPanelTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    form.SetColor(clWhite);
    panel = new QV_sum_panel(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 10, 120, 40);
    QV_Colors* c = panel->Colors();
    c->set_colors(QV_Colors::iBorderHi, clLime);
    c->set_colors(QV_Colors::iBorderLo, clYellow);
    // The upper half one solid colour, the lower half starting in another.
    c->set_colors(QV_Colors::iSelGradientHi, clRed);
    c->set_colors(QV_Colors::iSelGradientLo, clRed);
    c->set_colors(QV_Colors::iSelGradientMid, clBlue);
  }
  // The width of the text in the panel's own font.
  int text_width(const UnicodeString& text) {
    TCanvas measure;
    measure.Font()->Assign(panel->Font());
    return measure.TextWidth(text);
  }

  TForm form{nullptr};
  QV_sum_panel* panel = nullptr;
};

TEST_F(SumPanelTest, Defaults) {
  QV_sum_panel plain(nullptr);
  EXPECT_EQ(plain.MinWidth(), 0);
  EXPECT_TRUE(plain.HilightBackground());
  EXPECT_EQ(plain.UpdateCount(), 0);
  EXPECT_TRUE(plain.Caption().IsEmpty());
  EXPECT_EQ(plain.Colors()->SelGradientHi(), 0xEBFDFF);
  EXPECT_EQ(plain.Alignment(), TAlignment::taCenter);
  EXPECT_EQ(plain.BevelOuter(), TBevelCut::bvRaised);
  EXPECT_EQ(plain.BevelInner(), TBevelCut::bvNone);
  EXPECT_EQ(plain.BevelWidth(), 1);
  EXPECT_EQ(plain.BorderWidth(), 0);
}

TEST_F(SumPanelTest, WidthFollowsTheCaptionAboveTheMinimum) {
  panel->SetMinWidth(100);
  panel->SetBorderWidth(3);
  struct Case {
    const char* name;
    const char16_t* caption;
  } cases[] = {{"narrow", u"7"}, {"wide", u"Total volume of all collisions: 1 234 567.89 m3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel->set_caption(c.caption);
    // The width needed is the caption plus two spaces, plus the border on both sides: a border of
    // 3 adds 6. The narrow caption "7" needs less than 100, so the minimum wins.
    const int needed = text_width(UnicodeString(c.caption) + u"  ") + 2 * 3;
    EXPECT_EQ(panel->Width(), std::max(100, needed));
  }
  EXPECT_EQ(panel->Width(), text_width(UnicodeString(cases[1].caption) + u"  ") + 6);
  EXPECT_GT(panel->Width(), 100);
}

TEST_F(SumPanelTest, FontSetterSizesTheWidth) {
  panel->set_caption(u"Sum: 12");
  const int before = panel->Width();
  TFont big;
  big.SetSize(20);
  panel->set_font(&big);
  EXPECT_EQ(panel->Font()->Size(), 20);
  // Border width and minimum width are both 0 here, so the width is just the caption plus two
  // spaces in the new font.
  EXPECT_EQ(panel->Width(), text_width(u"Sum: 12  "));
  EXPECT_GT(panel->Width(), before);
}

TEST_F(SumPanelTest, OwnCaptionAndFontApartFromTheControls) {
  panel->set_caption(u"Sum");
  EXPECT_EQ(panel->Caption(), u"Sum");
  // The control's own caption and font stay apart from the panel's: the caption stays empty and
  // the size does not follow.
  EXPECT_TRUE(static_cast<TControl*>(panel)->Caption().IsEmpty());
  panel->Font()->SetSize(15);
  EXPECT_NE(static_cast<TControl*>(panel)->Font()->Size(), 15);
}

TEST_F(SumPanelTest, GradientHalvesInsideTheBevel) {
  HDC dc = vcl_test::render(panel);
  const int w = panel->Width(), h = panel->Height();
  // mid is halfway between row 1 and row h - 1, just inside the one-pixel bevel. For example, h 40
  // gives 20, so rows 1 to 19 are red and row 20 starts blue.
  const int mid = (1 + (h - 1)) / 2;
  struct Probe {
    const char* name;
    int x, y;
    COLORREF colour;
  } probes[] = {
      {"raised: light top", w / 2, 0, kLime},         {"raised: light left", 0, h / 2, kLime},
      {"raised: dark bottom", w / 2, h - 1, kYellow}, {"raised: dark right", w - 1, h / 2, kYellow},
      {"upper half", 3, 1, kRed},                     {"upper half's end", 3, mid - 1, kRed},
      {"lower half's start", 3, mid, kBlue},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(GetPixel(dc, p.x, p.y), p.colour);
  }
  // The lower half runs from the middle colour towards the lowest.
  EXPECT_NE(GetPixel(dc, 3, h - 2), kBlue);
  DeleteDC(dc);
}

TEST_F(SumPanelTest, LoweredBevelSwapsTheColours) {
  panel->SetBevelOuter(TBevelCut::bvLowered);
  panel->SetBevelInner(TBevelCut::bvRaised);
  HDC dc = vcl_test::render(panel);
  // A lowered outer bevel puts the dark yellow outside, and the raised inner bevel puts lime just
  // inside it.
  EXPECT_EQ(GetPixel(dc, 0, 20), kYellow);
  EXPECT_EQ(GetPixel(dc, 1, 20), kLime);  // the inner, raised bevel
  EXPECT_EQ(GetPixel(dc, 2, 2), kRed);
  DeleteDC(dc);
}

TEST_F(SumPanelTest, SpaceBevelLeavesTheGradientToTheEdge) {
  panel->SetBevelOuter(TBevelCut::bvSpace);
  HDC dc = vcl_test::render(panel);
  // A space bevel draws no lines, so the gradient reaches the very edge pixels.
  EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(dc, 0, panel->Height() / 2), kBlue);
  EXPECT_EQ(GetPixel(dc, panel->Width() - 1, 1), kRed);
  DeleteDC(dc);
}

// Light: the glyphs' cores in white, whatever their smoothed edges blend to; the red and
// blue gradient never comes near.
bool light(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) > 600; }

TEST_F(SumPanelTest, CaptionDrawnInItsFontColourOverTheGradient) {
  panel->Font()->SetColor(clWhite);
  panel->set_caption(u"8888");
  HDC dc = vcl_test::render(panel);
  int count = 0;
  for (int y = 1; y < panel->Height() - 1; ++y)
    for (int x = 1; x < panel->Width() - 1; ++x) count += light(GetPixel(dc, x, y));
  EXPECT_GT(count, 10);
  // Centred: the text keeps off the left and right edges.
  for (int y = 1; y < panel->Height() - 1; ++y) {
    // Columns 3 and w - 4 never hold a light pixel on any row.
    EXPECT_FALSE(light(GetPixel(dc, 3, y)));
    EXPECT_FALSE(light(GetPixel(dc, panel->Width() - 4, y)));
  }
  DeleteDC(dc);
}

TEST_F(SumPanelTest, NoPaintingBetweenBeginAndEndUpdate) {
  form.PaintNow();
  const int painted = panel->paint_count();
  panel->BeginUpdate();
  panel->BeginUpdate();
  // The calls nest. Only the EndUpdate that brings the count back to 0 asks for a repaint.
  EXPECT_EQ(panel->UpdateCount(), 2);
  panel->set_caption(u"123");
  form.PaintNow();
  EXPECT_EQ(panel->paint_count(), painted);
  // Held back, the panel leaves what lies beneath.
  EXPECT_EQ(vcl_test::pixel(&form, 15, 25), 0xFFFFFFu);
  form.PaintNow();
  panel->EndUpdate();
  EXPECT_FALSE(form.needs_paint());
  panel->EndUpdate();
  EXPECT_TRUE(form.needs_paint());
  EXPECT_EQ(panel->UpdateCount(), 0);
  form.PaintNow();
  EXPECT_GT(panel->paint_count(), painted);
  // Point (15,12) is the panel's row 2, inside the red upper half.
  EXPECT_EQ(vcl_test::pixel(&form, 15, 12), kRed);
}

TEST_F(SumPanelTest, UnmatchedEndUpdateIsIgnored) {
  form.PaintNow();
  // An EndUpdate at count 0 leaves the count at 0 and asks for no repaint, so the next BeginUpdate
  // counts 1.
  panel->EndUpdate();
  EXPECT_EQ(panel->UpdateCount(), 0);
  EXPECT_FALSE(form.needs_paint());
  panel->BeginUpdate();
  EXPECT_EQ(panel->UpdateCount(), 1);
}

TEST_F(SumPanelTest, SettingColorsDoesNotRepaint) {
  QV_Colors other;
  other.set_colors(QV_Colors::iSelGradientHi, clYellow);
  form.PaintNow();
  // Replacing the colour set takes the new gradient colour but asks for no repaint.
  panel->set_colors(&other);
  EXPECT_FALSE(form.needs_paint());
  EXPECT_EQ(panel->Colors()->SelGradientHi(), clYellow);
}

TEST_F(SumPanelTest, EraseWhileAFormIsSizedPaintsNothing) {
  HDC dc = CreateImageDC(panel->Width(), panel->Height());
  FastFillRect(dc, TRect(0, 0, panel->Width(), panel->Height()), clWhite);
  // While the global is_window_sizing is set, the erase reports itself handled (1) but leaves the
  // white fill untouched.
  is_window_sizing = true;
  EXPECT_EQ(panel->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  is_window_sizing = false;
  EXPECT_EQ(GetPixel(dc, 3, 3), 0xFFFFFFu);
  // Otherwise the erase paints the whole panel.
  EXPECT_EQ(panel->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  EXPECT_EQ(GetPixel(dc, 3, 3), kRed);
  DeleteDC(dc);
}

TEST_F(SumPanelTest, TextSizeGrowsWhenTheCaptionWraps) {
  panel->set_caption(u"12 345");
  TCanvas measure;
  measure.Font()->Assign(panel->Font());
  const int line = measure.TextHeight(u"12 345");
  // One line: its height, DrawTextDC's 4 and the bevel on both sides.
  EXPECT_EQ(panel->GetPanelTextSize(), line + 4 + 2);
  // A width that fits only "12 3" makes the caption wrap onto two lines, adding one line height to
  // the text size.
  panel->SetWidth(text_width(u"12 3"));
  EXPECT_EQ(panel->GetPanelTextSize(), 2 * line + 4 + 2);
}

TEST_F(SumPanelTest, RegisteredOnTheQvPage) {
  // After Register, the class is expected among the components listed for the "QV" page.
  Qv_sum_panel::Register();
  const auto names = RegisteredComponents(u"QV");
  EXPECT_NE(std::find(names.begin(), names.end(), "QV_sum_panel"), names.end());
}

}  // namespace
