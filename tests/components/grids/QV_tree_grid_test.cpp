/*
 * Checks the tree grid's rows, sign band, menu entries, keys, checks and sorting. A fixture builds
 * one Smp_Tree (A with A1, A1a and A2; then B; then C with C1), all collapsed, and names each node
 * in a map. A cell-data handler writes each node's name into its cell. Each test calls init_tree
 * with a start node, changes node flags or grid settings, and then reads the visible rows back as
 * names through rows_of.
 */
#include "components/grids/QV_tree_grid.h"

#include <map>
#include <string>
#include <vector>

#include "column_grid_fixture.h"
#include "grid_test_editor.h"
#include "platform/vcl/Menus.h"
#include "tests/app/handler_memory.h"

namespace {

// A node with a name, so rows can be compared as strings; rows_of and the cell-data handler cast
// every grid item to this type.
class Named : public Smp_Node {
 public:
  explicit Named(std::string n) : name(std::move(n)) {}
  std::string name;
};

// The rows' node names, "-" for a row without a node.
std::vector<std::string> rows_of(const QV_tree_grid* g) {
  std::vector<std::string> out;
  // Starts after the fixed rows, so the header row never shows up in the result.
  for (int r = g->FixedRows(); r < g->RowCount(); ++r) {
    // The cast is sound only because every item the tests place in the grid is a Named.
    const auto* n = static_cast<const Named*>(g->getItem(r));
    out.push_back(n != nullptr ? n->name : "-");
  }
  return out;
}

class TreeGridTest : public ColumnGridFixture<QV_tree_grid> {
 protected:
  void SetUp() override {
    ColumnGridFixture::SetUp();
    // A (A1 (A1a), A2), B, C (C1); every branch collapsed.
    add(nullptr, "A");
    add(node("A"), "A1");
    add(node("A1"), "A1a");
    add(node("A"), "A2");
    add(nullptr, "B");
    add(nullptr, "C");
    add(node("C"), "C1");
    // Row 0 is the header, and rows without a node (the additional rows) keep their default text.
    cg->OnCellData = [](TObject*, GridCellData& d) {
      if (d.Row > 0 && d.Item != nullptr) d.Text = UnicodeString(static_cast<Named*>(d.Item)->name);
    };
  }
  // A null parent makes a new top-level node; otherwise the node becomes the parent's last child.
  // The node is recorded under its name, and a repeated name replaces the earlier entry.
  Named* add(Smp_Node* parent, const std::string& name) {
    auto* n = new Named(name);
    if (parent == nullptr) tree.add_root(n);
    else parent->add_last_child(n);
    nodes[name] = n;
    return n;
  }
  // Uses at(), so a name that was never added throws instead of returning a null node.
  Named* node(const std::string& name) { return nodes.at(name); }
  // Passes the five-column table, whose tree column is id 1; click_toggle is forwarded unchanged
  // to init_grid.
  void init_tree(Smp_Node* root, bool click_toggle = false) {
    const INIT_GRID g = five_columns_init();
    cg->init_grid(&g, kFiveColumns, root, click_toggle);
  }
  // A press at a distance from the left edge of the row's tree cell.
  void press_tree_cell(const std::string& name, int dx) {
    // The node must have a row: a hidden node, or one inside a collapsed branch, maps to -1.
    const int row = cg->getRowFromNodesMap(node(name));
    // Looks up the tree column's current position from its id, so presses still land in the tree
    // cell after columns are hidden or moved.
    const TRect cell = cg->CellRect(cg->get_col_nr(cg->RealTreeColId()), row);
    vcl_test::click(cg, cell.left + dx, (cell.top + cell.bottom) / 2);
  }
  void shift_key(WORD key) { vcl_test::key(form, key, ssShift); }

