// The spreadsheet platform as the grids' export and the collision report use it: a
// workbook of worksheets held in memory (column widths and row heights in pixels, cells
// with a number or a text, a hyperlink, their alignment, font, fill and borders, merged
// areas and PNG images placed at a cell), written as an XLSX file through libxlsxwriter.
// Columns and rows are numbered from 0. Colours are RGB values (0xRRGGBB).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/vcl/Classes.h"

enum TXLSVersion { xvExcel97, xvExcel2007 };

enum class TXLSHorizAlignment { General, Left, Center, Right };
enum class TXLSVertAlignment { Top, Center, Bottom };

enum TXLSBorderStyle { cbsNone, cbsThin, cbsMedium, cbsDashed, cbsDotted, cbsThick, cbsDouble, cbsHair };
enum class TXLSBorderSide { Left, Top, Right, Bottom };

// Font style bits of a cell.
enum TXLSFontStyleFlag : unsigned { xfsBold = 1, xfsItalic = 2, xfsUnderline = 4, xfsStrikeOut = 8 };
using TXLSFontStyles = unsigned;

using TXLSColorRGB = std::uint32_t;
constexpr TXLSColorRGB xcBlack = 0x000000;

// A failed write of the workbook: the file could not be created, or the library
// refused the workbook (the message says why).
class EXLSWriteError : public Exception {
 public:
  using Exception::Exception;
};

struct TXLSBorder {
  TXLSBorderStyle Style = cbsNone;
  TXLSColorRGB Color = xcBlack;
};

// The look of one cell. An empty font name and a font size of 0 mean the workbook's
// default font (Calibri 11).
struct TXLSCellFormat {
  TXLSHorizAlignment HorizAlignment = TXLSHorizAlignment::General;
  TXLSVertAlignment VertAlignment = TXLSVertAlignment::Bottom;
  bool WrapText = false;
  UnicodeString FontName;
  int FontSize = 0;
  // The font's character set (1 the default set, 238 Central European); kept for the
  // workbook's readers, the file itself does not record it.
  int FontCharset = 1;
  TXLSFontStyles FontStyle = 0;
  TXLSColorRGB FontColor = xcBlack;
  // The solid fill's colour; none: no fill.
  std::optional<TXLSColorRGB> FillPatternForeColor;
  TXLSBorder Borders[4];

  TXLSBorder& Border(TXLSBorderSide side) { return Borders[static_cast<int>(side)]; }
  const TXLSBorder& Border(TXLSBorderSide side) const { return Borders[static_cast<int>(side)]; }
  bool operator==(const TXLSCellFormat& other) const;
  bool operator<(const TXLSCellFormat& other) const;
};

enum class TXLSCellKind { Empty, Number, Text };

// A cell: its value, an optional hyperlink (the address; the value is its shown text)
// and its format.
struct TXLSCell {
  TXLSCellKind Kind = TXLSCellKind::Empty;
  double Number = 0;
  UnicodeString Text;
  UnicodeString HyperlinkAddress;
  TXLSCellFormat Format;
};

// An area of merged cells, inclusive, first cell top left.
struct TXLSMergedArea {
  int Col1 = 0;
  int Row1 = 0;
  int Col2 = 0;
  int Row2 = 0;
};

// A PNG image anchored at a cell: the offsets are fractions of the cell's width and
// height, the scale applies to both directions.
struct TXLSImage {
  int Col = 0;
  int Row = 0;
  double ColOffset = 0;
  double RowOffset = 0;
  double Scale = 1;
  UnicodeString Name;
  std::vector<std::uint8_t> Png;
};

class TXLSWorksheet {
 public:
  explicit TXLSWorksheet(const UnicodeString& name) : Name(name) {}

  UnicodeString Name;

  // Widths and heights in pixels; 0 means the sheet's default (64 and 20 pixels).
  int ColumnPixelWidth(int col) const;
  void SetColumnPixelWidth(int col, int pixels);
  int RowPixelHeight(int row) const;
  void SetRowPixelHeight(int row, int pixels);

  // The cell, made empty on first use. col, row: not negative.
  TXLSCell& Cell(int col, int row);
  // The cell when it was ever used, else null.
  const TXLSCell* FindCell(int col, int row) const;
  void AsFloat(int col, int row, double value);
  void AsString(int col, int row, const UnicodeString& text);
  // A link to the address showing the text; an empty address leaves a plain text.
  void AsHyperlink(int col, int row, const UnicodeString& address, const UnicodeString& text);

  // Adds an area of merged cells (corners in any order). An area that overlaps one
  // added before is not added: the answer is false.
  bool AddMergedCells(int col1, int row1, int col2, int row2);
  const std::vector<TXLSMergedArea>& MergedCells() const { return merged_; }

  // Places the PNG image of the stream (read from its start) at the cell.
  void InsertImage(int col, int row, double col_offset, double row_offset, double scale, const UnicodeString& name,
                   TStream* png);
  const std::vector<TXLSImage>& Images() const { return images_; }

  // The cells in row order, then column order.
  const std::map<std::pair<int, int>, TXLSCell>& Cells() const { return cells_; }
  const std::map<int, int>& ColumnWidths() const { return widths_; }
  const std::map<int, int>& RowHeights() const { return heights_; }

 private:
  std::map<std::pair<int, int>, TXLSCell> cells_;  // key: (row, col)
  std::map<int, int> widths_;
  std::map<int, int> heights_;
  std::vector<TXLSMergedArea> merged_;
  std::vector<TXLSImage> images_;
};

class TXLSReadWriteII : public TComponent {
 public:
  // A workbook with one empty worksheet named "Sheet1".
  explicit TXLSReadWriteII(TComponent* owner);

  TXLSVersion Version = xvExcel2007;
  UnicodeString Filename;

  int SheetCount() const { return static_cast<int>(sheets_.size()); }
  // The worksheet at the index; null outside the workbook.
  TXLSWorksheet* Sheets(int index) const;
  TXLSWorksheet* AddSheet(const UnicodeString& name);

  // Writes the workbook as an XLSX file to Filename: first to a temporary file beside
  // it, then renamed into place, so that a failed write leaves the old file as it was
  // (win::FileReplacement: links followed, permissions kept, no folder or device
  // replaced). Throws std::bad_alloc when memory runs out, in the library too, and
  // EXLSWriteError on any other failure.
  // A link whose address the format cannot hold (too long, or one link more than a
  // sheet may have) is written as its shown text.
  void Write();

 private:
  std::vector<std::unique_ptr<TXLSWorksheet>> sheets_;
};
