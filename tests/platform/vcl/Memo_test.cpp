#include "platform/vcl/Memo.h"

#include <gtest/gtest.h>

#include "platform/vcl/ControlPaint.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/control_messages.h"

namespace {

class MemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetBounds(10, 10, 120, 80);
    form.Show();
    vcl_test::focus(memo);
  }
  void TearDown() override { vcl_test::reset(); }
  void key(WORD vk, TShiftState shift = 0) { vcl_test::key(&form, vk, shift); }

  TForm form{nullptr};
  TMemo* memo = nullptr;
};

TEST_F(MemoTest, EnterBreaksTheLineWithWantReturnsAndCtrlEnterAlways) {
  vcl_test::type(&form, u"ab");
  key(VK_RETURN);
  vcl_test::type(&form, u"cd");
  EXPECT_EQ(memo->Text(), UnicodeString(u"ab\r\ncd"));
  EXPECT_EQ(memo->LineCount(), 2);
  memo->SetWantReturns(false);
  key(VK_RETURN);
  EXPECT_EQ(memo->Text(), UnicodeString(u"ab\r\ncd"));
  key(VK_RETURN, ssCtrl);
  EXPECT_EQ(memo->Text(), UnicodeString(u"ab\r\ncd\r\n"));
  EXPECT_EQ(memo->Perform(EM_GETLINECOUNT, 0, 0), 3);
}

TEST_F(MemoTest, ALineBreakIsOneStep) {
  memo->SetText(u"ab\r\ncd");
  memo->SetSelStart(4);
  key(VK_LEFT);
  EXPECT_EQ(memo->SelStart(), 2);
  key(VK_RIGHT);
  EXPECT_EQ(memo->SelStart(), 4);
  vcl_test::type(&form, u"\b");
  EXPECT_EQ(memo->Text(), UnicodeString(u"abcd"));
  memo->SetText(u"ab\r\ncd");
  memo->SetSelStart(2);
  key(VK_DELETE);
  EXPECT_EQ(memo->Text(), UnicodeString(u"abcd"));
}

// The keys take a character beyond the basic plane (a surrogate pair) whole, and a line
// break stays one step beside it.
TEST_F(MemoTest, TheKeysTakeWholeCharacters) {
  const std::u16string e = u"\U0001F600";
  memo->SetText(UnicodeString(u"a" + e + u"\r\n" + e + u"b"));
  memo->SetSelStart(3);  // after the first emoji
  struct Step {
    WORD key;
    int caret;
  };
  const Step steps[] = {{VK_LEFT, 1}, {VK_RIGHT, 3}, {VK_RIGHT, 5}, {VK_RIGHT, 7}, {VK_LEFT, 5}, {VK_LEFT, 3}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.caret);
    key(step.key);
    EXPECT_EQ(memo->SelStart(), step.caret);
  }
  key(VK_LEFT);
  key(VK_DELETE);
  EXPECT_EQ(memo->Text().str(), u"a\r\n" + e + u"b");
  memo->SetSelStart(5);  // after the second emoji
  key(VK_BACK);
  EXPECT_EQ(memo->Text().str(), u"a\r\nb");
  EXPECT_EQ(memo->SelStart(), 3);
  // Up from the end of a line below a line of emoji lands between two of them.
  memo->SetText(UnicodeString(e + e + e + u"\r\nabcdef"));
  memo->SetSelStart(memo->Text().Length());
  key(VK_UP);
  EXPECT_EQ(memo->SelStart() % 2, 0);
}

TEST_F(MemoTest, UpDownHomeAndEndFollowTheLines) {
  memo->SetText(u"aaaaa\r\naaaaa aaaaa\r\naaaaa");
  memo->SetSelStart(2);
  key(VK_DOWN);
  EXPECT_EQ(memo->SelStart(), 9);  // below the caret of the first line
  key(VK_END);
  EXPECT_EQ(memo->SelStart(), 18);
  key(VK_DOWN, ssShift);
  EXPECT_EQ(memo->SelText(), UnicodeString(u"\r\naaaaa"));
  key(VK_HOME, ssCtrl);
  EXPECT_EQ(memo->SelStart(), 0);
  key(VK_UP);
  EXPECT_EQ(memo->SelStart(), 0);
}

TEST_F(MemoTest, TheWordWrapBreaksAtBlanksWithinTheWidth) {
  memo->SetText(u"one two three four five six seven eight nine ten");
  const int wrapped = memo->LineCount();
  EXPECT_GT(wrapped, 2);
  for (int i = 0; i < wrapped; ++i) {
    SCOPED_TRACE(i);
    // Every line but the last ends with the blank after its last word.
    const UnicodeString line = memo->LineText(i);
    if (i + 1 < wrapped) {
      EXPECT_EQ(line[line.Length()], u' ');
    }
  }
  memo->SetWordWrap(false);
  EXPECT_EQ(memo->LineCount(), 1);
}

// A text of a million characters without a blank is laid out in lines that fill the
// width, and a click finds its place at once (the hard line is measured once, not once
// a wrapped line and a probe).
TEST_F(MemoTest, AMillionCharacterLineWrapsAndTakesClicks) {
  memo->SetText(UnicodeString(std::u16string(1000000, u'W')));
  const int lines = memo->LineCount();
  const int per_line = memo->LineText(0).Length();
  ASSERT_GT(per_line, 1);
  EXPECT_EQ(lines, (1000000 + per_line - 1) / per_line);
  const int width = memo->FormatRect().Width();
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.Canvas()->Font()->Assign(memo->Font());
  EXPECT_LE(scratch.Canvas()->TextWidth(memo->LineText(0)), width);
  EXPECT_GT(scratch.Canvas()->TextWidth(memo->LineText(0) + u"W"), width);
  // The second line's third place: two letters in.
  const int letter = scratch.Canvas()->TextWidth(u"W");
  const TRect rect = memo->FormatRect();
  const int line = control_paint::line_height(memo->Font());
  vcl_test::click(memo, rect.left + 2 * letter, rect.top + line + line / 2);
  EXPECT_EQ(memo->SelStart(), per_line + 2);
}

TEST_F(MemoTest, TheFormattingRectangleCanBeSet) {
  RECT r{5, 6, 60, 40};
  memo->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  RECT back{};
  memo->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(TRect(back), TRect(5, 6, 60, 40));
  // A click lands in the rectangle's lines.
  memo->SetText(u"ab\r\ncd");
  vcl_test::click(memo, 5, 6 + 20);
  EXPECT_EQ(memo->SelStart(), 4);
}

TEST_F(MemoTest, TheDialogCodeFollowsWantReturnsAndWantTabs) {
  EXPECT_TRUE(memo->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  memo->SetWantReturns(false);
  EXPECT_FALSE(memo->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  memo->SetWantTabs(true);
  EXPECT_TRUE(memo->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB);
}

}  // namespace
