/*
 * Tests a combo box through the test driver's keys, clicks and renders on a shown form. The
 * fixture gives the box four items and an edit beside it, logs OnChange, OnDropDown and OnCloseUp
 * as strings, and gives the box the focus. Each test then compares that log with the box's text,
 * item index and selection. Program calls such as SetItemIndex and SetText leave the log empty,
 * while typed keys and clicks in the list fill it. The dropped list is reached as the first window
 * in TPopupWindow::Shown(), so a test can only use it while the list is open.
 */
#include "platform/vcl/ComboBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/PopupWindow.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/control_messages.h"

namespace {

// A combo box with four items and an edit beside it on a shown form, with a log of its
// events.
class ComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The driver is reset before anything is built and again in TearDown, so each test starts from
    // the same state.
    vcl_test::reset();
    combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetBounds(10, 10, 150, 21);
    for (const char16_t* item : {u"Alpha", u"Beta", u"Gamma", u"Delta"}) combo->Items()->Add(item);
    other = new TEdit(&form);
    other->SetParent(&form);
    other->SetBounds(10, 200, 100, 21);
    // The entry carries the text as it is at the change; picking the third item logs "change
    // Gamma".
    combo->OnChange = [this](TObject*) { events.push_back("change " + to_utf8(combo->Text())); };
    combo->OnDropDown = [this](TObject*) { events.push_back("drop"); };
    combo->OnCloseUp = [this](TObject*) { events.push_back("close"); };
    form.Show();
    // Focus is given after Show, because key() sends keys to the form and they reach the box only
    // while it holds the focus.
    vcl_test::focus(combo);
  }
  void TearDown() override { vcl_test::reset(); }
  void key(WORD vk, TShiftState shift = 0) { vcl_test::key(&form, vk, shift); }
  // A point of the list's item, in the list window's client coordinates.
  TPoint item_point(int index) const {
    // The point is one pixel below the list's top, then index whole rows, then two more, which
    // puts it just inside the row. With an ItemHeight of 16, item 2 is at top + 35, and its row
    // begins at top + 33.
    const TRect list = combo->ListRect();
    return TPoint(list.left + 5, list.top + 1 + index * combo->ItemHeight() + 2);
  }
  // Gives null while no popup is shown, and otherwise the first one shown, which the tests take to
  // be this box's list.
  TPopupWindow* list_window() const { return TPopupWindow::Shown().empty() ? nullptr : TPopupWindow::Shown()[0]; }

  TForm form{nullptr};
  TComboBox* combo = nullptr;
  TEdit* other = nullptr;
  std::vector<std::string> events;
};

TEST_F(ComboBoxTest, TheProgramsChangesFireNoEvent) {
  // Both program calls keep text and index in step. A text that matches an item selects it ("Beta"
  // gives 1), and one that matches none gives -1.
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->Text(), UnicodeString(u"Gamma"));
  combo->SetText(u"Beta");
  EXPECT_EQ(combo->ItemIndex(), 1);
  combo->SetText(u"something else");
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_TRUE(events.empty());
}

TEST_F(ComboBoxTest, TheListStyleShowsOnlyItems) {
  // In csDropDownList style the text can only be an item, so an unmatched text clears both the
  // index and the text.
  combo->SetStyle(TComboBoxStyle::csDropDownList);
  combo->SetText(u"Gamma");
  EXPECT_EQ(combo->ItemIndex(), 2);
  combo->SetText(u"nothing");
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), UnicodeString());
  // A typed letter selects the next item that starts with it.
  vcl_test::type(&form, u"g");
  EXPECT_EQ(combo->Text(), UnicodeString(u"Gamma"));
  // Traced from "g" on Gamma: Down gives Delta, Left gives Gamma, and End gives the last item,
  // Delta. That is one change per step, four in all.
  key(VK_DOWN);
  key(VK_LEFT);
  key(VK_END);
  EXPECT_EQ(events, (std::vector<std::string>{"change Gamma", "change Delta", "change Gamma", "change Delta"}));
}

TEST_F(ComboBoxTest, TypingIntoTheFieldIsAChange) {
  vcl_test::type(&form, u"Zażółć");
  EXPECT_EQ(combo->Text(), UnicodeString(u"Zażółć"));
  // Each typed character is one change. All six characters of "Zażółć" lie in the basic plane, so
  // Shift+Home from the end selects six units.
  EXPECT_EQ(events.size(), 6u);
  key(VK_HOME, ssShift);
  EXPECT_EQ(combo->SelLength(), 6);
  // Down in a closed combo box selects the next item and its text.
  combo->SetItemIndex(0);
  key(VK_DOWN);
  EXPECT_EQ(combo->Text(), UnicodeString(u"Beta"));
  // Choosing an item with Down selects its whole text, four units for "Beta".
  EXPECT_EQ(combo->SelLength(), 4);
}

// The field's keys take a character beyond the basic plane (a surrogate pair) whole, as
// an edit's do.
TEST_F(ComboBoxTest, TheFieldsKeysTakeWholeCharacters) {
  // After typing, the caret is at 4, counting x, the two units of the pair, and y. The first Left
  // stops before y at 3, and the second jumps over the pair to 1. Shift+Right then selects both
  // units, and Left collapses the selection to its start. Delete and Backspace each remove the
  // pair whole.
  vcl_test::type(&form, u"x\U0001F600y");
  key(VK_LEFT);
  key(VK_LEFT);
  EXPECT_EQ(combo->SelStart(), 1);
  key(VK_RIGHT, ssShift);
  EXPECT_EQ(combo->SelLength(), 2);
  key(VK_LEFT);
  key(VK_DELETE);
  EXPECT_EQ(combo->Text().str(), u"xy");
  vcl_test::type(&form, u"\U0001F600");
  key(VK_BACK);
  EXPECT_EQ(combo->Text().str(), u"xy");
  EXPECT_EQ(combo->SelStart(), 1);
}

