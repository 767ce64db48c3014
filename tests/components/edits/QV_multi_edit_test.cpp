/*
 * Checks the multi-line edit. flush_return folds each run of line breaks into one space and drops
 * trailing breaks and spaces, and set_flush_ret applies it at once and on every later set. Enter
 * breaks the line or moves on according to WantReturns. Escape, the exit veto, the flat border
 * with its button, and overwrite mode under the form-wide switch are checked as well.
 */
#include "components/edits/QV_multi_edit.h"

#include <string>
#include <vector>

#include "components/edits/QV_line_edit.h"
#include "edit_fixture.h"
#include "platform/win/control_messages.h"

namespace {

// A multi-line edit before a line edit on a shown form; the multi-line edit has the focus.
class MultiEditTest : public EditFixture {
 protected:
  void SetUp() override {
    EditFixture::SetUp();
    memo = add<QV_multi_edit>(10, 10, 150, 60);
    next = add<QV_line_edit>(10, 100);
    show();
  }

  QV_multi_edit* memo = nullptr;
  QV_line_edit* next = nullptr;
};

// A plain test with no form, since flush_return works on a string alone.
TEST(MultiEdit, FoldingLineBreaks) {
  struct Case {
    const char16_t* text;
    const char16_t* folded;
  };
  // Two breaks in a row give one space, a lone LF or CR gives a space, and trailing spaces go with
  // the final break.
  const Case cases[] = {
      {u"a\r\n\r\nb", u"a b"},
      {u"a\nb\rc", u"a b c"},
      {u"line\r\n", u"line"},
      {u"two  \r\n", u"two"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    UnicodeString text(c.text);
    QV_multi_edit::flush_return(text);
    EXPECT_EQ(text, UnicodeString(c.folded));
  }
}

TEST_F(MultiEditTest, FlushReturnsFoldsTheTextAtOnceAndOnEverySet) {
  memo->SetText(u"first\r\nsecond\r\n");
  memo->set_flush_ret(true);
  EXPECT_EQ(memo->Text(), UnicodeString(u"first second"));
  // setText folds as well, not only the text present when the flag was turned on.
  memo->setText(u"a\r\nb");
  EXPECT_EQ(memo->Text(), UnicodeString(u"a b"));
}

TEST_F(MultiEditTest, WithoutWantReturnsEnterMovesOnAndCtrlEnterBreaksTheLine) {
  memo->SetWantReturns(false);
  type(u"ab");
  // Ctrl+Enter still puts CR LF in the text while WantReturns is off.
  key(VK_RETURN, ssCtrl);
  type(u"cd");
  EXPECT_EQ(memo->Text(), UnicodeString(u"ab\r\ncd"));
  EXPECT_EQ(focused(), memo);
  key(VK_RETURN);
  EXPECT_EQ(focused(), next);
  EXPECT_EQ(memo->Text(), UnicodeString(u"ab\r\ncd"));
  // With WantReturns Enter breaks the line.
  memo->SetWantReturns(true);
  vcl_test::focus(memo);
  memo->SetSelStart(2);
  key(VK_RETURN);
  EXPECT_EQ(focused(), memo);
  EXPECT_EQ(memo->Text(), UnicodeString(u"ab\r\n\r\ncd"));
}

TEST_F(MultiEditTest, EscapeBringsBackTheTextOfTheEntry) {
  memo->SetText(u"kept\r\ntext");
  vcl_test::focus(next);
  vcl_test::focus(memo);
  type(u"gone");
  key(VK_ESCAPE);
  EXPECT_EQ(memo->Text(), UnicodeString(u"kept\r\ntext"));
  EXPECT_TRUE(memo->Aborted());
  EXPECT_EQ(memo->SelLength(), memo->Text().Length());
  key(VK_TAB);
  EXPECT_FALSE(memo->Modified());
  vcl_test::focus(memo);
  type(u"new");
  key(VK_TAB);
  EXPECT_TRUE(memo->Modified());
}

TEST_F(MultiEditTest, AnExitVetoKeepsTheFocusAndOnlyAnEnteredEditIsAsked) {
  int asked = 0;
  bool allow = false;
  memo->OnExit = [&](TObject*, bool& allowed) {
    ++asked;
    allowed = allow;
  };
  key(VK_TAB);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(focused(), memo);
  allow = true;
  key(VK_TAB);
  EXPECT_EQ(focused(), next);
  // An exit without an entry asks nobody.
  memo->DoExit();
  EXPECT_EQ(asked, 2);
}

TEST_F(MultiEditTest, TheFlatLookAndTheButtonShapeTheFormattingRectangle) {
  memo->SetCtl3D(false);
  memo->set_show_button(true);
  const TRect text = memo->FormatRect();
  EXPECT_EQ(text.left, 2);
  // The text ends short of the right edge by the 2-pixel frame, the 18-pixel button and a 2-pixel
  // gap: a 150-wide memo gives 128.
  EXPECT_EQ(text.right, memo->Width() - 2 - 18 - 2);
  // The button's left edge is 150 - 18 + 1 = 133, one pixel into the flat frame.
  EXPECT_EQ(memo->Button()->Left(), memo->Width() - 18 + 1);
  memo->set_color(QV_COLOR_ACTV_BORDER, clRed);
  EXPECT_EQ(vcl_test::pixel(memo, 0, 30), ColorToRGB(clRed));
}

TEST_F(MultiEditTest, OverwriteModeAndTheFormWideSwitch) {
  set_insert_mode(form, false);
  EXPECT_FALSE(memo->InsertMode());
  memo->SetText(u"abc\r\ndef");
  memo->SetSelStart(1);
  type(u"X");
  EXPECT_EQ(memo->Text(), UnicodeString(u"aXc\r\ndef"));
  // A line break is not typed over.
  memo->SetSelStart(3);
  type(u"Y");
  EXPECT_EQ(memo->Text(), UnicodeString(u"aXcY\r\ndef"));
}

}  // namespace
