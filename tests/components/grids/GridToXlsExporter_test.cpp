/*
 * Tests the exporter that writes a grid's visible cells into a spreadsheet workbook. Two parts are
 * tested alone: the number parsing that decides whether a cell's text becomes a number, and the
 * joining of merged cell areas. The rest export a five-column grid, write it to an xlsx file in a
 * temporary directory and read it back with xlsx_probe. Each of those tests fills cells through
 * OnCellData, runs Export and then Write, and checks values, types, styles, column widths, row
 * heights and merged ranges by sheet reference.
 */
#include "components/grids/GridToXlsExporter.h"

#include <cstdio>
#include <string>
#include <vector>

#include "components/grids/QV_column_grid.h"
#include "column_grid_fixture.h"
#include "platform/vcl/DateTime.h"
#include "platform/xls/XLSReadWriteII.h"
#include "tests/base/temp_dir.h"
#include "tests/platform/xls/xlsx_probe.h"

namespace {

// The sheet's colour text of a platform colour, system colours resolved.
std::string sheet_colour(TColor colour) {
  // Six hex digits and the terminating null fit in eight bytes. The value printed is the
  // exporter's own conversion, so expected colours match whatever it does with system colours.
  char text[8];
  std::snprintf(text, sizeof(text), "%06X", GridToXlsExporter::reverseBlueReadInColor(colour));
  return text;
}

// StringToNumber parses with the current FormatSettings. It drops thousands separators, takes a
// full stop as the decimal mark even when the comma is the decimal mark, and allows one leading
// sign. A per-cent sign, letters, a second decimal mark, an inner sign or blank text make it fail,
// and then the output stays at -1.
TEST(StringToNumber, ReadsTheTextsAUserTypes) {
  // Each row overwrites the process-wide separators, so the settings are saved here and restored
  // after the loop.
  const TFormatSettings saved = FormatSettings;
  struct Row {
    const char* name;
    char16_t decimal;
    char16_t thousand;
    const char16_t* text;
    bool number;
    double value;
  };
  const Row rows[] = {
      {"no-break thousands, decimal comma", u',', u'\u00A0', u"1\u00A0234,50", true, 1234.5},
      {"full stop read as the decimal comma", u',', u'\u00A0', u"2.25", true, 2.25},
      {"per-cent sign", u',', u'\u00A0', u"12%", false, 0},
      {"empty", u'.', u',', u"", false, 0},
      {"blank", u'.', u',', u" \u00A0 ", false, 0},
      {"negative", u'.', u',', u"-3.5", true, -3.5},
      {"explicit plus", u'.', u',', u"+2", true, 2},
      {"thousands skipped first", u'.', u',', u"1,234.5", true, 1234.5},
      {"two decimal marks", u'.', u' ', u"1.2.3", false, 0},
      {"sign inside", u'.', u',', u"1-2", false, 0},
      {"letters", u'.', u',', u"12 m", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FormatSettings.DecimalSeparator = row.decimal;
    FormatSettings.ThousandSeparator = row.thousand;
    double value = -1;
    EXPECT_EQ(StringToNumber(row.text, value), row.number);
    EXPECT_DOUBLE_EQ(value, row.number ? row.value : -1);
  }
  FormatSettings = saved;
}

// addToMergedCells takes c1, r1, c2, r2. It joins the new area with a stored one when one contains
// the other, when they share cells along the same rows and it grows to the right, or when they
// share cells in the same columns and it grows downward. Otherwise it appends the area. For
// example, {0,1,1,1} plus {1,1,2,1} gives {0,1,2,1}, and adding {2,1,3,1} then gives {0,1,3,1}.
// Areas with a gap column between them stay apart.
TEST(GridToXlsExporterMerge, AreasJoinAsTheyAreAdded) {
  struct Row {
    const char* name;
    std::vector<MergedCell> added;
    std::vector<MergedCell> expected;
  };
  const Row rows[] = {
      {"a run of one-row areas becomes one", {{0, 1, 1, 1}, {1, 1, 2, 1}, {2, 1, 3, 1}}, {{0, 1, 3, 1}}},
      {"contained area changes nothing", {{0, 0, 3, 0}, {1, 0, 2, 0}}, {{0, 0, 3, 0}}},
      {"containing area replaces", {{1, 0, 2, 0}, {0, 0, 3, 0}}, {{0, 0, 3, 0}}},
      {"same columns grow down", {{2, 0, 2, 1}, {2, 1, 2, 3}}, {{2, 0, 2, 3}}},
      {"other rows are appended", {{0, 0, 1, 0}, {0, 2, 1, 2}}, {{0, 0, 1, 0}, {0, 2, 1, 2}}},
      {"apart on the same row are appended", {{0, 0, 1, 0}, {3, 0, 4, 0}}, {{0, 0, 1, 0}, {3, 0, 4, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GridToXlsExporter exporter;
    for (const MergedCell& m : row.added) exporter.addToMergedCells(m.c1, m.r1, m.c2, m.r2);
    ASSERT_EQ(exporter.MergedCells().size(), row.expected.size());
    for (std::size_t i = 0; i < row.expected.size(); ++i) {
      const MergedCell& got = exporter.MergedCells()[i];
      const MergedCell& want = row.expected[i];
      EXPECT_EQ(std::vector<int>({got.c1, got.r1, got.c2, got.r2}), std::vector<int>({want.c1, want.r1, want.c2, want.r2}));
    }
  }
}

// The five columns of the fixture (3 hidden by the table) over five rows; column 2
// right-aligned.
class ExporterTest : public ColumnGridFixture<> {
 protected:
  // The grid gets five rows, with row 0 as the header. Each cell request goes to the virtual
  // cell_data.
  void SetUp() override {
    ColumnGridFixture::SetUp();
    INIT_GRID g = five_columns_init(-1, "grid.export");
    g.RowCount = 5;
    cg->init_grid(&g, kFiveColumns);
    cg->OnCellData = [this](TObject*, GridCellData& d) { cell_data(d); };
  }

  // Row 0 keeps the grid's header captions. Column 2 gives "1000.5" on row 1, "2000.5" on row 2
  // and "12%" on row 3, all right-aligned. Column 3 is hidden by the table, so its text is not
  // expected in the sheet. Column 4 has styled text only on row 2 and is empty on the other rows.
  virtual void cell_data(GridCellData& d) {
    if (d.Row == 0) return;
    switch (d.ColId) {
      case 0: d.Text = UnicodeString(d.Row); break;
      case 1: d.Text = u"row " + UnicodeString(d.Row); break;
      case 2:
        d.Text = d.Row == 3 ? UnicodeString(u"12%") : UnicodeString(d.Row * 1000) + u".5";
        d.AddTextFlag(DT_RIGHT);
        break;
      case 3: d.Text = u"never"; break;
      case 4:
        if (d.Row == 2) d.AddStateFlag(GSF_BOLD | GSF_ITALIC | GSF_STRIKE_OUT);
        d.Text = d.Row == 2 ? u"styled" : u"";
        break;
    }
  }

  // Export fills the in-memory book, which is then written to the temporary directory and parsed
  // back. The book stays a member so tests can also check its cells directly.
  xlsx_probe::Workbook export_grid() {
    exporter.Export(cg, &book);
    book.Filename = UnicodeString(dir.wide("grid.xlsx"));
    book.Write();
    return xlsx_probe::Workbook(dir.file("grid.xlsx"));
  }

  GridToXlsExporter exporter;
  TXLSReadWriteII book{nullptr};
  TempDir dir;
};

// A height of -1 hides row 2, and the table hides column 3. The sheet closes both gaps, so grid
// rows 0, 1, 3, 4 become sheet rows 1 to 4 and ColId 4 lands in column D. Column widths are taken
// from the grid in pixels. Nothing exists past column D or sheet row 4.
TEST_F(ExporterTest, HiddenRowsAndColumnsLeaveNoGap) {
  cg->SetRowHeights(2, -1);
  const xlsx_probe::Workbook xlsx = export_grid();
  EXPECT_EQ(exporter.ExportedColumns(), 4);
  // Columns: selection, Name, Size, Note; rows: header, 1, 3, 4.
  EXPECT_EQ(xlsx.column_pixels(0), 20);
  EXPECT_EQ(xlsx.column_pixels(1), 90);
  EXPECT_EQ(xlsx.column_pixels(2), 60);
  EXPECT_EQ(xlsx.column_pixels(3), 70);
  EXPECT_EQ(xlsx.column_pixels(4), -1);
  EXPECT_EQ(xlsx.cell("B1").value, "Name");
  EXPECT_EQ(xlsx.cell("D1").value, "Note");
  EXPECT_EQ(xlsx.cell("B2").value, "row 1");
  EXPECT_EQ(xlsx.cell("B3").value, "row 3");
  EXPECT_EQ(xlsx.cell("B4").value, "row 4");
  EXPECT_FALSE(xlsx.cell("A5").exists);
  EXPECT_FALSE(xlsx.cell("E2").exists);
  for (int sheet_row = 0; sheet_row < 4; ++sheet_row) {
    // Maps a sheet row back to its grid row past hidden row 2: 0→0, 1→1, 2→3, 3→4.
    const int grid_row = sheet_row < 2 ? sheet_row : sheet_row + 1;
    EXPECT_EQ(xlsx.row_pixels(sheet_row), cg->RowHeights(grid_row)) << sheet_row;
  }
}

// Only right-aligned text that StringToNumber accepts becomes a numeric cell ("n"). The
// left-aligned digits in column A stay strings ("s"), and so does "12%" in C4, which is grid row
// 3.
TEST_F(ExporterTest, RightAlignedNumbersBecomeNumbersAndTheSelectionColumnIsExported) {
  const xlsx_probe::Workbook xlsx = export_grid();
  EXPECT_EQ(xlsx.cell("A2").type, "s");  // left-aligned digits stay text
  EXPECT_EQ(xlsx.cell("A2").value, "1");
  EXPECT_EQ(xlsx.cell("C2").type, "n");
  EXPECT_DOUBLE_EQ(std::stod(xlsx.cell("C2").value), 1000.5);
  EXPECT_EQ(xlsx.cell("C4").type, "s");
  EXPECT_EQ(xlsx.cell("C4").value, "12%");
  EXPECT_EQ(xlsx.cell_style("C2").horizontal, "right");
  // A right-aligned empty cell is an empty text, not a number.
  EXPECT_EQ(xlsx.cell("D2").type, "");
}

// The cells checked, header and data alike, get thin black borders on all four sides and the data
// element's font, Tahoma 8. D3 is grid row 2 of ColId 4, the only cell given bold, italic and
// strike-out.
TEST_F(ExporterTest, EveryCellHasFourThinBlackBordersAndItsElementsFont) {
  const xlsx_probe::Workbook xlsx = export_grid();
  for (const char* ref : {"A1", "B2", "D2", "D5"}) {
    SCOPED_TRACE(ref);
    const xlsx_probe::Style s = xlsx.cell_style(ref);
    for (const xlsx_probe::Border& b : {s.left, s.top, s.right, s.bottom}) {
      EXPECT_EQ(b.style, "thin");
      EXPECT_EQ(b.colour, "000000");
    }
    EXPECT_EQ(s.font_name, "Tahoma");
    EXPECT_EQ(s.font_size, 8);
  }
  EXPECT_EQ(book.Sheets(0)->FindCell(1, 1)->Format.FontCharset, 238);
  const xlsx_probe::Style styled = xlsx.cell_style("D3");
  EXPECT_TRUE(styled.bold);
  EXPECT_TRUE(styled.italic);
  EXPECT_TRUE(styled.strike);
  EXPECT_FALSE(xlsx.cell_style("D2").bold);
}

TEST_F(ExporterTest, HeaderSystemColoursAreResolvedBeforeTheyReachTheSheet) {
  const xlsx_probe::Workbook xlsx = export_grid();
  const xlsx_probe::Style header = xlsx.cell_style("B1");
  // The header element's button face and button text are system colours: the sheet
  // gets the colours the screen shows, not the system colour's index bytes swapped.
  EXPECT_EQ(header.fill, sheet_colour(clBtnFace));
  // An empty font colour in the style is read as black before it is compared.
  EXPECT_EQ(header.font_colour.empty() ? "000000" : header.font_colour, sheet_colour(clBtnText));
  EXPECT_NE(header.fill, "0F0000");
  // Header cells are centred both ways and their text wraps.
  EXPECT_EQ(header.horizontal, "center");
  EXPECT_EQ(header.vertical, "center");
  EXPECT_TRUE(header.wrap);
  // A data cell without an editor shows the unavailable field's background.
  EXPECT_EQ(xlsx.cell_style("B2").fill, sheet_colour(DefaultTextElems[8].BackColor));
}

// Focus, the current cell and a checked row must not reach the sheet. B3 (grid row 2, current) and
// B4 (grid row 3, checked) must share the fill of untouched B5 and keep black text.
TEST_F(ExporterTest, SelectedAndCheckedCellsAreExportedUnselected) {
  cg->SetFocus();
  cg->SetCol(1);
  cg->setRow(2);
  cg->checkRow(3, true);
  const xlsx_probe::Workbook xlsx = export_grid();
  const std::string plain = xlsx.cell_style("B5").fill;
  EXPECT_EQ(plain, sheet_colour(DefaultTextElems[8].BackColor));
  EXPECT_EQ(xlsx.cell_style("B3").fill, plain);
  EXPECT_EQ(xlsx.cell_style("B4").fill, plain);
  EXPECT_EQ(xlsx.cell_style("B3").font_colour.empty() ? "000000" : xlsx.cell_style("B3").font_colour, "000000");
}

TEST_F(ExporterTest, MergedRunsBecomeOneAreaButTheLastColumnNeverMerges) {
  // A merged cell joins the cell after it. The run at ColIds 0 to 2 and the plain cell after it,
  // ColId 4 in column D because 3 is hidden, form A2:D2 with the first cell's text. Row 2's merged
  // flag sits on the last exported column, so nothing follows it and no area comes from that row.
  cg->OnCellData = [](TObject*, GridCellData& d) {
    if (d.Row == 1 && d.ColId <= 2) d.SetMergedCell(false);  // positions 0, 1, 2 then a plain cell
    if (d.Row == 2 && d.ColId == 4) d.SetMergedCell(false);  // the last exported column
    if (d.Row == 1 && d.ColId == 0) d.Text = u"spans";
  };
  const xlsx_probe::Workbook xlsx = export_grid();
  EXPECT_EQ(xlsx.merged(), std::vector<std::string>{"A2:D2"});
  EXPECT_EQ(xlsx.cell("A2").value, "spans");
}

}  // namespace
