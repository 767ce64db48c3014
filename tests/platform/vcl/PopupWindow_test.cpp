/*
 * Tests pop-up windows: a framed pop-up that takes one pixel from each side of its client area and
 * fills the rest yellow, checked for ownership, screen bounds, the list of shown pop-ups and its
 * window style, and a hint that makes a render of the form grow to hold it.
 */
#include "platform/vcl/PopupWindow.h"

#include <gtest/gtest.h>

#include "platform/vcl/HintWindow.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/control_messages.h"

namespace {

// A pop-up window that takes a frame of one pixel from its client area.
class FramedPopup : public TPopupWindow {
 public:
  using TPopupWindow::TPopupWindow;

 protected:
  LRESULT WndProc(UINT message, WPARAM w, LPARAM l) override {
    // A non-zero l carries the window rectangle to be turned into the client rectangle; shrinking
    // each side by one and returning 0 leaves a one-pixel frame.
    if (message == WM_NCCALCSIZE && l != 0) {
      auto* r = reinterpret_cast<RECT*>(l);
      *r = RECT{r->left + 1, r->top + 1, r->right - 1, r->bottom - 1};
      return 0;
    }
    return TPopupWindow::WndProc(message, w, l);
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(clYellow);
    Canvas()->FillRect(ClientRect());
  }
};

class PopupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { vcl_test::reset(); }
  void TearDown() override { vcl_test::reset(); }
};

TEST_F(PopupWindowTest, APopupIsOwnedNotContainedAndListedWhileShown) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 200, 100);
  auto* owner = new TCustomControl(&form);
  owner->SetParent(&form);
  {
    FramedPopup popup(nullptr);
    popup.SetParent(owner);
    // On a pop-up, SetParent records the control as PopupParent instead of as a parent, so the
    // owner gains no child control.
    EXPECT_EQ(popup.Parent(), nullptr);
    EXPECT_EQ(popup.PopupParent(), owner);
    EXPECT_EQ(owner->ControlCount(), 0);
    popup.SetBounds(150, 250, 100, 20);
    EXPECT_TRUE(TPopupWindow::Shown().empty());
    popup.Show();
    ASSERT_EQ(TPopupWindow::Shown().size(), 1u);
    // Screen bounds, and the client area inside the frame that it asked for.
    EXPECT_EQ(popup.BoundsRect(), TRect(150, 250, 250, 270));
    // 100 wide minus one pixel of frame on each side gives 98, and the client origin sits at 150 +
    // 1.
    EXPECT_EQ(popup.ClientWidth(), 98);
    EXPECT_EQ(popup.ClientOrigin().x, 151);
    // The frame column stays black, and the next column is the yellow client fill.
    EXPECT_EQ(vcl_test::pixel(&popup, 0, 5), RGB(0, 0, 0));
    EXPECT_EQ(vcl_test::pixel(&popup, 1, 5), ColorToRGB(clYellow));
    EXPECT_EQ(popup.WindowParams().Style & WS_POPUP, WS_POPUP);
  }
  // Freed while shown: no longer listed.
  EXPECT_TRUE(TPopupWindow::Shown().empty());
}

TEST_F(PopupWindowTest, APictureWithPopupsGrowsToHoldThem) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  form.Show();
  THintWindow hint(nullptr);
  // The hint's rectangle reaches past the form's 200x100 to 260x130, so the render grows to that
  // size and its bottom-right corner shows the hint's background colour.
  hint.ActivateHint(TRect(150, 90, 260, 130), u"beyond");
  HDC dc = vcl_test::render_with_popups(&form);
  EXPECT_EQ(dc_width(dc), 260);
  EXPECT_EQ(dc_height(dc), 130);
  EXPECT_EQ(GetPixel(dc, 258, 128), GetSysColor(COLOR_INFOBK));
  DeleteDC(dc);
}

}  // namespace
