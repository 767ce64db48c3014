#include "components/grids/QV_browse.h"

#include <map>
#include <string>
#include <vector>

#include "tests/components/fixture.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/codepage.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A browser of 300 x 200 client pixels without a border, so that client and picture
// coordinates agree, on a form with a second control to take the focus.
class BrowseTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 600, 400);
    grid = new QV_browse(form);
    grid->SetParent(form);
    grid->SetBorderStyle(TBorderStyle::bsNone);
    grid->SetBounds(0, 0, 300, 200);
    other = new TButton(form);
    other->SetParent(form);
    other->SetBounds(0, 250, 100, 20);
    form->Show();
    // The grid follows its normal colours until a test gives it the focus.
    vcl_test::focus(other);
  }
  void TearDown() override {
    delete form;
    ComponentTest::TearDown();
  }

  // A handler over a list of lines that records the rows it was asked for.
  void serve(const std::vector<std::string>& lines) {
    source = lines;
    grid->GetTextLine = [this](TObject* sender, int row, AnsiString& text, void* data) {
      EXPECT_EQ(sender, grid);
      EXPECT_EQ(data, &source);
      asked.push_back(row);
      if (row < 0 || row >= static_cast<int>(source.size())) return false;
      text = AnsiString(source[static_cast<std::size_t>(row)]);
      return true;
    };
  }

  int text_width(const std::string& text) { return grid->Canvas()->TextWidth(UnicodeString(win::ansi_to_wide(text))); }

  TForm* form = nullptr;
  QV_browse* grid = nullptr;
  TButton* other = nullptr;
  std::vector<std::string> source;
  std::vector<int> asked;
};

UnicodeString wide(const std::string& bytes) { return UnicodeString(win::ansi_to_wide(bytes)); }

TEST_F(BrowseTest, Defaults) {
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->FixedRows(), 0);
  EXPECT_EQ(grid->FixedCols(), 0);
  EXPECT_EQ(grid->GridLineWidth(), 0);
  EXPECT_FALSE(grid->DefaultDrawing());
  EXPECT_EQ(grid->Options(), static_cast<TGridOptions>(goThumbTracking));
  EXPECT_TRUE(grid->DrawFrames());
  EXPECT_TRUE(grid->FullGrahics());
  EXPECT_EQ(grid->ColorNormFrgr(), clWindowText);
  EXPECT_EQ(grid->ColorNormBkgr(), clWindow);
  EXPECT_EQ(grid->ColorActvFrgr(), clWindowText);
  EXPECT_EQ(grid->ColorActvBkgr(), clWindow);
  EXPECT_EQ(grid->fixed_width(), 0);
  EXPECT_EQ(grid->widest_row(), 0);
  // The window's creation measured the font.
  EXPECT_EQ(grid->cell_size(), grid->Canvas()->TextHeight(u"Wy") + 4);
  EXPECT_EQ(grid->DefaultRowHeight(), grid->cell_size());
  EXPECT_EQ(grid->letter_width(), grid->Canvas()->TextWidth(u"W"));
  EXPECT_EQ(grid->letter_height(), grid->Canvas()->TextHeight(u"W"));
  EXPECT_EQ(grid->Canvas()->Pen()->Width(), std::max(static_cast<int>(grid->letter_height() / 15.0 + 0.5), 1));
  EXPECT_EQ(grid->left_move(3), 3 * grid->cell_size());
}

TEST_F(BrowseTest, BoldFontDoublesThePen) {
  TFont font;
  font.Assign(grid->Font());
  font.SetHeight(-30);
  font.SetStyle(fsBold);
  grid->set_font(&font);
  EXPECT_EQ(grid->get_font()->Height(), -30);
  const int plain = std::max(static_cast<int>(grid->letter_height() / 15.0 + 0.5), 1);
  EXPECT_EQ(grid->Canvas()->Pen()->Width(), 2 * plain);
  EXPECT_EQ(grid->RowHeights(0), grid->Canvas()->TextHeight(u"Wy") + 4);
}

