// The predicate panel driven as a user would: the tree of a group in the grid, the type,
// operation and value combos, the commands, and the objects a group matches.
#include "app/PredicatePanel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "components/QV_custom_button.h"
#include "components/edits/QV_combo.h"
#include "components/grids/QV_tree_grid.h"
#include "platform/win/message_box.h"
#include "tests/app/panel_fixture.h"
#include "tests/failing_allocation.h"

namespace {

using test::cellCentre;
using test::clickCell;
using test::doubleClickCell;
using test::Failing;

using gui::PredicatePanel;
using predicate::Type;

class PredicatePanelTest : public test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    panel = std::make_unique<PredicatePanel>(nullptr);
    panel->setParentControl(form.get());
    panel->initControls();
    panel->OnModified = [this](gui::ObjectCountPanel*, bool) { ++modifications; };
    panel->OnObjectCountChanged = [this](gui::ObjectCountPanel*, int count) { counts.push_back(count); };
    panel->setGroup(&group);
    panel->updateView(false);
    vcl_test::pump();
  }
  void TearDown() override {
    panel.reset();
    PanelTest::TearDown();
  }

  QV_tree_grid* grid() { return panel->grid; }
  int rowOf(const predicate::Predicate* p) {
    for (int row = 1; row < grid()->RowCount(); ++row)
      if (panel->nodeOfRow(row) != nullptr && panel->nodeOfRow(row)->predicate == p) return row;
    return -1;
  }
  UnicodeString cellText(int col, int row) { return grid()->GetCellText(col, row); }

  void chooseType(int row, Type type) { test::chooseType(form.get(), *panel, row, type); }
  template <class T>
  T* add(predicate::Multi& into, T* p) {
    into.insert(into.count(), p);
    return p;
  }

  predicate::Include group;
  std::unique_ptr<PredicatePanel> panel;
  int modifications = 0;
  std::vector<int> counts;
};

// Memory runs out at each allocation in turn as the panel goes while its grid, which the
// form owns, stays: the destructor lets nothing out, and the grid is left without a row
// of the panel's (its rows' nodes go with the panel).
TEST_F(PredicatePanelTest, GoingWhileMemoryRunsOutLeavesTheGridWithoutItsRows) {
  add(group, new predicate::Entity);
  for (int skipped = 0;; ++skipped) {
    SCOPED_TRACE(skipped);
    auto going = std::make_unique<PredicatePanel>(nullptr);
    going->setParentControl(form.get());
    going->initControls();
    going->setGroup(&group);
    going->updateView(false);
    QV_tree_grid* kept = going->grid;
    ASSERT_NE(kept->getNode(1), nullptr);
    bool failed = false;
    {
      test::FailingAllocation failing(1, skipped);
      going.reset();
      failed = failing.failed();
    }
    EXPECT_EQ(kept->getRoot(), nullptr);
    for (int row = 0; row < kept->RowCount(); ++row) EXPECT_EQ(kept->getNode(row), nullptr) << row;
    if (!failed) break;
  }
}

