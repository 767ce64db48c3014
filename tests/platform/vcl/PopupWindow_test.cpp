#include "platform/vcl/PopupWindow.h"

#include <gtest/gtest.h>

#include "platform/vcl/TestDriver.h"

namespace {

class PopupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { vcl_test::reset(); }
  void TearDown() override { vcl_test::reset(); }
};

TEST_F(PopupWindowTest, AHintIsOwnedNotContainedAndListedWhileShown) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 200, 100);
  auto* owner = new TCustomControl(&form);
  owner->SetParent(&form);
  {
    THintWindow hint(nullptr);
    hint.SetParent(owner);
    EXPECT_EQ(hint.Parent(), nullptr);
    EXPECT_EQ(hint.PopupParent(), owner);
    EXPECT_EQ(owner->ControlCount(), 0);
    EXPECT_TRUE(TPopupWindow::Shown().empty());
    hint.ActivateHint(TRect(150, 250, 250, 270), u"Pełny tekst komórki");
    ASSERT_EQ(TPopupWindow::Shown().size(), 1u);
    // Screen bounds, and a client area one pixel inside the frame.
    EXPECT_EQ(hint.BoundsRect(), TRect(150, 250, 250, 270));
    EXPECT_EQ(hint.ClientWidth(), 98);
    EXPECT_EQ(hint.ClientOrigin().x, 151);
    EXPECT_EQ(vcl_test::pixel(&hint, 0, 5), RGB(0, 0, 0));
    EXPECT_EQ(vcl_test::pixel(&hint, 1, 5), GetSysColor(COLOR_INFOBK));
  }
  // Freed while shown: no longer listed.
  EXPECT_TRUE(TPopupWindow::Shown().empty());
}

TEST_F(PopupWindowTest, APictureWithPopupsGrowsToHoldThem) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  form.Show();
  THintWindow hint(nullptr);
  hint.ActivateHint(TRect(150, 90, 260, 130), u"beyond");
  HDC dc = vcl_test::render_with_popups(&form);
  EXPECT_EQ(dc_width(dc), 260);
  EXPECT_EQ(dc_height(dc), 130);
  EXPECT_EQ(GetPixel(dc, 200, 100), GetSysColor(COLOR_INFOBK));
  DeleteDC(dc);
}

}  // namespace
