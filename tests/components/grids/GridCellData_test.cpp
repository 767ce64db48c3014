/*
 * Tests the record the grid fills for each cell before it is drawn or measured. The cases cover
 * its defaults, how init derives state flags and cell type from the draw state and position, link
 * and e-mail detection on the text, and colour and font lookup in the grid's table of text
 * elements. They also cover the special cases for empty-text messages, merged cells and error
 * cells. Table-driven cases loop over rows of input and expected output under SCOPED_TRACE, so a
 * failure names its row. GridFixture tests get a grid, its form and its element table elems; the
 * plain TEST cases use a record with no grid.
 */
#include "components/grids/GridCellData.h"

#include <functional>
#include <string>
#include <vector>

#include "grid_fixture.h"

namespace {

using GridCellDataTest = GridFixture;

// A new record has no colours of its own, so colour lookup falls back to the element table. The
// checkbox starts enabled and no state or draw bits are set.
TEST(GridCellDataRecord, ConstructorClearsAndLeavesNoColours) {
  GridCellData d;
  EXPECT_EQ(d.TextColor, kGridNoColor);
  EXPECT_EQ(d.BackgroundColor, kGridNoColor);
  EXPECT_EQ(d.BorderColor, kGridNoColor);
  EXPECT_TRUE(d.CheckboxEnabled);
  EXPECT_EQ(d.StateFlags, 0u);
  EXPECT_EQ(d.DrawFlags, 0u);
  EXPECT_EQ(d.Grid, nullptr);
}

// Maps a cell type to the index of its text element. Types 0, 2, 3, 11 and the out-of-range -1 all
// give element 9, the element a default data cell reads its colours from (see
// ElementsComeFromTheGridsTable).
TEST(GridCellDataRecord, TextElementOfEachCellType) {
  struct Row {
    GRID_CELL_TYPE type;
    int element;
  };
  const std::vector<Row> rows = {{0, 9},  {1, 1},  {2, 9},  {3, 9},  {4, 17}, {5, 15}, {6, 14},
                                 {7, 5},  {8, 2},  {9, 11}, {10, 19}, {11, 9}, {-1, 9}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    EXPECT_EQ(getTextElemIndex(row.type), row.element);
  }
}

// IsStateFlag is true when any bit of the mask is set, while IsTextFlag needs every bit.
// EnableEditor and DisableEditor each leave exactly one of GSF_EDITOR and GSF_NO_EDITOR set, so
// switching back and forth never leaves both.
TEST(GridCellDataRecord, FlagTestsAnyAndAll) {
  GridCellData d;
  d.StateFlags = GSF_SELECTED;
  EXPECT_TRUE(d.IsStateFlag(GSF_SELECTED | GSF_FOCUSED));  // any of the bits
  d.TextFlags = DT_WORDBREAK;
  EXPECT_FALSE(d.IsTextFlag(DT_WORDBREAK | DT_CENTER));  // all of the bits
  d.DrawFlags = GDF_DEFAULT;
  // Removing one bit from the default draw set leaves the other bits set; only the removed one is
  // checked.
  d.RemoveDrawFlag(GDF_TEXT);
  EXPECT_FALSE(d.IsDrawFlag(GDF_TEXT));
  d.EnableEditor();
  EXPECT_EQ(d.StateFlags & (GSF_EDITOR | GSF_NO_EDITOR), static_cast<std::uint32_t>(GSF_EDITOR));
  d.DisableEditor();
  EXPECT_EQ(d.StateFlags & (GSF_EDITOR | GSF_NO_EDITOR), static_cast<std::uint32_t>(GSF_NO_EDITOR));
}

TEST(GridCellDataRecord, LinkDetection) {
  struct Row {
    const char16_t* text;
    std::uint32_t flag;
  };
  const std::vector<Row> rows = {
      {u"http://example.org", GSF_LINK},
      {u"https://example.org", GSF_LINK},
      {u"file:c/a.txt", GSF_LINK},
      {u"mailto:a@b.pl", GSF_LINK},
      {u"HTTP://example.org", 0},      // the prefixes are case-sensitive
      {u" http://example", 0},         // prefixes are tested on the untrimmed text
      {u"jan@firma.pl", GSF_EMAIL},
      {u"  jan@firma.pl  ", GSF_EMAIL},
      {u"@firma.pl", 0},               // the last "@" is the first character
      {u"jan@firmapl", 0},             // no "." after the "@"
      {u"a.b@cd", 0},                  // the only "." lies before the "@"
      {u"a@b.c@d", 0},                 // only the last "@" counts
      {u"jan,nowak@firma.pl", 0},      // a forbidden character
      {u"[jan]@firma.pl", 0},
      {u"plan.pdf", GSF_LINK},
      {u"foto.jpg opis", GSF_LINK},
      {u"PLAN.PDF", 0},                // document extensions are case-sensitive
      {u"zwykly tekst", 0},
      {u"", 0},
  };
  for (const Row& row : rows) {
    // The text is converted to UTF-8 for the trace, so a failing row prints its input.
    SCOPED_TRACE(to_utf8(UnicodeString(row.text)));
    GridCellData d;
    d.Text = row.text;
    d.CheckIsTextLink();
    EXPECT_EQ(d.StateFlags, row.flag);
  }
}

// Each row checks how init derives flags and type from the draw state and position. A fixed cell
// in row 0 is a header, and its focus bits are dropped. A fixed cell elsewhere stays a data cell,
// focus brings selection with it, and row 0 without gdFixed is plain data. Text flags become
// DT_WORDBREAK alone and draw flags 63 for every row, whatever the state.
TEST_F(GridCellDataTest, InitDerivesStateTypeAndFormat) {
  struct Row {
    const char* name;
    int col, row;
    TGridDrawState state;
    std::uint32_t flags;
    GRID_CELL_TYPE type;
  };
  const std::vector<Row> rows = {
      {"header", 1, 0, gdFixed, GSF_FIXED, GCT_HEADER},
      {"header with focus bits", 1, 0, gdFixed | gdFocused, GSF_FIXED, GCT_HEADER},
      {"fixed column", 0, 2, gdFixed, GSF_FIXED, GCT_DATA},
      {"focused", 1, 2, gdFocused, GSF_SELECTED | GSF_FOCUSED, GCT_DATA},
      {"selected", 1, 2, gdSelected, GSF_SELECTED, GCT_DATA},
      {"plain", 1, 2, 0, 0, GCT_DATA},
      {"row 0 not fixed", 1, 0, 0, 0, GCT_DATA},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    GridCellData d;
    // Values left over from an earlier cell. init must clear them, or one cell's text and colour
    // would carry into the next.
    d.Text = u"left over";
    d.TextColor = clRed;
    d.init(grid, r.col, r.row, TRect(1, 2, 3, 4), r.state);
    EXPECT_EQ(d.StateFlags, r.flags);
    EXPECT_EQ(d.CellType, r.type);
    EXPECT_EQ(d.TextFlags, static_cast<std::uint32_t>(DT_WORDBREAK));
    EXPECT_EQ(d.DrawFlags, 63u);
    EXPECT_EQ(d.Col, r.col);
    EXPECT_EQ(d.ColId, r.col);
    EXPECT_EQ(d.Row, r.row);
    EXPECT_EQ(d.Rect, TRect(1, 2, 3, 4));
    EXPECT_TRUE(d.Text.IsEmpty());
    EXPECT_EQ(d.TextColor, kGridNoColor);
    EXPECT_EQ(d.Grid, grid);
  }
}

TEST_F(GridCellDataTest, ACellDrawnOrMeasuredLeavesNoTextInTheRecord) {
  // A cell may show a long value: the record gives its text back once the cell is drawn
  // or measured, instead of holding it until the next cell.
  const UnicodeString shown(std::u16string(100000, u'w'));
  // Only cell (1,1) gets the long text, so any text left in the record afterwards can only come
  // from it.
  grid->OnCellData = [&](TObject*, GridCellData& cell) {
    if (cell.Col == 1 && cell.Row == 1) cell.Text = shown;
  };
  struct Row {
    const char* name;
    std::function<void()> use;
  };
  const std::vector<Row> rows = {
      {"drawn", [&] { DeleteDC(vcl_test::render(grid)); }},
      {"its width measured", [&] { EXPECT_GT(grid->GetCellTextWidth(1, 1), 0); }},
  };
  // Both uses go through the grid's one shared record, reached by CellData(), which is checked
  // after each use in turn.
  form->Show();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.use();
    EXPECT_TRUE(grid->CellData().Text.IsEmpty());
  }
}

