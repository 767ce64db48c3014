/*
 * Tests of TPlan's model side with gtest. The fixture builds a plan 600 pixels wide with two
 * columns, and each test links Smp_Node_Ex nodes into a tree and passes its root to setRoot.
 * setRoot fills Rows, asks the OnGetNodeVisible, OnGetWorks and OnGetLinks handlers, resolves link
 * ends to rows and works, and picks a current row and column. setCurrent followed by ForceRedraw
 * stands in for a click and a rebuild, and later tests check what selection survives it. The
 * remaining tests cover dates, working days, and plans that drop freed columns, menus and image
 * lists.
 */
#include "plan/TPlan.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "fixture.h"
#include "platform/vcl/Palette.h"

namespace {

using namespace QV;

// A tree of the owner's: nodes with payloads, linked as the test builds them.
class Tree {
 public:
  // Each call adds a separate root kept in roots_, so an old tree and its replacement can both
  // exist, as the rebuild test needs; the pointer stays valid until the fixture is destroyed.
  Smp_Node_Ex* root(void* payload = nullptr) {
    roots_.emplace_back(new Smp_Node_Ex(payload));
    return roots_.back().get();
  }
  static Smp_Node_Ex* child(Smp_Node_Ex* parent, void* payload = nullptr) {
    // The parent is expanded before the child is added, so a child built here gets a row by
    // default; a test that wants it hidden collapses the parent afterwards.
    parent->set_expanded(true);
    return static_cast<Smp_Node_Ex*>(parent->add_last_child(new Smp_Node_Ex(payload)));
  }

 private:
  std::vector<std::unique_ptr<Smp_Node_Ex>> roots_;
};

class PlanModelTest : public PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    plan_ = std::make_unique<TPlan>(nullptr);
    // A 50-pixel header plus ten rows of the default 24 pixels gives a client height of 290, so
    // ten rows fit.
    plan_->SetClientSize(600, 50 + 10 * 24);
    // Tests expect getItem(1), the Name column, rather than this one, to become the current
    // column.
    plan_->Columns()->Add(u"No.", 30, true);
    plan_->Columns()->Add(u"Name", 100, true);
  }
  void TearDown() override {
    // The plan is destroyed before the base fixture tears down, so it never outlives the
    // environment PlanTest set up.
    plan_.reset();
    PlanTest::TearDown();
  }
  // Reads the node behind each row in row order, so a test can compare the whole display order in
  // one assertion.
  std::vector<Smp_Node_Ex*> row_nodes() const {
    std::vector<Smp_Node_Ex*> out;
    for (int i = 0; i < plan_->Rows().Count(); ++i) out.push_back(plan_->getNode(i));
    return out;
  }

  std::unique_ptr<TPlan> plan_;
  Tree tree_;
};

TEST_F(PlanModelTest, NewPlanDefaults) {
  EXPECT_EQ(plan_->Color(), clWhite);
  EXPECT_EQ(plan_->Options(), planOption(opDrawWorks) | planOption(opDrawLinks));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(plan_->ImageIndex(i), -1);
    EXPECT_EQ(plan_->Popup(i), nullptr);
  }
  // Index 5 lies past the five slots checked above and still reads -1.
  EXPECT_EQ(plan_->ImageIndex(5), -1);
  EXPECT_TRUE(plan_->LayoutName().IsEmpty());
  EXPECT_EQ(plan_->DateFormat(), UnicodeString(u"DD MMM YYYY"));
  EXPECT_EQ(plan_->StartDate().Val, 0.0);
  EXPECT_EQ(plan_->SelectedDay(), -1);
  EXPECT_EQ(plan_->Rows().height, 24);
  EXPECT_EQ(plan_->Rows().margin, 4);
  EXPECT_FALSE(plan_->ReadOnly());
  EXPECT_FALSE(TPlan::useWinScrolling);
}

TEST_F(PlanModelTest, NullRootLeavesNothing) {
  Smp_Node_Ex* root = tree_.root();
  plan_->setRoot(root);
  ASSERT_EQ(plan_->Rows().Count(), 1);
  // Rebuilding from a null root must clear everything the previous one-row tree produced,
  // including the first and last visible rows.
  plan_->setRoot(nullptr);
  EXPECT_EQ(plan_->Rows().Count(), 0);
  EXPECT_EQ(plan_->Links().Count(), 0);
  EXPECT_EQ(plan_->CurrentRow(), nullptr);
  EXPECT_EQ(plan_->Rows().first, 0);
  EXPECT_EQ(plan_->Rows().last, 0);
  EXPECT_FALSE(plan_->Rebuilding());
}

