/*
 * Tests FindDragTarget, which maps a screen point and an allow-disabled flag to the control under
 * that point. The fixture places a form at (100, 50) and builds windowed and graphic children with
 * child(), which always gives the form as owner while the parent varies. at() turns a control's
 * client point into the screen point the function takes. One table checks edges, disabled and
 * hidden controls, a windowed control over a graphic one, the caption bar and a point beside the
 * form. A second test checks which of two overlapping forms wins.
 */
#include "platform/vcl/Controls.h"

#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "platform/vcl/TestDriver.h"

namespace {

// A form at (100, 50) with a windowed box holding a graphic control, a disabled windowed
// control, a hidden one, and a graphic control under a windowed one.
class DragTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    form.SetBounds(100, 50, 400, 300);
    // Bounds are relative to the parent, so graphic lies at (5, 5) in box, and box lies at (10,
    // 10) in the form's client area.
    box = child<TWinControl>(&form, 10, 10, 200, 150);
    graphic = child<TGraphicControl>(box, 5, 5, 40, 20);
    disabled = child<TWinControl>(box, 60, 5, 40, 20);
    disabled->SetEnabled(false);
    graphic_in_disabled = child<TGraphicControl>(disabled, 2, 2, 10, 10);
    hidden = child<TWinControl>(box, 110, 5, 40, 20);
    hidden->SetVisible(false);
    under = child<TGraphicControl>(box, 5, 60, 60, 40);
    over = child<TWinControl>(box, 30, 70, 60, 40);  // windowed: above the graphic control
    form.Show();
  }
  void TearDown() override { vcl_test::reset(); }

  template <typename T>
  T* child(TWinControl* parent, int left, int top, int width, int height) {
    // The form owns every child, whatever parent SetParent gives it.
    auto* c = new T(&form);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
  }
  // The graphic control is 40 by 20, so at(graphic, 39, 19) is its last pixel, and (40, 19) is one
  // pixel to its right, which falls to box.
  static TPoint at(TControl* control, int x, int y) { return control->ClientToScreen(TPoint(x, y)); }

  TForm form{nullptr};
  TWinControl* box = nullptr;
  TGraphicControl* graphic = nullptr;
  TWinControl* disabled = nullptr;
  TGraphicControl* graphic_in_disabled = nullptr;
  TWinControl* hidden = nullptr;
  TGraphicControl* under = nullptr;
  TWinControl* over = nullptr;
};

TEST_F(DragTargetTest, FindsTheDeepestVisibleControlAtThePoint) {
  struct Case {
    const char* name;
    TPoint point;
    bool allow_disabled;
    TControl* expected;
  };
  // The hidden control's point gives box even with allow_disabled. The caption point (150, 55)
  // lies above the client area and still gives the form. The point (90, 100) is left of the form's
  // edge at x 100, so it gives null.
  const Case cases[] = {
      {"graphic control", at(graphic, 1, 1), false, graphic},
      {"last pixel of the graphic control", at(graphic, 39, 19), false, graphic},
      {"right of the graphic control", at(graphic, 40, 19), false, box},
      {"disabled control allowed", at(disabled, 30, 15), true, disabled},
      {"inside a disabled control", at(graphic_in_disabled, 1, 1), true, graphic_in_disabled},
      // Without allow_disabled the search stays at the disabled control's parent.
      {"disabled control not allowed", at(disabled, 30, 15), false, box},
      {"hidden control", at(hidden, 5, 5), true, box},
      {"windowed above graphic", at(over, 5, 5), false, over},
      {"graphic where nothing covers it", at(under, 2, 2), false, under},
      {"form's client area", at(&form, 300, 250), false, &form},
      {"form's caption bar", TPoint(150, 55), false, &form},
      {"beside the form", TPoint(90, 100), true, nullptr},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FindDragTarget(row.point, row.allow_disabled), row.expected);
  }
}

TEST_F(DragTargetTest, TheMostRecentlyShownFormIsOnTop) {
  TForm top(nullptr);
  top.SetBounds(120, 60, 100, 100);
  top.Show();
  // The form shown later covers the first where they overlap at (150, 100). Once it is hidden the
  // first form can be found there again, and with both hidden nothing is found.
  EXPECT_EQ(FindDragTarget(TPoint(150, 100), false), &top);
  top.Hide();
  EXPECT_NE(FindDragTarget(TPoint(150, 100), false), &top);
  form.Hide();
  EXPECT_EQ(FindDragTarget(TPoint(150, 100), false), nullptr);
}

}  // namespace