TEST_F(BrowseTest, FillReadsUntilTheHandlerAnswersFalse) {
  serve({"jeden", "dwa", "trzy"});
  grid->fill(&source, 0);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(grid->Cells(0, 0), UnicodeString(u"jeden"));
  EXPECT_EQ(grid->Cells(0, 2), UnicodeString(u"trzy"));
  EXPECT_EQ(grid->data(), &source);
  EXPECT_EQ(grid->Objects(0, 1), nullptr);
}

TEST_F(BrowseTest, FillWithACountReadsNoMoreLines) {
  serve({"a", "b", "c", "d", "e"});
  grid->fill(&source, 2);
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(asked, (std::vector<int>{0, 1}));
  // A source shorter than the count: the grid keeps the lines read.
  asked.clear();
  grid->fill(&source, 9);
  EXPECT_EQ(grid->RowCount(), 5);
  // An empty source leaves the one row the grid always has, empty.
  serve({});
  grid->fill(&source, 0);
  EXPECT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->Cells(0, 0), UnicodeString());
}

TEST_F(BrowseTest, WithoutAHandlerOneLineSaysSo) {
  const UnicodeString message(u"Brak funkcji danych !");
  grid->fill(nullptr, 0);
  EXPECT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->Cells(0, 0), message);
  grid->prepare(nullptr, 0, 50);
  EXPECT_EQ(grid->RowCount(), 50);
  EXPECT_EQ(grid->Cells(0, 0), message);
  EXPECT_EQ(grid->Objects(0, 7), nullptr);
  DeleteDC(vcl_test::render(grid));
  EXPECT_EQ(grid->Cells(0, 0), message);
}

TEST_F(BrowseTest, PrepareFetchesOnlyThePaintedRows) {
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) lines.push_back("line " + std::to_string(i));
  serve(lines);
  grid->prepare(&source, 0, 1000);
  EXPECT_EQ(grid->RowCount(), 1000);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(grid->Objects(0, 0), QV_browse::not_fetched_marker());
  EXPECT_EQ(grid->Objects(0, 999), QV_browse::not_fetched_marker());

  DeleteDC(vcl_test::render(grid));
  // Every row that reaches into the 200 pixels of the client area, once each.
  const int painted = (200 + grid->cell_size() - 1) / grid->cell_size();
  std::vector<int> expected;
  for (int row = 0; row < painted; ++row) expected.push_back(row);
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(grid->Cells(0, 3), UnicodeString(u"line 3"));
  EXPECT_EQ(grid->Objects(0, 3), nullptr);
  EXPECT_EQ(grid->Objects(0, painted), QV_browse::not_fetched_marker());

  // A second picture fetches nothing more; a scrolled view fetches its own rows.
  asked.clear();
  DeleteDC(vcl_test::render(grid));
  EXPECT_TRUE(asked.empty());
  grid->SetTopRow(500);
  DeleteDC(vcl_test::render(grid));
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), 500);
  EXPECT_EQ(grid->Cells(0, 500), UnicodeString(u"line 500"));
  EXPECT_EQ(grid->Objects(0, 499), QV_browse::not_fetched_marker());
}

TEST_F(BrowseTest, ARowTheHandlerDoesNotKnowStaysEmpty) {
  serve({"one", "two"});
  grid->prepare(&source, 0, 5);
  DeleteDC(vcl_test::render(grid));
  EXPECT_EQ(grid->Cells(0, 1), UnicodeString(u"two"));
  EXPECT_EQ(grid->Cells(0, 4), UnicodeString());
  EXPECT_EQ(grid->Objects(0, 4), nullptr);
}

TEST_F(BrowseTest, FillAfterPrepareDoesNotFetchRowZeroAgain) {
  serve({"first"});
  grid->prepare(&source, 0, 3);
  serve({"other"});
  grid->fill(&source, 0);
  asked.clear();
  DeleteDC(vcl_test::render(grid));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(grid->Cells(0, 0), UnicodeString(u"other"));
}

