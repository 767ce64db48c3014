// The collision report: a workbook with the one sheet "Collisions", a header row of the
// host's column captions and one row per checked collision of the tree by collision,
// with the two objects, the solid's volume, area and centre and, when asked, a picture
// of the host view showing the collision. The columns and their order are a setting.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "framework/viewer_records.h"
#include "platform/vcl/UnicodeString.h"
#include "platform/xls/XLSReadWriteII.h"

class Plugin;

namespace node {
class Collision;
class Root;
}  // namespace node

namespace xlsx {

class Columns {
 public:
  // The columns a report can have, in their default order.
  enum ColumnId : int {
    No = 0,
    Entity1 = 1,
    Name1 = 2,
    Guid1 = 3,
    ProjectName1 = 4,
    Entity2 = 5,
    Name2 = 6,
    Guid2 = 7,
    ProjectName2 = 8,
    Count = 9,
    VolumeCm3 = 10,
    AreaCm2 = 11,
    ClashPoint = 12,
    SourceFile1 = 13,
    SourceFile2 = 14,
    Image = 15,
    ColumnIdCount = 16,
  };

  // A column's width in pixels and its header caption.
  struct Config {
    int width = 0;
    UnicodeString caption;

    // The column's default: its width and the host's text of its caption key, read now;
    // width 0 and an empty caption for an id outside the columns.
    static Config getDefault(ColumnId id);
  };

  // The ids in the order they are written.
  class Order : public std::vector<ColumnId> {
   public:
    // Every id, ascending.
    void setDefault();
  };

  class Configs : public std::map<ColumnId, Config> {
   public:
    // The default configuration of every id.
    void setDefault();
  };

  struct Settings {
    Order order;
    Configs configs;

    void setDefault();
    void clear();
    // Removes from the order every id without a configuration.
    void eraseColumnsWithoutConfig();
  };
};

class Exporter {
 public:
  // An exporter of the collision tree under `root` (the results window's tree by
  // collision), for the plug-in object of the library. Empty settings, no workbook.
  // Precondition: root is not null and the plug-in object exists.
  explicit Exporter(node::Root* root);
  ~Exporter();
  Exporter(const Exporter&) = delete;
  Exporter& operator=(const Exporter&) = delete;

  // prepareAll, exportAll, then the workbook is written to the file: beside it first,
  // then renamed into place. Throws EXLSWriteError when the file cannot be written and
  // std::bad_alloc when memory runs out (the workbook writer's included); the file that
  // was there stays as it was.
  void doExport(const UnicodeString& fileName, const Columns::Order* order, const Columns::Configs* configs);
  // The settings reset to their defaults, a given order and given configurations in
  // place of the default ones, ids without a configuration left out; then prepareSheet.
  void prepareAll(const UnicodeString& fileName, const Columns::Order* order, const Columns::Configs* configs);
  // A new workbook (the earlier one freed) for the file, its first sheet "Collisions".
  void prepareSheet(const UnicodeString& fileName);
  // The header row, then a row for each checked collision whose solid's volume is above
  // the test's minimum volume (any volume when the minimum is 0), in the tree's order.
  void exportAll();
  void exportHeaderRow();
  void exportCollisionRow(node::Collision* collision);

  // The cell writers: at the cursor, which they do not move.
  void exportHeaderCell(int width, const UnicodeString& caption);
  void exportTextCell(const UnicodeString& text);
  void exportHyperlinkCell(const UnicodeString& address, const UnicodeString& text);
  void exportNumberCell(double value);
  // "x: X\ny: Y\nz: Z", each coordinate rounded to 6 decimals.
  void exportPointCell(const viewer::Vector3d& point);
  // The collision shown in the host view and its picture placed in the cell; a host that
  // renders nothing leaves the cell without a picture. Throws std::bad_alloc when memory
  // runs out in the making of the picture.
  void exportImageCell(node::Collision* collision);
  void setCellBorders(TXLSBorderStyle style, TXLSColorRGB colour);
  void setCellAlignment(bool wrap, TXLSHorizAlignment horizontal, TXLSVertAlignment vertical);
  void setCellColors(TXLSColorRGB fill);
  TXLSCell& getCell();

  void resetCol() { col_ = 0; }
  void resetRow() { row_ = 0; }
  void nextCol() { ++col_; }
  void nextRow() { ++row_; }

  // Writes the workbook to its file (see doExport).
  void saveToFile();

  const Columns::Settings& settings() const { return settings_; }
  // The workbook of the last prepareSheet; null before.
  TXLSReadWriteII* workbook() const { return workbook_.get(); }
  TXLSWorksheet* sheet() const { return sheet_; }

 private:
  node::Root* root_;
  Plugin* plugin_;
  Columns::Settings settings_;
  std::unique_ptr<TXLSReadWriteII> workbook_;
  TXLSWorksheet* sheet_ = nullptr;
  int col_ = 0;
  int row_ = 0;
};

}  // namespace xlsx
