/*
 * Tests a popup adapter that joins a DevExpress bar popup menu to a VCL control. The adapter takes
 * the control's parent form as its owner and installs itself as the control's popup menu. Its
 * Popup calls are handed to the bar menu together with the control's extent. The fixture builds a
 * form holding a panel that holds a control. What was opened is read from devex_script's popup log
 * rather than from a screen. Freeing the menu or the control clears the adapter's reference, so
 * later Popup calls open nothing.
 */
#include "framework/dx_popup.h"

#include <gtest/gtest.h>

#include <string>

#include "components/grids/QV_standard_grid.h"
#include "platform/vcl/Forms.h"
#include "platform/devex/dxCore.h"
#include "platform/vcl/TestDriver.h"
#include "platform/vcl/WindowDriver.h"
#include "platform/win/utf.h"

namespace {

class DxPopupTest : public ::testing::Test {
 protected:
  // Both the VCL test driver and the popup log are reset, so each test starts with an empty log.
  // The control sits at (20,30) in the panel, which sits at (10,10) in the form at (100,50).
  void SetUp() override {
    vcl_test::reset();
    devex_script::reset_popups();
    form.SetBounds(100, 50, 400, 300);
    panel->SetParent(&form);
    panel->SetBounds(10, 10, 300, 200);
    control->SetParent(panel);
    control->SetBounds(20, 30, 120, 80);
  }
  // Resetting again keeps a logged or queued popup from one test out of the next.
  void TearDown() override {
    vcl_test::reset();
    devex_script::reset_popups();
  }

  // The form owns the panel, the control and the menu through their constructors, so they are
  // freed with the fixture; some tests delete one of them earlier.
  TForm form{nullptr};
  TWinControl* panel = new TWinControl(&form);
  TWinControl* control = new TWinControl(&form);
  TdxBarPopupMenu* menu = new TdxBarPopupMenu(&form);
};

TEST_F(DxPopupTest, TheParentFormIsTheFirstFormUpTheChain) {
  TForm inner(nullptr);  // a form placed inside another control
  // Parenting the inner form to the panel checks that the search stops at the nearest form, not at
  // the outermost one.
  inner.SetParent(panel);
  TWinControl* in_inner = new TWinControl(&inner);
  in_inner->SetParent(&inner);
  TWinControl orphan(nullptr);
  struct Case {
    const char* name;
    TControl* control;
    TControl* expected;
  };
  const Case cases[] = {
      {"control in a panel", control, &form}, {"the form itself", &form, &form},
      {"inside an inner form", in_inner, &inner}, {"the inner form", &inner, &inner},
      {"outside any form", &orphan, nullptr}, {"no control", nullptr, nullptr},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TdxPopup::get_parent_form(row.control), row.expected);
  }
  // Detaches the stack-allocated inner form from the panel before it is destroyed at the end of
  // the test.
  inner.SetParent(nullptr);
}

TEST_F(DxPopupTest, ThePopupBelongsToTheFormAndServesTheControl) {
  // No owner is passed here; the popup takes the control's form as its owner, so the form frees
  // it.
  auto* popup = new TdxPopup(control, menu, nullptr);
  EXPECT_EQ(popup->Owner(), &form);
  EXPECT_EQ(control->PopupMenu(), popup);
  EXPECT_EQ(popup->Menu(), menu);
  EXPECT_EQ(popup->Control(), control);

  TWinControl orphan(nullptr);
  // With no form up the chain the popup has no owner, so it lives on the stack; it still becomes
  // the control's popup menu.
  TdxPopup unowned(&orphan, menu, nullptr);
  EXPECT_EQ(unowned.Owner(), nullptr);
  EXPECT_EQ(orphan.PopupMenu(), &unowned);
}

TEST_F(DxPopupTest, ARibbonMenuTakesTheRibbon) {
  auto* ribbon = new TdxRibbon(&form);
  auto* ribbon_menu = new TdxRibbonPopupMenu(&form);
  new TdxPopup(control, ribbon_menu, ribbon);
  EXPECT_EQ(ribbon_menu->Ribbon(), ribbon);
  // Deleting the ribbon clears the ribbon menu's reference to it.
  delete ribbon;
  EXPECT_EQ(ribbon_menu->Ribbon(), nullptr);
}

TEST_F(DxPopupTest, PopupOpensTheDevExpressMenuWithTheControlsExtent) {
  TdxPopup popup(control, menu, nullptr);
  // The coordinates reach the logged popup unchanged.
  popup.Popup(215, 140);
  ASSERT_EQ(devex_script::popup_log().size(), 1u);
  const devex_script::PopupRecord& r = devex_script::popup_log()[0];
  EXPECT_EQ(r.menu, menu);
  EXPECT_EQ(r.x, 215);
  EXPECT_EQ(r.y, 140);
  // The log holds the control's width negated (-120 for the 120-pixel-wide control) and its height
  // as is (80).
  EXPECT_EQ(r.owner_width, -120);
  EXPECT_EQ(r.owner_height, 80);
  EXPECT_FALSE(r.adjust_owner_pos);
  EXPECT_FALSE(r.has_owner_bounds);
  EXPECT_FALSE(r.animated);
  EXPECT_FALSE(r.has_parent_item_control);
  EXPECT_TRUE(vcl_script::popup_log().empty());  // the platform menu itself never opens
}