TEST_F(BrowseTest, LinesSplitIntoTextAndFrameCharacters) {
  struct Case {
    const char* name;
    bool draw_frames;
    bool full_graphics;
    std::string line;
    std::string text;
    std::string graphics;
  };
  const Case cases[] = {
      {"full set", true, true, "ab\xC4\xC4" "cd\xB3\xDB", "ab  cd  ", "  \xC4\xC4  \xB3\xDB"},
      // 0xB3 is a letter (l with stroke) in the smaller set, 0xEE and 0xB2 are frames.
      {"small set", true, false, "\xB3\xEE\xB2\xC4x", "\xB3   x", " \xEE\xB2\xC4 "},
      {"0xEE only in the small set", true, true, "\xEE\xC4", "\xEE ", " \xC4"},
      {"no frames: the font draws them", false, true, "ab\xC4\xB3", "ab\xC4\xB3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->SetDrawFrames(c.draw_frames);
    grid->SetFullGrahics(c.full_graphics);
    std::string seen_text, seen_graphics;
    int seen_row = -1;
    grid->ChangeText = [&](TObject* sender, int row, AnsiString& text, AnsiString& graphics) {
      EXPECT_EQ(sender, grid);
      seen_row = row;
      seen_text = text.str();
      seen_graphics = graphics.str();
    };
    grid->clear();
    grid->add_line(AnsiString(c.line), 1);
    EXPECT_EQ(seen_row, 1);
    EXPECT_EQ(seen_text, c.text);
    EXPECT_EQ(seen_graphics, c.graphics);
    EXPECT_EQ(grid->Cells(0, 1), wide(c.text));
    EXPECT_EQ(grid->Cells(1, 1), wide(c.graphics));
    EXPECT_EQ(grid->RowCount(), 2);
  }
  grid->ChangeText = nullptr;
}

TEST_F(BrowseTest, ChangeTextMayRewriteBothParts) {
  grid->ChangeText = [](TObject*, int, AnsiString& text, AnsiString& graphics) {
    text = AnsiString("changed");
    graphics = AnsiString("\xCD\xCD");
  };
  grid->add_line(AnsiString("\xC4 x"), 0);
  EXPECT_EQ(grid->Cells(0, 0), UnicodeString(u"changed"));
  EXPECT_EQ(grid->Cells(1, 0), wide("\xCD\xCD"));
}

TEST_F(BrowseTest, ColumnsFollowTheWidestLine) {
  const int cell = grid->cell_size();
  // A line of a few cells: that many columns of the cell size.
  const std::string short_line(6, 'W');
  grid->add_line(AnsiString(short_line), 0);
  const int columns = (text_width(short_line) + 4 + cell - 1) / cell;
  ASSERT_GT(columns, 2);
  ASSERT_LE(columns, 20);
  EXPECT_EQ(grid->ColCount(), columns);
  for (int col = 0; col < columns; ++col) EXPECT_EQ(grid->ColWidths(col), cell);
  // A narrower line later changes nothing; a wider one widens and becomes the widest.
  grid->add_line(AnsiString("W"), 1);
  EXPECT_EQ(grid->ColCount(), columns);
  EXPECT_EQ(grid->widest_row(), 0);
  grid->add_line(AnsiString(short_line + "WW"), 2);
  EXPECT_GT(grid->ColCount(), columns);
  EXPECT_EQ(grid->widest_row(), 2);
  EXPECT_EQ(grid->cell_size(), cell);
}

TEST_F(BrowseTest, AWideLineWidensTheStepsNotTheColumnCount) {
  const int cell = grid->cell_size();
  // About 50 cells of text.
  std::string line;
  while (text_width(line) + 4 <= 49 * cell) line += 'W';
  const int w = text_width(line) + 4;
  ASSERT_EQ((w + cell - 1) / cell, 50);
  grid->add_line(AnsiString(line), 3);
  const int step = (w + 19) / 20;
  EXPECT_EQ(grid->cell_size(), step);
  EXPECT_EQ(grid->ColCount(), (w + step - 1) / step);
  EXPECT_LE(grid->ColCount(), 20);
  for (int col = 0; col < grid->ColCount(); ++col) EXPECT_EQ(grid->ColWidths(col), step);
  EXPECT_EQ(grid->widest_row(), 3);
  // The rows keep their height: the steps are wider than the rows are high.
  EXPECT_EQ(grid->RowHeights(3), cell);
  EXPECT_EQ(grid->left_move(2), 2 * step);
}

TEST_F(BrowseTest, AFixedWidthLaysTheColumnsOutFromRowZeroOnly) {
  std::vector<std::string> lines(10, "short");
  lines[4] = std::string(300, 'W');
  serve(lines);
  grid->prepare(&source, 80, 10);
  EXPECT_EQ(grid->fixed_width(), 80);
  DeleteDC(vcl_test::render(grid));
  const int w = text_width(std::string(80, 'W')) + 4;
  const int step = (w + 19) / 20;
  EXPECT_EQ(grid->cell_size(), step);
  EXPECT_EQ(grid->ColCount(), (w + step - 1) / step);
  const int columns = grid->ColCount();
  // The wide line of row 4 and a later one change nothing.
  EXPECT_EQ(grid->Cells(0, 4), wide(lines[4]));
  grid->add_line(AnsiString(std::string(500, 'W')), 7);
  EXPECT_EQ(grid->ColCount(), columns);
  EXPECT_EQ(grid->cell_size(), step);
  EXPECT_EQ(grid->widest_row(), 0);
}

TEST_F(BrowseTest, RightAndLeftStepThroughTheColumns) {
  serve({std::string(120, 'W'), "x"});
  grid->fill(&source, 0);
  vcl_test::focus(grid);
  const int step = grid->cell_size();
  const int columns = grid->ColCount();
  ASSERT_GT(step * columns, grid->ClientWidth());
  // Right moves while the columns from LeftCol on are wider than the client area.
  int expected = 0;
  for (int i = 0; i < columns + 3; ++i) {
    if (step * (columns - expected) > grid->ClientWidth()) ++expected;
    vcl_test::key(form, VK_RIGHT);
    ASSERT_EQ(grid->LeftCol(), expected) << "press " << i;
    EXPECT_EQ(grid->Col(), expected);
  }
  EXPECT_LE(step * (columns - grid->LeftCol()), grid->ClientWidth());
  EXPECT_GT(step * (columns - grid->LeftCol() + 1), grid->ClientWidth());
  for (int i = 0; i < expected + 2; ++i) vcl_test::key(form, VK_LEFT);
  EXPECT_EQ(grid->LeftCol(), 0);
  EXPECT_EQ(grid->Col(), 0);
}

TEST_F(BrowseTest, ScrolledColumnsShiftTheText) {
  grid->SetColorNormFrgr(clRed);
  // A full block at character 10: it moves left by one step per scrolled column.
  grid->add_line(AnsiString(std::string(10, ' ') + "\xDB" + std::string(100, 'x')), 0);
  const int lw = grid->letter_width();
  const int y = 5;
  EXPECT_EQ(vcl_test::pixel(grid, 10 * lw + 1, y), kRed);
  grid->SetLeftCol(1);
  const int x = 10 * lw - grid->cell_size() + 1;
  ASSERT_GE(x, 0);
  EXPECT_EQ(vcl_test::pixel(grid, x, y), kRed);
}

TEST_F(BrowseTest, UpAndDownScrollTheViewByALine) {
  std::vector<std::string> lines(100, "line");
  serve(lines);
  grid->fill(&source, 0);
  vcl_test::focus(grid);
  vcl_test::key(form, VK_DOWN);
  vcl_test::key(form, VK_DOWN);
  EXPECT_EQ(grid->TopRow(), 2);
  vcl_test::key(form, VK_UP);
  EXPECT_EQ(grid->TopRow(), 1);
  // The current row follows the view at the next key.
  vcl_test::key(form, VK_DOWN);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->TopRow(), 2);
  // Ctrl+PageDown pages as PageDown would: view and current row move together.
  const int page = grid->VisibleRowCount();
  vcl_test::key(form, VK_NEXT, ssCtrl);
  EXPECT_EQ(grid->TopRow(), 2 + page);
  EXPECT_EQ(grid->Row(), 2 + page);
}

