/*
 * Tests a list box on a shown, focused form: keyboard moves and scrolling, mouse hits and the
 * wheel, owner drawing of items of varying height, and the list-box messages. Each test starts
 * from ten items, "item 0" to "item 9", in a box four items high, and every OnClick records the
 * item index it saw.
 */
#include "platform/vcl/ListBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/TestDriver.h"

namespace {

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    list = new TListBox(&form);
    list->SetParent(&form);
    // Four item heights plus 4 fits four rows, so keeping item 9 in view puts the top index at 9 -
    // 4 + 1 = 6.
    list->SetBounds(10, 10, 120, 4 * list->ItemHeight() + 4);
    for (int i = 0; i < 10; ++i) list->Items()->Add(UnicodeString(u"item ") + UnicodeString(i));
    list->OnClick = [this](TObject*) { clicks.push_back(list->ItemIndex()); };
    form.Show();
    vcl_test::focus(list);
  }
  void TearDown() override { vcl_test::reset(); }
  void key(WORD vk) { vcl_test::key(&form, vk); }

  TForm form{nullptr};
  TListBox* list = nullptr;
  std::vector<int> clicks;
};

TEST_F(ListBoxTest, KeysChooseAndKeepTheItemInView) {
  key(VK_DOWN);
  key(VK_END);
  EXPECT_EQ(list->ItemIndex(), 9);
  EXPECT_EQ(list->TopIndex(), 6);
  // From item 9 with rows 6 to 9 shown, Page Up lands on 6, the top row shown.
  key(VK_PRIOR);
  EXPECT_EQ(list->ItemIndex(), 6);
  key(VK_HOME);
  EXPECT_EQ(list->TopIndex(), 0);
  // Each of the four keys changed the choice, and each fired one click, in order.
  EXPECT_EQ(clicks, (std::vector<int>{0, 9, 6, 0}));
}

TEST_F(ListBoxTest, TheMouseChoosesAndTheWheelScrolls) {
  const TRect third = list->ItemRect(2);
  vcl_test::click(list, third.left + 3, third.top + 2);
  EXPECT_EQ(list->ItemIndex(), 2);
  // The wheel delta of -120 goes in the high word of WPARAM; one notch down scrolls the top index
  // from 0 to 3.
  list->Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<unsigned>(-120) << 16), 0);
  EXPECT_EQ(list->TopIndex(), 3);
  // After the scroll, y 3 lies in the top shown row, item 3; x 500 is past the box's width, and
  // with true that point gives -1.
  EXPECT_EQ(list->ItemAtPos(TPoint(5, 3), true), 3);
  EXPECT_EQ(list->ItemAtPos(TPoint(500, 3), true), -1);
}

TEST_F(ListBoxTest, EveryShownItemComesThroughTheDrawNoticeAndOwnerDrawing) {
  list->SetStyle(TListBoxStyle::lbOwnerDrawVariable);
  // Odd indexes measure 20 and even ones 10, so each drawn entry reads index:height, with s
  // marking item 1, the selected one.
  list->OnMeasureItem = [](TWinControl*, int index, int& height) { height = index % 2 ? 20 : 10; };
  std::vector<std::string> drawn;
  list->OnDrawItem = [&](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
    drawn.push_back(std::to_string(index) + ":" + std::to_string(rect.Height()) + ((state & odSelected) ? "s" : ""));
  };
  list->SetItemIndex(1);
  DeleteDC(vcl_test::render(list));
  // Room for 10 + 20 + 10 of the items' heights before the list's bottom cuts the fourth.
  EXPECT_EQ(drawn, (std::vector<std::string>{"0:10", "1:20s", "2:10", "3:20"}));
}

TEST_F(ListBoxTest, TheNoDataStyleKeepsACount) {
  // This box holds its own items, so the count message is refused and the count stays 10.
  EXPECT_EQ(list->Perform(LB_SETCOUNT, 5, 0), LB_ERR);
  EXPECT_EQ(list->Perform(LB_GETCOUNT, 0, 0), 10);
  ASSERT_EQ(list->Perform(LB_GETTEXTLEN, 3, 0), 6);
  // "item 3" is six code units; the seventh place takes the terminating null that std::u16string
  // reads up to.
  char16_t buffer[7];
  EXPECT_EQ(list->Perform(LB_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)), 6);
  EXPECT_EQ(std::u16string(buffer), u"item 3");
  list->Perform(LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(list->ItemCount(), 0);
}

}  // namespace