TEST_F(PlanModelTest, OneVisibleNodeIsTheCurrentRow) {
  Smp_Node_Ex* root = tree_.root();
  plan_->setRoot(root);
  ASSERT_EQ(plan_->Rows().Count(), 1);
  EXPECT_EQ(plan_->CurrentRow(), plan_->Rows()[0]);
  EXPECT_EQ(plan_->CurrentRow()->node, root);
  // Without a current work the current column is the first selectable one.
  EXPECT_EQ(plan_->CurrentColumn(), plan_->Columns()->getItem(1));
}

TEST_F(PlanModelTest, RowsFollowTheDisplayOrder) {
  Smp_Node_Ex* root = tree_.root();
  Smp_Node_Ex* a = Tree::child(root);
  Smp_Node_Ex* a1 = Tree::child(a);
  Smp_Node_Ex* b = Tree::child(root);
  Smp_Node_Ex* b1 = Tree::child(b);
  b->set_expanded(false);  // collapsed: b1 gets no row
  Smp_Node_Ex* c = Tree::child(root);
  // A hidden node is skipped before the handler is consulted: c is missing from asked below, as is
  // b1 under the collapsed b.
  c->set_hidden(true);
  Smp_Node_Ex* d = Tree::child(root);
  static_cast<void>(b1);
  static_cast<void>(c);

  std::vector<Smp_Node_Ex*> asked;
  plan_->OnGetNodeVisible = [&](TObject* sender, Smp_Node_Ex* node, bool& visible) {
    EXPECT_EQ(sender, plan_.get());
    EXPECT_TRUE(visible);  // preset
    asked.push_back(node);
    visible = node != a;  // a has no row, but its expanded child still has one
  };
  plan_->setRoot(root);
  EXPECT_EQ(asked, (std::vector<Smp_Node_Ex*>{root, a, a1, b, d}));
  // With a removed, b moves up to row 2, which is what GetRow reports below.
  EXPECT_EQ(row_nodes(), (std::vector<Smp_Node_Ex*>{root, a1, b, d}));
  EXPECT_EQ(plan_->Rows().GetRow(a), -1);
  EXPECT_EQ(plan_->Rows().GetRow(b), 2);
  EXPECT_EQ(plan_->Rows()[3]->index, 3);
  // An index past the last row yields nullptr instead of failing.
  EXPECT_EQ(plan_->getNode(4), nullptr);
}

TEST_F(PlanModelTest, WorksAskedOncePerRow) {
  Smp_Node_Ex* root = tree_.root();
  Tree::child(root);
  Tree::child(root);
  int calls = 0;
  plan_->OnGetWorks = [&](TObject*, TRow* row) {
    ++calls;
    // Each work begins at its row's index, so row 2's work begins at day 2.
    row->AddWork(row->index, row->index + 3, clRed);
  };
  plan_->setRoot(root);
  EXPECT_EQ(calls, 3);
  ASSERT_EQ(plan_->Rows()[2]->works.size(), 1u);
  EXPECT_EQ(plan_->Rows()[2]->works[0].begin, 2);
  // AddWork points the stored copy back at its row.
  EXPECT_EQ(plan_->Rows()[2]->works[0].row, plan_->Rows()[2]);
}