TEST_F(BrowseTest, ColoursFollowTheFocus) {
  grid->SetColorNormFrgr(clBlue);
  grid->SetColorNormBkgr(clWhite);
  grid->SetColorActvFrgr(clRed);
  grid->SetColorActvBkgr(clYellow);
  EXPECT_EQ(grid->Color(), clWhite);
  EXPECT_EQ(grid->Font()->Color(), clBlue);
  EXPECT_EQ(grid->Canvas()->Pen()->Color(), clBlue);
  EXPECT_EQ(grid->block_brush()->Color(), clBlue);

  vcl_test::focus(grid);
  EXPECT_EQ(grid->Color(), clYellow);
  EXPECT_EQ(grid->Font()->Color(), clRed);
  EXPECT_EQ(grid->Canvas()->Pen()->Color(), clRed);
  EXPECT_EQ(grid->block_brush()->Color(), clRed);
  EXPECT_EQ(vcl_test::pixel(grid, 150, 5), RGB(255, 255, 0));

  vcl_test::focus(other);
  EXPECT_EQ(grid->Color(), clWhite);
  EXPECT_EQ(grid->Font()->Color(), clBlue);
  EXPECT_EQ(vcl_test::pixel(grid, 150, 5), kWhite);
}

TEST_F(BrowseTest, BlocksAreVisibleWithTheDefaultColours) {
  // Drawn before any colour was set: the block takes the default text colour.
  grid->add_line(AnsiString("\xDB"), 0);
  EXPECT_EQ(vcl_test::pixel(grid, 2, 5), ColorToRGB(clWindowText));
}

