/*
 * Tests QV_common_grid through ListGrid, whose countGridRows rebuilds the row-to-object list from
 * a vector of numbers and whose sort reorders that vector with the grid's static comparison. The
 * fixture fills 3, 1, 2, writes each number as its cell text and forces a redraw, so there are
 * four rows from the start. The tests cover the shared fonts and hint window, which live as long
 * as any grid does, along with row objects, empty lists, sorting by header clicks, and the hint
 * for text too wide for its cell.
 */
#include "components/grids/QV_common_grid.h"

#include <string>
#include <vector>

#include "column_grid_fixture.h"
#include "components/grids/QV_HintWindow.h"

namespace {

// A grid over a list of numbers: one row per number, the number as its object.
class ListGrid : public QV_common_grid {
 public:
  using QV_common_grid::QV_common_grid;
  // FixedRows null entries come first so that the list index equals the row, followed by pointers
  // into numbers. The size becomes the row count: 1 + 3 = 4. The pointers stay valid only until
  // numbers reallocates, so tests change numbers and then redraw.
  int countGridRows() override {
    ++counts;
    items_.assign(static_cast<std::size_t>(FixedRows()), nullptr);
    for (int& n : numbers) items_.push_back(&n);
    return static_cast<int>(items_.size());
  }
  // The numbers in row order.
  std::vector<int> shown() const {
    // Rows without an object are skipped.
    std::vector<int> out;
    for (int r = FixedRows(); r < RowCount(); ++r)
      if (void* item = getItem(r)) out.push_back(*static_cast<int*>(item));
    return out;
  }
  // The base sort runs first; sort_col_proc takes pointers to item pointers, so each element's
  // address is wrapped before the call.
  void sort() override {
    QV_common_grid::sort();
    std::sort(numbers.begin(), numbers.end(), [](int& a, int& b) {
      void* pa = &a;
      void* pb = &b;
      return sort_col_proc(&pa, &pb) < 0;
    });
  }
  using QV_common_grid::sort;
  using QV_common_grid::updateHint;