// With goRowSelect set and the grid focused, a cell drawn only as gdSelected still gets
// GSF_FOCUSED. Every selected cell of the current row therefore looks focused.
TEST_F(GridCellDataTest, SelectedCellOfAFocusedRowSelectGridIsFocused) {
  form->Show();
  grid->SetOptions(grid->Options() | goRowSelect);
  grid->SetFocus();
  ASSERT_TRUE(grid->Focused());
  GridCellData d;
  d.init(grid, 2, 2, TRect(), gdSelected);
  EXPECT_EQ(d.StateFlags, static_cast<std::uint32_t>(GSF_SELECTED | GSF_FOCUSED));
}

// UpdateFontAndColors starts from the cell type's element and lets the state bits override it. The
// rows show fixed winning over no-editor and focused over selected. The no-editor state changes
// only the background, as type 5 keeps its own text colour. A link or e-mail turns the text blue
// but keeps the background the other states chose.
TEST_F(GridCellDataTest, ColoursOfTheStatesLaterOnesWinning) {
  struct Row {
    const char* name;
    GRID_CELL_TYPE type;
    std::uint32_t flags;
    TColor text;
    TColor back;
  };
  const std::vector<Row> rows = {
      {"data", GCT_DATA, 0, clBlack, clWhite},
      {"header", GCT_HEADER, GSF_FIXED, clBtnText, clBtnFace},
      {"no editor, data: element 8", GCT_DATA, GSF_NO_EDITOR, clBlack, 0xFAF1E9},
      {"no editor, type 5 keeps its text colour", 5, GSF_NO_EDITOR, 0x008000, 0xFAF1E9},
      {"selected: element 4", GCT_DATA, GSF_SELECTED, clBlack, 0xC0C0C0},
      {"focused over selected: element 3", GCT_DATA, GSF_SELECTED | GSF_FOCUSED, clBlack, clHighlight},
      {"fixed over no editor", GCT_DATA, GSF_FIXED | GSF_NO_EDITOR, clBtnText, clBtnFace},
      {"link", GCT_DATA, GSF_LINK, clBlue, clWhite},
      {"e-mail over selected", GCT_DATA, GSF_EMAIL | GSF_SELECTED, clBlue, 0xC0C0C0},
      {"type 6: element 14", 6, 0, 0xFF0000, clWhite},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    GridCellData d;
    d.Grid = grid;
    d.CellType = r.type;
    d.StateFlags = r.flags;
    d.UpdateFontAndColors();
    EXPECT_EQ(d.TextElem.TextColor, r.text);
    EXPECT_EQ(d.TextElem.BackColor, r.back);
  }
  // Colours set on the record itself beat both the focused element's colours and the link's blue
  // text.
  GridCellData d;
  d.Grid = grid;
  d.StateFlags = GSF_FOCUSED | GSF_LINK;
  d.TextColor = clGreen;
  d.BackgroundColor = clYellow;
  d.UpdateFontAndColors();
  EXPECT_EQ(d.TextElem.TextColor, clGreen);
  EXPECT_EQ(d.TextElem.BackColor, clYellow);
}

