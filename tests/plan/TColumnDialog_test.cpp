/*
 * Tests TColumnDialog. The dialog lists a TColumns collection with check images for visibility,
 * lets the user reorder entries and restore defaults, and writes the choices back only through
 * SaveColumns or OK. The fixture builds a plan with five columns (ids 0 to 4, the last two hidden)
 * and a dialog. Its helpers read each entry's state and id and simulate clicks on a check image or
 * on an entry's text. Modal tests go through TColumns::ShowDialog, with a script queued through
 * vcl_script::queue_modal that drives the dialog while it is shown.
 */
#include "plan/TColumnDialog.h"

#include <memory>
#include <vector>

#include "fixture.h"
#include "plan/TPlan.h"

namespace {

using namespace QV;

class ColumnDialogTest : public PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    plan_ = std::make_unique<TPlan>(nullptr);
    columns_ = plan_->Columns();
    columns_->Add(u"No.", 30, true);
    // This column's width is measured from its two-line caption rather than given as a number.
    columns_->Add(u"Task\r\nname", u"", true);
    columns_->Add(u"Start", 60, true);
    columns_->Add(u"End", 60, false);
    columns_->Add(u"Notes", 80, false);
    dialog_.reset(CreateForm<TColumnDialog>());
  }
  void TearDown() override {
    // The dialog is destroyed before the plan, the reverse of the order they were created in
    // SetUp.
    dialog_.reset();
    plan_.reset();
    PlanTest::TearDown();
  }

  detail::TStateListView* list() const { return dialog_->list(); }
  TColumnDialog::TListItem* entry(int i) const { return list()->Item(i); }
  std::vector<int> states() const {
    std::vector<int> out;
    for (int i = 0; i < list()->Count(); ++i) out.push_back(entry(i)->StateIndex());
    return out;
  }
  std::vector<int> ids() const {
    std::vector<int> out;
    // getColumn maps a list entry back to its TColumn, so this gives the dialog's current order,
    // not the collection's.
    for (int i = 0; i < list()->Count(); ++i) out.push_back(TColumnDialog::getColumn(entry(i))->ID());
    return out;
  }
  std::vector<int> column_order() const {
    std::vector<int> out;
    for (int i = 0; i < columns_->Count(); ++i) out.push_back(columns_->getItem(i)->ID());
    return out;
  }
  // A left click on the check image of entry i.
  void toggle(int i) {
    const TRect r = list()->StateImageRect(i);
    vcl_test::click(list(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void select(int i) {
    const TRect r = list()->ItemRect(i);
    // The click lands 10 pixels inside the entry's right edge, on the text and away from the check
    // image, so it selects without toggling.
    vcl_test::click(list(), r.right - 10, (r.top + r.bottom) / 2);
  }

  std::unique_ptr<TPlan> plan_;
  TColumns* columns_ = nullptr;
  std::unique_ptr<TColumnDialog> dialog_;
};

TEST_F(ColumnDialogTest, BuiltInCode) {
  EXPECT_EQ(dialog_->Caption(), UnicodeString(u"Zarządzanie kolumnami"));
  EXPECT_EQ(dialog_->BorderIcons(), static_cast<TBorderIcons>(biSystemMenu));
  EXPECT_EQ(dialog_->Position(), TPosition::poMainFormCenter);
  EXPECT_EQ(dialog_->buttonOk()->Caption(), UnicodeString(u"OK"));
  EXPECT_TRUE(dialog_->buttonOk()->Default());
  EXPECT_EQ(dialog_->buttonOk()->ModalResult(), mrOk);
  EXPECT_EQ(dialog_->buttonCancel()->Caption(), UnicodeString(u"Anuluj"));
  EXPECT_TRUE(dialog_->buttonCancel()->Cancel());
  EXPECT_EQ(dialog_->buttonUp()->Hint(), UnicodeString(u"Przesuń w górę|Przesuwa kolumnę w górę"));
  EXPECT_EQ(dialog_->buttonDown()->ImageIndex(), 3);
  EXPECT_EQ(dialog_->buttonDefault()->ImageIndex(), 4);
  EXPECT_EQ(list()->ColumnCaption(), UnicodeString(u"Nazwa"));
  // The buttons stack from the top of their panel, inside its border of 2: up, down,
  // the separator of 8, defaults.
  EXPECT_EQ(dialog_->buttonUp()->Top(), 2);
  EXPECT_EQ(dialog_->buttonDown()->Top(), 30);
  // Up is at 2 and down at 30, so the buttons step by 28. Defaults sits at 30 + 28 + 8 = 66.
  EXPECT_EQ(dialog_->buttonDefault()->Top(), 66);
}

TEST_F(ColumnDialogTest, LoadColumnsListsTheColumns) {
  dialog_->LoadColumns(columns_);
  ASSERT_EQ(list()->Count(), 5);
  // The two-line caption shows on one line.
  EXPECT_EQ(entry(1)->Caption(), UnicodeString(u"Task name"));
  // The first entry is fixed (2 or 3), the others 1 visible or 0 hidden.
  EXPECT_EQ(states(), (std::vector<int>{3, 1, 1, 0, 0}));
  EXPECT_EQ(list()->Selected(), entry(0));
  EXPECT_FALSE(dialog_->buttonUp()->Enabled());
  EXPECT_FALSE(dialog_->buttonDown()->Enabled());
  // The height is 21 per entry plus 60: 5 * 21 + 60 = 165.
  EXPECT_EQ(dialog_->ClientHeight(), 5 * 21 + 60);
}

TEST_F(ColumnDialogTest, HeightForTenColumns) {
  for (int i = 0; i < 5; ++i) columns_->Add(UnicodeString(i), 20, true);
  dialog_->LoadColumns(columns_);
  // The same rule for ten entries: 10 * 21 + 60 = 270.
  EXPECT_EQ(dialog_->ClientHeight(), 270);
  // Every entry fits in the list.
  EXPECT_LE(list()->ItemRect(9).bottom, list()->ClientHeight());
}

TEST_F(ColumnDialogTest, MoveButtonsFollowTheSelection) {
  dialog_->LoadColumns(columns_);
  struct Case {
    int selected;
    bool up, down;
  };
  // The first entry never moves and no entry moves above it.
  const Case cases[] = {{0, false, false}, {1, false, true}, {2, true, true}, {4, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    select(c.selected);
    EXPECT_EQ(list()->Selected(), entry(c.selected));
    EXPECT_EQ(dialog_->buttonUp()->Enabled(), c.up);
    EXPECT_EQ(dialog_->buttonDown()->Enabled(), c.down);
  }
}

TEST_F(ColumnDialogTest, ReorderKeepsTheStateImage) {
  dialog_->LoadColumns(columns_);
  select(3);  // "End", hidden
  vcl_test::click(dialog_->buttonUp());
  EXPECT_EQ(ids(), (std::vector<int>{0, 1, 3, 2, 4}));
  // The hidden state 0 moved to index 2 together with its entry.
  EXPECT_EQ(states(), (std::vector<int>{3, 1, 0, 1, 0}));
  EXPECT_EQ(TColumnDialog::getColumn(list()->Selected())->ID(), 3);
  vcl_test::click(dialog_->buttonUp());
  EXPECT_EQ(ids(), (std::vector<int>{0, 3, 1, 2, 4}));
  EXPECT_FALSE(dialog_->buttonUp()->Enabled());
  // Calling the handler directly gets past the disabled button, and the handler itself refuses to
  // move the entry into index 0.
  dialog_->buttonUpClick(nullptr);  // refused at index 1
  EXPECT_EQ(ids(), (std::vector<int>{0, 3, 1, 2, 4}));
  vcl_test::click(dialog_->buttonDown());
  vcl_test::click(dialog_->buttonDown());
  vcl_test::click(dialog_->buttonDown());
  // Three moves down take id 3 from index 1 to the last index, 4.
  EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 4, 3}));
  EXPECT_FALSE(dialog_->buttonDown()->Enabled());
  // The collection changes only when the dialog's choices are taken.
  EXPECT_EQ(column_order(), (std::vector<int>{0, 1, 2, 3, 4}));
  dialog_->SaveColumns();
  EXPECT_EQ(column_order(), (std::vector<int>{0, 1, 2, 4, 3}));
}

