/*
 * Tests for TSizeForm. They check that dragging the frame keeps the minimum client size, the
 * global sizing flag during a move, the insert mode asked for through the application's message
 * hook, and that the active control is set only when reachable. Further tests cover stored
 * minimums, size changes, the static default font hook and the debug panel. isDebugMode and the
 * font hook are reset at the end of the test that sets them.
 */
#include "components/TSizeForm.h"

#include "base/window_utils.h"
#include "components/QV_Panel.h"
#include "fixture.h"

namespace {

using SizeFormTest = ComponentTest;

TEST_F(SizeFormTest, DraggingKeepsTheMinimumClientSize) {
  TSizeForm form(true);
  form.SetBounds(100, 100, 400, 300);
  form.construct_form(240, 212);
  // construct_form sets the minimum client area, so the minimum outer size adds the non-client
  // frame on each side.
  const RECT frame = form.NonClientFrame();
  const int min_w = 240 + frame.left + frame.right, min_h = 212 + frame.top + frame.bottom;
  // The left edge dragged far right: the right edge stays.
  vcl_test::drag_frame(&form, WMSZ_LEFT, RECT{450, 100, 500, 400});
  EXPECT_EQ(form.Left() + form.Width(), 500);
  EXPECT_EQ(form.Width(), min_w);
  EXPECT_EQ(form.ClientWidth(), 240);
  // A bottom drag to 50 high keeps the top at 100 and grows the form to the minimum height.
  vcl_test::drag_frame(&form, WMSZ_BOTTOM, RECT{100, 100, 500, 150});
  EXPECT_EQ(form.Top(), 100);
  EXPECT_EQ(form.Height(), min_h);
}

TEST_F(SizeFormTest, SizingFlagDuringMove) {
  TSizeForm form(true);
  bool during = false;
  // The callback runs in the middle of the move, and is_window_sizing is true only then.
  vcl_test::move_form(&form, 50, 60, [&] { during = is_window_sizing; });
  EXPECT_TRUE(during);
  EXPECT_FALSE(is_window_sizing);
}

// Records the last set_insert_mode call: -1 means never called, 1 means insert, 0 means overwrite.
class ModeEdit : public TWinControl, public QV_insert_mode_target {
 public:
  using TWinControl::TWinControl;
  void set_insert_mode(bool insert) override { mode = insert ? 1 : 0; }
  int mode = -1;
};

class EditForm : public TSizeForm {
 public:
  EditForm() : TSizeForm(true) {
    edit = new ModeEdit(this);
    edit->SetParent(this);
  }
  ModeEdit* edit;
};

// On creation a form asks its QV_insert_mode_target children for the mode. With no OnMessage
// handler they get insert mode; a handler that takes message 5028 and answers with lParam 0 makes
// them overwrite.
TEST_F(SizeFormTest, InsertModeAsked) {
  EditForm* plain = CreateForm<EditForm>();
  EXPECT_EQ(plain->edit->mode, 1);  // no message event: insert mode
  delete plain;
  Application->OnMessage = [](MSG& m, bool& handled) {
    if (m.message == 5028) {
      m.lParam = 0;
      handled = true;
    }
  };
  EditForm* overwrite = CreateForm<EditForm>();
  EXPECT_EQ(overwrite->edit->mode, 0);
  delete overwrite;
}

TEST_F(SizeFormTest, ActiveControlOnlyWhenReachable) {
  TSizeForm form(true);
  auto* panel = new QV_Panel(&form);
  panel->SetParent(&form);
  auto* inner = new TWinControl(&form);
  inner->SetParent(panel);
  auto* outer = new TWinControl(&form);
  outer->SetParent(&form);
  form.set_active_control(outer);
  // With the panel hidden, inner cannot take the focus, so the request is ignored and outer stays
  // active.
  panel->SetVisible(false);
  form.set_active_control(inner);
  EXPECT_EQ(form.get_active_control(), outer);
  panel->SetVisible(true);
  form.set_active_control(inner);
  EXPECT_EQ(form.get_active_control(), inner);
}

TEST_F(SizeFormTest, MinimumsAndSizeChanges) {
  TSizeForm form(true);
  form.set_min_dimentions(300, MV_WIDTH);
  form.set_min_dimentions(200, MV_HEIGHT);
  EXPECT_EQ(form.get_min_dimentions(MV_WIDTH), 300);
  // An unknown index such as 7 reads 0.
  EXPECT_EQ(form.get_min_dimentions(7), 0);
  form.SetBounds(0, 0, 100, 100);
  // The form is 100 by 100. The first size_dxdy call reports 300 − 100 = 200 and 200 − 100 = 100;
  // a second call with no change in between reports 0.
  form.construct_form(300, 200);
  int dx = 0, dy = 0;
  form.size_dxdy(dx, dy);
  EXPECT_EQ(dx, 200);
  EXPECT_EQ(dy, 100);
  form.size_dxdy(dx, dy);
  EXPECT_EQ(dx, 0);
}

TEST_F(SizeFormTest, DesignHookAndDebugPanel) {
  int calls = 0;
  // The hook counts only calls made for the screen, and Show makes one such call.
  TSizeForm::set_default_elem_font([&](TControl*, bool screen, QV_font_table*, QV_text_elements*, QV_font_table*,
                                       QV_text_elements*) { calls += screen ? 1 : 0; },
                                   nullptr, nullptr, nullptr, nullptr);
  TSizeForm::isDebugMode = true;
  {
    TSizeForm form(true);
    form.SetName(u"frm");
    form.createPanelName();
    ASSERT_NE(form.debug_panel(), nullptr);
    // In debug mode, createPanelName adds a panel 32 wide captioned "T" plus the form name.
    EXPECT_EQ(form.debug_panel()->Caption(), UnicodeString(u"Tfrm"));
    EXPECT_EQ(form.debug_panel()->Width(), 32);
    form.Show();
    EXPECT_EQ(calls, 1);
  }
  // Both statics are reset so later tests see no debug mode and no hook.
  TSizeForm::isDebugMode = false;
  TSizeForm::set_default_elem_font(nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
