/*
 * Tests QV_standard_grid through the GridFixture, which supplies grid, form, fonts and make_grid;
 * the sizes these tests rely on are 64 x 24 cells, 1-pixel grid lines and a client 400 pixels
 * wide. Most tests install owner events such as OnCellData, render the grid into a device context
 * with vcl_test::render, and compare pixels with exact colours or with reference drawings from
 * glass_at and gradient_at. Client coordinates are sampled at +1 because the rendered picture
 * includes the 1-pixel border. Row measuring needs a visible owner, so measuring tests call
 * form->Show() before UpdateView. Class-wide statics such as CheckboxImages are shared by every
 * grid.
 */
#include "components/grids/QV_standard_grid.h"

#include <string>
#include <vector>

#include "grid_fixture.h"

namespace {

using StandardGridTest = GridFixture;

// Exact pixel values to compare with GetPixel; the tests expect clYellow and clRed fills to render
// as these.
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Solid block glyphs cover the text area in the text colour, so a probe inside the text reliably
// hits that colour.
const UnicodeString kBlocks = u"\u2588\u2588\u2588\u2588";
const UnicodeString kLongText = u"jeden dwa trzy cztery pi\u0119\u0107 sze\u015b\u0107 siedem osiem";

// Whether any pixel of the client rectangle has the colour.
bool any_pixel(HDC dc, const TRect& r, COLORREF colour) {
  // Each client point is read at +1, +1 to skip the border; the scan stops at the first match, and
  // an empty rectangle gives false.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (GetPixel(dc, x + 1, y + 1) == colour) return true;
  return false;
}

// Whether any pixel of the client rectangle is dark (thin glyphs are antialiased).
bool any_dark_pixel(HDC dc, const TRect& r) {
  // All three channels must be below 100, so antialiased glyph edges count as dark while light
  // fills and the white background do not.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = GetPixel(dc, x + 1, y + 1);
      if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) return true;
    }
  return false;
}

// The pixel of a reference drawing of a glass or gradient face of a 64 x 24 cell.
COLORREF glass_at(TColor c1, TColor c2, TColor c3, int x, int y) {
  // A fresh bitmap the size of a default cell, so a pixel at (x, y) here matches the same offset
  // inside a default-sized cell of the grid.
  TBitmap b;
  b.SetSize(64, 24);
  DrawGlass(b.Canvas(), TRect(0, 0, 64, 24), c1, c2, c3);
  return GetPixel(b.Canvas()->Handle(), x, y);
}

COLORREF gradient_at(TColor top, TColor bottom, int x, int y) {
  TBitmap b;
  b.SetSize(64, 24);
  DrawGradient(b.Canvas()->Handle(), TRect(0, 0, 64, 24), top, bottom);
  return GetPixel(b.Canvas()->Handle(), x, y);
}

// The top row at x = 5 of the glass drawn with these three colours; it is expected on the current
// cell of an unfocused grid and on checked rows drawn selected.
COLORREF selection_top() { return glass_at(0xEBFDFF, 0x59DAFF, 0xACECFF, 5, 0); }

TEST_F(StandardGridTest, PropertyDefaults) {
  EXPECT_EQ(grid->AlignColNumber(), -1);
  EXPECT_EQ(grid->AlignColMinWidth(), 0);
  EXPECT_FALSE(grid->AlwaysSelectCell());
  EXPECT_TRUE(grid->ArrowsChangeRow());
  EXPECT_TRUE(grid->AutoRowHeight());
  EXPECT_FALSE(grid->AutoSize());
  EXPECT_FALSE(grid->BlockFirstRow());
  ASSERT_NE(grid->Colors(), nullptr);
  EXPECT_FALSE(grid->DblClickAdjustColumnSize());
  EXPECT_FALSE(grid->HighlightCurrentRow());
  EXPECT_FALSE(grid->OneLineList());
  EXPECT_EQ(grid->PopupMenu(), nullptr);
  EXPECT_EQ(grid->PopupMenuHead(), nullptr);
  EXPECT_TRUE(grid->ShowBorder());
  EXPECT_EQ(grid->SortColNumber(), -1);
  EXPECT_EQ(grid->SortColType(), sctDown);
  EXPECT_TRUE(grid->UseChecks());
  EXPECT_EQ(grid->UseChecksOptions(), 0u);  // declared "all" for streaming, empty at construction
  // The platform grid as the standard grid sets it up.
  EXPECT_FALSE(grid->DefaultDrawing());
  EXPECT_EQ(grid->BorderStyle(), TBorderStyle::bsNone);
  EXPECT_EQ(grid->BorderWidth(), 1);
  EXPECT_EQ(grid->ClientWidth(), 400);
  EXPECT_FALSE(grid->isValidData());
  EXPECT_TRUE(grid->CanRepaint());
}

// Statics start out off, null or -1; set_visible_3_image_index maps 2 to 2 and 7 to 3, and
// PointInGridRect treats a one-cell rectangle as containing exactly that cell.
TEST_F(StandardGridTest, ClassWideDefaults) {
  EXPECT_FALSE(QV_standard_grid::touchMode);
  EXPECT_FALSE(QV_standard_grid::useWinScrolling);
  EXPECT_EQ(QV_standard_grid::minColumnWidth, 10);
  EXPECT_EQ(QV_standard_grid::DefaultFontTable, nullptr);
  EXPECT_EQ(QV_standard_grid::DefaultTextElemTable, nullptr);
  EXPECT_EQ(QV_standard_grid::CheckboxImages.Images, nullptr);
  EXPECT_EQ(QV_standard_grid::CheckboxImages.Index[0], -1);
  EXPECT_EQ(QV_standard_grid::CheckboxImages.Index[1], -1);
  EXPECT_EQ(QV_standard_grid::CheckboxImages.Index[2], 0);
  EXPECT_EQ(QV_standard_grid::CheckboxImages.getImageWidth(), 16);
  EXPECT_EQ(QV_standard_grid::CheckboxImages.getImageHeight(), 16);
  EXPECT_EQ(set_visible_3_image_index(2), 2);
  EXPECT_EQ(set_visible_3_image_index(7), 3);
  EXPECT_TRUE(PointInGridRect(2, 3, TGridRect{2, 3, 2, 3}));
  EXPECT_FALSE(PointInGridRect(1, 3, TGridRect{2, 3, 2, 3}));
}