// With Grid set, the element is read from that grid's own table. A change to the fixture's element
// 9 therefore shows in a default data cell's record at once, and that element's font index is 0.
TEST_F(GridCellDataTest, ElementsComeFromTheGridsTable) {
  elems[9].BackColor = clYellow;
  GridCellData d;
  d.Grid = grid;
  d.UpdateFontAndColors();
  EXPECT_EQ(d.TextElem.BackColor, clYellow);
  EXPECT_EQ(d.TextElem.FontIndex, 0);
  // A record without a grid takes the built-in elements.
  GridCellData loose;
  loose.UpdateFontAndColors();
  EXPECT_EQ(loose.TextElem.BackColor, clWhite);
}

// setCanvasFont takes the name, size and style of the element's font and then adds style bits from
// the state. GSF_ITALIC, GSF_STRIKE_OUT and GSF_BOLD give their own styles, and GSF_EMAIL adds
// underline. A non-zero FontSize replaces the element's size.
TEST_F(GridCellDataTest, CanvasFontFromTheElementAndTheStateBits) {
  TBitmap b;
  b.SetSize(4, 4);
  GridCellData d;
  d.Grid = grid;
  d.CellType = 5;  // element 15, font 4: Arial 10 bold
  d.UpdateFontAndColors();
  d.setCanvasFont(b.Canvas());
  EXPECT_EQ(b.Canvas()->Font()->Name(), UnicodeString(u"Arial"));
  EXPECT_EQ(b.Canvas()->Font()->Size(), 10);
  EXPECT_EQ(b.Canvas()->Font()->Style(), static_cast<TFontStyles>(fsBold));

  d.CellType = GCT_DATA;
  d.StateFlags = GSF_ITALIC | GSF_STRIKE_OUT | GSF_EMAIL;
  d.FontSize = 14;
  d.UpdateFontAndColors();
  d.setCanvasFont(b.Canvas());
  EXPECT_EQ(b.Canvas()->Font()->Name(), UnicodeString(u"Tahoma"));
  EXPECT_EQ(b.Canvas()->Font()->Size(), 14);
  EXPECT_EQ(b.Canvas()->Font()->Style(), static_cast<TFontStyles>(fsItalic | fsStrikeOut | fsUnderline));

  // No UpdateFontAndColors call here. setCanvasFont reads StateFlags and FontSize itself, so these
  // later changes still take effect: only bold remains, and size 0 falls back to the data
  // element's 8.
  d.StateFlags = GSF_BOLD;
  d.FontSize = 0;
  d.setCanvasFont(b.Canvas());
  EXPECT_EQ(b.Canvas()->Font()->Style(), static_cast<TFontStyles>(fsBold));
  EXPECT_EQ(b.Canvas()->Font()->Size(), 8);
}

