// The accessibility object of a column grid: the grid is a table whose cells (or, with
// row selection, rows) are simple children numbered row x 1000 + column + 1 (display
// column); a child is named by its cell's text, the first time after the current column
// changed with "Kolumna:" and the column's header before it.
#pragma once

#include "components/QV_Accessible.h"

class QV_column_grid;

namespace QV {

class GridAccessible : public Accessible {
 public:
  // The object of the grid's window (made if needed). grid: not null.
  explicit GridAccessible(QV_column_grid* grid);

  // The child id of a cell, and the cell of a child id (false for an id that names no
  // cell of the grid: column past the last, row at or past the row count).
  static LONG child_id(int col, int row) { return row * 1000 + col + 1; }
  bool cell_of(LONG child, int& col, int& row) const;
  // The current cell's id without the one (no caller in the system).
  LONG get_current_child() const;

  Accessible* create_new_instance() override;
  // rows x 1000 + columns.
  LONG get_child_count() override;
  BSTR get_name(LONG child) override;
  // 0: table; a child: row with row selection, else cell.
  LONG get_role(LONG child) override;
  // Focusable and selectable; the current cell also focused while the grid has the
  // keyboard focus.
  LONG get_state(LONG child) override;
  // The current cell's id.
  LONG get_selection() override;

 private:
  QV_column_grid* grid_;
  int last_column_ = 0;
};

}  // namespace QV