// The shared bitmap and symbol font exist while referenceCount is above zero: each grid raises the
// count, each deletion lowers it, and the last deletion nulls both pointers.
TEST_F(StandardGridTest, SharedBitmapLivesWhileAnyGridDoes) {
  EXPECT_EQ(QV_standard_grid::referenceCount, 1);
  ASSERT_NE(QV_standard_grid::bitmap, nullptr);
  ASSERT_NE(QV_standard_grid::symbolFont, nullptr);
  EXPECT_EQ(QV_standard_grid::symbolFont->Name(), UnicodeString(u"Symbol"));
  TBitmap* shared = QV_standard_grid::bitmap;
  auto* second = new QV_standard_grid(nullptr);
  EXPECT_EQ(QV_standard_grid::referenceCount, 2);
  EXPECT_EQ(QV_standard_grid::bitmap, shared);
  // grid is nulled once deleted and remade at the end, so the fixture's pointer never refers to a
  // deleted grid.
  delete grid;
  grid = nullptr;
  EXPECT_EQ(QV_standard_grid::referenceCount, 1);
  EXPECT_EQ(QV_standard_grid::bitmap, shared);
  delete second;
  EXPECT_EQ(QV_standard_grid::referenceCount, 0);
  EXPECT_EQ(QV_standard_grid::bitmap, nullptr);
  EXPECT_EQ(QV_standard_grid::symbolFont, nullptr);
  // A new first grid makes them again.
  grid = make_grid();
  EXPECT_EQ(QV_standard_grid::referenceCount, 1);
  EXPECT_NE(QV_standard_grid::bitmap, nullptr);
}

// The shared bitmap is sized to the largest cell plus one: 64 + 1 = 65 wide at first, 150 + 1 =
// 151 after widening column 2, and still 151 after narrowing it to 20.
TEST_F(StandardGridTest, SharedBitmapGrowsAndNeverShrinks) {
  DeleteDC(vcl_test::render(grid));
  EXPECT_GE(QV_standard_grid::bitmap->Width(), 65);
  EXPECT_GE(QV_standard_grid::bitmap->Height(), 25);
  grid->SetColWidths(2, 150);
  DeleteDC(vcl_test::render(grid));
  EXPECT_EQ(QV_standard_grid::bitmap->Width(), 151);
  grid->SetColWidths(2, 20);
  DeleteDC(vcl_test::render(grid));
  EXPECT_EQ(QV_standard_grid::bitmap->Width(), 151);
}