TEST_F(PlanModelTest, CurrentRowAndWorkSurviveARebuild) {
  int payloads[3];
  Smp_Node_Ex* root = tree_.root();
  Smp_Node_Ex* x = Tree::child(root, &payloads[0]);
  Tree::child(root, &payloads[1]);
  plan_->OnGetWorks = [&](TObject*, TRow* row) {
    TWork first(0, 2, clRed);
    TWork second(3, 5, clBlue);
    // Only a work carrying data can be found again after a rebuild; compare
    // WorkWithoutDataIsNotFoundAgain.
    second.data = row->node->data;  // the owner's object of the work
    row->AddWork(first);
    row->AddWork(second);
  };
  plan_->setRoot(root);
  // Make the second row and its second work current, as a click would.
  plan_->setCurrent(plan_->Rows()[1], &plan_->Rows()[1]->works[1]);
  // The rebuild keeps row x current and still finds its second work, which begins at day 3.
  plan_->ForceRedraw();
  EXPECT_EQ(plan_->CurrentRow()->node, x);
  ASSERT_NE(plan_->CurrentWork(), nullptr);
  EXPECT_EQ(plan_->CurrentWork()->begin, 3);
  EXPECT_EQ(plan_->CurrentWork()->row, plan_->CurrentRow());
  // Selecting a work leaves the selected day unset.
  EXPECT_EQ(plan_->SelectedDay(), -1);

  // The owner replaces the tree: the node is gone, but two new nodes carry its
  // payload; the last of them becomes current.
  Smp_Node_Ex* root2 = tree_.root();
  Tree::child(root2, &payloads[0]);
  Tree::child(root2, &payloads[2]);
  // again carries the same payload as x, as does the first child; per the comment above, the last
  // one wins.
  Smp_Node_Ex* again = Tree::child(root2, &payloads[0]);
  root->del_all_children();
  plan_->setRoot(root2);
  EXPECT_EQ(plan_->CurrentRow()->node, again);
  // The current work is again the second one, the work whose data equals the payload.
  EXPECT_EQ(plan_->CurrentWork(), &plan_->CurrentRow()->works[1]);
}

TEST_F(PlanModelTest, WorkWithoutDataIsNotFoundAgain) {
  Smp_Node_Ex* root = tree_.root();
  plan_->OnGetWorks = [](TObject*, TRow* row) { row->AddWork(0, 4, clRed); };
  plan_->setRoot(root);
  plan_->setCurrent(plan_->Rows()[0], &plan_->Rows()[0]->works[0]);
  plan_->ForceRedraw();
  EXPECT_EQ(plan_->CurrentRow(), plan_->Rows()[0]);
  // The row is matched again, but a work with null data is not.
  EXPECT_EQ(plan_->CurrentWork(), nullptr);
}

TEST_F(PlanModelTest, LinksResolvedAndSelectedWithTheCurrentWork) {
  int data = 0;
  Smp_Node_Ex* root = tree_.root();
  Smp_Node_Ex* a = Tree::child(root);
  Smp_Node_Ex* b = Tree::child(root);
  Smp_Node_Ex* outside = tree_.root();  // never shown
  plan_->OnGetWorks = [&](TObject*, TRow* row) {
    // Works span days 10i to 10i + 5: a's work is 10 to 15 and b's is 20 to 25.
    TWork w(row->index * 10, row->index * 10 + 5, clRed);
    if (row->node == a) w.data = &data;
    row->AddWork(w);
  };
  plan_->OnGetLinks = [&](TObject*, TLinks& links) {
    auto* ab = new TLink(a, b);
    ab->start.type = ltStop;
    ab->start.day = 15;  // the end of a's work
    ab->stop.day = 20;   // the begin of b's work
    links.Add(ab);
    // outside was never passed to setRoot, so this link's stop has no row.
    auto* loose = new TLink(b, outside);
    loose->start.day = 99;  // no work there
    links.Add(loose);
  };
  plan_->setRoot(root);
  ASSERT_EQ(plan_->Links().Count(), 2);
  const TLink* ab = plan_->Links()[0];
  // start.day 15 is the end of a's work in row 1, and stop.day 20 is the begin of b's work in row
  // 2, so both ends resolve to those works.
  EXPECT_EQ(ab->start.row, 1);
  EXPECT_EQ(ab->start.work, &plan_->Rows()[1]->works[0]);
  EXPECT_EQ(ab->stop.work, &plan_->Rows()[2]->works[0]);
  EXPECT_EQ(ab->plan, plan_.get());
  // Each resolved link gets the plan, kLinkColor, and starts unselected.
  EXPECT_EQ(ab->color, kLinkColor);
  EXPECT_FALSE(ab->selected);
  const TLink* loose = plan_->Links()[1];
  // Day 99 matches no work in b's row, and outside has no row, so the row is -1.
  EXPECT_EQ(loose->start.work, nullptr);
  EXPECT_EQ(loose->stop.row, -1);
  // An index past the last link yields nullptr.
  EXPECT_EQ(plan_->Links()[2], nullptr);

  plan_->setCurrent(plan_->Rows()[1], &plan_->Rows()[1]->works[0]);
  plan_->ForceRedraw();
  // Making a's work current selects the link that starts at it; the loose link stays unselected.
  EXPECT_TRUE(plan_->Links()[0]->selected);
  EXPECT_FALSE(plan_->Links()[1]->selected);
  // Passing nullptr clears the link selection.
  plan_->Links().SelectLinks(nullptr);
  EXPECT_FALSE(plan_->Links()[0]->selected);
}

