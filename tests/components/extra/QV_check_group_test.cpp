/*
 * Tests QV_check_group, which gives each item of its CheckBoxes collection its own TCheckBox on
 * the group and lays the visible ones out column by column. The fixture's row_height and first_top
 * recompute the expected geometry from the group's font. expect_places turns a column and row into
 * the left, top, width and height each box must have. The tests then change items, column count,
 * size, visibility and update batching, and check that the boxes follow. They also cover painting,
 * the click event and registration.
 */
#include "components/extra/QV_check_group.h"

#include <algorithm>
#include <vector>

#include "tests/components/fixture.h"
#include "platform/vcl/Palette.h"

namespace {

class CheckGroupTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    group = new QV_check_group(&form);
    group->SetBounds(10, 10, 200, 150);
    group->SetParent(&form);
  }
  void add(std::initializer_list<const char16_t*> captions) {
    for (const char16_t* caption : captions) group->CheckBoxes()->Add()->SetCaption(caption);
  }
  TCheckBox* box(int index) { return group->CheckBoxes()->Items(index)->CheckBox(); }
  // The height of a row in the group's font: the text height of "Wy" + 7.
  int row_height() {
    TCanvas measure;
    measure.Font()->Assign(group->Font());
    return measure.TextHeight(u"Wy") + 7;
  }
  // The first row starts half a row plus 8 below the group's top. For example, a row height of 20
  // gives 18.
  int first_top() { return row_height() / 2 + 8; }

  TForm form{nullptr};
  QV_check_group* group = nullptr;
};

struct Place {
  int column, row;
};

void expect_places(QV_check_group* group, const std::vector<std::pair<int, Place>>& places,
                   int row_height, int first_top) {
  // Each column is the group's width split evenly, less the 12-pixel margin, and column c starts
  // at c times that width plus 12. With width 200 and two columns, each column is 88 wide and the
  // second starts at 100.
  const int column_w = group->Width() / group->getColumnCount() - 12;
  for (const auto& [index, place] : places) {
    SCOPED_TRACE(testing::Message() << "item " << index);
    TCheckBox* box = group->CheckBoxes()->Items(index)->CheckBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Left(), place.column * column_w + 12);
    EXPECT_EQ(box->Top(), place.row * row_height + first_top);
    EXPECT_EQ(box->Width(), column_w);
    EXPECT_EQ(box->Height(), row_height);
  }
}

TEST_F(CheckGroupTest, Defaults) {
  EXPECT_EQ(group->getColumnCount(), 1);
  EXPECT_EQ(group->CheckBoxes()->Count(), 0);
  EXPECT_FALSE(group->AutoSize());
  EXPECT_EQ(group->ControlStyle & csAcceptsControls, 0u);
  EXPECT_EQ(group->item_height(), row_height());
  // A loose item starts unchecked, enabled and visible.
  CheckBoxItem item;
  EXPECT_FALSE(item.Checked());
  EXPECT_TRUE(item.Enabled());
  EXPECT_TRUE(item.Visible());
}

TEST_F(CheckGroupTest, FiveItemsInTwoColumnsFillTheFirstColumnFirst) {
  add({u"a", u"b", u"c", u"d", u"e"});
  group->setColumnCount(2);
  // Five items in two columns need ceil(5 / 2) = 3 rows, so a, b and c fill the first column and d
  // and e the second.
  EXPECT_EQ(group->CheckBoxes()->rows(), 3);
  expect_places(group, {{0, {0, 0}}, {1, {0, 1}}, {2, {0, 2}}, {3, {1, 0}}, {4, {1, 1}}}, row_height(),
                first_top());
  // 200 / 2 - 12 is the column width 88, and adding the 12 margin puts the second column at 100.
  EXPECT_EQ(box(3)->Left(), 200 / 2 - 12 + 12);
  // Every check box is parented on the group itself.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(box(i)->Parent(), group);
}

TEST_F(CheckGroupTest, HidingAnItemClosesTheGap) {
  add({u"a", u"b", u"c", u"d", u"e"});
  group->setColumnCount(2);
  // The hidden item keeps its check box, now hidden, but takes no slot. Four visible items fit in
  // two rows.
  group->CheckBoxes()->Items(1)->SetVisible(false);
  EXPECT_FALSE(box(1)->Visible());
  EXPECT_EQ(group->CheckBoxes()->visible_count(), 4);
  EXPECT_EQ(group->CheckBoxes()->rows(), 2);
  // Two rows now: item 2 moves up, item 3 to the top of the second column.
  expect_places(group, {{0, {0, 0}}, {2, {0, 1}}, {3, {1, 0}}, {4, {1, 1}}}, row_height(), first_top());
  group->CheckBoxes()->Items(1)->SetVisible(true);
  // Showing the item again puts it and item 3 back where they were with five visible.
  expect_places(group, {{1, {0, 1}}, {3, {1, 0}}}, row_height(), first_top());
}