TEST_F(ColumnDialogTest, ClickOnTheCheckImageShowsOrHides) {
  dialog_->LoadColumns(columns_);
  toggle(1);
  toggle(3);
  // Entries 1 and 3 flipped, from 1 to 0 and from 0 to 1.
  EXPECT_EQ(states(), (std::vector<int>{3, 0, 1, 1, 0}));
  toggle(0);  // the fixed first entry stays
  EXPECT_EQ(states(), (std::vector<int>{3, 0, 1, 1, 0}));
  // A click on the text selects without toggling.
  select(2);
  EXPECT_EQ(states(), (std::vector<int>{3, 0, 1, 1, 0}));
  // Pressed on one check image and released on another: nothing.
  const TRect a = list()->StateImageRect(2), b = list()->StateImageRect(4);
  // Pressed on entry 2's image and released on entry 4's image.
  vcl_test::mouse_down(list(), a.left + 2, a.top + 2);
  vcl_test::mouse_up(list(), b.left + 2, b.top + 2);
  EXPECT_EQ(states(), (std::vector<int>{3, 0, 1, 1, 0}));
  // The right button does not toggle.
  vcl_test::click(list(), a.left + 2, a.top + 2, TMouseButton::mbRight);
  EXPECT_EQ(states(), (std::vector<int>{3, 0, 1, 1, 0}));

  dialog_->SaveColumns();
  EXPECT_FALSE(columns_->getId(1)->Visible());
  EXPECT_TRUE(columns_->getId(3)->Visible());
  EXPECT_TRUE(columns_->getId(0)->Visible());
  // Only visible columns count: ids 0, 2 and 3, with widths 30 + 60 + 60.
  EXPECT_EQ(columns_->width(), 30 + 60 + 60);
}

