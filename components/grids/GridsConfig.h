// Saved column layouts of the column grids: for each grid, by its Id, the order, widths
// and hidden state of its columns, whether its align column is in use, and its one-row
// list mode. A settings object of its own file, read when it is made and written (to a
// temporary file renamed into place) when it goes. A grid reaches it through
// QV_column_grid::GridsConfig: init_grid loads the grid's layout, and every change the
// user makes stores it again.
#pragma once

#include <memory>
#include <vector>

#include "base/QV_config.h"

class QV_column_grid;

namespace config {

class Column : public rtti::Published {
 public:
  const std::vector<rtti::Property>& published_properties() const override;

  // The grid column's Id.
  UnicodeString Id;
  // The remembered width.
  std::int32_t Width = 0;
  bool Hidden = false;
};

// A grid's columns in display order.
class Columns : public rtti::Collection {
 public:
  int item_count() const override { return static_cast<int>(items_.size()); }
  rtti::Published* item_at(int index) override { return getColumn(index); }
  rtti::Published* add_item() override { return Add(); }
  void clear_items() override { items_.clear(); }

  Column* Add();
  // A new column at the index (at the end for an index past it).
  Column* Insert(int index);
  void Delete(int index);
  Column* getColumn(int index) const;
  // The first column with the Id, or null.
  Column* findColumnById(const UnicodeString& id) const;

 private:
  std::vector<std::unique_ptr<Column>> items_;
};

class Grid : public rtti::Published {
 public:
  const std::vector<rtti::Property>& published_properties() const override;
  Column* findColumnById(const UnicodeString& id) const { return Columns.findColumnById(id); }

  // The grid's Id.
  UnicodeString Name;
  config::Columns Columns;
  // The grid's align column was the one of its table.
  bool AlignCol = true;
  // Declared; neither written nor read by the grids.
  bool AlignColFixed = false;
  bool OneLineList = false;
};

class Grids : public rtti::Collection {
 public:
  int item_count() const override { return static_cast<int>(items_.size()); }
  rtti::Published* item_at(int index) override { return getGrid(index); }
  rtti::Published* add_item() override { return Add(UnicodeString()); }
  void clear_items() override { items_.clear(); }

  Grid* Add(const UnicodeString& name);
  // The first layout with the name, or null.
  Grid* FindGridConfig(const UnicodeString& name) const;
  Grid* getGrid(int index) const;

 private:
  std::vector<std::unique_ptr<Grid>> items_;
};

class GridsConfig : public QV_config {
 public:
  // The layouts of the file (make it with make_config, which reads the file; a file that
  // that cannot be read whole gives no layout at all, and is set aside beside it, as every
  // settings file is).
  explicit GridsConfig(const UnicodeString& file_name);

  // Applies the grid's layout when there is one. grid: not null.
  void LoadGridColumns(QV_column_grid* grid);
  // Stores the grid's layout, adding one for its Id when needed. grid: not null.
  void SaveGridColumns(QV_column_grid* grid);

  const std::vector<rtti::Property>& published_properties() const override;

  config::Grids Grids;
};

}  // namespace config