// One render checks a filled cell, a plain cell, the header, the current cell, the area past the
// last column and the border.
TEST_F(StandardGridTest, OwnerFillsTheRecordAndTheGridDrawsIt) {
  int calls = 0;
  grid->OnCellData = [&](TObject* sender, GridCellData& d) {
    EXPECT_EQ(sender, grid);
    ++calls;
    if (d.Col == 2 && d.Row == 2) {
      d.Text = kBlocks;
      d.TextColor = clRed;
      d.BackgroundColor = clYellow;
    }
  };
  HDC dc = vcl_test::render(grid);
  EXPECT_GT(calls, 0);
  const TRect c = grid->CellRect(2, 2);
  const QV_FONT& f = fonts[0];
  auto px = [&](int x, int y) { return GetPixel(dc, x + 1, y + 1); };
  // The bottom-right corner of the cell lies away from the text at the top left, so it shows only
  // the yellow background.
  EXPECT_EQ(px(c.right - 2, c.bottom - 2), kYellow);
  // The text starts half the average character width in and 2 pixels down.
  EXPECT_EQ(px(c.left + f.AveCharWidth / 2 + 2, c.top + 2 + f.Height / 2), kRed);
  // Grid lines at the right and the bottom in the line colour.
  EXPECT_EQ(px(c.right, c.top + 5), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(px(c.left + 5, c.bottom), GetSysColor(COLOR_BTNSHADOW));
  // A data cell the owner leaves alone: element 9's white; no text.
  const TRect plain = grid->CellRect(3, 3);
  EXPECT_EQ(px(plain.left + 5, plain.top + 5), kWhite);
  EXPECT_FALSE(any_pixel(dc, TRect(plain.left, plain.top, plain.right, plain.bottom), kBlack));
  // The header: the gradient from the face colour under a raised frame.
  const TRect h = grid->CellRect(1, 0);
  // AdjustGradientColors gives the hi and lo pair the header face is drawn with; the reference
  // gradient is built from the same pair.
  TColor hi, lo;
  grid->Colors()->AdjustGradientColors(hi, lo);
  // h.top + 1 and h.bottom - 1 are client rows just inside the header, shifted by px's +1 to the
  // picture, and correspond to rows 1 and 23 of the 64 x 24 reference.
  EXPECT_EQ(px(h.left + 5, h.top + 1), gradient_at(hi, lo, 5, 1));
  EXPECT_EQ(px(h.left + 5, h.bottom - 1), gradient_at(hi, lo, 5, 23));
  EXPECT_NE(gradient_at(hi, lo, 5, 1), gradient_at(hi, lo, 5, 23));
  EXPECT_EQ(px(h.left + 5, h.top), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(px(h.left + 5, h.bottom), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(px(h.right, h.top + 5), GetSysColor(COLOR_BTNSHADOW));
  // The current cell of a grid without the focus: the selection glass.
  const TRect cur = grid->CellRect(1, 1);
  // The form is not shown, so the grid lacks the focus and cell (1, 1), the current cell, gets the
  // unfocused glass.
  EXPECT_EQ(px(cur.left + 5, cur.top), selection_top());
  EXPECT_EQ(px(cur.left + 5, cur.top + 20), glass_at(0xEBFDFF, 0x59DAFF, 0xACECFF, 5, 20));
  // Right of the last column: the background colour.
  EXPECT_EQ(px(350, 50), GetSysColor(COLOR_BTNFACE));
  // The border: top and left in BorderLo, bottom in BorderHi.
  EXPECT_EQ(GetPixel(dc, 0, 50), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(dc, 50, 0), GetSysColor(COLOR_BTNSHADOW));
  // y = 201 is the bottom border: 1 top border pixel plus a 200-pixel client height.
  EXPECT_EQ(GetPixel(dc, 50, 201), GetSysColor(COLOR_BTNHIGHLIGHT));
  DeleteDC(dc);
}

// A focused grid uses a second glass for the current cell; with HighlightCurrentRow the other data
// cells of that row get the same glass mixed 25 with white.
TEST_F(StandardGridTest, FocusedCurrentCellAndHighlightedRow) {
  form->Show();
  grid->SetFocus();
  ASSERT_TRUE(grid->Focused());
  grid->setHighlightCurrentRow(true);
  HDC dc = vcl_test::render(grid);
  const TRect cur = grid->CellRect(1, 1);
  // cur.left + 6 and cur.top + 1 are client offsets 5 and 0 plus the border pixel, matching
  // glass_at's x = 5, y = 0.
  EXPECT_EQ(GetPixel(dc, cur.left + 6, cur.top + 1), glass_at(0xAAD9FF, 0x42AEFE, 0x6EBBFF, 5, 0));
  const TRect other = grid->CellRect(2, 1);
  EXPECT_EQ(GetPixel(dc, other.left + 6, other.top + 1),
            glass_at(MixColors(0xAAD9FF, clWhite, 25), MixColors(0x42AEFE, clWhite, 25), MixColors(0x6EBBFF, clWhite, 25), 5, 0));
  // Not in the fixed column, nor in other rows.
  EXPECT_EQ(GetPixel(dc, grid->CellRect(2, 2).left + 6, grid->CellRect(2, 2).top + 1), kWhite);
  DeleteDC(dc);
}

// Until UpdateView marks the data valid, GetCellText returns an empty string without calling
// OnCellData; DontUpdateView clears that state again.
TEST_F(StandardGridTest, CellDataWaitsForValidData) {
  int calls = 0;
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    ++calls;
    d.Text = u"x";
  };
  EXPECT_EQ(grid->GetCellText(1, 2), UnicodeString());
  EXPECT_EQ(calls, 0);
  grid->UpdateView();
  EXPECT_EQ(grid->GetCellText(1, 2), UnicodeString(u"x"));
  grid->DontUpdateView();
  EXPECT_EQ(grid->GetCellText(1, 2), UnicodeString());
  // The next paint switches it on again.
  DeleteDC(vcl_test::render(grid));
  EXPECT_TRUE(grid->isValidData());
}

// While repaint is denied, a render asks for no cell data and leaves the data invalid;
// AllowRepaint then marks the already painted form as needing paint again.
TEST_F(StandardGridTest, DeniedRepaintDrawsNothing) {
  int calls = 0;
  grid->OnCellData = [&](TObject*, GridCellData&) { ++calls; };
  grid->DenyRepaint();
  DeleteDC(vcl_test::render(grid));
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(grid->isValidData());
  form->PaintNow();
  grid->AllowRepaint();
  EXPECT_TRUE(form->needs_paint());
}

// SetEmptyText on the first data cell turns row 1 into a message row drawn in element 8's
// background across the whole row.
TEST_F(StandardGridTest, MessageRowSpansTheRowAndIsNeverSelected) {
  grid->SetColCount(2);
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    if (d.Row == 1 && d.Col == 1) d.SetEmptyText(u"Brak danych");
  };
  HDC dc = vcl_test::render(grid);
  const TRect r = grid->CellRect(1, 1);
  // Element 8's background over the fixed column too, and no selection glass.
  EXPECT_EQ(GetPixel(dc, 1 + 3, 1 + r.top + 3), ColorToRGB(0xFAF1E9));
  EXPECT_EQ(GetPixel(dc, 1 + r.right - 3, 1 + r.top + 1), ColorToRGB(0xFAF1E9));
  DeleteDC(dc);
}

// The events are chained per cell: the background hook fills yellow and vetoes the default, the
// text-rect hook moves the text 30 pixels right, and the finish hook sees the cell drawn into the
// shared bitmap at the origin.
TEST_F(StandardGridTest, BackgroundTextRectAndFinishEvents) {
  bool finished = false;
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    if (d.Col == 2 && d.Row == 3) d.Text = kBlocks;
  };
  grid->OnCellDrawBackground = [&](TObject*, TCanvas* canvas, TRect rect, GridCellData& d, bool& use_default) {
    if (d.Col != 2 || d.Row != 3) return;
    FastFillRect(canvas, rect, clYellow);
    use_default = false;
  };
  grid->OnCellTextRect = [&](TObject*, TRect& rect, GridCellData& d) {
    if (d.Col == 2 && d.Row == 3) rect.left += 30;
  };
  grid->OnCellFinish = [&](TObject*, TCanvas* canvas, TRect rect, GridCellData& d) {
    if (d.Col != 2 || d.Row != 3) return;
    finished = true;
    EXPECT_EQ(canvas, QV_standard_grid::bitmap->Canvas());
    // The finish rectangle is the cell's size placed at (0, 0) of the shared bitmap, not the
    // cell's position in the grid.
    EXPECT_EQ(rect, TRect(0, 0, 64, 24));
  };
  HDC dc = vcl_test::render(grid);
  const TRect c = grid->CellRect(2, 3);
  EXPECT_TRUE(finished);
  EXPECT_EQ(GetPixel(dc, 1 + c.left + 4, 1 + c.top + 10), kYellow);  // moved text leaves this yellow
  // Offset 36 is 6 pixels into the text after its 30-pixel shift, inside the black block glyphs.
  EXPECT_EQ(GetPixel(dc, 1 + c.left + 36, 1 + c.top + 8), kBlack);
  DeleteDC(dc);
}