// A member moved into another group while memory runs out as that group grows: the move
// is refused with a box, and the member stays where it was (before, it was lost).
TEST_F(PredicatePanelTest, AMoveThatMemoryStopsLosesNoMember) {
  // Both groups full to their room, so that taking a member more makes them grow.
  std::vector<predicate::Predicate*> top;
  for (int i = 0; i < 39; ++i) top.push_back(add(group, new predicate::Entity()));
  auto* inner = add(group, new predicate::Bool(1));
  std::vector<predicate::Predicate*> members;
  for (int i = 0; i < 40; ++i) members.push_back(add(*inner, new predicate::Name()));
  group.children.shrink_to_fit();
  inner->children.shrink_to_fit();
  const struct {
    const char* name;
    predicate::Predicate* moved;
    QV_custom_button* button;
  } rows[] = {
      {"down into the group below", top.back(), panel->buttonMoveDown},
      {"up out of its group", members.front(), panel->buttonMoveUp},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    panel->updateView(false);
    ASSERT_TRUE(panel->selectPredicate(row.moved));
    win::clear_message_boxes();
    {
      // The room for one member more, or more (a group grows to twice its room).
      test::FailingAllocation failing(41 * sizeof(void*));
      row.button->OnClick(row.button);
      EXPECT_TRUE(failing.failed());
    }
    EXPECT_EQ(win::shown_message_boxes().size(), 1u);
    ASSERT_EQ(group.count(), 40u);
    ASSERT_EQ(inner->count(), 40u);
    for (unsigned i = 0; i < 39; ++i) EXPECT_EQ(group.children[i].get(), top[i]);
    for (unsigned i = 0; i < 40; ++i) EXPECT_EQ(inner->children[i].get(), members[i]);
  }
}

TEST_F(PredicatePanelTest, AnEmptyGroupShowsAnAddRowWhereChoosingATypeAppendsIt) {
  ASSERT_EQ(grid()->RowCount(), 2);
  EXPECT_EQ(cellText(PredicatePanel::ColType, 1), UnicodeString(u"text.PlusAdd"));
  chooseType(1, Type::Entity);
  ASSERT_EQ(group.count(), 1u);
  EXPECT_EQ(group.children[0]->getType(), Type::Entity);
  ASSERT_EQ(grid()->RowCount(), 3);
  EXPECT_EQ(cellText(PredicatePanel::ColType, 1), UnicodeString(u"text.Entity"));
  EXPECT_EQ(cellText(PredicatePanel::ColType, 2), UnicodeString(u"text.PlusAdd"));
  EXPECT_EQ(modifications, 1);
}


TEST_F(PredicatePanelTest, ChangingTheTypeOfAGroupKeepsItsMembersAndANestedGroupShowsAddRowsAsItsSizeSays) {
  auto* inner = add(group, new predicate::Bool(1));
  auto* wall = add(*inner, new predicate::Entity());
  wall->setValue(u"IFCWALL");
  panel->updateView(false);
  // The nested group with one member shows an add row inside it.
  ASSERT_EQ(grid()->RowCount(), 5);  // header, group, member, inner add row, add row
  EXPECT_EQ(panel->nodeOfRow(3)->predicate, nullptr);
  EXPECT_EQ(panel->nodeOfRow(3)->parent, panel->nodeOfRow(1));
  add(*inner, new predicate::Name());
  panel->updateView(false);
  EXPECT_EQ(grid()->RowCount(), 5);  // two members: no inner add row

  chooseType(rowOf(inner), Type::BoolOr);
  ASSERT_EQ(group.count(), 1u);
  auto* replaced = dynamic_cast<predicate::Bool*>(group.children[0].get());
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->combination, 0);
  ASSERT_EQ(replaced->count(), 2u);
  EXPECT_EQ(replaced->children[0].get(), wall);
  EXPECT_EQ(cellText(PredicatePanel::ColType, rowOf(replaced)), UnicodeString(u"text.OR"));

  // Escape discards the choice.
  doubleClickCell(grid(), PredicatePanel::ColType, rowOf(wall));
  vcl_test::key(form.get(), VK_END);
  vcl_test::key(form.get(), VK_ESCAPE);
  vcl_test::key(form.get(), VK_ESCAPE);
  vcl_test::pump();
  EXPECT_EQ(replaced->children[0].get(), wall);
}