TEST_F(DxPopupTest, AGridTakesThePopupForItsHeaderAndItsDataRows) {
  auto* grid = new QV_standard_grid(&form);
  grid->SetParent(panel);
  grid->SetBounds(0, 0, 200, 150);
  // For a grid one popup serves both the header and the data rows, and the base TControl accessor
  // reports it too.
  TdxPopup* popup = new TdxPopup(grid, menu, nullptr);
  EXPECT_EQ(grid->PopupMenuHead(), popup);
  EXPECT_EQ(grid->PopupMenu(), popup);
  EXPECT_EQ(static_cast<TControl*>(grid)->PopupMenu(), popup);
  // A string grid's menu opens with no owner height.
  popup->Popup(10, 20);
  ASSERT_EQ(devex_script::popup_log().size(), 1u);
  // -200 is the grid's 200-pixel width, negated as for any control.
  EXPECT_EQ(devex_script::popup_log()[0].owner_width, -200);
  EXPECT_EQ(devex_script::popup_log()[0].owner_height, 0);
}

TEST_F(DxPopupTest, ARightClickOnTheControlOpensTheDevExpressMenu) {
  new TdxPopup(control, menu, nullptr);
  bool clicked = false;
  // The queued handler runs when the menu opens; it records whether the opened menu was the
  // fixture's menu.
  devex_script::queue_popup([&](TdxBarCustomPopupMenu& m) { clicked = &m == menu; });
  form.Show();
  // The form is shown first so the click reaches the control; the click point (5,6) is in client
  // coordinates, and the popup opens at its screen position.
  vcl_test::click(control, 5, 6, TMouseButton::mbRight);
  ASSERT_EQ(devex_script::popup_log().size(), 1u);
  const TPoint expected = control->ClientToScreen(TPoint(5, 6));
  EXPECT_EQ(devex_script::popup_log()[0].x, expected.x);
  EXPECT_EQ(devex_script::popup_log()[0].y, expected.y);
  EXPECT_TRUE(clicked);
}

TEST_F(DxPopupTest, AFreedMenuOrControlIsForgotten) {
  auto* popup = new TdxPopup(control, menu, nullptr);
  // Deleting the menu clears the popup's reference, so the following Popup logs nothing.
  delete menu;
  EXPECT_EQ(popup->Menu(), nullptr);
  popup->Popup(1, 2);
  EXPECT_TRUE(devex_script::popup_log().empty());
  // Deleting the popup in turn clears the control's popup menu.
  delete popup;
  EXPECT_EQ(control->PopupMenu(), nullptr);

  auto* other_menu = new TdxBarPopupMenu(&form);
  auto* second = new TdxPopup(control, other_menu, nullptr);
  // Deleting the control clears the second popup's control; the popup itself stays, owned by the
  // form.
  delete control;
  EXPECT_EQ(second->Control(), nullptr);
  second->Popup(1, 2);
  EXPECT_TRUE(devex_script::popup_log().empty());
}

// A session's step presses a bar button of the DevExpress menu as a user does: the menu
// opened from its control, the button clicked in the open menu; one the user cannot
// reach or use fails naming it.
TEST_F(DxPopupTest, ASessionStepPressesABarButtonThroughItsOpenMenu) {
  // dxInitialize and dxFinalize bracket the whole test.
  dxInitialize();
  // The driver's argument names the form and then the button caption, so "formBars Zoom" finds
  // Zoom in this form.
  form.SetName(u"formBars");
  control->SetName(u"control");
  new TdxPopup(control, menu, nullptr);
  std::string clicked;
  const auto barButton = [&](const char16_t* caption) {
    auto* button = new TdxBarButton(&form);
    button->Caption = caption;
    // The caption is captured by value, and each click appends it with ";", so the string shows
    // which buttons ran and in what order.
    button->OnClick = [&clicked, caption](TObject*) { clicked += win::to_utf8(std::u16string(caption)) + ";"; };
    menu->ItemLinks()->AddItem(button);
    return button;
  };
  barButton(u"Zoom");
  barButton(u"Greyed")->Enabled = false;
  TdxBarButton* hidden = barButton(u"Hidden");
  // Hiding the link, not the item, is the case tested here.
  menu->ItemLinks()->FindByItem(hidden)->Visible = false;
  form.Show();
  const auto press = [](const std::string& argument) {
    std::string message;
    // run returns true on success; otherwise its message is what the row compares.
    return vcl_driver::run("press", argument, message) ? std::string("done") : message;
  };
  struct Row {
    const char* name;
    const char* argument;
    const char* answer;
  } rows[] = {
      {"a bar button", "formBars Zoom", "done"},
      {"a disabled bar button", "formBars Greyed", "\"Greyed\" is disabled"},
      {"a bar button whose link is hidden", "formBars Hidden", "\"Hidden\" is hidden"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(press(row.argument), row.answer);
  }
  EXPECT_EQ(clicked, "Zoom;");
  // Each press opened the menu from its control.
  EXPECT_EQ(devex_script::popup_log().size(), 3u);
  // With its control disabled the menu cannot be opened, so the press fails naming the control and
  // no click is added.
  control->SetEnabled(false);
  EXPECT_EQ(press("formBars Zoom"), "\"Zoom\" is in the menu of \"control\", which is disabled");
  EXPECT_EQ(clicked, "Zoom;");
  dxFinalize();
}

}  // namespace