// Removing GDF_TEXT and GDF_RIGHT_LINE skips those steps: the block text leaves no black, the
// bottom line takes BorderColor, and the right line is not red.
TEST_F(StandardGridTest, DrawFlagsChooseTheSteps) {
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    if (d.Col != 2 || d.Row != 2) return;
    d.Text = kBlocks;
    d.BackgroundColor = clYellow;
    d.RemoveDrawFlag(GDF_TEXT | GDF_RIGHT_LINE);
    d.BorderColor = clRed;
  };
  HDC dc = vcl_test::render(grid);
  const TRect c = grid->CellRect(2, 2);
  EXPECT_FALSE(any_pixel(dc, c, kBlack));
  EXPECT_EQ(GetPixel(dc, 1 + c.left + 5, 1 + c.bottom), kRed);
  // No right line in the border colour.
  EXPECT_NE(GetPixel(dc, 1 + c.right, 1 + c.top + 5), kRed);
  DeleteDC(dc);
}

// Each glyph is 7 x 8 pixels: rows 1, 3, 5 and 7 wide form the head, four 3-wide rows the shaft,
// and the down glyph is the same rows in reverse order.
TEST_F(StandardGridTest, SortArrowGlyphs) {
  struct Row {
    const char* name;
    bool up;
  };
  for (const Row& row : {Row{"UP", true}, Row{"DOWN", false}}) {
    SCOPED_TRACE(row.name);
    HBITMAP glyph = row.up ? QV_standard_grid::sortArrows.getUp() : QV_standard_grid::sortArrows.getDown();
    // The getter returns the same handle on repeated calls.
    ASSERT_EQ(glyph, row.up ? QV_standard_grid::sortArrows.getUp() : QV_standard_grid::sortArrows.getDown());
    const int widths[8] = {1, 3, 5, 7, 3, 3, 3, 3};
    for (int y = 0; y < 8; ++y) {
      const int n = widths[row.up ? y : 7 - y];
      for (int x = 0; x < 7; ++x) {
        // Each row is centred: a 3-wide row starts at (7 - 3) / 2 = 2 and covers columns 2 to 4.
        const bool black = x >= (7 - n) / 2 && x < (7 - n) / 2 + n;
        EXPECT_EQ(GetPixel(bitmap_dc(glyph), x, y) == kBlack, black) << x << "," << y;
      }
    }
  }
}

