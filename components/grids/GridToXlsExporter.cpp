// The grid-to-workbook export: sizes first, then every shown row's accepted cells, each
// prepared by the grid's own cell pipeline and shown unselected, then the merged areas.
#include "components/grids/GridToXlsExporter.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "components/grids/QV_column_grid.h"
#include "platform/assertions.h"
#include "platform/vcl/DateTime.h"
#include "platform/xls/XLSReadWriteII.h"

namespace {

constexpr char16_t kNoBreakSpace = u'\u00A0';

bool is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == kNoBreakSpace; }

// Whether the inclusive ranges [a1, a2] and the point p meet.
bool within(int p, int a1, int a2) { return p >= a1 && p <= a2; }

bool contains(const MergedCell& outer, const MergedCell& inner) {
  return inner.c1 >= outer.c1 && inner.c2 <= outer.c2 && inner.r1 >= outer.r1 && inner.r2 <= outer.r2;
}

}  // namespace

// The text is rebuilt as plain ASCII for from_chars: the thousand separator is tested first and
// dropped, then a comma or full stop stands for the decimal separator, which is written as '.'.
// With decimal ',' and thousand separator '.', "1.234,5" keeps "1234.5".
bool StringToNumber(const UnicodeString& text, double& value) {
  const char16_t decimal = FormatSettings.DecimalSeparator;
  std::string kept;
  for (char16_t c : text.str()) {
    if (is_blank(c) || c == FormatSettings.ThousandSeparator) continue;
    if (c == u',' || c == u'.') c = decimal;
    if (c == decimal) kept += '.';
    else if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'+') kept += static_cast<char>(c);
    else return false;
  }
  // The conversion of the number text: an optional sign, digits and one point, all of it.
  const char* first = kept.data();
  const char* last = kept.data() + kept.size();
  // from_chars accepts a leading '-' but not a '+', so one leading '+' is stepped over; a sign
  // anywhere else stops the parse short of `last`, and the text is no number.
  if (first != last && *first == '+') ++first;
  double result = 0;
  const auto [end, error] = std::from_chars(first, last, result, std::chars_format::fixed);
  // first == last covers an empty or all-blank text and a lone "+"; end != last rejects trailing
  // leftovers such as the second point of "1.2.3".
  if (first == last || error != std::errc() || end != last) return false;
  value = result;
  return true;
}

// ---- Export ------------------------------------------------------------------------------

void GridToXlsExporter::Export(QV_column_grid* grid, TXLSReadWriteII* workbook) {
  // Every member is set again here and merged_ is emptied, so one exporter can export more than
  // once. Merged areas are written last because exportRows collects them while writing the cells.
  COLL_ASSERT(grid != nullptr && workbook != nullptr);
  grid_ = grid;
  workbook_ = workbook;
  sheet_ = workbook->Sheets(0);
  merged_.clear();
  setColumnsWidth();
  setRowsHeight();
  exportRows();
  exportMergedCells();
}

// The grid has one cell record, refilled by each acceptCell, so data() always describes the last
// cell accepted.
GridCellData& GridToXlsExporter::data() const { return grid_->CellData(); }

bool GridToXlsExporter::acceptCell(int col, int row) {
  return grid_->initCellDrawing(col, row, TRect(), grid_->getGridDrawState(col, row));
}

// A column is exported when its row-0 cell is accepted. With grid columns 0 and 2 of 3 accepted,
// sheet columns 0 and 1 get the widths of grid columns 0 and 2, and col_count_ becomes 2 for
// mergeCells.
void GridToXlsExporter::setColumnsWidth() {
  col_count_ = 0;
  for (int p = 0; p < grid_->ColCount(); ++p) {
    if (!acceptCell(p, 0)) continue;
    sheet_->SetColumnPixelWidth(col_count_++, grid_->ColWidths(p));
  }
}

// A row height of -1 means no sheet row, and sheet rows stay consecutive; exportRows uses the same
// test, so each height lands on the row written with it.
void GridToXlsExporter::setRowsHeight() {
  int sheet_row = 0;
  for (int r = 0; r < grid_->RowCount(); ++r)
    if (grid_->RowHeights(r) != -1) sheet_->SetRowPixelHeight(sheet_row++, grid_->RowHeights(r));
}

void GridToXlsExporter::exportRows() {
  int sheet_row = 0;
  for (int r = 0; r < grid_->RowCount(); ++r)
    if (grid_->RowHeights(r) != -1) exportRow(r, sheet_row++);
}

// Acceptance is checked again for each cell of this row, and sheet_col counts only the cells
// accepted here.
void GridToXlsExporter::exportRow(int grid_row, int sheet_row) {
  int sheet_col = 0;
  for (int p = 0; p < grid_->ColCount(); ++p) {
    if (!acceptCell(p, grid_row)) continue;
    // The owner's event adjusts the record first; the selection bits are then removed before
    // UpdateFontAndColors, so the selected colours are not the ones chosen.
    grid_->invokeCellDataEvent();
    // The sheet shows the cell as neither selected nor focused.
    data().RemoveStateFlag(GSF_SELECTED | GSF_FOCUSED);
    data().UpdateFontAndColors();
    exportCell(sheet_row, sheet_col++);
  }
}