TEST_F(ComboBoxTest, TheListDropsBelowAndAClickPicks) {
  key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  const TRect list = combo->ListRect();
  // The list's top-left must sit at the box's bottom-left in screen coordinates. It must match the
  // box's width and be four rows plus 2 tall.
  const TPoint below = combo->ClientToScreen(TPoint(0, combo->Height()));
  EXPECT_EQ(list.left, below.x);
  EXPECT_EQ(list.top, below.y);
  EXPECT_EQ(list.Width(), combo->Width());
  EXPECT_EQ(list.Height(), 4 * combo->ItemHeight() + 2);
  // item_point gives a screen point, which is turned into the list window's client point for the
  // driver's move and click.
  const TPoint p = list_window()->ScreenToClient(item_point(2));
  vcl_test::move(list_window(), p.x, p.y);
  // The pointer only moves the highlight.
  EXPECT_EQ(combo->ItemIndex(), -1);
  vcl_test::click(list_window(), p.x, p.y);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), UnicodeString(u"Gamma"));
  // The log shows the order a pick follows: the list closes before the change is reported, and the
  // focus stays on the box.
  EXPECT_EQ(events, (std::vector<std::string>{"drop", "close", "change Gamma"}));
  EXPECT_EQ(form.ActiveControl(), combo);
}

TEST_F(ComboBoxTest, KeysInTheOpenListAndEscapeGoesBack) {
  combo->SetItemIndex(0);
  // Alt+Down opens the list as F4 does. Downs in the open list change the text at once, and Escape
  // restores Alpha, the text from when the list opened.
  key(VK_DOWN, ssAlt);
  ASSERT_TRUE(combo->DroppedDown());
  key(VK_DOWN);
  key(VK_DOWN);
  EXPECT_EQ(combo->Text(), UnicodeString(u"Gamma"));
  key(VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), UnicodeString(u"Alpha"));
  // Enter closes the list and keeps the choice; the dialog never sees it.
  key(VK_F4);
  // End moves to Delta, the last item, before Return takes it.
  key(VK_END);
  key(VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), UnicodeString(u"Delta"));
}

TEST_F(ComboBoxTest, TheListClosesWhenTheFocusGoesOrTheMouseIsPressedElsewhere) {
  // Both a click on the edit and Tab move the focus and close the list. No item was picked, so
  // each drop is paired only with a close.
  key(VK_F4);
  vcl_test::click(other);
  EXPECT_FALSE(combo->DroppedDown());
  vcl_test::focus(combo);
  key(VK_F4);
  key(VK_TAB);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(events, (std::vector<std::string>{"drop", "close", "drop", "close"}));
}

TEST_F(ComboBoxTest, NearTheScreensEndTheListOpensAbove) {
  RECT desktop;
  GetDesktopRect(&desktop);
  // The form's bottom is put on the desktop's bottom, which leaves less room under the box than
  // the list needs. The list's bottom must then meet the box's top.
  form.SetBounds(0, desktop.bottom - 80, 300, 80);
  key(VK_F4);
  const TRect list = combo->ListRect();
  EXPECT_EQ(list.bottom, combo->ClientToScreen(TPoint(0, 0)).y);
}

TEST_F(ComboBoxTest, OwnerDrawnItemsGetThePreparedCanvasAndTheirHeight) {
  combo->SetStyle(TComboBoxStyle::csOwnerDrawVariable);
  std::vector<std::string> drawn;
  // csOwnerDrawVariable asks OnMeasureItem for each item's height; 10 + index makes items 0 to 3
  // 10 to 13 pixels high.
  combo->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 + index; };
  combo->OnDrawItem = [&](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
    // Each draw is logged as "index:height", with s added when selected and e when drawn in the
    // field.
    drawn.push_back(std::to_string(index) + ":" + std::to_string(rect.Height()) + ((state & odSelected) ? "s" : "") +
                    ((state & odComboBoxEdit) ? "e" : ""));
    if (state & odSelected) {
      EXPECT_EQ(combo->Canvas()->Brush()->Color(), clHighlight);
    }
  };
  combo->SetItemIndex(1);
  // Index -1 sets the field's height to 20, and the box becomes 26 tall, 6 more than the field.
  combo->Perform(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 20);
  EXPECT_EQ(combo->Height(), 26);
  // render gives back a DC that the test must delete. Drawing the form draws the field once, as
  // item 1, 20 high, selected and in the field.
  DeleteDC(vcl_test::render(&form));
  // The field shows the chosen item, highlighted while focused.
  EXPECT_EQ(drawn, (std::vector<std::string>{"1:20se"}));
  drawn.clear();
  key(VK_F4);
  HDC dc = vcl_test::render(list_window());
  DeleteDC(dc);
  EXPECT_EQ(drawn, (std::vector<std::string>{"0:10", "1:11s", "2:12", "3:13"}));
}

}  // namespace
