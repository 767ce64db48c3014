// Walks over the rows the user means in a standard grid: the checked data rows in order,
// or, when none is checked, only the given (or current) row.
#pragma once

class QV_standard_grid;

struct GridIterator {
  explicit GridIterator(QV_standard_grid* grid, bool clear_checks = false) : clearChecks(clear_checks), grid(grid) {}
  // With clearChecks, unchecks the rows when any is checked.
  ~GridIterator();
  GridIterator(const GridIterator&) = delete;
  GridIterator& operator=(const GridIterator&) = delete;

  // With no row checked: the row itself, or the current row for -1. Otherwise the first
  // checked data row, or -1.
  int GetFirst(int row);
  // -1 with no row checked; otherwise the next checked row after the last answer, or -1.
  int GetNext();

  int current = 0;
  bool clearChecks = false;
  QV_standard_grid* grid = nullptr;
};

struct ReverseGridIterator {
  explicit ReverseGridIterator(QV_standard_grid* grid) : grid(grid) {}

  // The current row with no row checked; otherwise the last checked data row, or -1.
  int GetFirst();
  // -1 with no row checked; otherwise the previous checked data row, or -1.
  int GetNext();

  int current = 0;
  QV_standard_grid* grid = nullptr;
};