TEST_F(ColumnDialogTest, LinkedColumnsToggleTogether) {
  // Column 3 links to column 4, so toggling 3 gives 4 the same state.
  columns_->getId(3)->linkedId = 4;
  dialog_->LoadColumns(columns_);
  toggle(3);
  EXPECT_EQ(states(), (std::vector<int>{3, 1, 1, 1, 1}));
  toggle(3);
  EXPECT_EQ(states(), (std::vector<int>{3, 1, 1, 0, 0}));
  // The link goes one way: toggling the other entry toggles it alone.
  toggle(4);
  EXPECT_EQ(states(), (std::vector<int>{3, 1, 1, 0, 1}));
}

TEST_F(ColumnDialogTest, RestoreDefaultsThenCancelKeepsOrderAndVisibilityButNotWidths) {
  // Starts from a layout that is not the default: id 4 first, id 1 hidden, id 3 shown, and id 1
  // widened to 500.
  columns_->Move(4, 0);
  columns_->getId(1)->setVisible(false);
  columns_->getId(3)->setVisible(true);
  columns_->getId(1)->setWidth(500);
  // After a restore of defaults, the width expected for id 1 is its measured caption plus 4, as
  // for any column sized from its caption.
  const int measured = plan_->TextWidth(u"Task\r\nname") + 4;

  vcl_script::queue_modal([&](TCustomForm& form) {
    auto& d = dynamic_cast<TColumnDialog&>(form);
    vcl_test::click(d.buttonDefault());
    std::vector<int> restored;
    for (int i = 0; i < d.list()->Count(); ++i) restored.push_back(TColumnDialog::getColumn(d.list()->Item(i))->ID());
    EXPECT_EQ(restored, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(d.list()->Item(0)->StateIndex(), 3);
    EXPECT_EQ(d.list()->Item(3)->StateIndex(), 0);
    vcl_test::click(d.buttonCancel());
  });
  columns_->ShowDialog();
  // The one modal run used up the queued script.
  EXPECT_EQ(vcl_script::pending_modal(), 0u);
  // After Cancel, the order and visibility are what they were before the dialog, but id 1's width
  // was already set back to the measured width.
  EXPECT_EQ(column_order(), (std::vector<int>{4, 0, 1, 2, 3}));
  EXPECT_FALSE(columns_->getId(1)->Visible());
  EXPECT_TRUE(columns_->getId(3)->Visible());
  EXPECT_EQ(columns_->getId(1)->Width(), measured);
}

TEST_F(ColumnDialogTest, RestoreDefaultsThenOkTakesTheDefaults) {
  columns_->Move(4, 0);
  columns_->getId(2)->setVisible(false);
  columns_->getId(4)->setVisible(true);
  vcl_script::queue_modal([](TCustomForm& form) {
    auto& d = dynamic_cast<TColumnDialog&>(form);
    vcl_test::click(d.buttonDefault());
    vcl_test::key(&d, VK_RETURN);  // the default button
  });
  columns_->ShowDialog();
  EXPECT_EQ(column_order(), (std::vector<int>{0, 1, 2, 3, 4}));
  std::vector<bool> visible;
  for (int i = 0; i < 5; ++i) visible.push_back(columns_->getItem(i)->Visible());
  EXPECT_EQ(visible, (std::vector<bool>{true, true, true, false, false}));
  // Left offsets were recomputed: column 2 starts where column 1 ends.
  EXPECT_EQ(columns_->getId(2)->left, columns_->getId(1)->left + columns_->getId(1)->Width());
}

TEST_F(ColumnDialogTest, OkTakesReorderAndVisibility) {
  vcl_script::queue_modal([](TCustomForm& form) {
    auto& d = dynamic_cast<TColumnDialog&>(form);
    // Id 4 is selected, moved up twice to index 2, and then its check image is clicked to show it.
    d.list()->SetSelected(d.list()->Item(4));
    vcl_test::click(d.buttonUp());
    vcl_test::click(d.buttonUp());
    const TRect r = d.list()->StateImageRect(2);
    vcl_test::click(d.list(), r.left + 1, r.top + 1);
    vcl_test::click(d.buttonOk());
  });
  columns_->ShowDialog();
  EXPECT_EQ(column_order(), (std::vector<int>{0, 1, 4, 2, 3}));
  EXPECT_TRUE(columns_->getId(4)->Visible());
  EXPECT_EQ(columns_->getId(4)->left, columns_->getId(1)->left + columns_->getId(1)->Width());
}

TEST_F(ColumnDialogTest, WithoutAScriptTheDialogCancels) {
  // A link from column 3 to column 0 has no effect when the dialog cancels.
  columns_->getId(3)->linkedId = 0;
  columns_->ShowDialog();
  EXPECT_EQ(column_order(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(columns_->getId(3)->Visible());
}

TEST_F(ColumnDialogTest, ImagesComeFromThePlan) {
  TImageList images(nullptr), checks(nullptr);
  // The plan's image lists must reach the dialog's buttons and the list's check images.
  plan_->setImages(&images);
  plan_->setCheckImages(&checks);
  TCustomImageList* seen_images = nullptr;
  TCustomImageList* seen_checks = nullptr;
  vcl_script::queue_modal([&](TCustomForm& form) {
    auto& d = dynamic_cast<TColumnDialog&>(form);
    seen_images = d.buttonUp()->ImageList();
    seen_checks = d.list()->StateImages();
  });
  columns_->ShowDialog();
  EXPECT_EQ(seen_images, &images);
  EXPECT_EQ(seen_checks, &checks);
  // The image lists are detached before the local lists go out of scope.
  plan_->setImages(nullptr);
  plan_->setCheckImages(nullptr);
}

}  // namespace
