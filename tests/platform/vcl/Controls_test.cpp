#include "platform/vcl/Controls.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/control_messages.h"
#include "tests/failing_allocation.h"

namespace {

// Logs the cancel-mode notices it gets, with their senders.
class Watcher : public TWinControl {
 public:
  explicit Watcher(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }
  std::vector<TControl*> cancelled_by;

 protected:
  LRESULT WndProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == CM_CANCELMODE) cancelled_by.push_back(reinterpret_cast<TControl*>(l));
    return TWinControl::WndProc(message, w, l);
  }
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { vcl_test::reset(); }
  void TearDown() override { vcl_test::reset(); }
  TForm form{nullptr};
};

// Memory runs out at each allocation in turn as a control whose siblings its parent
// aligns is destroyed: nothing leaves the destructor (the process once ended there), the
// control is out of its parent's list, and the parent aligns what stays at the next change.
TEST_F(ControlsTest, AControlDestroyedWhileMemoryRunsOutLeavesItsParentWhole) {
  for (int skipped = 0;; ++skipped) {
    SCOPED_TRACE(skipped);
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 200);
    auto* going = new TWinControl(nullptr);
    going->SetAlign(TAlign::alTop);
    going->SetBounds(0, 0, 200, 50);
    going->SetParent(&parent);
    TWinControl staying(nullptr);
    staying.SetAlign(TAlign::alTop);
    staying.SetBounds(0, 0, 200, 30);
    staying.SetParent(&parent);
    ASSERT_EQ(staying.Top(), 50);
    bool failed = false;
    {
      test::FailingAllocation failing(1, skipped);
      delete going;
      failed = failing.failed();
    }
    ASSERT_EQ(parent.ControlCount(), 1);
    EXPECT_EQ(parent.Controls(0), &staying);
    if (!failed) {
      EXPECT_EQ(staying.Top(), 0);
      break;
    }
    parent.SetBounds(0, 0, 200, 300);
    EXPECT_EQ(staying.Top(), 0);
    staying.SetParent(nullptr);
  }
}

TEST_F(ControlsTest, APressOnAnotherControlTellsTheFocusedOneFirst) {
  auto* focused = new Watcher(&form);
  focused->SetParent(&form);
  auto* other = new Watcher(&form);
  other->SetParent(&form);
  other->SetBounds(0, 50, 50, 20);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  form.Show();
  vcl_test::focus(focused);
  vcl_test::click(label, 1, 1);
  vcl_test::click(other, 1, 1, TMouseButton::mbRight);
  vcl_test::click(other, 1, 1);
  EXPECT_EQ(focused->cancelled_by, (std::vector<TControl*>{label, other, other}));
  // The press that moved the focus told the control that had it, not the new one.
  EXPECT_TRUE(other->cancelled_by.empty());
  EXPECT_EQ(form.ActiveControl(), other);
}

TEST_F(ControlsTest, TheRightButtonAsksForTheContextMenu) {
  auto* menu = new TPopupMenu(&form);
  auto* control = new Watcher(&form);
  control->SetParent(&form);
  control->SetBounds(10, 20, 50, 20);
  control->SetPopupMenu(menu);
  form.Show();
  vcl_test::click(control, 5, 6, TMouseButton::mbRight);
  ASSERT_EQ(vcl_script::popup_log().size(), 1u);
  const TPoint screen = control->ClientToScreen(TPoint(5, 6));
  EXPECT_EQ(vcl_script::popup_log()[0].x, screen.x);
  EXPECT_EQ(vcl_script::popup_log()[0].y, screen.y);
}

TEST_F(ControlsTest, ChildrenArePaintedInTheClientAreaOfAControlWithABorder) {
  auto* grid = new TStringGrid(&form);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, 100, 60);
  auto* child = new TCustomEdit(&form);
  child->SetParent(grid);
  child->SetBounds(0, 0, 20, 20);
  child->SetBorderSingle(false);
  child->SetColor(clRed);
  form.Show();
  // The child's corner lies at the client area's corner, inside the grid's border.
  const TPoint corner = grid->ClientToScreen(TPoint(0, 0));
  const TPoint window = form.ClientToScreen(TPoint(grid->Left(), grid->Top()));
  const int border = corner.x - window.x;
  ASSERT_GT(border, 0);
  EXPECT_EQ(vcl_test::pixel(grid, border, border), ColorToRGB(clRed));
  EXPECT_NE(vcl_test::pixel(grid, border - 1, border), ColorToRGB(clRed));
}

}  // namespace