// Frame characters drawn with a red pen on white, probed at the strokes and beside them.
class BrowseFrameTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    grid->SetColorNormFrgr(clRed);
    grid->SetColorNormBkgr(clWhite);
    lw = grid->letter_width();
    lh = grid->letter_height();
    cs = grid->cell_size();
    pen = grid->Canvas()->Pen()->Width();
    ASSERT_EQ(pen, 1);  // the probes below assume the one-pixel pen of the default font
  }
  void TearDown() override {
    if (dc != nullptr) DeleteDC(dc);
    BrowseTest::TearDown();
  }
  void draw(const std::vector<std::string>& lines) {
    serve(lines);
    grid->fill(&source, 0);
    dc = vcl_test::render(grid);
  }
  // Geometry of the character cell i of a row.
  int left(int i) const { return lw * i; }
  int right(int i) const { return lw * i + lw - 1; }
  int centre_x(int i) const { return (left(i) + right(i) + 1) / 2; }
  int top(int row) const { return row * cs; }
  int bottom(int row) const { return top(row) + lh + 3; }
  int middle_y(int row) const { return (top(row) + bottom(row) + 1) / 2; }
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }

  HDC dc = nullptr;
  int lw = 0, lh = 0, cs = 0, pen = 0;
};

TEST_F(BrowseFrameTest, SingleLinesJoinFromCellToCell) {
  // A box: corners, horizontal and vertical single lines, over three rows.
  draw({"\xDA\xC4\xC4\xBF", "\xB3  \xB3", "\xC0\xC4\xC4\xD9"});
  const int y0 = middle_y(0);
  // The top edge runs unbroken from the first corner's centre to the last one's.
  for (int x = centre_x(0); x <= centre_x(3); ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(at(x, y0), kRed);
  }
  EXPECT_EQ(at(centre_x(0) - 2, y0), kWhite);
  EXPECT_EQ(at(centre_x(3) + 2, y0), kWhite);
  // The left side runs from the top corner down through row 1 into the bottom corner.
  for (int y = y0; y <= middle_y(2); ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(at(centre_x(0), y), kRed);
    EXPECT_EQ(at(centre_x(3), y), kRed);
  }
  EXPECT_EQ(at(centre_x(0), y0 - 2), kWhite);
  EXPECT_EQ(at(centre_x(1), middle_y(1)), kWhite);
  EXPECT_EQ(at(centre_x(1), y0 + 2), kWhite);
}

