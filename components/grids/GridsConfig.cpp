// The saved column layouts: their published properties and the collections' items.
#include "components/grids/GridsConfig.h"

#include "components/grids/QV_column_grid.h"
#include "platform/assertions.h"

namespace config {

// The list is built once and shared by every Column; the last argument of each ordinal equals that
// member's initial value.
const std::vector<rtti::Property>& Column::published_properties() const {
  using rtti::Kind;
  static const std::vector<rtti::Property> properties = {
      rtti::text("Id", &Column::Id),
      rtti::ordinal("Width", Kind::Integer, &Column::Width, 0),
      rtti::ordinal("Hidden", Kind::Boolean, &Column::Hidden, 0),
  };
  return properties;
}

Column* Columns::Add() {
  items_.push_back(std::make_unique<Column>());
  return items_.back().get();
}

Column* Columns::Insert(int index) {
  // The index is clamped into 0..item_count(), so with 2 items Insert(-3) puts the column first
  // and Insert(7) appends it.
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, item_count()));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<Column>());
  return items_[at].get();
}

void Columns::Delete(int index) {
  // An out-of-range index is ignored.
  if (index < 0 || index >= item_count()) return;
  items_.erase(items_.begin() + index);
}

Column* Columns::getColumn(int index) const {
  if (index < 0 || index >= item_count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

// The Id must match exactly; with duplicate Ids the earlier column wins.
Column* Columns::findColumnById(const UnicodeString& id) const {
  for (const auto& column : items_)
    if (column->Id == id) return column.get();
  return nullptr;
}

const std::vector<rtti::Property>& Grid::published_properties() const {
  using rtti::Kind;
  static const std::vector<rtti::Property> properties = {
      rtti::text("Name", &Grid::Name),
      rtti::collection("Columns", &Grid::Columns),
      rtti::ordinal("AlignCol", Kind::Boolean, &Grid::AlignCol, 1),
      rtti::ordinal("AlignColFixed", Kind::Boolean, &Grid::AlignColFixed, 0),
      rtti::ordinal("OneLineList", Kind::Boolean, &Grid::OneLineList, 0),
  };
  return properties;
}

// Add does not check for an existing name, and FindGridConfig returns the first match, so a second
// layout with the same name is never found.
Grid* Grids::Add(const UnicodeString& name) {
  items_.push_back(std::make_unique<Grid>());
  items_.back()->Name = name;
  return items_.back().get();
}

Grid* Grids::FindGridConfig(const UnicodeString& name) const {
  for (const auto& grid : items_)
    if (grid->Name == name) return grid.get();
  return nullptr;
}

Grid* Grids::getGrid(int index) const {
  if (index < 0 || index >= item_count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

GridsConfig::GridsConfig(const UnicodeString& file_name) : QV_config(file_name) {}

const std::vector<rtti::Property>& GridsConfig::published_properties() const {
  // The base settings' properties come first, followed by the Grids collection; the combined list
  // is built on the first call.
  static const std::vector<rtti::Property> properties =
      rtti::extend(QV_config::published_properties(), {rtti::collection("Grids", &GridsConfig::Grids)});
  return properties;
}

void GridsConfig::LoadGridColumns(QV_column_grid* grid) {
  COLL_ASSERT(grid != nullptr);
  // Without a saved layout the grid's columns stay as they are.
  if (Grid* layout = Grids.FindGridConfig(grid->Id())) grid->SetColumnsFromGridData(layout);
}

void GridsConfig::SaveGridColumns(QV_column_grid* grid) {
  COLL_ASSERT(grid != nullptr);
  // Finding before adding gives each grid Id a single layout through this path.
  Grid* layout = Grids.FindGridConfig(grid->Id());
  if (layout == nullptr) layout = Grids.Add(grid->Id());
  grid->SetColumnsToGridData(layout);
}

}  // namespace config