// The position is kept in members because getCell and mergeCells read it rather than taking
// parameters.
void GridToXlsExporter::exportCell(int sheet_row, int sheet_col) {
  sheet_row_ = sheet_row;
  sheet_col_ = sheet_col;
  setCellValue();
  formatCell();
  mergeCells();
}

TXLSCell& GridToXlsExporter::getCell() { return sheet_->Cell(sheet_col_, sheet_row_); }

bool GridToXlsExporter::tryGetNumberValue(double& value) const { return StringToNumber(data().Text, value); }

// A text that is not right-aligned, or that fails StringToNumber, is written as a string.
void GridToXlsExporter::setCellValue() {
  double number = 0;
  // A right-aligned text is a number candidate.
  if (data().IsTextFlag(DT_RIGHT) && tryGetNumberValue(number)) sheet_->AsFloat(sheet_col_, sheet_row_, number);
  else sheet_->AsString(sheet_col_, sheet_row_, data().Text);
}

void GridToXlsExporter::formatCell() {
  setCellAlignment();
  setCellFontAndColors();
  setCellBorders();
}

// Bottom wins over vertical centre and right over centre; with neither bit set the cell is top- or
// left-aligned.
void GridToXlsExporter::setCellAlignment() {
  TXLSCellFormat& f = getCell().Format;
  const GridCellData& d = data();
  f.VertAlignment = d.IsTextFlag(DT_BOTTOM)    ? TXLSVertAlignment::Bottom
                    : d.IsTextFlag(DT_VCENTER) ? TXLSVertAlignment::Center
                                               : TXLSVertAlignment::Top;
  f.HorizAlignment = d.IsTextFlag(DT_RIGHT)    ? TXLSHorizAlignment::Right
                     : d.IsTextFlag(DT_CENTER) ? TXLSHorizAlignment::Center
                                               : TXLSHorizAlignment::Left;
  f.WrapText = d.IsTextFlag(DT_WORDBREAK);
}

// Without a font-table entry the format keeps its font. The style bits are added to the existing
// style, and the fill comes from the text element's back colour, not from BackgroundColor.
void GridToXlsExporter::setCellFontAndColors() {
  TXLSCellFormat& f = getCell().Format;
  const GridCellData& d = data();
  if (const QV_FONT* font = grid_->getQvFont(d.TextElem.FontIndex); font != nullptr && font->Font != nullptr) {
    f.FontCharset = font->Font->Charset();
    f.FontName = font->Font->Name();
    f.FontSize = font->Font->Size();
  }
  if (d.IsStateFlag(GSF_BOLD)) f.FontStyle |= xfsBold;
  if (d.IsStateFlag(GSF_ITALIC)) f.FontStyle |= xfsItalic;
  if (d.IsStateFlag(GSF_STRIKE_OUT)) f.FontStyle |= xfsStrikeOut;
  f.FontColor = reverseBlueReadInColor(d.GetTextColor());
  f.FillPatternForeColor = reverseBlueReadInColor(d.TextElem.BackColor);
}

void GridToXlsExporter::setCellBorders() {
  TXLSCellFormat& f = getCell().Format;
  for (TXLSBorderSide side : {TXLSBorderSide::Bottom, TXLSBorderSide::Right, TXLSBorderSide::Left, TXLSBorderSide::Top})
    f.Border(side) = {cbsThin, xcBlack};
}

// Bytes 0 and 2 swap places: 0x00FF8000 becomes 0x0080FF.
std::uint32_t GridToXlsExporter::reverseBlueReadInColor(TColor colour) {
  const COLORREF bgr = ColorToRGB(colour);
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// ---- Merged cells ------------------------------------------------------------------------------

void GridToXlsExporter::mergeCells() {
  // Each merged cell adds a two-cell area with its right neighbour, and addToMergedCells joins
  // these into runs. Merged cells at sheet columns 0 to 3 of 4 in row 5 give (0,5,1,5), which
  // grows to (0,5,2,5) and then to (0,5,3,5); column 3 adds nothing.
  if (data().IsStateFlag(GSF_MERGED) && sheet_col_ < col_count_ - 1)
    addToMergedCells(sheet_col_, sheet_row_, sheet_col_ + 1, sheet_row_);
}

// Only the first area that matches is changed or kept. Areas already in the list are not joined
// again after one of them grows.
void GridToXlsExporter::addToMergedCells(int c1, int r1, int c2, int r2) {
  const MergedCell area{c1, r1, c2, r2};
  for (MergedCell& m : merged_) {
    if (contains(m, area)) return;
    if (contains(area, m)) {
      m = area;
      return;
    }
    const bool same_rows = m.r1 == r1 && m.r2 == r2 && (within(m.c1, c1, c2) || within(m.c2, c1, c2));
    const bool same_cols = m.c1 == c1 && m.c2 == c2 && (within(m.r1, r1, r2) || within(m.r2, r1, r2));
    if (same_rows || same_cols) {
      m = {std::min(m.c1, c1), std::min(m.r1, r1), std::max(m.c2, c2), std::max(m.r2, r2)};
      return;
    }
  }
  merged_.push_back(area);
}

void GridToXlsExporter::exportMergedCells() {
  for (const MergedCell& m : merged_) sheet_->AddMergedCells(m.c1, m.r1, m.c2, m.r2);
}