// SetEmptyText turns the record into a centred, word-wrapped GCT_MESSAGE with the given text and
// no SubText. It replaces the state with a fixed value, whatever selected, focused, bold and
// checkbox bits were set before. The rect is widened to start at x = 0 and span four columns of 64
// plus one pixel each (4 * 65 = 260), while its top stays at 25.
TEST_F(GridCellDataTest, EmptyTextReplacesEveryStateBit) {
  GridCellData d;
  d.init(grid, 1, 1, TRect(70, 25, 134, 49), gdSelected | gdFocused);
  d.AddStateFlag(GSF_BOLD | GSF_CHECKBOX);
  d.SubText = u"sub";
  d.SetEmptyText(u"Brak danych");
  EXPECT_EQ(d.StateFlags, 0x28u);
  EXPECT_EQ(d.CellType, GCT_MESSAGE);
  EXPECT_EQ(d.Text, UnicodeString(u"Brak danych"));
  EXPECT_TRUE(d.SubText.IsEmpty());
  EXPECT_TRUE(d.IsTextFlag(DT_CENTER | DT_WORDBREAK));
  EXPECT_EQ(d.Rect.left, 0);
  EXPECT_EQ(d.Rect.right, 4 * (64 + 1));
  EXPECT_EQ(d.Rect.top, 25);
}

// SetMergedCell always adds GSF_MERGED. Passing true also adds GSF_SELECTED, but only when the
// record's row is the grid's current row.
TEST_F(GridCellDataTest, MergedCellSelectsOnlyTheCurrentRow) {
  GridCellData d;
  d.init(grid, 2, grid->Row(), TRect(), 0);
  d.SetMergedCell(true);
  EXPECT_EQ(d.StateFlags, static_cast<std::uint32_t>(GSF_MERGED | GSF_SELECTED));
  d.init(grid, 2, grid->Row() + 1, TRect(), 0);
  d.SetMergedCell(true);
  EXPECT_EQ(d.StateFlags, static_cast<std::uint32_t>(GSF_MERGED));
  // init clears the flags of the case before, so each check sees only what SetMergedCell added.
  d.init(grid, 2, grid->Row(), TRect(), 0);
  d.SetMergedCell(false);
  EXPECT_EQ(d.StateFlags, static_cast<std::uint32_t>(GSF_MERGED));
}

// GetTextColor gives the element's text colour until GSF_ERROR is set, and then the grid's
// iErrorColor entry. GetBorderColor returns the fallback it is given until the record has a
// BorderColor of its own.
TEST_F(GridCellDataTest, TextColourOfAnErrorCell) {
  GridCellData d;
  d.Grid = grid;
  d.UpdateFontAndColors();
  EXPECT_EQ(d.GetTextColor(), clBlack);
  grid->Colors()->set_colors(QV_Colors::iErrorColor, TColor(0xFF00FF));
  d.AddStateFlag(GSF_ERROR);
  EXPECT_EQ(d.GetTextColor(), TColor(0xFF00FF));
  EXPECT_EQ(d.GetBorderColor(clGreen), clGreen);
  d.BorderColor = clRed;
  EXPECT_EQ(d.GetBorderColor(clGreen), clRed);
}

// init_qv_font builds and measures a font from a default font entry, giving a height and an
// average character width. free_qv_font releases it and leaves the pointer null. The last checks
// spot-test entries of the default tables, such as element 18 using font 10.
TEST(GridLookTables, DefaultFontsMeasure) {
  QV_FONT f;
  init_qv_font(f, DefaultFontsElems[4]);
  ASSERT_NE(f.Font, nullptr);
  EXPECT_EQ(f.Font->Name(), UnicodeString(u"Arial"));
  EXPECT_EQ(f.Font->Style(), static_cast<TFontStyles>(fsBold));
  EXPECT_GT(f.Height, 10);
  EXPECT_GT(f.AveCharWidth, 3);
  free_qv_font(f);
  EXPECT_EQ(f.Font, nullptr);
  EXPECT_EQ(std::string(DefaultTextElems[1].Name), std::string("Nag\xB3\xF3wek tabeli"));
  EXPECT_EQ(DefaultTextElems[18].FontIndex, 10);
  EXPECT_EQ(DefaultFontsElems[10].Style, 8u);
}

}  // namespace