TEST_F(PredicatePanelTest, PropertyTestsShowPartRowsWhoseTypeCannotChangeAndOnlyTheValuePartOffersComparisons) {
  auto* property = add(group, new predicate::Property());
  auto* style = add(group, new predicate::StyleProperty());
  panel->updateView(false);
  const int p = rowOf(property);
  EXPECT_EQ(cellText(PredicatePanel::ColType, p + 1), UnicodeString(u"text.Name"));
  EXPECT_EQ(cellText(PredicatePanel::ColType, p + 2), UnicodeString(u"text.Value"));
  const int s = rowOf(style);
  EXPECT_EQ(cellText(PredicatePanel::ColType, s + 1), UnicodeString(u"text.StyleSet"));
  EXPECT_EQ(cellText(PredicatePanel::ColType, s + 2), UnicodeString(u"text.StyleName"));
  EXPECT_EQ(cellText(PredicatePanel::ColType, s + 3), UnicodeString(u"text.StyleValue"));

  // A part's type column opens no editor.
  doubleClickCell(grid(), PredicatePanel::ColType, p + 1);
  EXPECT_FALSE(panel->comboType->Visible());
  // The name part offers five operations, the value part nine; picking one sets it.
  clickCell(grid(), PredicatePanel::ColOperation, p + 1);
  doubleClickCell(grid(), PredicatePanel::ColOperation, p + 1);
  ASSERT_TRUE(panel->comboOperation->Focused());
  EXPECT_EQ(panel->comboOperation->Items()->Count(), 5);
  vcl_test::key(form.get(), VK_ESCAPE);
  vcl_test::key(form.get(), VK_ESCAPE);
  vcl_test::pump();
  clickCell(grid(), PredicatePanel::ColOperation, p + 2);
  doubleClickCell(grid(), PredicatePanel::ColOperation, p + 2);
  ASSERT_TRUE(panel->comboOperation->Focused());
  EXPECT_EQ(panel->comboOperation->Items()->Count(), 9);
  vcl_test::key(form.get(), VK_END);
  vcl_test::key(form.get(), VK_RETURN);
  vcl_test::pump();
  EXPECT_EQ(property->valuePart.Operation, predicate::Operation::LowerEqual);
  EXPECT_EQ(modifications, 1);
}

TEST_F(PredicatePanelTest, TypingAValueSetsItAndTheCellShowsTheSearchPatternOfAMatch) {
  auto* name = add(group, new predicate::Name());
  panel->updateView(false);
  const int row = rowOf(name);
  test::typeValue(form.get(), *panel, row, u"Beam");
  EXPECT_EQ(name->value, UnicodeString(u"Beam"));
  EXPECT_EQ(cellText(PredicatePanel::ColValue, row), UnicodeString(u"*Beam*"));
  EXPECT_EQ(modifications, 1);
}

TEST_F(PredicatePanelTest, InsertRemoveAndMovesAcrossGroupsFromTheKeyboard) {
  auto* first = add(group, new predicate::Entity());
  auto* inner = add(group, new predicate::Bool(1));
  auto* nested = add(*inner, new predicate::Name());
  add(*inner, new predicate::Description());
  panel->updateView(false);

  // The first member of the nested group moves up before the group.
  clickCell(grid(), PredicatePanel::ColType, rowOf(nested));
  vcl_test::key(form.get(), VK_UP, ssCtrl);
  ASSERT_EQ(group.count(), 3u);
  EXPECT_EQ(group.children[1].get(), nested);
  EXPECT_EQ(inner->count(), 1u);
  EXPECT_EQ(panel->nodeOfRow(-1)->predicate, nested);
  // Moving down onto the expanded group makes it the group's first member.
  vcl_test::key(form.get(), VK_DOWN, ssCtrl);
  ASSERT_EQ(inner->count(), 2u);
  EXPECT_EQ(inner->children[0].get(), nested);
  // The first member of the top group cannot move up.
  clickCell(grid(), PredicatePanel::ColType, rowOf(first));
  EXPECT_FALSE(panel->buttonMoveUp->Enabled());

  // Insert puts an empty predicate before the current one; Delete removes it again.
  vcl_test::key(form.get(), VK_INSERT);
  ASSERT_EQ(group.count(), 3u);
  EXPECT_EQ(group.children[0]->getType(), Type::Predicate);
  EXPECT_EQ(group.children[1].get(), first);
  vcl_test::key(form.get(), VK_DELETE);
  ASSERT_EQ(group.count(), 2u);
  EXPECT_EQ(group.children[0].get(), first);
  EXPECT_EQ(modifications, 4);
}