  std::vector<int> numbers;
  int counts = 0;
};

class CommonGridTest : public ColumnGridFixture<ListGrid> {
 protected:
  void SetUp() override {
    ColumnGridFixture::SetUp();
    init();
    cg->numbers = {3, 1, 2};
    cg->OnCellData = [](TObject*, GridCellData& d) {
      // Only data rows that have an object get text.
      if (d.Row > 0 && d.Item != nullptr) d.Text = UnicodeString(*static_cast<int*>(d.Item));
    };
    cg->ForceRedraw(true);
  }
  // A left click on the middle of a header cell.
  void click_header(int position) {
    const TRect cell = cg->CellRect(position, 0);
    vcl_test::click(cg, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  }
  void sort_by_value() {
    // Returns a - b, so a downward sort puts smaller numbers first; the id is recorded to check
    // which column was asked.
    cg->OnSortCol = [this](TObject* sender, int id, void* a, void* b) {
      EXPECT_EQ(sender, cg);
      last_sort_id = id;
      return *static_cast<int*>(a) - *static_cast<int*>(b);
    };
  }

  int last_sort_id = -1;
};

TEST(CommonGridStatics, FontsAndHintLiveWithTheGrids) {
  vcl_test::reset();
  // Statics start empty. The first grid creates the hint and the default fonts, and the last one
  // destroyed releases them.
  EXPECT_EQ(QV_common_grid::m_ref_count, 0);
  EXPECT_EQ(QV_common_grid::m_hint, nullptr);
  {
    TForm form(nullptr);
    auto* first = new QV_common_grid(&form);
    auto* second = new QV_common_grid(&form);
    EXPECT_EQ(QV_common_grid::m_ref_count, 2);
    ASSERT_NE(QV_common_grid::m_hint, nullptr);
    EXPECT_EQ((QV_common_grid::m_hint->Style() & WS_BORDER), 0u);
    // Grids without tables of their own draw with the shared ones.
    EXPECT_EQ(first->FontTable(), QV_common_grid::DefFonts);
    EXPECT_EQ(second->TextElemTable(), QV_common_grid::DefElems);
    EXPECT_EQ(QV_common_grid::DefFonts[8].Font->Name(), UnicodeString(u"Courier New"));
    EXPECT_EQ(QV_common_grid::DefFonts[4].Font->Style(), static_cast<TFontStyles>(fsBold));
    EXPECT_GT(QV_common_grid::DefFonts[0].Height, 8);
    EXPECT_EQ(QV_common_grid::DefElems[18].TextColor, 0x808080);
    delete first;
    // Deleting one of two grids keeps the shared hint alive.
    EXPECT_NE(QV_common_grid::m_hint, nullptr);
  }
  EXPECT_EQ(QV_common_grid::m_ref_count, 0);
  EXPECT_EQ(QV_common_grid::m_hint, nullptr);
  EXPECT_EQ(QV_common_grid::DefFonts[0].Font, nullptr);
}

TEST_F(CommonGridTest, RowsCarryTheirObjectsIntoTheRecords) {
  EXPECT_EQ(cg->RowCount(), 4);
  EXPECT_EQ(cg->getItem(0), nullptr);
  EXPECT_EQ(cg->getItem(1), &cg->numbers[0]);
  // Rows outside 1..3 and the header row have no object.
  EXPECT_EQ(cg->getItem(4), nullptr);
  EXPECT_EQ(cg->getItem(-1), nullptr);
  // Row 2 shows numbers[1]; reading it also leaves that object in CellData.
  EXPECT_EQ(cg->GetCellText(2, 2), UnicodeString(u"1"));
  EXPECT_EQ(cg->CellData().Item, &cg->numbers[1]);
  void* selected = nullptr;
  cg->OnSelectCellEx = [&](TObject*, GridSelectCell& cell) { selected = cell.Item; };
  // Selecting row 3 passes numbers[2] to OnSelectCellEx.
  cg->setRow(3);
  EXPECT_EQ(selected, &cg->numbers[2]);
}

TEST_F(CommonGridTest, AnEmptyListKeepsOneEmptyDataRowAndTheCurrentRowInside) {
  cg->setRow(3);
  cg->numbers.clear();
  // Events are cleared first, so only those caused by the redraw are checked.
  win::clear_win_events();
  cg->ForceRedraw(true);
  // The header plus one empty data row remain, and the current row moves from 3 back to 1.
  EXPECT_EQ(cg->RowCount(), 2);
  EXPECT_EQ(cg->Row(), 1);
  EXPECT_EQ(cg->getItem(1), nullptr);
  EXPECT_TRUE(cg->isValidData());
  EXPECT_TRUE(cg->CanRepaint());
  EXPECT_FALSE(cg->PaintBlocked());
  // Changing the row count announces nothing to accessibility clients.
  for (const win::WinEventRecord& e : win::win_events()) EXPECT_NE(e.event, EVENT_OBJECT_SELECTION);
}

TEST_F(CommonGridTest, RedrawWithoutUpdateLeavesTheViewForTheNextPaint) {
  cg->DenyRepaint();
  // A redraw without update marks the data invalid and keeps repaint denied.
  cg->ForceRedraw(false);
  EXPECT_FALSE(cg->isValidData());
  EXPECT_FALSE(cg->CanRepaint());
}

TEST_F(CommonGridTest, HeaderClicksSortAndFlipTheDirection) {
  sort_by_value();
  click_header(2);
  EXPECT_EQ(cg->SortColNumber(), 2);
  EXPECT_EQ(cg->SortColType(), sctDown);
  // The first click sorts downward, which here means ascending (1, 2, 3); the next click flips the
  // direction, and the one after flips it back.
  EXPECT_EQ(cg->shown(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(last_sort_id, 2);
  click_header(2);
  EXPECT_EQ(cg->SortColType(), sctUp);
  EXPECT_EQ(cg->shown(), (std::vector<int>{3, 2, 1}));
  click_header(2);
  EXPECT_EQ(cg->SortColType(), sctDown);
  // Another column keeps the direction and takes the arrow.
  cg->setSortColType(sctCount);
  click_header(4);
  EXPECT_EQ(cg->SortColNumber(), 4);
  EXPECT_EQ(cg->SortColType(), sctCount);
  EXPECT_EQ(last_sort_id, 4);
  click_header(4);
  // Clicking the same column again after sctCount gives sctDown.
  EXPECT_EQ(cg->SortColType(), sctDown);
}

TEST_F(CommonGridTest, SortingAddressesColumnsById) {
  sort_by_value();
  cg->ExchangeColumns(1, 2, true);
  // Position 1 holds id 2 after the exchange, so the sort is asked for id 2.
  click_header(1);
  EXPECT_EQ(last_sort_id, 2);
  EXPECT_EQ(cg->getSortColId(), 2);
}

TEST_F(CommonGridTest, APressNearAHeaderBorderResizesInsteadOfSorting) {
  sort_by_value();
  const TRect cell = cg->CellRect(2, 0);
  // Presses 1 or 3 pixels inside the left edge, or 3 inside the right edge, don't sort; 4 pixels
  // from the left does.
  for (int x : {cell.left + 1, cell.left + 3, cell.right - 3}) {
    SCOPED_TRACE(x);
    vcl_test::mouse_down(cg, x, cell.top + 5);
    vcl_test::mouse_up(cg, x, cell.top + 5);
    EXPECT_EQ(cg->SortColNumber(), -1);
  }
  vcl_test::click(cg, cell.left + 4, cell.top + 5);
  EXPECT_EQ(cg->SortColNumber(), 2);
}

TEST_F(CommonGridTest, NoSortWithoutTheOwnersComparisonOrWhenTheOwnerRefuses) {
  // Without OnSortCol there is nothing to compare with, so nothing sorts.
  click_header(2);
  EXPECT_EQ(cg->SortColNumber(), -1);
  sort_by_value();
  cg->OnCanSortCol = [](TObject*, int id) { return id != 2; };
  click_header(2);
  EXPECT_EQ(cg->SortColNumber(), -1);
  // A data row or the right button never sorts.
  const TRect data = cg->CellRect(4, 2);
  vcl_test::click(cg, data.left + 10, data.top + 3);
  vcl_test::click(cg, (cg->CellRect(4, 0).left + cg->CellRect(4, 0).right) / 2, 5, TMouseButton::mbRight);
  EXPECT_EQ(cg->SortColNumber(), -1);
  // The corner menu button opens the menu and sorts nothing.
  vcl_test::click(cg, 5, 5);
  EXPECT_EQ(cg->SortColNumber(), -1);
  EXPECT_EQ(vcl_script::popup_log().size(), 1u);
}

TEST_F(CommonGridTest, TheComparisonNegatesForAnUpwardSort) {
  sort_by_value();
  // sort(2) is called first so that the static comparison has a grid and a column to use.
  cg->sort(2);
  int a = 5, b = 2;
  void* pa = &a;
  void* pb = &b;
  // 5 - 2 = 3 downward; sctUp negates it to -3.
  EXPECT_EQ(QV_common_grid::sort_col_proc(&pa, &pb), 3);
  cg->setSortColType(sctUp);
  EXPECT_EQ(QV_common_grid::sort_col_proc(&pa, &pb), -3);
}

class HintTest : public CommonGridTest {
 protected:
  void SetUp() override {
    CommonGridTest::SetUp();
    // Every data row gets the same text; one-line mode lets cells show a hint for text that
    // doesn't fit.
    cg->OnCellData = [this](TObject*, GridCellData& d) {
      if (d.Row > 0) d.Text = text;
    };
    cg->setOneLineList(true);
  }
  // Moves the mouse over the middle of the cell.
  void hover(int col, int row) {
    const TRect cell = cg->CellRect(col, row);
    vcl_test::move(cg, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  }
  // The hint window is shared by all grids, so it is read from the static member.
  bool shown() const { return QV_common_grid::m_hint->Visible(); }

  UnicodeString text = u"a text far too long to fit into the narrow column of notes";
};

TEST_F(HintTest, ACellWhoseTextDoesNotFitShowsItWhole) {
  hover(4, 2);
  ASSERT_TRUE(shown());
  QV_HintWindow* hint = QV_common_grid::m_hint;
  EXPECT_EQ(hint->Caption(), text);
  EXPECT_FALSE(hint->Wrap);
  const TRect cell = cg->CellRect(4, 2);
  const TPoint origin = cg->ClientToScreen(TPoint(cell.left, cell.top));
  // The hint sits 1 pixel above and left of the cell's screen origin and ends 3 pixels above the
  // cell's bottom.
  EXPECT_EQ(hint->Left(), origin.x - 1);
  EXPECT_EQ(hint->Top(), origin.y - 1);
  EXPECT_EQ(hint->Top() + hint->Height(), cg->ClientToScreen(TPoint(0, cell.bottom)).y - 3);
  EXPECT_GT(hint->Width(), cell.Width());
}

TEST_F(HintTest, NoHintForTheFirstColumnTheHeaderOrATextThatFits) {
  hover(4, 2);
  // Moving to column 0 or to the header hides a shown hint.
  hover(0, 2);
  EXPECT_FALSE(shown());
  hover(4, 2);
  hover(4, 0);
  EXPECT_FALSE(shown());
  // Text that fits, or empty text, shows no hint.
  text = u"fits";
  hover(4, 2);
  EXPECT_FALSE(shown());
  text = UnicodeString();
  hover(4, 3);
  EXPECT_FALSE(shown());
}

TEST_F(HintTest, MultiLineRowsHintOnlyInHintColumns) {
  // In multi-line mode only columns with the Hint flag show one.
  cg->setOneLineList(false);
  hover(4, 2);
  EXPECT_FALSE(shown());
  cg->Columns()->Items(4)->Hint = true;
  hover(4, 2);
  EXPECT_TRUE(shown());
}

TEST_F(HintTest, ATextWiderThanTheScreenSpansItAndWraps) {
  std::u16string wide;
  while (wide.size() < 600) wide += u"words across the screen ";
  text = UnicodeString(wide);
  hover(4, 2);
  ASSERT_TRUE(shown());
  QV_HintWindow* hint = QV_common_grid::m_hint;
  EXPECT_TRUE(hint->Wrap);
  // Spans the screen with a 1-pixel border on each side, and wraps onto more lines than one row
  // holds.
  EXPECT_EQ(hint->Left(), 1);
  EXPECT_EQ(hint->Width(), Screen->Width() - 2);
  EXPECT_GT(hint->Height(), cg->RowHeights(2));
}

TEST_F(HintTest, APressOrLosingTheFocusHidesTheHint) {
  hover(4, 2);
  ASSERT_TRUE(shown());
  // Any press hides the hint, even in column 0.
  vcl_test::mouse_down(cg, 3, cg->CellRect(0, 2).top + 2);
  EXPECT_FALSE(shown());
  vcl_test::mouse_up(cg, 3, cg->CellRect(0, 2).top + 2);
  hover(4, 2);
  ASSERT_TRUE(shown());
  // Losing focus hides it too.
  cg->Perform(WM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(shown());
}

TEST_F(HintTest, TheHintPaintsItsTextOnWhiteWithoutABorder) {
  hover(4, 2);
  ASSERT_TRUE(shown());
  QV_HintWindow* hint = QV_common_grid::m_hint;
  // Reading a pixel paints the hint, which triggers OnPaint.
  EXPECT_EQ(vcl_test::pixel(hint, hint->Width() / 2, 1), RGB(0xFF, 0xFF, 0xFF));
  bool painted = false;
  hint->OnPaint = [&](QV_HintWindow*, TCanvas*) { painted = true; };
  vcl_test::pixel(hint, 1, 1);
  EXPECT_TRUE(painted);
  // The handler captures the local painted flag, so it is removed before that flag goes out of
  // scope.
  hint->OnPaint = nullptr;
}

}  // namespace
