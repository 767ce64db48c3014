/*
 * Checks the date picker on a form ahead of a line edit. Up turns 2024-03-15 into 2025-03-15, and
 * Escape brings back the entry's text with Aborted set until the next entry. Enter passes the
 * focus on while the colours follow it, and the form-wide insert switch leaves the picker in
 * insert mode.
 */
#include "components/edits/QV_date_picker.h"

#include "base/window_utils.h"
#include "components/edits/QV_line_edit.h"
#include "edit_fixture.h"

namespace {

class DatePickerTest : public EditFixture {
 protected:
  void SetUp() override {
    EditFixture::SetUp();
    picker = add<QV_date_picker>(10, 10, 150);
    picker->SetDate(EncodeDate(2024, 3, 15));
    next = add<QV_line_edit>(10, 60);
    show();
  }

  QV_date_picker* picker = nullptr;
  QV_line_edit* next = nullptr;
};

TEST_F(DatePickerTest, EscapeBringsBackTheTextAndReportsAbortedUntilTheNextEntry) {
  key(VK_UP);
  EXPECT_EQ(picker->Text(), UnicodeString(u"2025-03-15"));
  key(VK_ESCAPE);
  EXPECT_EQ(picker->Text(), UnicodeString(u"2024-03-15"));
  EXPECT_TRUE(picker->Aborted());
  key(VK_TAB);
  // Leaving with Tab keeps Aborted set; only the next entry clears it.
  EXPECT_TRUE(picker->Aborted());
  vcl_test::focus(picker);
  EXPECT_FALSE(picker->Aborted());
}

TEST_F(DatePickerTest, EnterMovesOnAndColoursFollowTheFocus) {
  picker->set_color(QV_COLOR_ACTV_BKGR, clYellow);
  picker->set_color(QV_COLOR_NORM_FRGR, clNavy);
  // Focusing the line edit first makes the next focus a fresh entry, so the active colours are
  // applied.
  vcl_test::focus(next);
  vcl_test::focus(picker);
  EXPECT_EQ(picker->Color(), clYellow);
  key(VK_RETURN);
  EXPECT_EQ(focused(), next);
  EXPECT_EQ(picker->Font()->Color(), clNavy);
}

TEST_F(DatePickerTest, TheFormWideSwitchLeavesThePickersModeAlone) {
  set_insert_mode(form, false);
  EXPECT_TRUE(picker->InsertMode());
  EXPECT_FALSE(next->InsertMode());
  picker->set_insert_mode(false);
  EXPECT_FALSE(picker->InsertMode());
}

}  // namespace