// Each case fixes where the arrow sits: x = 6 for left-aligned header text, 64 - 12 = 52 for
// DT_RIGHT, 64 / 2 + 6 = 38 for DT_CENTER, and sctCount draws the down arrow.
TEST_F(StandardGridTest, SortArrowInTheSortColumnsHeader) {
  struct Row {
    const char* name;
    SORT_COL_TYPE type;
    std::uint32_t text_flags;
    bool up;
    int x;  // from the cell's left edge
  };
  const std::vector<Row> rows = {
      {"down", sctDown, 0, false, 6},
      {"up one pixel lower", sctUp, 0, true, 6},
      {"count draws down", sctCount, 0, false, 6},
      {"right-aligned", sctDown, DT_RIGHT, false, 64 - 12},
      {"centred", sctDown, DT_CENTER, false, 64 / 2 + 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    grid->setSortColNumber(2);
    grid->setSortColType(r.type);
    // The lambda captures r by reference and is replaced on each pass, so every render uses the
    // current case's text flags.
    grid->OnCellData = [&](TObject*, GridCellData& d) {
      if (d.Row == 0) d.TextFlags |= r.text_flags;
    };
    HDC dc = vcl_test::render(grid);
    const TRect h = grid->CellRect(2, 0);
    const int x = 1 + h.left + r.x;
    // The arrow is 6 rows tall and centred in a 24-pixel header, so it starts (24 - 6) / 2 = 9
    // pixels down, one lower for the up arrow.
    const int y = 1 + h.top + (24 - 6) / 2 + (r.up ? 1 : 0);
    // The tip and the shaft in the button text colour, the embossed highlight beside.
    if (r.up) {
      EXPECT_EQ(GetPixel(dc, x + 3, y), kBlack);
      EXPECT_NE(GetPixel(dc, x + 2, y), kBlack);
      EXPECT_EQ(GetPixel(dc, x, y + 3), kBlack);
      EXPECT_EQ(GetPixel(dc, x + 7, y + 4), GetSysColor(COLOR_BTNHIGHLIGHT));
    } else {
      EXPECT_EQ(GetPixel(dc, x + 3, y + 7), kBlack);
      EXPECT_NE(GetPixel(dc, x + 2, y + 7), kBlack);
      EXPECT_EQ(GetPixel(dc, x, y + 4), kBlack);
      EXPECT_EQ(GetPixel(dc, x + 7, y + 5), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    // Other headers have none.
    const TRect other = grid->CellRect(1, 0);
    EXPECT_FALSE(any_pixel(dc, TRect(other.left + 1, other.top + 1, other.right - 1, other.bottom - 1), kBlack));
    DeleteDC(dc);
  }
}

// With AutoRowHeight a row becomes as tall as calcCellHeight gives for its tallest text in a
// 64-pixel column; a one-line text and the header stay at 24.
TEST_F(StandardGridTest, RowsAreMeasuredToTheirText) {
  form->Show();
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    if (d.Col == 1 && d.Row == 2) d.Text = kLongText;
    if (d.Col == 1 && d.Row == 3) d.Text = u"a";
  };
  grid->UpdateView();
  HDC dc = CreateImageDC(1, 1);
  SelectObject(dc, fonts[0].Font->Handle());
  const int expected = calcCellHeight(dc, &fonts[0], 64, 1, kLongText, DT_WORDBREAK);
  DeleteDC(dc);
  EXPECT_GT(expected, 2 * fonts[0].Height);
  EXPECT_EQ(grid->RowHeights(2), expected);
  EXPECT_EQ(grid->RowHeights(3), 24);
  EXPECT_EQ(grid->RowHeights(0), 24);
  // Single-line lists keep every data row at the default.
  grid->setOneLineList(true);
  grid->UpdateView();
  EXPECT_EQ(grid->RowHeights(2), 24);
}

// A text that wraps into more lines than any screen holds stops its row at the cap, and
// the row paints (its cell picture stays within what can be made; before the cap a
// 40,000-character text made a row taller than any picture and painting it crashed).
TEST_F(StandardGridTest, ARowStopsGrowingAtTheCapAndStillPaints) {
  form->Show();
  const UnicodeString huge(std::u16string(40000, u'N'));
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    if (d.Col == 1 && d.Row == 2) d.Text = huge;
  };
  grid->UpdateView();
  HDC dc = CreateImageDC(1, 1);
  SelectObject(dc, fonts[0].Font->Handle());
  EXPECT_GT(calcCellHeight(dc, &fonts[0], 64, 1, huge, DT_WORDBREAK | DT_EDITCONTROL), QV_standard_grid::kMaxRowHeight);
  DeleteDC(dc);
  EXPECT_EQ(grid->RowHeights(2), QV_standard_grid::kMaxRowHeight);
  EXPECT_EQ(grid->UpdateRowHeight(2, false), QV_standard_grid::kMaxRowHeight);
  // Scrolling row 2 to the top puts the capped row into the render, so its glyphs must appear in
  // the picture.
  grid->SetTopRow(2);
  HDC picture = vcl_test::render(grid);
  EXPECT_TRUE(any_dark_pixel(picture, grid->CellRect(1, 2)));
  DeleteDC(picture);
}

// A 1-pixel column forces every word onto its own line; text is captured by reference, so each
// findRowHeight call sees the new value through OnCellData without another UpdateView.
TEST_F(StandardGridTest, ZeroAndEmptyTextsMeasureOneLine) {
  form->Show();
  grid->SetColWidths(1, 1);
  UnicodeString text;
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    if (d.Col == 1) d.Text = text;
  };
  grid->UpdateView();
  text = u"0";
  EXPECT_EQ(grid->findRowHeight(1, 2, false), fonts[0].Height + 4);
  text = u"0 0 0";
  EXPECT_GT(grid->findRowHeight(1, 2, false), 2 * fonts[0].Height + 4);
  text = u"";
  // An empty cell text contributes 0 to the row, although calcCellHeight of an empty string gives
  // one line, Height + 4.
  EXPECT_EQ(grid->findRowHeight(1, 2, false), 0);
  HDC dc = CreateImageDC(1, 1);
  EXPECT_EQ(calcCellHeight(dc, &fonts[0], 1, 1, u"", DT_WORDBREAK), fonts[0].Height + 4);
  DeleteDC(dc);
}

// SubText is measured as a second line, so the cell needs two lines of Height + 4 each.
TEST_F(StandardGridTest, SubTextAddsItsHeight) {
  form->Show();
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    if (d.Col == 1 && d.Row == 2) {
      d.Text = u"a";
      d.SubText = u"b";
    }
  };
  grid->UpdateView();
  EXPECT_EQ(grid->findRowHeight(1, 2, false), 2 * (fonts[0].Height + 4));
}

// In touch mode every visible row becomes DefaultRowHeight + 8, while a row hidden with -1 keeps
// -1; UpdateRowHeight returns the touch height without unhiding it.
TEST_F(StandardGridTest, HiddenRowStaysHiddenAndTouchModeRaisesRows) {
  form->Show();
  grid->OnCellData = [&](TObject*, GridCellData& d) { d.Text = u"a"; };
  grid->SetRowHeights(3, -1);
  QV_standard_grid::touchMode = true;
  grid->UpdateView();
  EXPECT_EQ(grid->RowHeights(3), -1);
  for (int r : {0, 1, 2, 4, 5}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(grid->RowHeights(r), grid->DefaultRowHeight() + 8);
  }
  EXPECT_EQ(grid->UpdateRowHeight(3, false), grid->DefaultRowHeight() + 8);
  EXPECT_EQ(grid->RowHeights(3), -1);
}

