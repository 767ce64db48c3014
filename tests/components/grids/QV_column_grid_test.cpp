/*
 * Tests QV_column_grid against a five-column table: init_grid builds column records from kColumns
 * and an INIT_GRID, and the tests check how column ids map to positions, how widths are measured,
 * hidden, remembered and aligned, and how captions are localised. They also check that keys, mouse
 * drags and events report column ids rather than positions. SetUp gives each test a fresh 502x202
 * grid on a shown form, and most tests call init first. TearDown resets the static localisation
 * switch and the lookup so that one case cannot change captions in later tests.
 */
#include "components/grids/QV_column_grid.h"

#include <string>
#include <vector>

#include "base/TextId.h"
#include "grid_fixture.h"
#include "grid_test_editor.h"

namespace {

// Id 0: nothing to measure; 1: a text key as caption; 2: measured from its mask;
// 3: hidden by the table; 4: a plain column.
const GRID_COLUMN kColumns[] = {
    {nullptr, nullptr, nullptr, 0, 0},
    {"name", u"column.Name", nullptr, 80, 0},
    {nullptr, u"Size", u"8888", 0, 0},
    {"hidden", u"Hidden", nullptr, 50, 1},
    {nullptr, u"Last", nullptr, 60, 0},
};

// Five columns, six rows, and one fixed column and row. align_col goes to AlignCol: -1 for none,
// -2 together with per-column Align flags, or a column id for a single align column. snprintf
// keeps the Id copy inside the field and terminated.
INIT_GRID make_init(int align_col = -1, int caption_margin = 0) {
  INIT_GRID g{};
  g.ColCount = 5;
  g.RowCount = 6;
  g.AlignCol = align_col;
  g.FixedCols = 1;
  g.FixedRows = 1;
  std::snprintf(g.Id, sizeof(g.Id), "%s", "grid.test");
  g.TreeCol = 0;
  g.CaptionMargin = caption_margin;
  return g;
}

// Lookup installed by SetLocalizationEvent: it translates "column.Name" and the empty key, and
// returns nullptr for anything else, which leaves that caption unresolved.
const char16_t* polish(const char* key) {
  if (std::string(key) == "column.Name") return u"Nazwa";
  if (std::string(key).empty()) return u"(pusty)";
  return nullptr;
}

class ColumnGridTest : public GridFixture {
 protected:
  // The base fixture's grid is deleted and grid is pointed at cg, so GridFixture code that uses
  // grid works on this column grid. A width of 502 gives a client width of 500, the number the
  // width tests subtract from.
  void SetUp() override {
    GridFixture::SetUp();
    delete grid;
    cg = make_grid<QV_column_grid>();
    grid = cg;
    cg->SetBounds(0, 0, 502, 202);
    form->Show();
  }
  void TearDown() override {
    // EnableColumnLocalization is static and the lookup is global, so both must be cleared before
    // the next test runs.
    QV_column_grid::EnableColumnLocalization = false;
    SetLocalizationEvent(nullptr);
    GridFixture::TearDown();
  }
  // Can run more than once in a test; each call rebuilds the columns from kColumns with the given
  // alignment and margin.
  void init(int align_col = -1, int caption_margin = 0) {
    const INIT_GRID g = make_init(align_col, caption_margin);
    cg->init_grid(&g, kColumns);
  }
  // Index is the position and value is the column id, so a permutation after an exchange or move
  // reads directly.
  std::vector<int> ids() const {
    std::vector<int> out;
    for (int p = 0; p < cg->ColCount(); ++p) out.push_back(cg->get_col_id(p));
    return out;
  }
  // Raw widths by position; -1 marks a hidden column.
  std::vector<int> widths() const {
    std::vector<int> out;
    for (int p = 0; p < cg->ColCount(); ++p) out.push_back(cg->ColWidths(p));
    return out;
  }
  void key(WORD vk) { vcl_test::key(form, vk); }

