/*
 * Tests QV_Panel painting: the face colour, a two-colour gradient set by set_grad, bevel colours
 * set by set_colors, and transparency. It also tests QV_check_box's label on a panel and the
 * collapsing caption bar of QV_CaptionPanel. Pixels are read through vcl_test::pixel or from the
 * DC returned by vcl_test::render, which the test deletes. The values are COLORREFs, so red is the
 * low byte: 0x0000FF is red and 0xFF0000 is blue. Controls are created with the form as owner.
 */
#include "components/QV_Panel.h"

#include "components/QV_CaptionPanel.h"
#include "fixture.h"

namespace {

using PanelTest = ComponentTest;

TEST_F(PanelTest, FaceFill) {
  TForm form(nullptr);
  auto* p = new QV_Panel(&form);
  p->SetParent(&form);
  p->SetBevelOuter(TBevelCut::bvNone);
  p->SetColor(clLime);
  // With no bevel, the face is the plain colour.
  EXPECT_EQ(vcl_test::pixel(p, 5, 5), 0x00FF00u);
  // With both gradient colours red, the face is solid red.
  p->set_grad(0, clRed);
  p->set_grad(1, clRed);
  EXPECT_EQ(vcl_test::pixel(p, 5, 35), 0x0000FFu);
  p->set_grad(1, clBlack);  // a gradient from black
  // Gradient index 1 is the colour at the top edge; near the bottom the face is no longer black.
  EXPECT_EQ(vcl_test::pixel(p, 5, 0), 0x000000u);
  EXPECT_NE(vcl_test::pixel(p, 5, 38), 0x000000u);
}

TEST_F(PanelTest, SettersIgnoreOtherIndexes) {
  TForm form(nullptr);
  auto* p = new QV_Panel(&form);
  p->SetParent(&form);
  form.PaintNow();
  // Only indexes 0 and 1 are accepted; index 2 changes nothing and asks for no repaint.
  p->set_colors(2, clRed);
  p->set_grad(2, clRed);
  EXPECT_FALSE(form.needs_paint());
  EXPECT_EQ(p->ColorBorderLo(), clBtnShadow);
  // Index 1 sets ColorBorderHi and asks for a repaint.
  p->set_colors(1, clRed);
  EXPECT_TRUE(form.needs_paint());
  EXPECT_EQ(p->ColorBorderHi(), clRed);
}

TEST_F(PanelTest, TransparentShowsParentUnlessBeveled) {
  TForm form(nullptr);
  form.SetColor(clBlue);
  auto* p = new QV_Panel(&form);
  p->SetParent(&form);
  p->SetBounds(10, 10, 50, 50);
  p->SetColor(clLime);
  p->SetBevelOuter(TBevelCut::bvNone);
  // Transparent with no bevel, the form's blue shows through.
  p->set_transparent(true);
  HDC dc = vcl_test::render(&form);
  EXPECT_EQ(GetPixel(dc, 30, 30), 0xFF0000u);
  DeleteDC(dc);
  // With a bevel, the panel paints its own face even while transparent.
  p->SetBevelOuter(TBevelCut::bvRaised);
  dc = vcl_test::render(&form);
  EXPECT_EQ(GetPixel(dc, 30, 30), 0x00FF00u);
  DeleteDC(dc);
}

TEST_F(PanelTest, BevelColours) {
  TForm form(nullptr);
  auto* p = new QV_Panel(&form);
  p->SetParent(&form);
  p->SetBevelOuter(TBevelCut::bvLowered);
  // When lowered, the index 0 colour is drawn at the left edge and the index 1 colour at the
  // right.
  p->set_colors(0, clRed);
  p->set_colors(1, clBlue);
  HDC dc = vcl_test::render(p);
  EXPECT_EQ(GetPixel(dc, 0, 5), 0x0000FFu);                 // lowered: dark at the left
  EXPECT_EQ(GetPixel(dc, p->Width() - 1, 5), 0xFF0000u);    // light at the right
  DeleteDC(dc);
}

TEST_F(PanelTest, CheckBoxLabelIsTransparent) {
  TForm form(nullptr);
  auto* panel = new QV_Panel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 200, 50);
  panel->SetBevelOuter(TBevelCut::bvNone);
  panel->SetColor(clYellow);
  auto* check = new QV_check_box(&form);
  check->SetParent(panel);
  check->SetBounds(0, 0, 150, 17);
  check->SetColor(clRed);  // its own colour does not show behind the label
  auto* plain = new TCheckBox(&form);
  plain->SetParent(panel);
  plain->SetBounds(0, 20, 150, 17);
  plain->SetColor(clRed);
  HDC dc = vcl_test::render(&form);
  // Yellow is 0x00FFFF as a COLORREF.
  EXPECT_EQ(GetPixel(dc, 140, 8), 0x00FFFFu);   // the panel's colour behind the label
  EXPECT_EQ(GetPixel(dc, 140, 28), 0x0000FFu);  // the plain box paints its own colour
  DeleteDC(dc);
}

TEST_F(PanelTest, CaptionPanelCollapsesOnBarClick) {
  TForm form(nullptr);
  form.SetClientSize(300, 300);
  auto* p = new QV_CaptionPanel(&form);
  p->SetParent(&form);
  p->SetBounds(0, 0, 200, 120);
  auto* child = new TPanel(&form);
  child->SetParent(p);
  // A click at y = CaptionHeight is just below the bar; one pixel higher is on it.
  vcl_test::click(p, 10, p->CaptionHeight());  // below the bar: nothing
  EXPECT_TRUE(p->Expanded());
  vcl_test::click(p, 10, p->CaptionHeight() - 1);
  EXPECT_FALSE(p->Expanded());
  // Collapsed, the panel is 23 pixels high and its children are hidden.
  EXPECT_EQ(p->Height(), 23);
  EXPECT_FALSE(child->Visible());
  p->SetHeight(5);
  // While collapsed, heights below 23 are raised back to 23.
  EXPECT_EQ(p->Height(), 23);  // the minimum height holds
  p->set_expanded(true);
  // Expanding restores the height the panel had before collapsing.
  EXPECT_EQ(p->Height(), 120);
  EXPECT_TRUE(child->Visible());
}

TEST_F(PanelTest, CaptionPanelVetoAndBitmapWidth) {
  TForm form(nullptr);
  auto* p = new QV_CaptionPanel(&form);
  p->SetParent(&form);
  p->SetBounds(0, 0, 200, 120);
  // Setting allow to false vetoes the collapse, so the panel stays expanded at full height.
  p->OnCollapse = [](TObject*, bool& allow) { allow = false; };
  p->set_expanded(false);
  EXPECT_TRUE(p->Expanded());
  EXPECT_EQ(p->Height(), 120);
  // The caption bitmap is the panel width less 2, but never less than 1: a width of 2 gives 1, not
  // 0.
  EXPECT_EQ(p->caption_bitmap()->Width(), 198);
  p->SetWidth(2);
  EXPECT_EQ(p->caption_bitmap()->Width(), 1);
}

TEST_F(PanelTest, CaptionPanelClientArea) {
  QV_CaptionPanel p(nullptr);
  p.SetBounds(0, 0, 100, 100);
  TRect r = p.ClientRect();
  p.AdjustClientRect(r);
  // The client area loses 1 pixel of border on each side and the 23-pixel caption at the top.
  EXPECT_EQ(r, TRect(1, 23, 99, 99));
}

}  // namespace