TEST_F(CheckGroupTest, AutoSizeTakesTheHeightOfTheRows) {
  group->SetAutoSize(true);
  // No visible items: half a row and the margins.
  EXPECT_EQ(group->Height(), row_height() / 2 + 20);
  add({u"a", u"b", u"c"});
  // In one column, three rows plus first_top plus a 12-pixel bottom margin.
  EXPECT_EQ(group->Height(), 3 * row_height() + first_top() + 12);
  group->setColumnCount(3);
  // Three columns put all three items on one row, so the group shrinks to one row.
  EXPECT_EQ(group->Height(), row_height() + first_top() + 12);
  group->CheckBoxes()->Items(0)->SetVisible(false);
  group->CheckBoxes()->Items(1)->SetVisible(false);
  group->CheckBoxes()->Items(2)->SetVisible(false);
  // Once every item is hidden, the height falls back to the empty case.
  EXPECT_EQ(group->Height(), row_height() / 2 + 20);
}

TEST_F(CheckGroupTest, WithoutAutoSizeTheHeightStays) {
  add({u"a", u"b", u"c"});
  EXPECT_EQ(group->Height(), 150);
  // The collection still reports the height the rows would need, while the group keeps its 150.
  EXPECT_EQ(group->CheckBoxes()->height(), 3 * row_height() + first_top() + 12);
}

TEST_F(CheckGroupTest, BeforeTheFirstFontChangeRowsAreEmpty) {
  QV_check_group loose(nullptr);  // no parent: its font never changed
  // The row height stays 0 until the font changes once. Items added meanwhile get height 0, and
  // the second lands at 0 / 2 + 8 + 1 * 0 = 8.
  EXPECT_EQ(loose.item_height(), 0);
  loose.CheckBoxes()->Add()->SetCaption(u"a");
  loose.CheckBoxes()->Add()->SetCaption(u"b");
  TCheckBox* second = loose.CheckBoxes()->Items(1)->CheckBox();
  EXPECT_EQ(second->Height(), 0);
  EXPECT_EQ(second->Top(), 8);
  // This size change is the first font change: it fixes the row height and lays the boxes out
  // again.
  loose.Font()->SetSize(12);
  EXPECT_GT(loose.item_height(), 0);
  EXPECT_EQ(second->Height(), loose.item_height());
}

TEST_F(CheckGroupTest, ColumnCountBelowOneCountsAsOne) {
  add({u"a", u"b"});
  // Both 0 and -3 count as one column, so item 1 sits on the second row of the single column.
  group->setColumnCount(0);
  EXPECT_EQ(group->getColumnCount(), 1);
  group->setColumnCount(-3);
  EXPECT_EQ(group->getColumnCount(), 1);
  EXPECT_EQ(box(1)->Top(), row_height() + first_top());
}

TEST_F(CheckGroupTest, ResizingLaysOutAgain) {
  add({u"a", u"b", u"c"});
  group->setColumnCount(3);
  group->SetWidth(300);
  // Width 300 in three columns gives 100 - 12 = 88 per column, so the third box starts at 2 * 88 +
  // 12 = 188.
  EXPECT_EQ(box(2)->Left(), 2 * (100 - 12) + 12);
  EXPECT_EQ(box(2)->Width(), 100 - 12);
}

TEST_F(CheckGroupTest, ItemStatesReachTheCheckBoxes) {
  add({u"a"});
  CheckBoxItem* item = group->CheckBoxes()->Items(0);
  item->SetCaption(u"Walls");
  item->SetChecked(true);
  item->SetEnabled(false);
  EXPECT_EQ(box(0)->Caption(), u"Walls");
  EXPECT_TRUE(box(0)->Checked());
  EXPECT_FALSE(box(0)->Enabled());
  // The item's display name follows its caption.
  EXPECT_EQ(item->DisplayName(), u"Walls");
  group->setChecked(0, false);
  EXPECT_FALSE(box(0)->Checked());
  EXPECT_FALSE(group->getChecked(0));
  // Indexes out of range are ignored.
  group->setChecked(5, true);
  EXPECT_FALSE(group->getChecked(5));
  EXPECT_FALSE(group->getChecked(-1));
}