// OnDrawCellSetRowHeight is called per measured row and may overwrite the height; rows it leaves
// alone keep 24.
TEST_F(StandardGridTest, OwnerSetsTheRowHeight) {
  form->Show();
  std::vector<int> rows;
  grid->OnDrawCellSetRowHeight = [&](TObject*, int row, int& height) {
    rows.push_back(row);
    if (row == 4) height = 40;
  };
  grid->UpdateView();
  EXPECT_EQ(grid->RowHeights(4), 40);
  EXPECT_EQ(grid->RowHeights(5), 24);
  EXPECT_FALSE(rows.empty());
}

// canCheckRowsHeight needs both a visible owner and AutoRowHeight; if either is missing,
// UpdateView leaves rows at the default.
TEST_F(StandardGridTest, NothingIsMeasuredWhileTheGridCannotCheck) {
  // The form is not shown: its owner is invisible.
  grid->OnCellData = [&](TObject*, GridCellData& d) { d.Text = kLongText; };
  EXPECT_FALSE(grid->canCheckRowsHeight());
  grid->UpdateView();
  EXPECT_EQ(grid->RowHeights(2), 24);
  form->Show();
  grid->setAutoRowHeight(false);
  EXPECT_FALSE(grid->canCheckRowsHeight());
  grid->setAutoRowHeight(true);
  EXPECT_TRUE(grid->canCheckRowsHeight());
}

TEST_F(StandardGridTest, AlignColumnTakesTheRemainingWidth) {
  form->Show();
  grid->UpdateView();
  grid->setAlignColNumber(3);
  // The align column gets what remains: 400 - 4 - 192 = 204, the client width less 4 pixels of
  // lines and three 64-pixel columns.
  EXPECT_EQ(grid->ColWidths(3), 400 - 4 - 3 * 64);
  EXPECT_FALSE(grid->horzScrollBarExpected());
  // Setting the align column's width sets its minimum; the column still fills.
  grid->setColWidths(3, 50);
  EXPECT_EQ(grid->AlignColMinWidth(), 50);
  EXPECT_EQ(grid->ColWidths(3), 400 - 4 - 3 * 64);
  // A narrower grid: the column keeps its minimum and a scroll bar is expected.
  grid->SetWidth(202);
  // At width 202 the client is 200, so 200 - 4 - 192 = 4 is below the 50 minimum; the column keeps
  // 50 and a horizontal scroll bar is expected.
  EXPECT_EQ(grid->ColWidths(3), 50);
  EXPECT_TRUE(grid->horzScrollBarExpected());
  // A hidden column counts -1.
  grid->SetWidth(402);
  grid->SetColWidths(2, -1);
  // With column 2 hidden: 400 - 4 - (64 + 64 - 1) = 269.
  EXPECT_EQ(grid->ColWidths(3), 400 - 4 - 2 * 64 + 1);
}

TEST_F(StandardGridTest, AutoSizeFollowsTheRows) {
  form->Show();
  grid->SetAutoSize(true);
  int changed = 0;
  grid->OnRowSizeChanged = [&](TObject*) { ++changed; };
  grid->UpdateView();
  // Six rows of 24 plus a 1-pixel line each give 150, plus 2 border pixels gives 152;
  // OnRowSizeChanged fires at least once.
  EXPECT_EQ(grid->Height(), 6 * 25 + 2);
  EXPECT_GE(changed, 1);
  // A hidden row takes no room.
  grid->SetRowHeights(2, -1);
  grid->UpdateView();
  EXPECT_EQ(grid->Height(), 5 * 25 + 2);
  // With the align column at its minimum the scroll bar's height is added.
  grid->setAlignColNumber(3);
  // A 500-pixel minimum cannot fit the client, so the scroll bar is expected and its height is
  // added to the grid.
  grid->setAlignColMinWidth(500);
  grid->UpdateView();
  EXPECT_TRUE(grid->horzScrollBarExpected());
  EXPECT_EQ(grid->Height(), 5 * 25 + 2 + GetSystemMetrics(SM_CYHSCROLL));
}

TEST_F(StandardGridTest, AutoSizeOfAGridThatCannotMeasure) {
  grid->SetAutoSize(true);
  grid->UpdateView();  // the form is not shown
  // With the owner hidden no row is measured, and the height is only the 2 border pixels.
  EXPECT_EQ(grid->Height(), 2);
}

// adjustColumnSize sets a column to its widest measured cell text; the second argument limits
// which rows are scanned.
TEST_F(StandardGridTest, ColumnWidthsFromTheirCells) {
  form->Show();
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    if (d.Col == 2 && d.Row == 3) d.Text = u"abcdefgh";
    if (d.Col == 1 && d.Row == 4) {
      d.Text = u"a very long merged text";
      d.SetMergedCell(false);
    }
  };
  grid->UpdateView();
  // Empty cells: the least width of a column, plus the line.
  grid->adjustColumnSize(3, 0);
  // No text gives minColumnWidth + 1 = 11, the least width plus the grid line.
  EXPECT_EQ(grid->ColWidths(3), QV_standard_grid::minColumnWidth + 1);
  // Merged cells are not measured.
  grid->adjustColumnSize(1, 0);
  EXPECT_EQ(grid->ColWidths(1), QV_standard_grid::minColumnWidth + 1);
  grid->adjustColumnSize(2, 0);
  HDC dc = CreateImageDC(1, 1);
  SelectObject(dc, fonts[0].Font->Handle());
  SIZE size;
  GetTextExtentPoint32W(dc, u"abcdefgh", 8, &size);
  DeleteDC(dc);
  // A measured width is the text extent plus the average character width plus the 1-pixel line.
  EXPECT_EQ(grid->ColWidths(2), size.cx + fonts[0].AveCharWidth + 1);
  // Only the first rows when asked: row 3 is not among the first 3.
  grid->adjustColumnSize(2, 3);
  EXPECT_EQ(grid->ColWidths(2), QV_standard_grid::minColumnWidth + 1);
  // Neither a fixed column nor the align column.
  grid->adjustColumnSize(0, 0);
  EXPECT_EQ(grid->ColWidths(0), 64);
  grid->setAlignColNumber(2);
  const int aligned = grid->ColWidths(2);
  grid->adjustColumnSize(2, 0);
  EXPECT_EQ(grid->ColWidths(2), aligned);
}

