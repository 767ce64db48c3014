/*
 * Tests for QV_combo, an editable combo box. They cover Escape restoring the text held when the
 * combo last got the focus, Down moving the selection or opening the list, Enter moving the focus
 * with active and normal colours, and the selection field height. Further tests cover owner
 * drawing, overwrite mode and a long Polish item. SetUp puts the combo and a line edit after it on
 * a shown form, using the EditFixture helpers.
 */
#include "components/edits/QV_combo.h"

#include <string>
#include <vector>

#include "components/edits/QV_line_edit.h"
#include "edit_fixture.h"
#include "platform/vcl/PopupWindow.h"
#include "platform/win/control_messages.h"

namespace {

// An editable house combo box with four items before a line edit on a shown form; the
// combo box has the focus.
class ComboTest : public EditFixture {
 protected:
  // Four items, two sharing the prefix "IfcWall", then a line edit to take the focus when the
  // combo is left.
  void SetUp() override {
    EditFixture::SetUp();
    combo = add<QV_combo>(10, 10, 150);
    for (const char16_t* item : {u"IfcWall", u"IfcWallStandardCase", u"IfcSlab", u"IfcDoor"}) combo->Items()->Add(item);
    next = add<QV_line_edit>(10, 60);
    show();
  }

  QV_combo* combo = nullptr;
  QV_line_edit* next = nullptr;
};

TEST_F(ComboTest, EscapeBringsBackTheTextOfTheLastEntry) {
  combo->SetText(u"IfcSlab");
  vcl_test::focus(next);
  vcl_test::focus(combo);
  // Escape restores the text held when the combo last got the focus and selects all of it: the 7
  // characters of "IfcSlab".
  type(u"IfcWindow");
  key(VK_ESCAPE);
  EXPECT_EQ(combo->Text(), UnicodeString(u"IfcSlab"));
  EXPECT_EQ(combo->SelLength(), 7);
  type(u"IfcBeam");
  // Leaving keeps the typed "IfcBeam", so on the next visit Escape goes back to it rather than to
  // "IfcSlab".
  vcl_test::focus(next);
  vcl_test::focus(combo);
  type(u"x");
  key(VK_ESCAPE);
  EXPECT_EQ(combo->Text(), UnicodeString(u"IfcBeam"));
}

TEST_F(ComboTest, DownOpensTheListWithAutoDropDownAndMovesTheSelectionWithout) {
  combo->SetItemIndex(0);
  // Without AutoDropDown, Down moves from item 0 to item 1 and leaves the list closed. With
  // AutoDropDown, Down opens the list.
  key(VK_DOWN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), UnicodeString(u"IfcWallStandardCase"));
  combo->SetAutoDropDown(true);
  key(VK_DOWN);
  EXPECT_TRUE(combo->DroppedDown());
}

TEST_F(ComboTest, EnterMovesToTheNextControlAndColoursFollowTheFocus) {
  // The active background shows while the combo is focused, and the normal one once Enter has
  // moved the focus to the next control.
  combo->set_color(QV_COLOR_ACTV_BKGR, clYellow);
  combo->set_color(QV_COLOR_NORM_BKGR, clSilver);
  vcl_test::focus(next);
  vcl_test::focus(combo);
  EXPECT_EQ(combo->Color(), clYellow);
  key(VK_RETURN);
  EXPECT_EQ(focused(), next);
  EXPECT_EQ(combo->Color(), clSilver);
}

TEST_F(ComboTest, TheSelectionFieldHeightSetsTheComboHeight) {
  // The control is 6 pixels taller than its field: 15 + 6 = 21 and 24 + 6 = 30. CB_GETITEMHEIGHT
  // with -1 reads the field height.
  EXPECT_EQ(combo->ComboHeight(), 15);
  EXPECT_EQ(combo->Height(), 21);
  combo->set_combo_height(24);
  EXPECT_EQ(combo->Height(), 30);
  EXPECT_EQ(combo->Perform(CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 24);
}

TEST_F(ComboTest, OnDrawItemTakesOverTheDrawing) {
  combo->SetStyle(TComboBoxStyle::csDropDownList);
  combo->SetItemIndex(1);
  const TRect field = combo->FieldRect();
  // Focused: the field shows its item on the highlight.
  EXPECT_EQ(vcl_test::pixel(combo, field.right - 2, field.top + 1), GetSysColor(COLOR_HIGHLIGHT));
  std::vector<int> drawn;
  // Once OnDrawItem is set, the field pixel shows the combo's colour instead of the highlight, and
  // the handler gets index 1 for the field.
  combo->OnDrawItem = [&](TWinControl*, int index, TRect, TOwnerDrawState) { drawn.push_back(index); };
  EXPECT_EQ(vcl_test::pixel(combo, field.right - 2, field.top + 1), ColorToRGB(combo->Color()));
  EXPECT_EQ(drawn, (std::vector<int>{1}));
}

TEST_F(ComboTest, OverwriteModeTypesOverTheFieldButNotOverAListStyle) {
  combo->set_insert_mode(false);
  combo->SetText(u"IfcSlab");
  // Overwrite replaces the character after the caret: "IfcSlab" with the caret at 3 becomes
  // "IfcXlab", and the caret moves to 4.
  combo->SetSelStart(3);
  type(u"X");
  EXPECT_EQ(combo->Text(), UnicodeString(u"IfcXlab"));
  EXPECT_EQ(combo->SelStart(), 4);
  // The list style picks an item by its letter, as in insert mode.
  combo->SetStyle(TComboBoxStyle::csDropDownList);
  combo->SetItemIndex(0);
  // In the list style, a letter picks the next item starting with it, here from item 0 to item 1,
  // whatever the mode.
  type(u"i");
  EXPECT_EQ(combo->Text(), UnicodeString(u"IfcWallStandardCase"));
}

TEST_F(ComboTest, LongPolishItemsShowInTheFieldAndTheList) {
  combo->Items()->Add(u"Ściana działowa z płyt gipsowo-kartonowych na ruszcie stalowym");
  combo->SetStyle(TComboBoxStyle::csDropDownList);
  combo->SetItemIndex(4);
  EXPECT_EQ(combo->Text(), UnicodeString(u"Ściana działowa z płyt gipsowo-kartonowych na ruszcie stalowym"));
  // F4 opens the list. The list rectangle is five rows of ItemHeight each, plus 2.
  key(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  // The items' rows are owner-drawn at the combo's item height.
  EXPECT_EQ(combo->ListRect().Height(), 5 * combo->ItemHeight() + 2);
}

}  // namespace