  QV_column_grid* cg = nullptr;
};

// Before init_grid there is no column mechanism, and ids and positions map to themselves, even out
// of range (99).
TEST_F(ColumnGridTest, BeforeInitGridIdsArePositions) {
  EXPECT_FALSE(cg->isColumnMechanism());
  EXPECT_EQ(cg->get_col_id(3), 3);
  EXPECT_EQ(cg->get_col_nr(99), 99);
  EXPECT_EQ(cg->ButtonWidth(), 15);
  EXPECT_TRUE(cg->ShowButtonAndMenu());
}

TEST_F(ColumnGridTest, InitGridConfiguresTheGridFromTheRecords) {
  init();
  EXPECT_TRUE(cg->isColumnMechanism());
  EXPECT_EQ(cg->Id(), UnicodeString(u"grid.test"));
  EXPECT_EQ(cg->ColCount(), 5);
  EXPECT_EQ(cg->RowCount(), 6);
  EXPECT_EQ(cg->FixedCols(), 1);
  EXPECT_EQ(cg->FixedRows(), 1);
  EXPECT_EQ(cg->Options(), goVertLine | goHorzLine | goColSizing | goEditing | goThumbTracking);
  EXPECT_TRUE(cg->UseChecks());
  EXPECT_EQ(cg->UseChecksOptions(), ucDrawCheck | ucDrawSelected);
  EXPECT_TRUE(cg->MenuColsVisible());
  EXPECT_EQ(cg->Col(), 1);
  // Negative ids pass through unchanged, while position 5 (equal to ColCount) has no column and
  // gives -1.
  EXPECT_EQ(cg->get_col_id(-1), -1);
  EXPECT_EQ(cg->get_col_id(-2), -2);
  EXPECT_EQ(cg->get_col_id(5), -1);
  // Empty ids become the id in decimal.
  EXPECT_EQ(cg->Columns()->Items(0)->Id, UnicodeString(u"0"));
  EXPECT_EQ(cg->Columns()->Items(1)->Id, UnicodeString(u"name"));
  EXPECT_EQ(cg->Columns()->Items(2)->Id, UnicodeString(u"2"));
}

TEST_F(ColumnGridTest, ColumnZeroWithoutMaskOrCaptionGetsTheMenuButtonRoom) {
  init();
  // 0 measured + ButtonWidth 15 + 1.
  EXPECT_EQ(cg->Columns()->Items(0)->Width, 16);
  EXPECT_EQ(cg->ColWidths(0), 16);
  EXPECT_EQ(cg->ColWidths(1), 80);
}

TEST_F(ColumnGridTest, MeasuredWidthsTakeTheLargerOfMaskAndCaptionWithTheMargin) {
  init();
  // Column 2 has no table width, so its width is measured from mask "8888" and caption "Size" with
  // no margin.
  const int plain = cg->FindColWidth(u"8888", u"Size", 0);
  EXPECT_GT(plain, 10);
  EXPECT_EQ(cg->Columns()->Items(2)->Width, plain);
  // With empty mask and caption, only the margin argument (7) remains.
  EXPECT_EQ(cg->FindColWidth(UnicodeString(), UnicodeString(), 7), 7);
  // Re-initialised with CaptionMargin 1; the test expects that to match a FindColWidth margin
  // argument of 21.
  init(-1, 1);
  EXPECT_EQ(cg->Columns()->Items(2)->Width, cg->FindColWidth(u"8888", u"Size", 21));
}

TEST_F(ColumnGridTest, CaptionsAreTextKeysOnlyWithLocalisation) {
  struct Case {
    const char* name;
    bool localise;
    bool lookup;
    const char16_t* want1;
    const char16_t* want0;
  };
  // A caption becomes a localised key only when the switch is on and a lookup is set; otherwise
  // the raw text "column.Name" stays.
  const Case cases[] = {
      {"off", false, true, u"column.Name", u""},
      {"on without a lookup", true, false, u"column.Name", u""},
      // A null caption is the empty key.
      {"on with a lookup", true, true, u"Nazwa", u"(pusty)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QV_column_grid::EnableColumnLocalization = c.localise;
    SetLocalizationEvent(c.lookup ? polish : nullptr);
    // init runs after the switches are set, so the captions checked are the ones built under that
    // setting.
    init();
    EXPECT_EQ(cg->Columns()->Items(1)->Caption, UnicodeString(c.want1));
    EXPECT_EQ(cg->Columns()->Items(0)->Caption, UnicodeString(c.want0));
    // Header cell (position 1, row 0) shows the same text as the column caption.
    EXPECT_EQ(cg->GetCellText(1, 0), UnicodeString(c.want1));
  }
}

TEST_F(ColumnGridTest, HeaderCellsCarryTheCaptionAndEveryCellItsColumnId) {
  init();
  // After the exchange, position 1 holds id 2; its header and its data cells both report that id.
  cg->ExchangeColumns(1, 2, false);
  cg->GetCellState(1, 0);
  EXPECT_EQ(cg->CellData().CellType, GCT_HEADER);
  EXPECT_EQ(cg->CellData().ColId, 2);
  EXPECT_EQ(cg->CellData().Text, UnicodeString(u"Size"));
  EXPECT_TRUE(cg->CellData().IsTextFlag(DT_CENTER | DT_VCENTER));
  cg->GetCellState(1, 2);
  EXPECT_EQ(cg->CellData().ColId, 2);
  EXPECT_EQ(cg->CellData().CellType, GCT_DATA);
}

TEST_F(ColumnGridTest, HiddenCellsAreRefused) {
  init();
  EXPECT_TRUE(cg->getColHidden(3));
  EXPECT_EQ(cg->ColWidths(3), -1);
  // GetCellState refuses (returns 0) any cell in a hidden column or a row whose height is -1.
  EXPECT_EQ(cg->GetCellState(3, 1), 0u);
  cg->SetRowHeights(2, -1);
  EXPECT_TRUE(cg->getRowHidden(2));
  EXPECT_EQ(cg->GetCellState(1, 2), 0u);
  // An id past the table counts as hidden.
  EXPECT_TRUE(cg->getColHidden(42));
}

TEST_F(ColumnGridTest, HidingAndShowingRestoresTheLastWidth) {
  init();
  cg->UpdateView();
  // setColWidths takes a position, which get_col_nr supplies; here id 4 is still at position 4.
  cg->setColWidths(cg->get_col_nr(4), 70);
  EXPECT_EQ(cg->ColWidths(4), 70);
  cg->setColHidden(4, true);
  EXPECT_EQ(cg->ColWidths(4), -1);
  // A second hide keeps the width remembered before the first.
  cg->setColHidden(4, true);
  cg->setColHidden(4, false);
  EXPECT_EQ(cg->ColWidths(4), 70);
  // The table's hidden column shows with its table width.
  cg->setColHidden(3, false);
  EXPECT_EQ(cg->ColWidths(3), 50);
}

TEST_F(ColumnGridTest, AUserResizeIsRememberedAndKeptAboveTheMinimum) {
  init();
  cg->UpdateView();
  // SetColWidths is the user-resize path: its width is kept across hide and show, and values below
  // the minimum are raised to minColumnWidth.
  cg->SetColWidths(4, 90);
  cg->setColHidden(4, true);
  cg->setColHidden(4, false);
  EXPECT_EQ(cg->ColWidths(4), 90);
  cg->SetColWidths(4, 3);
  EXPECT_EQ(cg->ColWidths(4), QV_standard_grid::minColumnWidth);
}

TEST_F(ColumnGridTest, AlignColumnsShareTheFreeWidthAndTheLastTakesTheRemainder) {
  // -2 makes every column flagged Align share the free width.
  init(-2);
  cg->Columns()->Items(2)->Align = true;
  cg->Columns()->Items(4)->Align = true;
  cg->setAlignColMinWidth(20);
  cg->SetBounds(0, 0, 503, 202);
  ASSERT_EQ(cg->ClientWidth(), 501);
  // Others: 16 + 80 + (hidden) -1 and five grid lines: 100; 401 left.
  cg->recalcAlignColSize(-1);
  // 401 is split into 200 for column 2 and the remainder, 201, for the last align column 4.
  EXPECT_EQ(cg->ColWidths(2), 200);
  EXPECT_EQ(cg->ColWidths(4), 201);
  // Each align column gets at least its minimum, 250, even though 500 is more than the 401
  // available.
  cg->setAlignColMinWidth(250);
  cg->recalcAlignColSize(-1);
  EXPECT_EQ(cg->ColWidths(2), 250);
  EXPECT_EQ(cg->ColWidths(4), 250);
  cg->setAlignColMinWidth(20);
  // SetBounds alone recalculates: client width 500 leaves 400, split evenly into 200 and 200.
  cg->SetBounds(0, 0, 502, 202);
  EXPECT_EQ(cg->ColWidths(2), 200);
  EXPECT_EQ(cg->ColWidths(4), 200);
}

TEST_F(ColumnGridTest, ASingleAlignColumnTakesTheRestOfTheClientWidth) {
  // With a single align column (id 4), its table width of 60 becomes the minimum, and the column
  // takes whatever the others leave.
  init(4);
  cg->UpdateView();
  EXPECT_EQ(cg->getAlignColId(), 4);
  EXPECT_EQ(cg->AlignColMinWidth(), 60);
  // 16 + 80 + measured column 2 + (hidden) -1 and five grid lines.
  const int rest = 500 - (16 + 80 + cg->ColWidths(2) - 1 + 5);
  EXPECT_EQ(cg->ColWidths(4), rest);
}

TEST_F(ColumnGridTest, ExchangeThenSetToDefaultRestoresTheTableLayout) {
  init();
  cg->UpdateView();
  auto* e1 = new TestGridEdit(form);
  auto* e3 = new TestGridEdit(form);
  cg->setColEditors(1, e1);
  cg->setColEditors(3, e3);
  cg->setSortColId(1);
  // Exchanging with true carries widths, editors and the sort column along with the ids.
  cg->ExchangeColumns(1, 3, true);
  EXPECT_EQ(ids(), (std::vector<int>{0, 3, 2, 1, 4}));
  EXPECT_EQ(cg->get_col_nr(3), 1);
  // The column grid's getColEditors looks up by id (1), while the base QV_editors_grid version
  // takes position 3, where id 1 now sits.
  EXPECT_EQ(cg->getColEditors(1), e1);
  EXPECT_EQ(cg->QV_editors_grid::getColEditors(3), e1);
  // The sort column stays id 1, which now sits at position 3.
  EXPECT_EQ(cg->SortColNumber(), 3);
  EXPECT_EQ(cg->getSortColId(), 1);
  // Widths travelled with the swap: the hidden column's -1 is now at position 1.
  EXPECT_EQ(cg->ColWidths(1), -1);
  EXPECT_EQ(cg->ColWidths(3), 80);
  cg->setColHidden(4, true);
  // set_to_default restores table order and widths, hides column 3 again and shows column 4 at its
  // table width of 60. Editors and the sort id stay, and editors remain bound to this grid.
  cg->set_to_default();
  EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(widths(), (std::vector<int>{16, 80, cg->Columns()->Items(2)->Width, -1, 60}));
  EXPECT_EQ(cg->getColEditors(1), e1);
  EXPECT_EQ(cg->getColEditors(3), e3);
  EXPECT_EQ(cg->getSortColId(), 1);
  EXPECT_EQ(e1->gridCapability().grid, cg);
}

TEST_F(ColumnGridTest, ColumnMovedBringsTheMapsInLine) {
  init();
  // Moving position 1 to 4 shifts ids 2, 3 and 4 one place left; moving back restores the order.
  cg->ColumnMoved(1, 4);
  EXPECT_EQ(ids(), (std::vector<int>{0, 2, 3, 4, 1}));
  cg->ColumnMoved(4, 1);
  EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ColumnGridTest, RightArrowAtTheLastShownCellWrapsOnlyBeforeTheLastRow) {
  init();
  // Column 3 is hidden by the table and column 4 by this call, so position 2 is the last shown
  // column.
  cg->setColHidden(4, true);
  vcl_test::focus(cg);
  cg->SetRow(2);
  cg->SetCol(2);
  ASSERT_EQ(cg->GetLastVisibleCol(-1), 2);
  // Right at the last shown cell wraps to the first non-fixed column of the next row, and Left
  // from there wraps back.
  key(VK_RIGHT);
  EXPECT_EQ(cg->Col(), 1);
  EXPECT_EQ(cg->Row(), 3);
  key(VK_LEFT);
  EXPECT_EQ(cg->Col(), 2);
  EXPECT_EQ(cg->Row(), 2);
  cg->SetRow(5);
  // Row 5 is the last row (RowCount 6), so Right stays put.
  key(VK_RIGHT);
  EXPECT_EQ(cg->Col(), 2);
  EXPECT_EQ(cg->Row(), 5);
}

TEST_F(ColumnGridTest, MovesSkipHiddenColumnsAndRows) {
  init();
  vcl_test::focus(cg);
  cg->SetRow(2);
  cg->SetCol(2);
  // From position 2, Right skips hidden column 3 to reach 4, and Down skips row 3 (height -1) to
  // reach row 4.
  key(VK_RIGHT);
  EXPECT_EQ(cg->Col(), 4);
  key(VK_LEFT);
  EXPECT_EQ(cg->Col(), 2);
  cg->SetRowHeights(3, -1);
  key(VK_DOWN);
  EXPECT_EQ(cg->Row(), 4);
  key(VK_UP);
  EXPECT_EQ(cg->Row(), 2);
}

TEST_F(ColumnGridTest, AColumnHiddenAtTheFixedBoundaryMovesThePlatformsFixedCount) {
  init();
  EXPECT_EQ(cg->FixedCols(), 1);
  // Hiding the column next to the fixed one raises the platform's FixedCols to 2, while
  // LogicalFixedCols keeps the table's value of 1.
  cg->setColHidden(1, true);
  EXPECT_EQ(cg->FixedCols(), 2);
  EXPECT_EQ(cg->LogicalFixedCols(), 1);
  EXPECT_EQ(cg->GetFirstVisibleCol(-1), 2);
  cg->setColHidden(1, false);
  EXPECT_EQ(cg->FixedCols(), 1);
}

TEST_F(ColumnGridTest, AlignColumnCanBeFixed) {
  init(2);
  EXPECT_FALSE(cg->getAlignColFixed());
  // Fixing align column 2 makes positions 0 to 2 fixed; unfixing returns to the table's single
  // fixed column.
  cg->setAlignColFixed(true);
  EXPECT_EQ(cg->FixedCols(), 3);
  EXPECT_TRUE(cg->getAlignColFixed());
  cg->setAlignColFixed(false);
  EXPECT_EQ(cg->FixedCols(), 1);
}

TEST_F(ColumnGridTest, SelectCellRecordCarriesColumnIds) {
  init();
  // With ids 2 and 4 swapped, moving from position 1 to 2 reports ids 1 and 4, not positions.
  cg->ExchangeColumns(2, 4, false);
  GridSelectCell seen;
  cg->OnSelectCellEx = [&](TObject*, GridSelectCell& c) { seen = c; };
  cg->SetCol(1);
  cg->SetCol(2);
  EXPECT_EQ(seen.OldColId, 1);
  EXPECT_EQ(seen.NewColId, 4);
}

TEST_F(ColumnGridTest, GetEditorMayReplaceTheEditorAndItIsBoundToThisGrid) {
  init();
  auto* spare = new TestGridEdit(form);
  std::vector<int> asked;
  // OnGetEditor receives the column id and may replace the editor; the returned editor is then
  // bound to cg.
  cg->OnGetEditor = [&](TObject*, int id, int, TWinControl*& editor) {
    asked.push_back(id);
    if (id == 4) editor = spare;
  };
  EXPECT_EQ(cg->getEditorForCell(4, 1), spare);
  EXPECT_EQ(spare->gridCapability().grid, cg);
  EXPECT_EQ(asked, (std::vector<int>{4}));
}

TEST_F(ColumnGridTest, ColumnsDisableAndEnable) {
  init();
  // Disabling also hides the column, and enabling shows it again.
  cg->ColDisable(2, true);
  const QV_column* c = cg->Columns()->Items(2);
  EXPECT_TRUE(c->Disabled);
  EXPECT_FALSE(c->Visible());
  EXPECT_TRUE(cg->getColHidden(2));
  cg->ColEnable(2, false);
  EXPECT_FALSE(c->Disabled);
  EXPECT_TRUE(c->Visible());
  EXPECT_FALSE(cg->getColHidden(2));
  auto* e = new TestGridEdit(form);
  e->SetName(u"edName");
  cg->Columns()->Items(1)->Editor = e;
  // The test expects the caption, an empty pair of parentheses, and the editor's name.
  EXPECT_EQ(cg->Columns()->Items(1)->GetDisplayName(), UnicodeString(u"column.Name () = edName"));
}

TEST_F(ColumnGridTest, RowDragStartsOnlyBeyondTenPixelsAndAsksForTheDrop) {
  init();
  // Row dragging needs goRowMoving; see the next test.
  cg->SetOptions(cg->Options() | goRowMoving);
  std::vector<std::string> calls;
  bool refuse_drag = false;
  cg->OnCanDragRow = [&](TObject*, int origin, int target, TPoint, bool& accept) {
    calls.push_back("drag " + std::to_string(origin) + "," + std::to_string(target));
    if (refuse_drag) accept = false;
  };
  cg->OnCanDropRow = [&](TObject*, int origin, int target, TPoint, bool&) {
    calls.push_back("drop " + std::to_string(origin) + "," + std::to_string(target));
  };
  const TRect r2 = cg->CellRect(2, 2);
  const int x = (r2.left + r2.right) / 2, y = r2.top + 2;
  vcl_test::mouse_down(cg, x, y);
  // A move of exactly 10 pixels does not start a drag; 11 pixels does, and only then is
  // OnCanDragRow asked, with origin and target both 2.
  vcl_test::move(cg, x, y + 10);
  EXPECT_FALSE(cg->IsRowMoving());
  vcl_test::move(cg, x, y + 11);
  EXPECT_TRUE(cg->IsRowMoving());
  EXPECT_EQ(cg->MovingRow(), 2);
  const TRect r4 = cg->CellRect(2, 4);
  // Release over row 4 ends the move and asks OnCanDropRow with target 4.
  vcl_test::mouse_up(cg, x, r4.top + 2);
  EXPECT_FALSE(cg->IsRowMoving());
  EXPECT_EQ(calls, (std::vector<std::string>{"drag 2,2", "drop 2,4"}));

  calls.clear();
  // When OnCanDragRow clears accept, no move starts and no drop is asked.
  refuse_drag = true;
  vcl_test::mouse_down(cg, x, y);
  vcl_test::move(cg, x, y + 20);
  EXPECT_FALSE(cg->IsRowMoving());
  vcl_test::mouse_up(cg, x, y + 20);
  EXPECT_EQ(calls, (std::vector<std::string>{"drag 2,2"}));
}

TEST_F(ColumnGridTest, WithoutRowMovingNoDragStarts) {
  init();
  int asked = 0;
  // Without goRowMoving the drag handler is never called, even for a 38-pixel move.
  cg->OnCanDragRow = [&](TObject*, int, int, TPoint, bool&) { ++asked; };
  const TRect r2 = cg->CellRect(2, 2);
  vcl_test::mouse_down(cg, r2.left + 2, r2.top + 2);
  vcl_test::move(cg, r2.left + 2, r2.top + 40);
  vcl_test::mouse_up(cg, r2.left + 2, r2.top + 40);
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(cg->IsRowMoving());
}

}  // namespace