// The search goes left from the given column to the first that is not hidden: 3 gives 1 while 2
// and 3 are hidden, then 0 once 1 is hidden too.
TEST_F(StandardGridTest, NearestVisibleColumn) {
  grid->SetColWidths(2, -1);
  grid->SetColWidths(3, -1);
  EXPECT_EQ(grid->getNearestVisibleColumn(3), 1);
  EXPECT_EQ(grid->getNearestVisibleColumn(1), 1);
  grid->SetColWidths(1, -1);
  EXPECT_EQ(grid->getNearestVisibleColumn(3), 0);
}

// SetDefaultRowHeight uses one line of the data font plus 4 pixels.
TEST_F(StandardGridTest, DefaultRowHeightFromTheDataFont) {
  grid->SetDefaultRowHeight();
  EXPECT_EQ(grid->DefaultRowHeight(), fonts[0].Height + 4);
}

// findRowHeight and GetCellTextWidth call OnCellData without leaving the form needing paint even
// when the callback invalidates, while GetCellText lets the invalidation through.
TEST_F(StandardGridTest, MeasuringNeverRepaints) {
  bool invalidate = false;
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    d.Text = u"a";
    if (invalidate) grid->Invalidate();
  };
  grid->UpdateView();
  form->PaintNow();
  ASSERT_FALSE(form->needs_paint());
  invalidate = true;
  grid->findRowHeight(1, 2, false);
  grid->GetCellTextWidth(1, 2);
  EXPECT_FALSE(form->needs_paint());
  grid->GetCellText(1, 2);
  EXPECT_TRUE(form->needs_paint());
}

TEST_F(StandardGridTest, CheckedRowsDrawnSelectedOrWithACheckMark) {
  grid->setUseChecks(true);
  // checkRow returns true only when the check changes: checking row 3 twice gives true then false,
  // and row 60, outside the rows, gives false.
  EXPECT_TRUE(grid->checkRow(3, true));
  EXPECT_FALSE(grid->checkRow(3, true));
  EXPECT_TRUE(grid->getChecks(3));
  EXPECT_EQ(grid->CheckCount(), 1);
  EXPECT_FALSE(grid->checkRow(60, true));
  // ucDrawSelected paints checked rows with the selection glass and draws nothing in their fixed
  // cell; ucDrawCheck leaves the data cells white and draws a mark in the fixed cell of checked
  // rows only.
  grid->setUseChecksOptions(ucDrawSelected);
  HDC dc = vcl_test::render(grid);
  const TRect c = grid->CellRect(2, 3);
  EXPECT_EQ(GetPixel(dc, 1 + c.left + 5, 1 + c.top), selection_top());
  const TRect fixed = grid->CellRect(0, 3);
  EXPECT_FALSE(any_dark_pixel(dc, TRect(fixed.left + 1, fixed.top + 1, fixed.right - 1, fixed.bottom - 1)));
  DeleteDC(dc);
  grid->setUseChecksOptions(ucDrawCheck);
  dc = vcl_test::render(grid);
  EXPECT_EQ(GetPixel(dc, 1 + c.left + 5, 1 + c.top), kWhite);
  EXPECT_TRUE(any_dark_pixel(dc, TRect(fixed.left + 1, fixed.top + 1, fixed.right - 1, fixed.bottom - 1)));
  const TRect unchecked = grid->CellRect(0, 4);
  EXPECT_FALSE(any_dark_pixel(dc, TRect(unchecked.left + 1, unchecked.top + 1, unchecked.right - 1, unchecked.bottom - 1)));
  DeleteDC(dc);
}

// Three solid 16 x 16 images make the chosen image visible: CheckboxState 1 picks Index[1], the
// green one.
TEST_F(StandardGridTest, CheckBoxImageCentredInItsCell) {
  TImageList list(nullptr);
  const COLORREF colours[3] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
  for (COLORREF colour : colours) {
    TBitmap b;
    b.SetSize(16, 16);
    FastFillRect(b.Canvas(), TRect(0, 0, 16, 16), static_cast<TColor>(colour));
    list.Add(&b, nullptr);
  }
  QV_standard_grid::CheckboxImages.Images = &list;
  QV_standard_grid::CheckboxImages.Index[0] = 0;
  QV_standard_grid::CheckboxImages.Index[1] = 1;
  QV_standard_grid::CheckboxImages.Index[2] = 2;
  bool veto = false;
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    if (d.Col != 2 || d.Row != 2) return;
    d.AddStateFlag(GSF_CHECKBOX | GSF_EDITOR);
    d.CheckboxState = 1;
  };
  grid->OnDrawCheckbox = [&](TObject*, TCanvas*, int x, int y, GridCellData& d, bool& use_default) {
    // OnDrawCheckbox gets offsets inside the cell, centring the 16 x 16 image: (64 - 16) / 2 = 24
    // and (24 - 16) / 2 = 4.
    EXPECT_EQ(x, (64 - 16) / 2);
    EXPECT_EQ(y, (24 - 16) / 2);
    EXPECT_FALSE(d.IsStateFlag(GSF_EDITOR));  // a check-box cell has no editor bits
    use_default = !veto;
  };
  const TRect c = grid->CellRect(2, 2);
  EXPECT_EQ(vcl_test::pixel(grid, 1 + c.left + 32, 1 + c.top + 12), colours[1]);
  veto = true;
  // With use_default false no image is drawn and the cell stays white.
  EXPECT_EQ(vcl_test::pixel(grid, 1 + c.left + 32, 1 + c.top + 12), kWhite);
  // CheckboxImages is a static, and list dies with this test, so the defaults are put back.
  QV_standard_grid::CheckboxImages = GridCheckboxImages();
}

