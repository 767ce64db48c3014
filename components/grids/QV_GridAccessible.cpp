// The grids' accessibility object: cells as children, their names from the grid's cell
// texts.
#include "components/grids/QV_GridAccessible.h"

#include "components/grids/QV_column_grid.h"
#include "platform/assertions.h"

namespace QV {

namespace {

// Put before the column header's text in a cell's name by get_name.
constexpr const char16_t* kColumnPrefix = u"Kolumna:";

}  // namespace

// The grid's CreateWnd passes a re-created window's new handle on through set_handle.
GridAccessible::GridAccessible(QV_column_grid* grid) : grid_(grid) {
  COLL_ASSERT(grid != nullptr);
  set_handle(grid->Handle());
}

// The new object serves the same grid and starts with last_column_ at 0.
Accessible* GridAccessible::create_new_instance() { return new GridAccessible(grid_); }

// Example: 5 rows and 3 columns give 5003.
LONG GridAccessible::get_child_count() { return grid_->RowCount() * 1000 + grid_->ColCount(); }

bool GridAccessible::cell_of(LONG child, int& col, int& row) const {
  if (child < 1) return false;
  // Example: child 2003 gives row 2 and column 2, as 2003 - 1 = 2002 = 2 x 1000 + 2; ids below 1,
  // CHILDID_SELF among them, name no cell.
  row = (child - 1) / 1000;
  col = (child - 1) % 1000;
  return row < grid_->RowCount() && col < grid_->ColCount();
}

LONG GridAccessible::get_current_child() const { return grid_->Row() * 1000 + grid_->Col(); }

LONG GridAccessible::get_role(LONG child) {
  if (child == CHILDID_SELF) return ROLE_SYSTEM_TABLE;
  return (grid_->Options() & goRowSelect) ? ROLE_SYSTEM_ROW : ROLE_SYSTEM_CELL;
}

LONG GridAccessible::get_state(LONG child) {
  LONG state = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
  // The current cell counts as focused only while the grid itself holds the keyboard focus.
  if (child == get_selection() && grid_->Focused()) state |= STATE_SYSTEM_FOCUSED;
  return state;
}

LONG GridAccessible::get_selection() { return child_id(grid_->Col(), grid_->Row()); }

BSTR GridAccessible::get_name(LONG child) {
  if (child == CHILDID_SELF) return SysAllocString(grid_->Id().c_str());
  int col = 0, row = 0;
  // An id that names no cell is not put to the grid's owner.
  if (!cell_of(child, col, row)) return SysAllocString(u"");
  UnicodeString name;
  if (grid_->Options() & goRowSelect) {
    // With row selection, every column's text of the child's row is listed, each on its own line
    // after "- ".
    for (int c = 0; c < grid_->ColCount(); ++c) name += u"\n- " + grid_->GetCellText(c, row);
    return SysAllocString(name.c_str());
  }
  name = grid_->GetCellText(col, row);
  // The header, read from row 0 of the child's column, is added only on the first name asked after
  // the current column changed; later names in that column are the bare cell text.
  if (grid_->Col() != last_column_) {
    last_column_ = grid_->Col();
    const UnicodeString header = grid_->GetCellText(col, 0).Trim();
    if (!header.IsEmpty()) name = kColumnPrefix + header + u":" + name;
  }
  return SysAllocString(name.c_str());
}

}  // namespace QV