TEST_F(BrowseFrameTest, DoubleLinesAreTwoStrokesAPenWidthEitherSide) {
  draw({"\xC9\xCD\xCD\xBB", "\xBA  \xBA", "\xC8\xCD\xCD\xBC"});
  const int y0 = middle_y(0);
  // The horizontal double line: strokes above and below the middle, a gap between.
  for (int i = 1; i <= 2; ++i) {
    for (int x = left(i); x <= right(i); ++x) {
      SCOPED_TRACE(x);
      EXPECT_EQ(at(x, y0 - pen), kRed);
      EXPECT_EQ(at(x, y0 + pen), kRed);
      EXPECT_EQ(at(x, y0), kWhite);
    }
  }
  // The vertical double line joins row to row.
  const int x0 = centre_x(0);
  for (int y = top(1); y <= bottom(1) + 1; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(at(x0 - pen, y), kRed);
    EXPECT_EQ(at(x0 + pen, y), kRed);
    EXPECT_EQ(at(x0, y), kWhite);
  }
  // The corner's strokes meet: the outer pair left of and above the centre, the inner
  // pair right of and below it, with the centre itself left open.
  EXPECT_EQ(at(x0 - pen, y0 - pen), kRed);
  EXPECT_EQ(at(x0 + pen, y0 + pen), kRed);
  EXPECT_EQ(at(x0, y0), kWhite);
}

TEST_F(BrowseFrameTest, BlocksFillTheCellWithTheBlockBrush) {
  draw({"\xDB\xDB\xDD "});
  const int y = middle_y(0);
  EXPECT_EQ(grid->block_brush()->Color(), clRed);
  // Full blocks: every pixel of the cell but its last column and row, so that blocks
  // side by side keep a one-pixel seam (pinned: the opaque fill leaves out the cell's
  // right and bottom edges).
  for (int x = left(0); x < right(0); ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(at(x, top(0)), kRed);
    EXPECT_EQ(at(x, bottom(0) - 1), kRed);
    EXPECT_EQ(at(x + lw, y), kRed);
  }
  EXPECT_EQ(at(right(0), y), kWhite);
  EXPECT_EQ(at(left(0), bottom(0)), kWhite);
  // The half block: its left half only.
  const int half = right(2) - (right(2) - left(2)) / 2;
  EXPECT_EQ(at(left(2), y), kRed);
  EXPECT_EQ(at(half - 1, y), kRed);
  EXPECT_EQ(at(half, y), kWhite);
  EXPECT_EQ(at(right(2), y), kWhite);
}

TEST_F(BrowseFrameTest, WithoutDrawFramesTheFontDrawsTheCharacters) {
  grid->SetDrawFrames(false);
  draw({"\xDB\xDB\xDB\xDB"});
  // The glyphs are text now: no opaque red block at the cells' top-left corner pixels.
  EXPECT_EQ(grid->Cells(1, 0), UnicodeString());
  EXPECT_EQ(grid->Cells(0, 0), wide("\xDB\xDB\xDB\xDB"));
  EXPECT_EQ(at(left(0), top(0)), kWhite);
}

TEST_F(BrowseFrameTest, CharactersOutsideTheTableDrawNothing) {
  // 0xB7 and 0xB2 are frame characters of the sets but have no strokes.
  grid->SetFullGrahics(false);
  draw({"\xB2\xB2\xB2"});
  for (int x = 0; x < 3 * lw; ++x) EXPECT_EQ(at(x, middle_y(0)), kWhite);
}

}  // namespace
