// Copies what a column grid draws into the first worksheet of a workbook: the shown
// columns' widths and rows' heights in pixels, and for every cell that the grid's cell
// pipeline accepts its value (a right-aligned text that reads as a number becomes a
// number), alignment and wrapping, font, style, colours and thin black borders, and
// runs of horizontally merged cells as merged areas. Hidden rows and columns leave no
// gap in the sheet.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/UnicodeString.h"

class QV_column_grid;
class TXLSReadWriteII;
class TXLSWorksheet;
struct GridCellData;
struct TXLSCell;

// An area of merged sheet cells, 0-based and inclusive.
struct MergedCell {
  std::int32_t c1 = 0;
  std::int32_t r1 = 0;
  std::int32_t c2 = 0;
  std::int32_t r2 = 0;
};

// Reads a cell's text as a number, character by character: blanks, no-break spaces and
// the thousand separator of the format settings are skipped, a comma or a full stop is
// read as the decimal separator, digits, signs and the decimal separator are kept, and
// anything else makes the text no number. False for an empty or blank text, and when the
// kept characters do not form a number; `value` is then untouched.
bool StringToNumber(const UnicodeString& text, double& value);

class GridToXlsExporter {
 public:
  // Writes the grid's shown cells into the workbook's first worksheet. grid, workbook:
  // not null.
  void Export(QV_column_grid* grid, TXLSReadWriteII* workbook);

  // The steps of Export.
  void setColumnsWidth();
  void setRowsHeight();
  void exportRows();
  // Writes the accepted cells of a grid row into a sheet row, as unselected cells.
  void exportRow(int grid_row, int sheet_row);
  void exportCell(int sheet_row, int sheet_col);
  void setCellValue();
  void formatCell();
  void setCellAlignment();
  void setCellFontAndColors();
  void setCellBorders();
  // A merged cell joins the next sheet cell to its right (never in the last column).
  void mergeCells();
  // Adds an area to the merge list, against the areas so far: one that contains it
  // keeps the list as it is, one it contains is replaced by it, one on the same rows
  // (columns) whose first or last column (row) lies within it grows to cover both;
  // otherwise it is appended.
  void addToMergedCells(int c1, int r1, int c2, int r2);
  void exportMergedCells();
  // The current cell's text as a number (StringToNumber).
  bool tryGetNumberValue(double& value) const;
  // The sheet cell being written.
  TXLSCell& getCell();
  // A colour of the platform (0x00BBGGRR, or a system colour, which is resolved first)
  // as a sheet colour (0xRRGGBB).
  static std::uint32_t reverseBlueReadInColor(TColor colour);

  const std::vector<MergedCell>& MergedCells() const { return merged_; }
  int ExportedColumns() const { return col_count_; }

 private:
  // Whether the grid's cell pipeline accepts the cell; fills the grid's cell data.
  bool acceptCell(int col, int row);
  GridCellData& data() const;

  QV_column_grid* grid_ = nullptr;
  TXLSReadWriteII* workbook_ = nullptr;
  TXLSWorksheet* sheet_ = nullptr;
  int col_count_ = 0;
  int sheet_col_ = 0;
  int sheet_row_ = 0;
  std::vector<MergedCell> merged_;
};