TEST_F(PlanModelTest, RemovedColumnsLeaveTheSelection) {
  Smp_Node_Ex* root = tree_.root();
  plan_->setRoot(root);
  ASSERT_EQ(plan_->CurrentColumn(), plan_->Columns()->getItem(1));
  plan_->Columns()->Delete(1);
  // Deleting the current column clears CurrentColumn at once.
  EXPECT_EQ(plan_->CurrentColumn(), nullptr);
  plan_->Columns()->Add(u"Other", 50, true);
  plan_->ForceRedraw();
  // The redraw picks the new column at index 1 as current.
  EXPECT_EQ(plan_->CurrentColumn(), plan_->Columns()->getItem(1));
  TColumns replacement(nullptr);
  replacement.Add(u"A", 10, true);
  // Replacing the whole column set leaves no current column, even though the new set has one.
  plan_->setColumns(&replacement);
  EXPECT_EQ(plan_->CurrentColumn(), nullptr);
}

TEST_F(PlanModelTest, Dates) {
  plan_->setStartDate(-5.0);
  // A negative start date is stored as 0.
  EXPECT_EQ(plan_->StartDate().Val, 0.0);
  plan_->setStartDate(45000.0);
  EXPECT_EQ(plan_->StartDate().Val, 45000.0);
  EXPECT_TRUE(plan_->RedrawMarked());

  plan_->SetDateLabels(45000.0, 45010.0);
  ASSERT_EQ(plan_->DateLabels().size(), 2u);
  EXPECT_EQ(plan_->DateLabels()[0].color, 0xEDDD59);
  // The second label sits at 45011, one past the end day.
  EXPECT_EQ(plan_->DateLabels()[1].date.Val, 45011.0);  // the end of the last day
  plan_->SetDateLabels(0.0, 45010.0);
  // With a begin of 0 only one label is made, and with both zero none.
  ASSERT_EQ(plan_->DateLabels().size(), 1u);
  EXPECT_EQ(plan_->DateLabels()[0].color, 0x3749D3);
  plan_->SetDateLabels(0.0, 0.0);
  EXPECT_TRUE(plan_->DateLabels().empty());

  EXPECT_FALSE(IsDateSet(10000.0));
  // A whole number counts as unset here, while one with a fraction counts as set.
  EXPECT_TRUE(IsDateSet(10000.5));
}

TEST_F(PlanModelTest, WorkingDays) {
  const std::vector<bool> week{true, true, true, true, true, false, false};
  for (int day = 0; day < 14; ++day) {
    SCOPED_TRACE(day);
    // By default days 0 to 4 of each seven are working and 5 and 6 are not, repeating over both
    // weeks.
    EXPECT_EQ(plan_->IsWorkingDay(day), week[static_cast<std::size_t>(day % 7)]);
  }
  // The handler replaces the default entirely: day 6 becomes working and day 0 does not.
  plan_->OnWorkingDay = [](TObject*, int day) { return day == 6; };
  EXPECT_TRUE(plan_->IsWorkingDay(6));
  EXPECT_FALSE(plan_->IsWorkingDay(0));
}

TEST_F(PlanModelTest, FreedMenusAndImageListsLeaveThePlan) {
  auto menu = std::make_unique<TPopupMenu>(nullptr);
  auto images = std::make_unique<TImageList>(nullptr);
  plan_->setPopup(0, menu.get());
  plan_->setPopup(4, menu.get());
  plan_->setPopup(7, menu.get());  // outside: ignored
  plan_->setImages(images.get());
  plan_->setCheckImages(images.get());
  plan_->setCheckImages(nullptr);  // still held as Images
  plan_->setImageIndex(2, 7);
  EXPECT_EQ(plan_->ImageIndex(2), 7);
  // Freeing the menu and image list must clear every slot that referenced them, checked below.
  menu.reset();
  images.reset();
  EXPECT_EQ(plan_->Popup(0), nullptr);
  EXPECT_EQ(plan_->Popup(4), nullptr);
  EXPECT_EQ(plan_->Images(), nullptr);
}

TEST(PlanPalette, RegisteredOnTheQvPage) {
  Tplan::Register();
  const auto names = RegisteredComponents(u"QV");
  EXPECT_NE(std::find(names.begin(), names.end(), "TPlan"), names.end());
}

}  // namespace
