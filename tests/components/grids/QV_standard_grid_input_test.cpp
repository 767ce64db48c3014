/*
 * Tests the input handling of QV_standard_grid: row checks by plain, Shift and Ctrl clicks,
 * Ctrl+A, Shift+Down and click-toggle mode; right-press menus and header clicks; the mouse wheel;
 * link and check-box cells; accessibility events; arrow wrapping; Ctrl+C; touch-mode column
 * sizing; double clicks; and GridIterator's walk over checked rows. The fixture gives the grid 14
 * rows, turns checks on and records every range OnCheckChanged reports. Its click helper marks
 * modifier keys as held in the platform key state around a click at a cell's centre. checked()
 * lists the checked rows by asking every row in turn.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "components/grids/GridIterator.h"
#include "components/grids/QV_standard_grid.h"
#include "grid_fixture.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/win/shellapi.h"

namespace {

class GridInputTest : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    form->Show();
    // 14 rows means row 0 is fixed and rows 1 to 13 hold data, which is why Ctrl+A checks 13 rows.
    grid->SetRowCount(14);
    grid->SetBounds(0, 0, 402, 402);
    grid->setUseChecks(true);
    grid->OnCheckChanged = [this](TObject*, TRange r) { ranges.push_back(r); };
  }
  void TearDown() override {
    // The shell-open handler is reset before the base teardown, because a test's handler can
    // capture locals of that test.
    win::set_shell_open_handler(nullptr);
    GridFixture::TearDown();
  }

  // A click in the middle of the cell, with the modifier keys held.
  void click(int col, int row, TShiftState shift = 0, TMouseButton button = TMouseButton::mbLeft) {
    // The modifiers are marked down only for the duration of this one click.
    const TRect r = grid->CellRect(col, row);
    hold(shift, true);
    vcl_test::click(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2, button);
    hold(shift, false);
  }
  static void hold(TShiftState shift, bool down) {
    if (shift & ssShift) win::set_key_down(VK_SHIFT, down);
    if (shift & ssCtrl) win::set_key_down(VK_CONTROL, down);
  }
  std::vector<int> checked() {
    std::vector<int> rows;
    for (int r = 0; r < grid->RowCount(); ++r)
      if (grid->getChecks(r)) rows.push_back(r);
    return rows;
  }

  std::vector<TRange> ranges;
};

// TRange is compared by its first and last members so the tests can compare reported ranges.
bool operator==(const TRange& a, const TRange& b) { return a.first == b.first && a.last == b.last; }

TEST_F(GridInputTest, ShiftClickChecksARangeAndReportsItWithoutTheAnchor) {
  // A plain click anchors row 5. Shift-clicking row 8 checks rows 5 to 8, but reports only 6 to 8,
  // since 5 was already checked.
  click(0, 5);
  EXPECT_EQ(checked(), (std::vector<int>{5}));
  EXPECT_EQ(grid->Row(), 5);
  ranges.clear();
  click(2, 8, ssShift);
  EXPECT_EQ(checked(), (std::vector<int>{5, 6, 7, 8}));
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_TRUE(ranges[0] == (TRange{6, 8}));
  EXPECT_EQ(grid->Row(), 8);
}

TEST_F(GridInputTest, ShiftClickUpwardsReportsTheRowsBelowTheClick) {
  // Anchoring at row 8 and shift-clicking row 5 checks rows 5 to 8, and the reported range is 5 to
  // 7, again leaving out the anchor.
  click(0, 8);
  ranges.clear();
  click(2, 5, ssShift);
  EXPECT_EQ(checked(), (std::vector<int>{5, 6, 7, 8}));
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_TRUE(ranges[0] == (TRange{5, 7}));
}

TEST_F(GridInputTest, CtrlClickTogglesAndPlainClicksKeepOrClear) {
  click(0, 3);
  click(2, 6, ssCtrl);
  EXPECT_EQ(checked(), (std::vector<int>{3, 6}));
  click(2, 6, ssCtrl);
  EXPECT_EQ(checked(), (std::vector<int>{3}));
  // A plain click on a data cell of a checked row keeps it as the only checked row.
  click(2, 6, ssCtrl);
  click(2, 3);
  EXPECT_EQ(checked(), (std::vector<int>{3}));
  // A plain click on an unchecked row clears all checks.
  click(2, 9);
  EXPECT_TRUE(checked().empty());
  EXPECT_EQ(grid->CheckCount(), 0);
  EXPECT_EQ(grid->Row(), 9);
}

TEST_F(GridInputTest, CheckingACheckedRowChangesNothing) {
  std::vector<std::pair<int, bool>> rows;
  grid->OnCheckRowChanged = [&](TObject*, int row, bool before) { rows.emplace_back(row, before); };
  // checkRow answers whether the state changed. OnCheckRowChanged fires once with row 4 and its
  // previous state, false.
  EXPECT_TRUE(grid->checkRow(4, true));
  EXPECT_FALSE(grid->checkRow(4, true));
  EXPECT_EQ(grid->CheckCount(), 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], std::make_pair(4, false));
}

TEST_F(GridInputTest, CtrlAChecksEveryDataRow) {
  grid->SetFocus();
  // The range reported is {0, 13}, yet row 0 stays unchecked. A second Ctrl+A changes nothing and
  // reports no new range.
  vcl_test::key(form, 'A', ssCtrl);
  EXPECT_EQ(grid->CheckCount(), 13);
  EXPECT_FALSE(grid->getChecks(0));
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_TRUE(ranges[0] == (TRange{0, 13}));
  vcl_test::key(form, 'A', ssCtrl);
  EXPECT_EQ(ranges.size(), 1u);
  EXPECT_EQ(grid->CheckCount(), 13);
}

TEST_F(GridInputTest, ShiftDownTogglesTheRowItLeaves) {
  grid->SetFocus();
  grid->setRow(4);
  vcl_test::key(form, VK_DOWN, ssShift);
  EXPECT_EQ(checked(), (std::vector<int>{4}));
  EXPECT_EQ(grid->Row(), 5);
}

TEST_F(GridInputTest, DragNeitherChecksNorClears) {
  click(0, 3);
  int after = 0;
  grid->OnAfterMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++after; };
  const TRect from = grid->CellRect(2, 5), to = grid->CellRect(2, 7);
  // A press on row 5 released on row 7 counts as a drag: the checks stay as they were and
  // OnAfterMouseUp does not fire. A later plain click fires it once.
  vcl_test::mouse_down(grid, from.left + 3, from.top + 3);
  vcl_test::mouse_up(grid, to.left + 3, to.top + 3);
  EXPECT_EQ(checked(), (std::vector<int>{3}));
  EXPECT_EQ(after, 0);
  click(2, 3);
  EXPECT_EQ(after, 1);
}

TEST_F(GridInputTest, ClickToggleMode) {
  // In toggle mode a click checks only the clicked row, and clicking a checked row again unchecks
  // it.
  grid->setClickToggleMode(true);
  click(2, 4);
  EXPECT_EQ(checked(), (std::vector<int>{4}));
  click(2, 6);
  EXPECT_EQ(checked(), (std::vector<int>{6}));
  click(2, 6);
  EXPECT_TRUE(checked().empty());
}

TEST_F(GridInputTest, RightPressMovesTheCurrentCellAndChoosesTheMenu) {
  TPopupMenu data_menu(nullptr), head_menu(nullptr);
  grid->setPopupMenu(0, &data_menu);
  grid->setPopupMenu(1, &head_menu);
  // A right press on data cell (3,6) moves the current cell there and shows menu index 0. A right
  // press on header row 0 shows menu index 1 and leaves the row at 6.
  click(3, 6, 0, TMouseButton::mbRight);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 6);
  ASSERT_FALSE(vcl_script::popup_log().empty());
  EXPECT_EQ(vcl_script::popup_log().back().menu, &data_menu);
  click(2, 0, 0, TMouseButton::mbRight);
  EXPECT_EQ(vcl_script::popup_log().back().menu, &head_menu);
  EXPECT_EQ(grid->Row(), 6);
}

TEST_F(GridInputTest, HeaderClicks) {
  std::vector<std::pair<int, int>> heads;
  grid->OnClickHead = [&](TObject*, int col, int row) { heads.emplace_back(col, row); };
  grid->UpdateView();
  click(2, 0);
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(heads[0], std::make_pair(2, 0));
  // Not before the data are valid.
  grid->DontUpdateView();
  click(2, 0);
  EXPECT_EQ(heads.size(), 1u);
}

TEST_F(GridInputTest, WheelMovesTheCurrentRow) {
  struct Row {
    const char* name;
    int delta;
    int expected;
  };
  // Starting from row 6: -120 gives 7 and 240 gives 4. Any negative delta, even -30, moves down
  // one row, and any positive one, even 1, moves up one. 1200 stops at row 1, the first data row,
  // and 0 moves nothing.
  const std::vector<Row> rows = {
      {"a notch down", -120, 7}, {"two notches up", 240, 4}, {"a small move down", -30, 7},
      {"a small move up", 1, 5}, {"below the first data row", 1200, 1}, {"nothing", 0, 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    grid->setRow(6);
    // The delta is cut to 16 bits and placed in the high word of WPARAM.
    grid->Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(r.delta)) << 16, 0);
    EXPECT_EQ(grid->Row(), r.expected);
  }
}

TEST_F(GridInputTest, EmailCellOpensMailOnlyWithALinkHandler) {
  std::vector<std::u16string> opened;
  win::set_shell_open_handler([&](const std::u16string& target) {
    opened.push_back(target);
    return true;
  });
  int links = 0;
  grid->UpdateView();
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    if (d.Col == 2 && d.Row == 4) d.Text = u"jan@firma.pl";
    if (d.Col == 3 && d.Row == 4) d.Text = u"http://firma.pl";
    d.CheckIsTextLink();
  };
  // Without an OnLinkClick handler, the e-mail cell opens nothing.
  click(2, 4);
  EXPECT_TRUE(opened.empty());
  grid->OnLinkClick = [&](TObject*, GridCellData& d, UnicodeString& text) {
    ++links;
    EXPECT_EQ(text, d.Text);
  };
  // With a handler set, the e-mail cell goes to the shell as "mailto:" plus its text and skips the
  // handler, while the URL cell calls the handler. A WM_CHAR of '\r' on the current link cell
  // calls it too.
  click(2, 4);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], u"mailto:jan@firma.pl");
  EXPECT_EQ(links, 0);
  click(3, 4);
  EXPECT_EQ(links, 1);
  // Enter (its character) on the current link cell.
  EXPECT_EQ(grid->Col(), 3);
  grid->Perform(WM_CHAR, u'\r', 0);
  EXPECT_EQ(links, 2);
}

TEST_F(GridInputTest, CheckboxClicksReachTheOwner) {
  std::vector<GridCheckboxButton> buttons;
  grid->UpdateView();
  bool enabled = true;
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    if (d.Col == 2) {
      d.AddStateFlag(GSF_CHECKBOX);
      d.CheckboxEnabled = enabled;
    }
  };
  grid->OnCheckboxClick = [&](TObject*, GridCellData& d) { buttons.push_back(d.CheckboxButton); };
  // The mouse click on column 2 reports button value 2; the click on column 3, which has no check
  // box, reports nothing; Space on column 2 reports 1. A disabled check box reports nothing.
  click(2, 4);
  click(3, 4);
  grid->SetFocus();
  grid->SetCol(2);
  vcl_test::key(form, VK_SPACE);
  EXPECT_EQ(buttons, (std::vector<GridCheckboxButton>{2, 1}));
  enabled = false;
  click(2, 5);
  EXPECT_EQ(buttons.size(), 2u);
}

TEST_F(GridInputTest, SelectRowNotifiesAccessibility) {
  grid->SetColCount(4);
  win::clear_win_events();
  grid->SelectRow(12);
  EXPECT_EQ(grid->Row(), 12);
  EXPECT_GE(grid->TopRow() + grid->VisibleRowCount() - 1, 12);
  // The selection, then the focus while the grid has it.
  std::vector<DWORD> events;
  for (const win::WinEventRecord& e : win::win_events()) {
    // Each event names the grid's window and the child id row * 1000 + column + 1, so row 12 at
    // column c gives 12000 + c + 1.
    EXPECT_EQ(e.child, 12 * 1000 + grid->Col() + 1);
    EXPECT_EQ(e.window, grid->Handle());
    events.push_back(e.event);
  }
  std::vector<DWORD> expected{EVENT_OBJECT_SELECTION};
  if (grid->Focused()) expected.push_back(EVENT_OBJECT_FOCUS);
  EXPECT_EQ(events, expected);
  // With notifications off, SelectRow raises no events at all.
  grid->setNotificationsOff(true);
  win::clear_win_events();
  grid->SelectRow(3);
  EXPECT_TRUE(win::win_events().empty());
}

TEST_F(GridInputTest, ArrowsChangeRowAtTheEnds) {
  grid->SetFocus();
  grid->SetCol(3);
  grid->setRow(4);
  // Right from the last column, 3, goes to column 1 of the next row, and Left from column 1 goes
  // back. With the option off, Right at column 3 does nothing.
  vcl_test::key(form, VK_RIGHT);
  EXPECT_EQ(grid->Row(), 5);
  EXPECT_EQ(grid->Col(), 1);
  vcl_test::key(form, VK_LEFT);
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_EQ(grid->Col(), 3);
  grid->setArrowsChangeRow(false);
  vcl_test::key(form, VK_RIGHT);
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_EQ(grid->Col(), 3);
}

TEST_F(GridInputTest, CtrlCCopiesTheCurrentCell) {
  grid->UpdateView();
  // Cell text is col * 10 + row, so (2,5) copies "25" and (3,1) copies "31". The clipboard is
  // cleared at the end.
  grid->OnCellData = [&](TObject*, GridCellData& d) { d.Text = UnicodeString(d.Col * 10 + d.Row); };
  grid->SetFocus();
  grid->SetCol(2);
  grid->setRow(5);
  vcl_test::key(form, 'C', ssCtrl);
  EXPECT_EQ(Clipboard()->AsText(), UnicodeString(u"25"));
  grid->CopyCellToClipboard(3, 1);
  EXPECT_EQ(Clipboard()->AsText(), UnicodeString(u"31"));
  Clipboard()->Clear();
}

TEST_F(GridInputTest, TouchModeWidensTheSizingZone) {
  grid->SetOptions(grid->Options() | goColSizing);
  const TRect h = grid->CellRect(1, 0);
  // 6 pixels left of the border: outside the normal zone (7 wide), inside the touch one (17).
  vcl_test::mouse_down(grid, h.right - 6, 5);
  EXPECT_EQ(grid->GridState(), TGridState::gsNormal);
  vcl_test::mouse_up(grid, h.right - 6, 5);
  QV_standard_grid::touchMode = true;
  vcl_test::mouse_down(grid, h.right - 6, 5);
  EXPECT_EQ(grid->GridState(), TGridState::gsColSizing);
  vcl_test::mouse_up(grid, h.right - 6, 5);
}

TEST_F(GridInputTest, DoubleClickOnAHeaderBorderFitsTheColumn) {
  grid->UpdateView();
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    if (d.Col == 2 && d.Row == 3) d.Text = u"abcdefghijklmnopqrstuvwxyz";
  };
  int heads = 0;
  grid->OnDblClickHead = [&](TObject*, int, int) { ++heads; };
  const TRect h = grid->CellRect(2, 0);
  // A double click mid-header fires OnDblClickHead and keeps the width at 64.
  vcl_test::double_click(grid, (h.left + h.right) / 2, 5);
  EXPECT_EQ(heads, 1);
  EXPECT_EQ(grid->ColWidths(2), 64);
  grid->setDblClickAdjustColumnSize(true);
  // With the option on, a double click just inside the right border fits column 2 to its 26-letter
  // text and does not fire OnDblClickHead. One near column 3's left edge also fits column 2, so
  // column 3 stays at 64.
  vcl_test::double_click(grid, h.right - 2, 5);
  EXPECT_GT(grid->ColWidths(2), 64);
  EXPECT_EQ(heads, 1);
  // Near the left edge: the column before.
  vcl_test::double_click(grid, grid->CellRect(3, 0).left + 1, 5);
  EXPECT_EQ(grid->ColWidths(3), 64);
}

TEST_F(GridInputTest, DoubleClickOnADataRow) {
  int dbl = 0;
  grid->OnDblClick = [&](TObject*) { ++dbl; };
  const TRect c = grid->CellRect(2, 4);
  vcl_test::double_click(grid, c.left + 3, c.top + 3);
  EXPECT_EQ(dbl, 1);
  EXPECT_EQ(grid->Row(), 4);
}

TEST_F(GridInputTest, IteratorVisitsTheCurrentRowWhenNothingIsChecked) {
  grid->setRow(7);
  // With nothing checked, the iterator yields only the current row, 7. Given an explicit start,
  // GetFirst returns that row.
  GridIterator it(grid);
  std::vector<int> seen;
  for (int r = it.GetFirst(-1); r != -1; r = it.GetNext()) seen.push_back(r);
  EXPECT_EQ(seen, (std::vector<int>{7}));
  GridIterator given(grid);
  EXPECT_EQ(given.GetFirst(3), 3);
}

TEST_F(GridInputTest, IteratorVisitsTheCheckedRowsOnly) {
  grid->setRow(7);
  grid->checkRow(2, true);
  grid->checkRow(9, true);
  grid->checkRow(5, true);
  grid->checkRow(0, true);  // a fixed row is never visited
  {
    // Checked rows come back in ascending order and the fixed row 0 is skipped; the reverse
    // iterator yields the same rows descending.
    GridIterator it(grid, true);
    std::vector<int> seen;
    for (int r = it.GetFirst(-1); r != -1; r = it.GetNext()) seen.push_back(r);
    EXPECT_EQ(seen, (std::vector<int>{2, 5, 9}));
    ReverseGridIterator back(grid);
    seen.clear();
    for (int r = back.GetFirst(); r != -1; r = back.GetNext()) seen.push_back(r);
    EXPECT_EQ(seen, (std::vector<int>{9, 5, 2}));
  }
  // The iterator cleared the checks when it ended.
  EXPECT_FALSE(grid->IsChecked());
}

// The owner's check handler fails as an iterator that clears the checks ends, here within
// the unwinding of an error of the loop: nothing leaves the iterator's destructor, the
// loop's error goes on, and the rows are unchecked. Before, the handler's error left the
// destructor during the unwinding and the process ended (std::terminate).
TEST_F(GridInputTest, AnIteratorEndsQuietlyWhenTheCheckHandlerFails) {
  grid->checkRow(2, true);
  grid->checkRow(5, true);
  grid->OnCheckChanged = [](TObject*, TRange) { throw std::runtime_error("the owner failed"); };
  // The loop throws at row 5. The check handler throws again when the iterator clears the checks
  // while the stack unwinds.
  const auto walk = [this] {
    GridIterator it(grid, true);
    for (int r = it.GetFirst(-1); r != -1; r = it.GetNext())
      if (r == 5) throw std::length_error("the loop failed");
  };
  EXPECT_THROW(walk(), std::length_error);
  EXPECT_FALSE(grid->IsChecked());
}

}  // namespace
