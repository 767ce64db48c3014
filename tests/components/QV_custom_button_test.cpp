/*
 * Tests for the custom button, the panel button and the edit button. Each test builds controls on
 * a form and drives them through the vcl_test input helpers, reading the vcl_script popup log. The
 * custom button tests cover the drop-down zone, copying menu items into the popup, auto-size
 * widths and the static draw hooks chosen by state. The draw hooks and the edit button's
 * theme_loader are static, so the tests that set them put them back to nullptr before returning.
 */
#include "components/QV_custom_button.h"

#include "components/QV_Button.h"
#include "components/QV_edit_button.h"
#include "fixture.h"

namespace {

using ButtonTest = ComponentTest;

// Shared setup: a 120 by 29 button at (10,10) with a popup menu attached and a click counter, so a
// test can tell a popup from an OnClick.
struct ButtonForm {
  ButtonForm() {
    form.SetClientSize(300, 100);
    menu = new TPopupMenu(&form);
    button = new QV_custom_button(&form);
    button->SetParent(&form);
    button->SetBounds(10, 10, 120, 29);
    button->SetPopupMenu(menu);
    button->OnClick = [this](TObject*) { ++clicks; };
  }
  TForm form{nullptr};
  TPopupMenu* menu;
  QV_custom_button* button;
  int clicks = 0;
};

// At width 120, x 110 is inside the drop-down zone and x 109 is not, so the zone is the rightmost
// ten pixels. After SetVertical it is the bottom ten of 29 instead: y 19 is in and y 18 is out.
TEST_F(ButtonTest, DropDownZone) {
  ButtonForm f;
  vcl_test::click(f.button, 110, 10);
  ASSERT_EQ(vcl_script::popup_log().size(), 1u);
  // The popup opens at the button's bottom-left corner, client point (0, 29), turned into screen
  // coordinates.
  const TPoint corner = f.button->ClientToScreen(TPoint(0, 29));
  EXPECT_EQ(vcl_script::popup_log()[0].x, corner.x);
  EXPECT_EQ(vcl_script::popup_log()[0].y, corner.y);
  // After the menu the button is up again and no click fired.
  EXPECT_EQ(f.button->State(), TButtonState::bsUp);
  EXPECT_EQ(f.clicks, 0);
  // One pixel left of the zone is an ordinary click: no new popup and one OnClick.
  vcl_test::click(f.button, 109, 10);
  EXPECT_EQ(vcl_script::popup_log().size(), 1u);
  EXPECT_EQ(f.clicks, 1);

  f.button->SetVertical(true);
  vcl_test::click(f.button, 10, 19);
  EXPECT_EQ(vcl_script::popup_log().size(), 2u);
  vcl_test::click(f.button, 10, 18);
  EXPECT_EQ(vcl_script::popup_log().size(), 2u);
}

// setMenuItem fills the button's popup from the source item's children. The queued script clicks
// the second copy while the popup is shown, and the handler then reports tag 2, so the copy's
// click reaches the source's OnClick.
TEST_F(ButtonTest, MenuItemsCopiedIntoThePopup) {
  ButtonForm f;
  TMenuItem source(nullptr);
  int chosen = 0;
  for (int i = 0; i < 2; ++i) {
    auto* item = new TMenuItem(&source);
    item->Caption = i == 0 ? u"first" : u"second";
    item->SetTag(i + 1);
    item->OnClick = [&chosen](TObject* sender) { chosen = static_cast<TMenuItem*>(sender)->Tag(); };
    source.Add(item);
  }
  f.button->setMenuItem(&source);
  // With the whole button as the drop-down zone, even a click at (5,5) opens the popup.
  f.button->SetWholeBtnDropDown(true);
  vcl_script::queue_popup([](TPopupMenu& menu) { menu.Items()->Items(1)->Click(); });
  vcl_test::click(f.button, 5, 5);
  EXPECT_EQ(f.menu->Items()->Count(), 2);
  EXPECT_EQ(f.menu->Items()->Items(0)->Caption, UnicodeString(u"first"));
  EXPECT_EQ(chosen, 2);
}

// With only a 16-pixel image the width is 16 + 39 / 2 = 16 + 19 = 35. A caption widens it, hiding
// the caption returns it to 35, and a separator is 8 wide.
TEST_F(ButtonTest, AutoSize) {
  TForm form(nullptr);
  auto* images = new TImageList(&form);
  TBitmap image;
  image.SetSize(16, 16);
  images->Add(&image, nullptr);
  auto* b = new QV_custom_button(&form);
  b->SetParent(&form);
  b->SetBounds(0, 0, 50, 29);
  b->setImageList(images);
  b->setImageIndex(0);
  b->SetAutoSize(true);
  EXPECT_EQ(b->Width(), 16 + 39 / 2);
  b->SetCaption(u"Text");
  const int with_caption = b->Width();
  EXPECT_GT(with_caption, 35);
  b->setShowCaption(false);
  EXPECT_EQ(b->Width(), 35);
  b->setSeparator(true);
  EXPECT_EQ(b->Width(), 8);
  // Removing the image list is noticed.
  b->setSeparator(false);
  // The form owns the image list. Deleting it must clear the button's pointer through the free
  // notification, after which the width drops to 12.
  delete images;
  EXPECT_EQ(b->ImageList(), nullptr);
  EXPECT_EQ(b->Width(), 12);
}

// Each static hook records one letter per call, so each paint shows which hook the button's
// current state picked.
TEST_F(ButtonTest, HooksByState) {
  TForm form(nullptr);
  auto* b = new QV_custom_button(&form);
  b->SetParent(&form);
  std::vector<char> calls;
  QV_custom_button::m_draw_normal = [&](QV_custom_button*, TCanvas*) { calls.push_back('n'); };
  QV_custom_button::m_draw_hover = [&](QV_custom_button*, TCanvas*) { calls.push_back('h'); };
  QV_custom_button::m_draw_down = [&](QV_custom_button*, TCanvas*) { calls.push_back('d'); };
  auto paint = [&] {
    calls.clear();
    HDC dc = vcl_test::render(b);
    DeleteDC(dc);
    return std::string(calls.begin(), calls.end());
  };
  EXPECT_EQ(paint(), "n");
  vcl_test::move(b, 2, 2);
  EXPECT_EQ(paint(), "h");
  vcl_test::mouse_down(b, 2, 2);
  EXPECT_EQ(paint(), "d");
  vcl_test::mouse_up(b, 2, 2);
  vcl_test::leave();
  // After the mouse has left, a selected button still paints with the hover hook.
  b->set_selected(true);
  EXPECT_EQ(paint(), "h");
  b->SetEnabled(false);
  EXPECT_EQ(paint(), "n");  // once over the content only: a disabled button has no background call
  // The hooks are static and capture this test's locals, so they are cleared before those locals
  // go out of scope.
  QV_custom_button::m_draw_normal = nullptr;
  QV_custom_button::m_draw_hover = nullptr;
  QV_custom_button::m_draw_down = nullptr;
}

// These are sibling QV_Button controls on one parent. Clicking one unchecks the others, and
// clicking the checked one again leaves it checked.
TEST_F(ButtonTest, PanelButtonsActAsRadioGroup) {
  TForm form(nullptr);
  QV_Button* buttons[3];
  for (auto& b : buttons) {
    b = new QV_Button(&form);
    b->SetParent(&form);
  }
  buttons[0]->set_checked(true);
  vcl_test::click(buttons[1]);
  EXPECT_FALSE(buttons[0]->Checked());
  EXPECT_TRUE(buttons[1]->Checked());
  EXPECT_FALSE(buttons[2]->Checked());
  vcl_test::click(buttons[1]);
  EXPECT_TRUE(buttons[1]->Checked());
}

// The fake theme library counts opens and closes and hands out handles 1, 2 and so on. Each new
// edit button opens one handle, but nothing is closed until the last button is destroyed, and then
// both are closed.
TEST_F(ButtonTest, EditButtonThemeLifetime) {
  int opened = 0, closed = 0;
  QV_edit_button::theme_loader = [&](QV_theme_library& lib) {
    lib.OpenThemeData = [&](HWND, const char16_t*) {
      ++opened;
      return reinterpret_cast<void*>(static_cast<std::uintptr_t>(opened));
    };
    lib.CloseThemeData = [&](void*) { ++closed; };
    lib.DrawThemeBackground = [](void*, HDC, int, int, const RECT*) {};
    return true;
  };
  TPanel edit(nullptr);
  auto* first = new QV_edit_button(&edit);
  auto* second = new QV_edit_button(&edit);
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(first->IsVisualStylesEnabled());
  delete first;
  EXPECT_EQ(closed, 0);
  delete second;
  EXPECT_EQ(closed, 2);  // both handles, once, at the last button
  QV_edit_button::theme_loader = nullptr;

  // With no loader the button uses the classic look: it is parented to the edit, as wide as a
  // vertical scroll bar, and has " (F4)" in its hint.
  auto* classic = new QV_edit_button(&edit);
  EXPECT_FALSE(classic->IsVisualStylesEnabled());
  EXPECT_EQ(classic->Parent(), &edit);
  EXPECT_EQ(classic->Width(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_TRUE(classic->Hint().Pos(u" (F4)") > 0);
  // The classic arrow: black while enabled, none in black once disabled.
  classic->SetBounds(0, 0, 17, 21);
  // GetPixel returns 0 for black, so this scans the whole 17 by 21 render for any black pixel.
  auto has_black = [&] {
    HDC dc = vcl_test::render(classic);
    bool found = false;
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 17; ++x) found = found || GetPixel(dc, x, y) == 0;
    DeleteDC(dc);
    return found;
  };
  EXPECT_TRUE(has_black());
  classic->SetEnabled(false);
  EXPECT_FALSE(has_black());
}

}  // namespace