  Smp_Tree tree;
  std::map<std::string, Named*> nodes;
};

// Without a start node the grid keeps the header plus one empty row, hides both expand entries and
// leaves the tree's flags untouched.
TEST_F(TreeGridTest, WithoutARootOneEmptyRowAndNoExpandEntries) {
  init_tree(nullptr);
  EXPECT_EQ(cg->RowCount(), 2);
  EXPECT_EQ(cg->getNode(1), nullptr);
  EXPECT_EQ(cg->get_current_node(), nullptr);
  EXPECT_FALSE(cg->ExpandAllItem()->Visible);
  EXPECT_FALSE(cg->CollapseAllItem()->Visible);
  EXPECT_EQ(cg->GetNodeOffset(node("A1"), true), 0);
  cg->change_all_state(true);
  EXPECT_EQ(cg->RowCount(), 2);
  EXPECT_FALSE(node("A")->get_expanded());
}

TEST_F(TreeGridTest, TheMenuGainsASeparatorAndTheExpandEntries) {
  // Seven entries: a separator at index 4, with expand-all at index 5 just after it.
  ASSERT_EQ(cg->GridMenu()->Items()->Count(), 7);
  EXPECT_EQ(cg->GridMenuItem(4)->Caption, UnicodeString(u"-"));
  EXPECT_EQ(cg->GridMenuItem(5), cg->ExpandAllItem());
  EXPECT_EQ(cg->ExpandAllItem()->Caption, UnicodeString(u"Rozwiń wszystkie"));
  EXPECT_EQ(cg->CollapseAllItem()->Caption, UnicodeString(u"Zwiń wszystkie"));
  EXPECT_EQ(cg->ExpandAllItem()->ImageIndex, 4);
  EXPECT_EQ(cg->CollapseAllItem()->ImageIndex, 5);
  // Shown until an init_grid without a root.
  EXPECT_TRUE(cg->ExpandAllItem()->Visible);
  init_tree(node("A"));
  EXPECT_TRUE(cg->ExpandAllItem()->Visible);
  // The script clicks entry 5 while the popup is open; expanding everything lists every node in
  // tree order.
  vcl_script::queue_popup([](TPopupMenu& menu) { menu.Items()->Items(5)->Click(); });
  cg->popupGridMenu();
  EXPECT_EQ(rows_of(cg), (std::vector<std::string>{"A", "A1", "A1a", "A2", "B", "C", "C1"}));
  cg->CollapseAllItem()->Click();
  EXPECT_EQ(rows_of(cg), (std::vector<std::string>{"A", "B", "C"}));
}

// Memory runs out at each of the first allocations in turn as the menu's expand and
// collapse entries are picked: the process ends through the out-of-memory box. Before,
// std::bad_alloc left the entry.
TEST_F(TreeGridTest, MemoryRunningOutInTheExpandEntriesEndsThroughTheOutOfMemoryBox) {
  init_tree(node("A"));
  const struct Row {
    const char* name;
    TMenuItem* item;
    bool expandedBefore;
  } rows[] = {
      {"expand all", cg->ExpandAllItem(), false},
      {"collapse all", cg->CollapseAllItem(), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Sets every branch to the opposite of what the entry will do, so each pick has real work to
    // allocate for.
    const auto prepare = [this, &row] { cg->change_all_state(row.expandedBefore); };
    const auto pick = [&row] { row.item->OnClick(row.item); };
    // Runs prepare and pick once for each failing allocation and expects the helper to return a
    // positive count.
    EXPECT_GT(test::handlerEndsWhenMemoryRunsOut(prepare, pick, nullptr, 12), 0);
  }
}

TEST_F(TreeGridTest, RowsFollowTheVisibleNodesAndTheMapFindsThem) {
  init_tree(node("A"));
  EXPECT_EQ(rows_of(cg), (std::vector<std::string>{"A", "B", "C"}));
  node("A")->set_expanded(true);
  node("A1")->set_expanded(true);
  // Expected rows: 1 A, 2 A1, 3 A1a, 4 B, 5 C. Hidden A2 and C1 (inside collapsed C) get no row.
  node("A2")->set_hidden(true);
  cg->ForceRedraw(true);
  EXPECT_EQ(rows_of(cg), (std::vector<std::string>{"A", "A1", "A1a", "B", "C"}));
  EXPECT_EQ(cg->getRowFromNodesMap(node("A1a")), 3);
  EXPECT_EQ(cg->getRowFromNodesMap(node("A2")), -1);
  EXPECT_EQ(cg->getRowFromNodesMap(node("C1")), -1);
  EXPECT_EQ(cg->getNode(4), node("B"));
  // Row 0 is the header and row 9 is past the end, so both give no node.
  EXPECT_EQ(cg->getNode(0), nullptr);
  EXPECT_EQ(cg->getNode(9), nullptr);
  // A childless node's children get no rows.
  node("A1")->set_childless(true);
  cg->ForceRedraw(true);
  EXPECT_EQ(rows_of(cg), (std::vector<std::string>{"A", "A1", "B", "C"}));
}

TEST_F(TreeGridTest, ARootBelowTheTopShowsItsFollowingSiblingsAndStopsAtTheirParentsEnd) {
  node("A1")->set_expanded(true);
  init_tree(node("A1"));
  // Starting at A1 lists its expanded subtree and then its following sibling A2, but never A's own
  // siblings B and C.
  EXPECT_EQ(rows_of(cg), (std::vector<std::string>{"A1", "A1a", "A2"}));
  node("A")->set_hidden(true);
  // A hidden start node is skipped, and its following siblings B and C still show.
  cg->setRoot(node("A"));
  EXPECT_EQ(rows_of(cg), (std::vector<std::string>{"B", "C"}));
}

TEST_F(TreeGridTest, RootCountLimitsTheTopLevelRows) {
  add(nullptr, "D");
  add(nullptr, "E");
  node("A")->set_expanded(true);
  node("B")->set_hidden(true);
  init_tree(node("A"));
  cg->OnNodeCount = [this](TObject*, Smp_Node* n, bool& show) { show = n != node("C"); };
  // Only top-level rows count toward the limit; A's children appear without counting, and 0 lifts
  // the limit.
  cg->setRootCount(2);
  // A and D count; B is hidden and C refused.
  EXPECT_EQ(rows_of(cg), (std::vector<std::string>{"A", "A1", "A2", "D"}));
  cg->setRootCount(0);
  EXPECT_EQ(rows_of(cg), (std::vector<std::string>{"A", "A1", "A2", "D", "E"}));
}

TEST_F(TreeGridTest, ARefusedNodeLeavesItsPlaceToItsExpandedChildren) {
  node("A")->set_expanded(true);
  init_tree(node("A"));
  // The handler refuses only A, so A's children move up into A's place.
  cg->OnNodeCount = [this](TObject*, Smp_Node* n, bool& show) { show = n != node("A"); };
  cg->ForceRedraw(true);
  EXPECT_EQ(rows_of(cg), (std::vector<std::string>{"A1", "A2", "B", "C"}));
}

TEST_F(TreeGridTest, AdditionalRowsGoOnTopOrAtTheEnd) {
  init_tree(node("A"));
  // Two extra rows without a node; on top, they push A from row 1 to row 3.
  cg->setAdditionalsRows(2);
  cg->ForceRedraw(true);
  EXPECT_EQ(rows_of(cg), (std::vector<std::string>{"A", "B", "C", "-", "-"}));
  cg->setAdditionalRowsOnTop(true);
  cg->ForceRedraw(true);
  EXPECT_EQ(rows_of(cg), (std::vector<std::string>{"-", "-", "A", "B", "C"}));
  EXPECT_EQ(cg->getRowFromNodesMap(node("A")), 3);
}

TEST_F(TreeGridTest, IndentAndTheSignBand) {
  init_tree(node("A"));
  // A top-level node with children: text 16 pixels in; without: none.
  EXPECT_EQ(cg->GetNodeOffset(node("A"), true), 16);
  EXPECT_EQ(cg->GetNodeOffset(node("B"), true), 0);
  EXPECT_EQ(cg->GetNodeOffset(node("A1"), false), 20);
  // Fills the cell data for A's tree cell, which carries GSF_TREE and a text rectangle starting at
  // 16; column 2 carries no tree flag.
  cg->GetCellState(1, cg->getRowFromNodesMap(node("A")));
  EXPECT_TRUE(cg->CellData().IsStateFlag(GSF_TREE));
  EXPECT_EQ(cg->TextRectInBitmap().left, 16);
  cg->GetCellState(2, 1);
  EXPECT_FALSE(cg->CellData().IsStateFlag(GSF_TREE));
  // The band is strictly between -2 and 16 from the cell's left edge.
  for (int dx : {16, 17}) {
    // Presses at 16 and 17 fall outside the band and leave A collapsed; 15 expands A and 0
    // collapses it again.
    press_tree_cell("A", dx);
    EXPECT_FALSE(node("A")->get_expanded()) << dx;
  }
  press_tree_cell("A", 15);
  EXPECT_TRUE(node("A")->get_expanded());
  press_tree_cell("A", 0);
  EXPECT_FALSE(node("A")->get_expanded());
}

TEST_F(TreeGridTest, TheSignIsDrawnInTheTreeColumn) {
  init_tree(node("A"));
  const TRect cell = cg->CellRect(1, 1);
  // The sign's frame: pixels 3 to 11 from the cell's left, around the row's middle.
  int dark = 0;
  // Counts pixels whose red part is below 0xA0 in A's tree cell, columns 3 to 11; more than 8 dark
  // pixels shows the frame was drawn.
  for (int x = cell.left + 3; x <= cell.left + 11; ++x)
    for (int y = cell.top; y < cell.bottom; ++y) {
      const COLORREF c = client_pixel(x, y);
      dark += GetRValue(c) < 0xA0;
    }
  EXPECT_GT(dark, 8);
}

TEST_F(TreeGridTest, APressOnAnotherRowsSignSelectsItToo) {
  init_tree(node("A"));
  // Row 3 is C; pressing A's sign both expands A and makes row 1 current.
  cg->setRow(3);
  press_tree_cell("A", 8);
  EXPECT_TRUE(node("A")->get_expanded());
  EXPECT_EQ(cg->Row(), 1);
  // On the current cell only the sign changes: no check is touched.
  cg->SetCol(1);
  const int checked = cg->CheckCount();
  press_tree_cell("A", 8);
  EXPECT_FALSE(node("A")->get_expanded());
  EXPECT_EQ(cg->Row(), 1);
  EXPECT_EQ(cg->CheckCount(), checked);
}

TEST_F(TreeGridTest, TheOwnerDecidesExpansions) {
  init_tree(node("A"));
  // The handler returns the state to apply: A is always kept collapsed, and every other node gets
  // the state asked for.
  cg->OnExpandCollapse = [this](TObject*, Smp_Node* n, bool expanded) { return n == node("A") ? false : expanded; };
  press_tree_cell("A", 8);
  EXPECT_FALSE(node("A")->get_expanded());
  // Expand-all still opens C, but A stays closed. The path to A1a cannot open, so select_node
  // fails and A1a has no row.
  cg->change_all_state(true);
  EXPECT_FALSE(node("A")->get_expanded());
  EXPECT_TRUE(node("C")->get_expanded());
  EXPECT_FALSE(cg->select_node(node("A1a"), false, false));
  EXPECT_EQ(cg->getRowFromNodesMap(node("A1a")), -1);
  cg->setRow(1);
  shift_key(VK_RIGHT);
  EXPECT_FALSE(node("A")->get_expanded());
  // The sign's own answer is set directly.
  cg->OnTreeSignClick = [](TObject*, Smp_Node*, bool) { return true; };
  press_tree_cell("A", 8);
  EXPECT_TRUE(node("A")->get_expanded());
}

TEST_F(TreeGridTest, ShiftWithArrowsAndSpaceOpenAndCloseTheCurrentNode) {
  init_tree(node("A"));
  cg->SetFocus();
  cg->setRow(1);
  shift_key(VK_RIGHT);
  EXPECT_TRUE(node("A")->get_expanded());
  // After A expands the rows are A, A1, A2, B and C.
  EXPECT_EQ(rows_of(cg).size(), 5u);
  shift_key(VK_LEFT);
  EXPECT_FALSE(node("A")->get_expanded());
  shift_key(VK_SPACE);
  EXPECT_TRUE(node("A")->get_expanded());
  // Neither moves the selection nor checks a row.
  EXPECT_EQ(cg->Row(), 1);
  EXPECT_EQ(cg->CheckCount(), 0);
  // A leaf takes the flag all the same.
  cg->setRow(cg->getRowFromNodesMap(node("B")));
  shift_key(VK_RIGHT);
  EXPECT_TRUE(node("B")->get_expanded());
  // Without Shift the keys move as usual.
  vcl_test::key(form, VK_DOWN);
  EXPECT_EQ(cg->get_current_node(), node("C"));
}

TEST_F(TreeGridTest, SelectingANodeOpensThePathToIt) {
  init_tree(node("A"));
  // Returns true here because reaching A1a required expanding A and A1.
  EXPECT_TRUE(cg->select_node(node("A1a"), false, false));
  EXPECT_TRUE(node("A")->get_expanded());
  EXPECT_TRUE(node("A1")->get_expanded());
  EXPECT_EQ(cg->get_current_node(), node("A1a"));
  EXPECT_FALSE(cg->PaintBlocked());
  // A node with a row: selected, nothing expanded.
  EXPECT_FALSE(cg->select_node(node("C"), false, false));
  EXPECT_EQ(cg->get_current_node(), node("C"));
  // expandSelf opens the node itself.
  EXPECT_TRUE(cg->select_node(node("C"), true, false));
  EXPECT_TRUE(node("C")->get_expanded());
  EXPECT_EQ(cg->get_current_node(), node("C"));
  // Checks instead of the selection.
  EXPECT_FALSE(cg->select_node(node("B"), false, true));
  EXPECT_TRUE(cg->getChecks(cg->getRowFromNodesMap(node("B"))));
  EXPECT_FALSE(cg->select_node(nullptr, true, false));
  node("A2")->set_hidden(true);
  cg->ForceRedraw(true);
  Smp_Node* current = cg->get_current_node();
  // A hidden node cannot be selected, and the current node stays as it was.
  EXPECT_FALSE(cg->select_node(node("A2"), false, false));
  EXPECT_EQ(cg->get_current_node(), current);
}

TEST_F(TreeGridTest, ChecksMarkTheNodesAndStayWithTheirRows) {
  init_tree(node("A"));
  // Row 2 is B, so the grid's check also sets B's CHECKED flag, which get_checks reports.
  cg->checkRow(2, true);
  EXPECT_TRUE(node("B")->flags & Smp_Node::CHECKED);
  EXPECT_TRUE(cg->get_checks(2));
  cg->CheckAll();
  for (const char* n : {"A", "B", "C"}) EXPECT_TRUE(node(n)->flags & Smp_Node::CHECKED) << n;
  cg->ClearChecks();
  for (const char* n : {"A", "B", "C"}) EXPECT_FALSE(node(n)->flags & Smp_Node::CHECKED) << n;
  // After a recount the grid's check stays on row 2, now A1's row.
  cg->checkRow(2, true);
  // Selecting A1 expands A, so row 2 becomes A1. getChecks still reports the grid's check on row
  // 2, but get_checks follows A1's unset flag.
  cg->select_node(node("A1"), false, false);
  EXPECT_TRUE(cg->getChecks(2));
  EXPECT_EQ(cg->getNode(2), node("A1"));
  EXPECT_FALSE(cg->get_checks(2));
  // With checks turned off, get_checks reports false for every row.
  cg->setUseChecks(false);
  EXPECT_FALSE(cg->get_checks(2));
}

TEST_F(TreeGridTest, HidingTheTreeColumnMovesTheTree) {
  init_tree(node("A"));
  EXPECT_EQ(cg->RealTreeColId(), 1);
  // Hiding the tree column hands the tree to the next shown column, id 2, whose cells then carry
  // GSF_TREE.
  cg->setColHidden(1, true);
  EXPECT_EQ(cg->RealTreeColId(), 2);
  cg->GetCellState(2, 1);
  EXPECT_TRUE(cg->CellData().IsStateFlag(GSF_TREE));
  cg->setColHidden(1, false);
  EXPECT_EQ(cg->RealTreeColId(), 1);
  // Nothing shown after it: the column at position 0.
  cg->ExchangeColumns(1, 4, true);
  cg->setColHidden(1, true);
  EXPECT_EQ(cg->RealTreeColId(), 0);
}

TEST_F(TreeGridTest, SortingReordersSiblingsButNeverTheTopLevel) {
  node("A")->set_expanded(true);
  add(node("A"), "A0");
  // Starting at C and then moving the start to A exercises setRoot after init_grid; A is expanded
  // with A0 as its last child.
  init_tree(node("C"));
  cg->setRoot(node("A"));
  cg->OnSortCol = [](TObject*, int, void* a, void* b) {
    // Reverses name order, so in the first sort A's children come out as A2, A1, A0, while A, B
    // and C keep their places.
    return static_cast<Named*>(a)->name.compare(static_cast<Named*>(b)->name) * -1;
  };
  cg->sort(1);
  cg->ForceRedraw(true);
  EXPECT_EQ(rows_of(cg), (std::vector<std::string>{"A", "A2", "A1", "A0", "B", "C"}));
  // A root outside any tree sorts its own children.
  Named loose("loose");
  auto* z = new Named("z");
  auto* y = new Named("y");
  loose.add_last_child(y);
  loose.add_last_child(z);
  loose.set_expanded(true);
  // A stack node with two heap children becomes the start node; setRoot(nullptr) at the end clears
  // it before it goes out of scope.
  cg->setRoot(&loose);
  // The same column again: the direction flips, so the comparison's reverse order turns.
  cg->sort(1);
  cg->ForceRedraw(true);
  // The second sort on column 1 turns the direction to sctUp, and the reversed comparison then
  // yields y before z.
  EXPECT_EQ(cg->SortColType(), sctUp);
  EXPECT_EQ(rows_of(cg), (std::vector<std::string>{"loose", "y", "z"}));
  cg->setRoot(nullptr);
}

TEST_F(TreeGridTest, ChangingABranchReachesHiddenNodesAndCollapsedBranches) {
  init_tree(node("A"));
  node("A1")->set_hidden(true);
  // Expands A and, through it, hidden A1, but not C, which lies outside A's branch; leaf A2 keeps
  // its flag.
  cg->ChangeNodeState(node("A"), true);
  EXPECT_TRUE(node("A")->get_expanded());
  EXPECT_TRUE(node("A1")->get_expanded());
  EXPECT_FALSE(node("C")->get_expanded());
  // Leaves are left alone.
  EXPECT_FALSE(node("A2")->get_expanded());
  // Returns true when it had to open C, and false on the second call because C is already open.
  EXPECT_TRUE(cg->expandParentNodes(node("C1"), false));
  EXPECT_TRUE(node("C")->get_expanded());
  EXPECT_FALSE(cg->expandParentNodes(node("C1"), false));
}

TEST_F(TreeGridTest, AnEditorOfTheTreeColumnStartsAfterTheIndent) {
  auto* edit = new TestGridEdit(form);
  // Gives column 1, the tree column, this editor before init_grid runs.
  cg->setColEditors(1, edit);
  init_tree(node("A"));
  cg->OnCellData = [](TObject*, GridCellData& d) {
    if (d.Row > 0 && d.Item != nullptr) d.Text = UnicodeString(static_cast<Named*>(d.Item)->name);
    // Allows an editor in every data row.
    if (d.Row > 0) d.EnableEditor();
  };
  cg->SetFocus();
  cg->SetCol(1);
  cg->setRow(1);
  ASSERT_TRUE(cg->showEditor(1, 1));
  const TRect cell = cg->CellRect(1, 1);
  // The rectangle grows by a pixel on each side.
  EXPECT_EQ(edit->Left(), cell.left + 16 - 2 - 1);
}

}  // namespace
