// The column grid's saved layouts: what a layout records of the grid, and applying a
// layout read from the user's file, which may name columns the grid no longer has, name
// one column twice, or lack columns added to the grid since.
#include <vector>

#include "components/grids/GridsConfig.h"
#include "components/grids/QV_column_grid.h"
#include "platform/assertions.h"
#include "platform/vcl/AnsiString.h"

void QV_column_grid::ReadColumnsFromConfig() {
  if (mechanism_ && GridsConfig != nullptr && !id_.IsEmpty()) GridsConfig->LoadGridColumns(this);
}

void QV_column_grid::WriteColumnsToConfig() {
  if (mechanism_ && GridsConfig != nullptr && !id_.IsEmpty()) GridsConfig->SaveGridColumns(this);
}

int QV_column_grid::getColumnIdFromString(const UnicodeString& text) const {
  const AnsiString wanted(text);
  for (int id = 0; id < columns_.Count(); ++id)
    if (AnsiString(columns_.Items(id)->Id) == wanted) return id;
  return -1;
}

void QV_column_grid::SetColumnsToGridData(config::Grid* layout) {
  COLL_ASSERT(layout != nullptr);
  layout->AlignCol = getAlignColId() == init_.AlignCol;
  layout->OneLineList = OneLineList();
  layout->Columns.clear_items();
  for (int p = 0; p < ColCount(); ++p) {
    const int id = get_col_id(p);
    const QV_column* column = columns_.Items(id);
    config::Column* saved = layout->Columns.Add();
    saved->Id = column != nullptr ? column->Id : UnicodeString(id);
    saved->Width = remembered(id);
    saved->Hidden = getColHidden(id);
  }
}

void QV_column_grid::addMissingColumns(config::Grid* layout) {
  COLL_ASSERT(layout != nullptr);
  for (int id = 0; id < columns_.Count(); ++id) {
    const QV_column* column = columns_.Items(id);
    if (layout->findColumnById(column->Id) != nullptr) continue;
    config::Column* added = layout->Columns.Insert(id);
    added->Id = column->Id;
    added->Width = column->Width;
    added->Hidden = column->Hidden;
  }
}

void QV_column_grid::SetColumnsFromGridData(config::Grid* layout) {
  COLL_ASSERT(layout != nullptr);
  const bool was_valid = isValidData();
  DontUpdateView();
  // No align column while the columns move; the editors move with their columns.
  setAlignColId(-1);
  if (layout->Columns.item_count() != columns_.Count()) addMissingColumns(layout);
  const UnicodeString align_id(init_.AlignCol);
  std::vector<bool> placed(static_cast<std::size_t>(columns_.Count()), false);
  int kept = 0;
  for (int j = 0; j < layout->Columns.item_count();) {
    const config::Column* saved = layout->Columns.getColumn(j);
    const int id = getColumnIdFromString(saved->Id);
    // A column the grid lacks, or one placed already, leaves the layout; so the kept
    // columns never outnumber the grid's.
    if (id < 0 || placed[static_cast<std::size_t>(id)]) {
      layout->Columns.Delete(j);
      continue;
    }
    placed[static_cast<std::size_t>(id)] = true;
    const int position = get_col_nr(id);
    if (position != kept) ExchangeColumns(kept, position, true);
    ++kept;
    if (!(layout->AlignCol && saved->Id == align_id)) {
      set_width(id, saved->Width);
      setColHidden(id, saved->Hidden);
    }
    ++j;
  }
  setAlignColId(layout->AlignCol ? init_.AlignCol : -1);
  setOneLineList(layout->OneLineList);
  if (was_valid) UpdateView();
}
