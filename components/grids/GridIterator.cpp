// The iterators over the checked rows of a standard grid.
#include "components/grids/GridIterator.h"

#include "components/grids/QV_standard_grid.h"

GridIterator::~GridIterator() {
  try {
    if (clearChecks && grid != nullptr && grid->IsChecked()) grid->ClearChecks();
  } catch (...) {
    // Nothing leaves a destructor, whatever the owner's check handler lets out or memory
    // running out stopped: the rows unchecked so far stay so.
  }
}

int GridIterator::GetFirst(int row) {
  if (grid == nullptr) return -1;
  if (!grid->IsChecked()) {
    current = row == -1 ? grid->Row() : row;
    return current;
  }
  current = grid->FixedRows() - 1;
  return GetNext();
}

int GridIterator::GetNext() {
  if (grid == nullptr || !grid->IsChecked()) return -1;
  for (int r = current + 1; r < grid->RowCount(); ++r) {
    if (grid->getChecks(r)) {
      current = r;
      return r;
    }
  }
  current = grid->RowCount();
  return -1;
}

int ReverseGridIterator::GetFirst() {
  if (grid == nullptr) return -1;
  if (!grid->IsChecked()) {
    current = grid->Row();
    return current;
  }
  current = grid->RowCount();
  return GetNext();
}

int ReverseGridIterator::GetNext() {
  if (grid == nullptr || !grid->IsChecked()) return -1;
  for (int r = current - 1; r >= grid->FixedRows(); --r) {
    if (grid->getChecks(r)) {
      current = r;
      return r;
    }
  }
  current = grid->FixedRows() - 1;
  return -1;
}