TEST_F(PredicatePanelTest, ACollapsedGroupSummarisesItsMembersAndItsStateGoesWithIt) {
  auto* inner = add(group, new predicate::Bool(1));
  auto* entity = add(*inner, new predicate::Entity());
  entity->setValue(u"IFCWALL");
  auto* name = add(*inner, new predicate::Name());
  name->setValue(u"Exterior");
  panel->updateView(false);
  const int row = rowOf(inner);
  // The sign of the tree column collapses the branch.
  vcl_test::focus(grid());
  grid()->SelectRow(row);
  vcl_test::key(form.get(), VK_LEFT, ssShift);
  ASSERT_TRUE(panel->isCollapsed(inner));
  EXPECT_EQ(cellText(PredicatePanel::ColValue, row),
            UnicodeString(u"(text.Entity operation.Equal \"IFCWALL\") text.AND (text.Name operation.Match \"Exterior\")"));
  // The state survives a rebuild, and is forgotten with the removed group.
  panel->updateView(false);
  EXPECT_TRUE(panel->isCollapsed(inner));
  grid()->SelectRow(rowOf(inner));
  panel->buttonRemoveOnClick(nullptr);
  EXPECT_FALSE(panel->isCollapsed(inner));
}

TEST_F(PredicatePanelTest, UntickingAGroupGreysItsRowsAndKeepsItsMembersFlags) {
  auto* inner = add(group, new predicate::Bool(1));
  auto* member = add(*inner, new predicate::Entity());
  panel->updateView(false);
  grid()->SelectRow(rowOf(inner));
  grid()->invokeOnCheckboxClickEvent(grid()->get_col_nr(PredicatePanel::ColActive), rowOf(inner), 2);
  EXPECT_FALSE(inner->Active);
  EXPECT_TRUE(member->Active);
  EXPECT_EQ(modifications, 1);
  const int row = rowOf(member);
  ASSERT_TRUE(grid()->getCellData(PredicatePanel::ColType, row, grid()->CellRect(PredicatePanel::ColType, row), nullptr, false));
  EXPECT_EQ(grid()->CellData().TextColor, static_cast<TColor>(0xC0C0C0));
  ASSERT_TRUE(grid()->getCellData(PredicatePanel::ColActive, row, grid()->CellRect(PredicatePanel::ColActive, row), nullptr, false));
  EXPECT_FALSE(grid()->CellData().CheckboxEnabled);
  EXPECT_EQ(grid()->CellData().CheckboxState, 0);
}

TEST_F(PredicatePanelTest, ShowMatchingShowsAndCountsTheMatchesAndNonMatchingRestoresNegationEvenOnFailure) {
  auto* wall = add(group, new predicate::Entity());
  wall->setValue(u"IFCWALL");
  panel->updateView(false);
  std::size_t walls = 0;
  for (const ostrel::ModelObject& object : sample().model.objects) walls += object.entity == "IFCWALL";
  ASSERT_GT(walls, 0u);
  panel->buttonShowMatchedOnClick(nullptr);
  EXPECT_EQ(host().visible().size(), walls);
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.back(), static_cast<int>(walls));

  panel->buttonShowUnmatchedOnClick(nullptr);
  EXPECT_EQ(host().visible().size(), sample().model.objects.size() - walls);
  EXPECT_FALSE(group.Negation);

  add(group, new Failing());
  group.combination = 1;
  EXPECT_THROW(panel->buttonShowUnmatchedOnClick(nullptr), std::runtime_error);
  EXPECT_FALSE(group.Negation);
}

}  // namespace