TEST_F(CheckGroupTest, ClickReportsTheItem) {
  add({u"a", u"b", u"c"});
  std::vector<std::pair<TObject*, CheckBoxItem*>> clicks;
  // The event gets the group as sender and the clicked item. Each click toggles the box and is
  // reported once.
  group->OnCheckBoxClick = [&](TObject* sender, CheckBoxItem* item) { clicks.emplace_back(sender, item); };
  form.Show();
  vcl_test::click(box(1), 5, 5);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].first, group);
  EXPECT_EQ(clicks[0].second, group->CheckBoxes()->Items(1));
  EXPECT_TRUE(group->getChecked(1));
  vcl_test::click(box(1), 5, 5);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_FALSE(group->getChecked(1));
  // Without an event the click still reaches the item.
  group->OnCheckBoxClick = nullptr;
  vcl_test::click(box(2), 5, 5);
  EXPECT_TRUE(group->getChecked(2));
}

// Intended: a check box reports a change of its state as a click, also one made by the
// program, so setting an item's state reports it like a click of the user.
TEST_F(CheckGroupTest, SettingTheStateReportsItLikeAClick) {
  add({u"a"});
  int clicks = 0;
  group->OnCheckBoxClick = [&](TObject*, CheckBoxItem*) { ++clicks; };
  group->setChecked(0, true);
  EXPECT_EQ(clicks, 1);
  group->setChecked(0, true);  // unchanged: nothing
  EXPECT_EQ(clicks, 1);
}

TEST_F(CheckGroupTest, HeldBackUpdatesLayOutOnce) {
  // While updates are held back, added items get no check box. EndUpdate creates the boxes and
  // places them in one layout.
  group->CheckBoxes()->BeginUpdate();
  add({u"a", u"b"});
  EXPECT_EQ(box(0), nullptr);
  group->CheckBoxes()->EndUpdate();
  ASSERT_NE(box(1), nullptr);
  EXPECT_EQ(box(1)->Top(), row_height() + first_top());
}

TEST_F(CheckGroupTest, DeletingAnItemFreesItsCheckBox) {
  add({u"a", u"b", u"c"});
  EXPECT_EQ(group->ControlCount(), 3);
  // Deleting item 0 frees its check box, and the remaining items move up a row.
  group->CheckBoxes()->Delete(0);
  EXPECT_EQ(group->ControlCount(), 2);
  EXPECT_EQ(box(0)->Caption(), u"b");
  EXPECT_EQ(box(0)->Top(), first_top());
}

TEST_F(CheckGroupTest, AssigningCheckBoxesCopiesTheItems) {
  add({u"old"});
  CheckBoxCollection source(nullptr);
  source.Add()->SetCaption(u"x");
  CheckBoxItem* y = source.Add();
  y->SetCaption(u"y");
  y->SetChecked(true);
  y->SetVisible(false);
  // The group takes copies of the source's captions and checked and visible states, replacing
  // "old" with two items that get their own boxes. Item y's hidden state reaches its box.
  group->SetCheckBoxes(&source);
  ASSERT_EQ(group->CheckBoxes()->Count(), 2);
  EXPECT_EQ(group->ControlCount(), 2);
  EXPECT_EQ(box(0)->Caption(), u"x");
  EXPECT_TRUE(group->getChecked(1));
  EXPECT_FALSE(box(1)->Visible());
  EXPECT_EQ(group->CheckBoxes()->visible_count(), 1);
  EXPECT_EQ(source.Items(0)->CheckBox(), nullptr);  // the source is never laid out
}

TEST_F(CheckGroupTest, PaintsItsCheckBoxesInsideTheFrame) {
  add({u"a", u"b"});
  group->SetColor(clLime);
  group->CheckBoxes()->Items(1)->SetChecked(true);
  HDC dc = vcl_test::render(group);
  // The unchecked box's inside is white, the checked box has its black mark.
  const int box_x = box(0)->Left(), y0 = box(0)->Top() + (box(0)->Height() - 13) / 2;
  EXPECT_EQ(GetPixel(dc, box_x + 2, y0 + 2), 0xFFFFFFu);
  const int y1 = box(1)->Top() + (box(1)->Height() - 13) / 2;
  int dark = 0;
  // Scans row 7 of the checked square for the black pixels of the mark.
  for (int x = 3; x < 10; ++x) dark += GetPixel(dc, box_x + x, y1 + 7) == 0;
  EXPECT_GT(dark, 0);
  // A point near the bottom, below both rows, shows the lime face.
  EXPECT_EQ(GetPixel(dc, 100, group->Height() - 5), 0x00FF00u);
  DeleteDC(dc);
}

TEST_F(CheckGroupTest, RegisteredOnTheQvPage) {
  // After Register, the class is expected among the components listed for the "QV" page.
  Qv_check_group::Register();
  const auto names = RegisteredComponents(u"QV");
  EXPECT_NE(std::find(names.begin(), names.end(), "QV_check_group"), names.end());
}

}  // namespace
