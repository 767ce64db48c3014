#include "components/edits/QV_drop_down_window.h"

#include "edit_fixture.h"
#include "platform/win/control_messages.h"

namespace {

// Logs the messages 2011 it gets.
class Owner : public TWinControl {
 public:
  using TWinControl::TWinControl;
  int activations = 0;

 protected:
  LRESULT WndProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == QV_drop_down_window::WM_DROP_DOWN_ACTIVATED) ++activations;
    return TWinControl::WndProc(message, w, l);
  }
};

class DropDownWindowTest : public EditFixture {};

TEST_F(DropDownWindowTest, TopmostBorderlessAndFilledByItsControl) {
  auto* owner = add<Owner>(10, 10);
  QV_drop_down_window window(owner);
  window.SetParent(owner);
  auto* shown = new TCustomControl(nullptr);
  window.setControl(shown);
  window.SetBounds(200, 300, 120, 80);
  EXPECT_TRUE(window.WindowParams().ExStyle & WS_EX_TOPMOST);
  EXPECT_EQ(window.BorderWidth(), 0);
  EXPECT_EQ(window.ClientArea(), TRect(0, 0, 120, 80));
  window.Show();
  EXPECT_EQ(shown->Parent(), &window);
  EXPECT_EQ(shown->BoundsRect(), TRect(0, 0, 120, 80));
  EXPECT_TRUE(window.Visible());
  // Activated, it asks its edit to take the focus back, and does nothing else.
  window.Perform(WM_ACTIVATE, WA_CLICKACTIVE, 0);
  vcl_test::pump();
  EXPECT_EQ(owner->activations, 1);
  // A cancel from its own control keeps it, from another one hides it.
  window.Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(shown));
  EXPECT_TRUE(window.Visible());
  window.Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(owner));
  EXPECT_FALSE(window.Visible());
}

}  // namespace
