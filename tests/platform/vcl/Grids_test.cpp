/*
 * Tests TStringGrid on a form built fresh for each test. The grid is 300x200 with no border, so
 * its client area starts with the full window. The checks cover defaults, cell rectangles worked
 * out from widths, grid lines and scrolling, hidden columns, hit testing, the rules that keep
 * current, top and fixed indices inside the counts, cell storage as the counts change, painting,
 * column sizing by mouse, keyboard navigation and when the editor may show.
 */
#include "platform/vcl/Grids.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/TestDriver.h"

namespace {

class GridsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 600, 400);
    grid = new TStringGrid(form);
    grid->SetParent(form);
    // With no border, ClientWidth equals the 300-pixel width and the cell coordinates below start
    // at 0.
    grid->SetBorderStyle(TBorderStyle::bsNone);
    grid->SetBounds(0, 0, 300, 200);
  }
  void TearDown() override {
    // Deleting the form also deletes the grid it owns, so grid is not deleted on its own.
    delete form;
    vcl_test::reset();
  }
  TForm* form = nullptr;
  TStringGrid* grid = nullptr;
};

TEST_F(GridsTest, Defaults) {
  EXPECT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(grid->DefaultColWidth(), 64);
  EXPECT_EQ(grid->DefaultRowHeight(), 24);
  EXPECT_EQ(grid->GridLineWidth(), 1);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->TopRow(), 1);
  EXPECT_EQ(grid->LeftCol(), 1);
  EXPECT_TRUE(grid->DefaultDrawing());
  EXPECT_TRUE(grid->HandleAllocated());
}

TEST_F(GridsTest, ClientAreaIsTheWindowLessItsBorder) {
  EXPECT_EQ(grid->ClientWidth(), 300);
  grid->SetBorderStyle(TBorderStyle::bsSingle);
  grid->SetBorderWidth(1);
  // A single border of width 1 makes 3 pixels of frame on each side: 300 − 2×3 = 294 and 200 − 2×3
  // = 194.
  EXPECT_EQ(grid->NonClientWidth(), 3);
  EXPECT_EQ(grid->ClientWidth(), 294);
  EXPECT_EQ(grid->ClientHeight(), 194);
  EXPECT_EQ(grid->ClientOrigin().x - form->ClientOrigin().x, 3);
}

TEST_F(GridsTest, CellRectanglesFollowWidthsLinesAndScrolling) {
  grid->SetColWidths(0, 30);
  grid->SetRowHeights(0, 20);
  EXPECT_EQ(grid->CellRect(0, 0), TRect(0, 0, 30, 20));
  // Column 0 is 30 wide, followed by a 1-pixel line, so column 1 spans 31..95 (64 wide) and column
  // 2 spans 96..160. Rows work the same way from a 20-pixel fixed row: 21..45, then 46..70.
  EXPECT_EQ(grid->CellRect(1, 1), TRect(31, 21, 95, 45));
  EXPECT_EQ(grid->CellRect(2, 2), TRect(96, 46, 160, 70));
  grid->SetRowCount(20);
  grid->SetTopRow(3);
  // Rows scrolled away have no rectangle; the next one starts below the fixed row.
  EXPECT_EQ(grid->CellRect(1, 2).Width(), 0);
  EXPECT_EQ(grid->CellRect(1, 3), TRect(31, 21, 95, 45));
  EXPECT_EQ(grid->CellRect(0, 0), TRect(0, 0, 30, 20));
}

TEST_F(GridsTest, HiddenColumnTakesNoRoom) {
  grid->SetColWidths(2, -1);
  EXPECT_EQ(grid->ColWidths(2), -1);
  EXPECT_EQ(grid->CellRect(2, 1).Width(), 0);
  // A hidden column has no grid line of its own either: column 3 starts one line after column 1
  // ends.
  EXPECT_EQ(grid->CellRect(3, 1).left, grid->CellRect(1, 1).right + 1);
  int col, row;
  // A click just inside column 3 maps to column 3, not to the hidden column 2.
  grid->MouseToCell(grid->CellRect(3, 1).left + 1, 30, col, row);
  EXPECT_EQ(col, 3);
  EXPECT_EQ(row, 1);
  // A width below -1 is stored as -1.
  grid->SetColWidths(2, -7);
  EXPECT_EQ(grid->ColWidths(2), -1);
}