// Fixed row or column gives gdFixed, the current cell (1, 1) gives gdSelected, and other data
// cells give 0; GetCellState adds the owner's flags, and the current cell reports GSF_SELECTED.
TEST_F(StandardGridTest, CellStateAndDrawState) {
  EXPECT_EQ(grid->getGridDrawState(0, 2), static_cast<TGridDrawState>(gdFixed));
  EXPECT_EQ(grid->getGridDrawState(2, 0), static_cast<TGridDrawState>(gdFixed));
  EXPECT_EQ(grid->getGridDrawState(1, 1), static_cast<TGridDrawState>(gdSelected));
  EXPECT_EQ(grid->getGridDrawState(2, 2), 0u);
  grid->UpdateView();
  grid->OnCellData = [&](TObject*, GridCellData& d) {
    if (d.Col == 2) d.AddStateFlag(GSF_BOLD);
  };
  EXPECT_EQ(grid->GetCellState(2, 2), static_cast<std::uint32_t>(GSF_BOLD));
  EXPECT_EQ(grid->GetCellState(1, 1), static_cast<std::uint32_t>(GSF_SELECTED));
}

// With BlockFirstRow the row shown at the top, 10 here, stands for data row 1, so AdjustRowNumber
// maps 10 to 1, leaves 11 alone, and OnCellData sees row 1.
TEST_F(StandardGridTest, BlockFirstRowStandsTheTopRowForTheFirstDataRow) {
  grid->SetRowCount(40);
  grid->SetTopRow(10);
  EXPECT_EQ(grid->AdjustRowNumber(10), 10);
  grid->setBlockFirstRow(true);
  EXPECT_EQ(grid->AdjustRowNumber(10), 1);
  EXPECT_EQ(grid->AdjustRowNumber(11), 11);
  std::vector<int> rows;
  grid->UpdateView();
  grid->OnCellData = [&](TObject*, GridCellData& d) { rows.push_back(d.Row); };
  grid->GetCellText(2, 10);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], 1);
}

// Without the border, the client takes the whole 402-pixel width and the header's raised frame
// starts at y = 0.
TEST_F(StandardGridTest, WithoutTheBorderTheClientGrows) {
  grid->setShowBorder(false);
  EXPECT_EQ(grid->BorderWidth(), 0);
  EXPECT_EQ(grid->ClientWidth(), 402);
  // The header now starts at the window's edge: its raised frame.
  EXPECT_EQ(vcl_test::pixel(grid, 70, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
}

// setColors takes the given set's colours; clGreen grid lines render as RGB(0, 128, 0).
TEST_F(StandardGridTest, ColoursChangeTheLook) {
  QV_Colors colours;
  colours.set_colors(QV_Colors::iGradientHi, clYellow);
  colours.set_colors(QV_Colors::iGradientLo, clRed);
  colours.set_colors(QV_Colors::iLineColor, clGreen);
  grid->setColors(&colours);
  EXPECT_EQ(grid->Colors()->LineColor(), clGreen);
  HDC dc = vcl_test::render(grid);
  const TRect h = grid->CellRect(1, 0);
  EXPECT_EQ(GetPixel(dc, 1 + h.left + 5, 1 + h.top + 1), gradient_at(clYellow, clRed, 5, 1));
  const TRect c = grid->CellRect(2, 2);
  EXPECT_EQ(GetPixel(dc, 1 + c.right, 1 + c.top + 3), RGB(0, 128, 0));
  DeleteDC(dc);
  // The grid's own set still reports its changes.
  grid->Colors()->set_colors(QV_Colors::iGradientHi, clBlue);
  EXPECT_EQ(vcl_test::pixel(grid, 1 + h.left + 5, 1 + h.top + 1), gradient_at(clBlue, clRed, 5, 1));
}

// OnSelectCellEx sees the current row as OldRow and refuses row 4, so SetRow(4) leaves the current
// row at 3; the recorded Cause is 0.
TEST_F(StandardGridTest, SelectCellEventsCanRefuse) {
  std::vector<int> causes;
  grid->OnSelectCellEx = [&](TObject*, GridSelectCell& s) {
    EXPECT_EQ(s.OldRow, grid->Row());
    s.CanSelect = s.NewRow != 4;
  };
  grid->SetRow(3);
  EXPECT_EQ(grid->Row(), 3);
  grid->SetRow(4);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(grid->SelectCellData().Cause, 0);
}

// InvokeCustomEditor does not call OnCustomEditor at once; the request arrives after messages are
// pumped, carrying the cell's column, row and text.
TEST_F(StandardGridTest, CustomEditorRequestArrivesLater) {
  int calls = 0;
  GridEditorCell seen;
  grid->OnCustomEditor = [&](TObject*, GridEditorCell& cell) {
    ++calls;
    seen = cell;
  };
  GridCellData d;
  d.init(grid, 2, 3, TRect(), 0);
  d.Text = u"edit me";
  d.InvokeCustomEditor();
  EXPECT_EQ(calls, 0);
  vcl_test::pump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen.Row, 3);
  EXPECT_EQ(seen.Col, 2);
  EXPECT_EQ(seen.Text, UnicodeString(u"edit me"));
}

}  // namespace