TEST_F(GridsTest, MouseToCellOutsideTheCells) {
  int col, row;
  // (10,10) falls in the fixed corner cell, which is a real cell: (0,0), not -1.
  grid->MouseToCell(10, 10, col, row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
  grid->SetColCount(2);
  // With 2 columns the cells end at 30+1+64+1 = 96, so x=250 lies past every column and gives -1
  // for both column and row.
  grid->MouseToCell(250, 10, col, row);
  EXPECT_EQ(col, -1);
  EXPECT_EQ(row, -1);
  grid->MouseToCell(-1, 10, col, row);
  EXPECT_EQ(col, -1);
}

TEST_F(GridsTest, SelectCellCanRefuseTheMove) {
  std::vector<std::pair<int, int>> asked;
  // Every move asks this handler. Setting can to false keeps the old current cell.
  grid->OnSelectCell = [&](TObject*, int col, int row, bool& can) {
    asked.emplace_back(col, row);
    can = row != 3;
  };
  grid->SetRow(2);
  EXPECT_EQ(grid->Row(), 2);
  grid->SetRow(3);
  EXPECT_EQ(grid->Row(), 2);
  ASSERT_EQ(asked.size(), 2u);
  // The refused move was asked about with column 1 and row 3.
  EXPECT_EQ(asked[1], std::make_pair(1, 3));
  // Fixed cells never become current.
  grid->SetRow(0);
  EXPECT_EQ(grid->Row(), 2);
}

TEST_F(GridsTest, CountsKeepTheCurrentCellAndFixedCountsInside) {
  grid->SetRow(4);
  grid->SetRowCount(3);
  // Shrinking to 3 rows pulls the current row back from 4 to the last row, 2.
  EXPECT_EQ(grid->Row(), 2);
  grid->SetRowCount(1);
  // One row cannot keep one fixed row, so FixedRows drops to 0.
  EXPECT_EQ(grid->FixedRows(), 0);
  EXPECT_EQ(grid->RowCount(), 1);
}

TEST_F(GridsTest, CellsAndObjectsFollowTheCounts) {
  TObject marker;
  grid->SetCells(1, 2, u"a");
  grid->SetObjects(1, 2, &marker);
  EXPECT_EQ(grid->Cells(1, 2), UnicodeString(u"a"));
  EXPECT_EQ(grid->Objects(1, 2), &marker);
  grid->SetRowCount(10);
  grid->SetCells(4, 9, u"z");
  EXPECT_EQ(grid->Cells(4, 9), UnicodeString(u"z"));
  EXPECT_EQ(grid->Cells(1, 2), UnicodeString(u"a"));
  grid->SetColCount(2);
  // Cells outside the counts read as empty, and cells that were cut off by shrinking stay empty.
  EXPECT_EQ(grid->Cells(4, 9), UnicodeString());
  EXPECT_EQ(grid->Cells(-1, 0), UnicodeString());
  // Writing outside the counts is ignored and stores nothing.
  grid->SetCells(7, 7, u"ignored");
  EXPECT_EQ(grid->Objects(7, 7), nullptr);
}

// A row's cells are kept only once one of them is set; the cells set before the columns
// grow keep their texts and the new columns take texts too.
TEST_F(GridsTest, CellsSetBeforeTheColumnsGrowStayAndTheNewColumnsTakeTexts) {
  TObject marker;
  grid->SetCells(1, 1, u"a");
  grid->SetColCount(8);
  grid->SetCells(7, 1, u"b");
  grid->SetObjects(6, 1, &marker);
  EXPECT_EQ(grid->Cells(1, 1), UnicodeString(u"a"));
  EXPECT_EQ(grid->Cells(7, 1), UnicodeString(u"b"));
  EXPECT_EQ(grid->Objects(6, 1), &marker);
  // A row none of whose cells was set reads empty, in every column.
  grid->SetRowCount(100000);
  EXPECT_EQ(grid->Cells(7, 99999), UnicodeString());
  EXPECT_EQ(grid->Objects(7, 99999), nullptr);
  grid->SetCells(7, 99999, u"last");
  EXPECT_EQ(grid->Cells(7, 99999), UnicodeString(u"last"));
  grid->SetColCount(2);
  EXPECT_EQ(grid->Cells(1, 1), UnicodeString(u"a"));
  // Shrinking to 2 columns drops the texts and objects beyond column 1. Growing again brings
  // nothing back.
  EXPECT_EQ(grid->Cells(7, 1), UnicodeString());
  grid->SetColCount(8);
  EXPECT_EQ(grid->Cells(7, 1), UnicodeString());
  EXPECT_EQ(grid->Objects(6, 1), nullptr);
}

TEST_F(GridsTest, TopRowIsClampedAndReported) {
  grid->SetRowCount(30);
  int changes = 0;
  grid->OnTopLeftChanged = [&](TObject*) { ++changes; };
  grid->SetTopRow(100);
  // TopRow is clamped to the last row, 29, and to the first non-fixed row, 1. Each of these
  // changes raises OnTopLeftChanged once.
  EXPECT_EQ(grid->TopRow(), 29);
  grid->SetTopRow(0);
  EXPECT_EQ(grid->TopRow(), 1);
  EXPECT_EQ(changes, 2);
  // 200 pixels: the fixed row (25) and 7 full rows of 25.
  EXPECT_EQ(grid->VisibleRowCount(), 7);
}

TEST_F(GridsTest, MovingTheCurrentRowScrollsItIntoView) {
  grid->SetRowCount(30);
  grid->SetRow(20);
  EXPECT_GT(grid->TopRow(), 1);
  EXPECT_LE(grid->TopRow(), 20);
  // Moving down far makes the view scroll until row 20 lies between TopRow and TopRow + 6.
  EXPECT_GE(grid->TopRow() + grid->VisibleRowCount() - 1, 20);
  grid->SetRow(2);
  // A row above the view becomes the new TopRow.
  EXPECT_EQ(grid->TopRow(), 2);
}

TEST_F(GridsTest, PaintHandsEveryVisibleCellToDrawCell) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetDefaultDrawing(false);
  std::vector<std::tuple<int, int, TGridDrawState>> drawn;
  grid->OnDrawCell = [&](TObject*, int col, int row, TRect, TGridDrawState state) { drawn.emplace_back(col, row, state); };
  DeleteDC(vcl_test::render(grid));
  // 3 columns × 3 rows = 9 cells, each handed over once. With default drawing off, only the
  // handler paints them.
  ASSERT_EQ(drawn.size(), 9u);
  for (const auto& [col, row, state] : drawn) {
    SCOPED_TRACE(testing::Message() << col << "," << row);
    // Fixed cells are marked gdFixed, the current cell (1,1) gdSelected, and every other cell
    // carries no state bits.
    if (col == 0 || row == 0) EXPECT_EQ(state, static_cast<TGridDrawState>(gdFixed));
    else if (col == 1 && row == 1) EXPECT_EQ(state, static_cast<TGridDrawState>(gdSelected));
    else EXPECT_EQ(state, 0u);
  }
}

TEST_F(GridsTest, StringGridDrawsItsCellsByDefault) {
  grid->SetCells(2, 2, u"\u2588\u2588\u2588");
  // The full-block text in the window text colour on the window colour.
  const TRect r = grid->CellRect(2, 2);
  EXPECT_EQ(vcl_test::pixel(grid, r.left + 5, r.top + 8), RGB(0, 0, 0));
  // Cell (3,3) has no text, so it shows the window colour, white.
  EXPECT_EQ(vcl_test::pixel(grid, grid->CellRect(3, 3).left + 4, grid->CellRect(3, 3).top + 4), RGB(255, 255, 255));
  // The current cell is filled with the highlight colour, the fixed cells with the face.
  EXPECT_EQ(vcl_test::pixel(grid, grid->CellRect(1, 1).left + 4, grid->CellRect(1, 1).top + 4), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(vcl_test::pixel(grid, 4, 4), GetSysColor(COLOR_BTNFACE));
}

TEST_F(GridsTest, DraggingAColumnBorderSizesTheColumn) {
  grid->SetOptions(grid->Options() | goColSizing);
  const TRect r = grid->CellRect(1, 0);
  vcl_test::mouse_down(grid, r.right, 5);
  EXPECT_EQ(grid->GridState(), TGridState::gsColSizing);
  vcl_test::mouse_up(grid, r.right + 20, 5);
  // Dragging the right border of column 1 by 20 pixels makes it 64 + 20 = 84 wide.
  EXPECT_EQ(grid->ColWidths(1), 84);
  EXPECT_EQ(grid->GridState(), TGridState::gsNormal);
}

TEST_F(GridsTest, ClickMovesTheCurrentCellAndArrowsMoveIt) {
  vcl_test::click(grid, grid->CellRect(3, 2).left + 2, grid->CellRect(3, 2).top + 2);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 2);
  WORD key = VK_DOWN;
  // key is a WORD variable passed like the literal keys below. All three reach the grid as
  // WM_KEYDOWN.
  grid->Perform(WM_KEYDOWN, key, 0);
  EXPECT_EQ(grid->Row(), 3);
  grid->Perform(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(grid->Col(), 2);
  grid->Perform(WM_KEYDOWN, VK_LEFT, 0);
  // Left from column 1 stays at 1, because the fixed column 0 never becomes current.
  grid->Perform(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(grid->Col(), 1);
}

// A grid that records whether an editor could show whenever it is asked.
class AskingGrid : public TStringGrid {
 public:
  using TStringGrid::TStringGrid;
  std::vector<bool> answers;

 protected:
  // Forwards to the base decision and records each answer, so the test can see when the grid asked
  // and what it was told.
  bool CanEditShow() override {
    answers.push_back(TStringGrid::CanEditShow());
    return answers.back();
  }
};

TEST_F(GridsTest, EnterSwitchesEditorModeAndTheEditorMayShowOnlyWhenEditingAndFocused) {
  auto* g = new AskingGrid(form);
  g->SetParent(form);
  form->Show();
  vcl_test::focus(g);
  // Enter turns editor mode on even without goEditing. The one answer recorded is that the editor
  // may not show.
  g->Perform(WM_CHAR, u'\r', 0);
  EXPECT_TRUE(g->EditorMode());
  // Without goEditing the editor may not show.
  EXPECT_EQ(g->answers, (std::vector<bool>{false}));
  // Turning editor mode off with Enter asks nothing: after the third Enter only one new answer
  // appears.
  g->Perform(WM_CHAR, u'\r', 0);
  EXPECT_FALSE(g->EditorMode());
  g->SetOptions(g->Options() | goEditing);
  g->Perform(WM_CHAR, u'\r', 0);
  EXPECT_EQ(g->answers, (std::vector<bool>{false, true}));
  g->SetEditorMode(false);
  vcl_test::focus(grid);
  // The editor may not show while another control has the focus.
  g->ShowEditor();
  // Not focused.
  EXPECT_EQ(g->answers.back(), false);
  g->SetOptions(g->Options() | goRowSelect);
  vcl_test::focus(g);
  // goRowSelect also keeps the editor from showing, even when the grid has the focus and goEditing
  // is set.
  g->ShowEditor();
  EXPECT_EQ(g->answers.back(), false);
}

TEST_F(GridsTest, PageKeysMoveViewAndCurrentRowByAPage) {
  grid->SetRowCount(40);
  // 200 pixels: the fixed row and 7 full rows of 25.
  const int page = grid->VisibleRowCount();
  ASSERT_EQ(page, 7);
  // PageDown moves both the view and the current row down by one page of 7, from row 1 to row 8.
  grid->Perform(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(grid->TopRow(), 1 + page);
  EXPECT_EQ(grid->Row(), 1 + page);
  grid->Perform(WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(grid->TopRow(), 1);
  EXPECT_EQ(grid->Row(), 1);
  // Above the first row the current row stops at the first scrollable one.
  grid->Perform(WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(grid->Row(), 1);
}

TEST_F(GridsTest, CtrlKeysScrollTheViewOrJumpInsideIt) {
  grid->SetRowCount(40);
  // The key state is shared by the whole process and is released at the end of the test.
  win::set_key_down(VK_CONTROL, true);
  // Ctrl+Down scrolls by a row and leaves the current cell where it was.
  grid->Perform(WM_KEYDOWN, VK_DOWN, 0);
  grid->Perform(WM_KEYDOWN, VK_DOWN, 0);
  // Two Ctrl+Down presses scroll TopRow from 1 to 3 and leave the current row at 1.
  EXPECT_EQ(grid->TopRow(), 3);
  EXPECT_EQ(grid->Row(), 1);
  grid->Perform(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(grid->TopRow(), 2);
  // Ctrl+PageDown: the last fully visible row; Ctrl+PageUp: the top row.
  grid->Perform(WM_KEYDOWN, VK_NEXT, 0);
  // With TopRow 2 and 7 visible rows, the last fully visible row is 8.
  EXPECT_EQ(grid->Row(), 2 + grid->VisibleRowCount() - 1);
  EXPECT_EQ(grid->TopRow(), 2);
  grid->Perform(WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(grid->Row(), 2);
  win::set_key_down(VK_CONTROL, false);
}

TEST_F(GridsTest, ChangingTheFixedCountsRestartsTheViewAfterThem) {
  grid->SetColCount(10);
  grid->SetRowCount(10);
  grid->SetFixedCols(0);
  grid->SetFixedRows(0);
  EXPECT_EQ(grid->LeftCol(), 0);
  // With no fixed rows or columns, the view and the current cell start at index 0.
  EXPECT_EQ(grid->TopRow(), 0);
  EXPECT_EQ(grid->Col(), 0);
  EXPECT_EQ(grid->Row(), 0);
  grid->SetLeftCol(4);
  grid->SetCol(5);
  grid->SetFixedCols(2);
  // Making 2 columns fixed moves LeftCol, and Col with it, to the first scrollable column, 2, even
  // though Col was 5.
  EXPECT_EQ(grid->LeftCol(), 2);
  EXPECT_EQ(grid->Col(), 2);
}

}  // namespace
