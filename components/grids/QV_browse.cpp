// The text browser grid: lines split into text and frame characters, the column layout
// that serves as horizontal scroll steps, the once-per-row painting and the frame
// characters drawn as strokes and blocks that join from cell to cell.
#include "components/grids/QV_browse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/assertions.h"
#include "platform/win/codepage.h"

namespace {

const char kNoDataFunction[] = "Brak funkcji danych !";

// The frame characters: all of the DOS frame set with the blocks, or the smaller set
// of a text that also uses some of those bytes as letters.
constexpr unsigned char f_graphics[] = {0xDA, 0xC2, 0xBF, 0xC3, 0xC5, 0xB4, 0xC0, 0xC1, 0xD9, 0xB3, 0xC4, 0xC9, 0xCB, 0xBB,
                                        0xCC, 0xCE, 0xB9, 0xC8, 0xCA, 0xBC, 0xBA, 0xCD, 0xD5, 0xD1, 0xB8, 0xC6, 0xD8, 0xB5,
                                        0xD3, 0xD0, 0xBD, 0xC7, 0xD7, 0xB6, 0xD6, 0xD2, 0xB7, 0xD4, 0xCF, 0xBE, 0xDB, 0xDD};
constexpr unsigned char s_graphics[] = {0xEE, 0xE9, 0xDA, 0xC2, 0xC3, 0xC5, 0xB4, 0xC0, 0xC1, 0xD9, 0xC4, 0xC9, 0xCB,
                                        0xBB, 0xCC, 0xCE, 0xC8, 0xBC, 0xBA, 0xCD, 0xD5, 0xB8, 0xD8, 0xB5, 0xD0, 0xBD,
                                        0xC7, 0xD7, 0xB6, 0xD6, 0xD2, 0xB7, 0xD4, 0xCF, 0xBE, 0xDB, 0xDD, 0xB2};
static_assert(sizeof(f_graphics) == 42 && sizeof(s_graphics) == 38);

// How one frame character is drawn: the stroke type of its left, right, top and bottom
// half-lines (kNone: no half-line), or the part of the cell that it fills.
constexpr std::int8_t kNone = -1;
struct FrameGlyph {
  unsigned char byte;
  std::int8_t left, right, top, bottom;
  std::int8_t block;
};
constexpr FrameGlyph kGlyphs[] = {
    {0xB3, kNone, kNone, 4, 4, kNone},   {0xEE, kNone, kNone, 4, 4, kNone},  {0xB4, 1, kNone, 4, 4, kNone},
    {0xB5, 6, kNone, 4, 4, kNone},       {0xB6, 0, kNone, 16, 16, kNone},    {0xB8, 10, kNone, kNone, 3, kNone},
    {0xB9, 6, kNone, 15, 17, kNone},     {0xBA, kNone, kNone, 16, 16, kNone}, {0xBB, 11, kNone, kNone, 17, kNone},
    {0xBC, 9, kNone, 15, kNone, kNone},  {0xBD, 2, kNone, 16, kNone, kNone}, {0xBE, 10, kNone, 5, kNone, kNone},
    {0xBF, 1, kNone, kNone, 4, kNone},   {0xE9, 1, kNone, kNone, 4, kNone},  {0xC0, kNone, 1, 4, kNone, kNone},
    {0xC1, 1, 1, 4, kNone, kNone},       {0xC2, 1, 1, kNone, 4, kNone},      {0xC3, kNone, 1, 4, 4, kNone},
    {0xC4, 1, 1, kNone, kNone, kNone},   {0xC5, 1, 1, 4, 4, kNone},          {0xC6, kNone, 8, 4, 4, kNone},
    {0xC7, kNone, 2, 16, 16, kNone},     {0xC8, kNone, 11, 17, kNone, kNone}, {0xC9, kNone, 9, kNone, 15, kNone},
    {0xCA, 9, 11, 12, kNone, kNone},     {0xCB, 11, 9, kNone, 14, kNone},    {0xCC, kNone, 8, 17, 15, kNone},
    {0xCD, 10, 10, kNone, kNone, kNone}, {0xCE, 6, 8, 12, 14, kNone},        {0xCF, 10, 10, 3, kNone, kNone},
    {0xD0, 1, 1, 16, kNone, kNone},      {0xD1, 10, 10, kNone, 5, kNone},    {0xD2, 1, 1, kNone, 16, kNone},
    {0xD3, kNone, 0, 16, kNone, kNone},  {0xD4, kNone, 10, 5, kNone, kNone}, {0xD5, kNone, 10, kNone, 3, kNone},
    {0xD6, kNone, 0, kNone, 16, kNone},  {0xD7, 0, 2, 16, 16, kNone},        {0xD8, 10, 10, 3, 5, kNone},
    {0xD9, 1, kNone, 4, kNone, kNone},   {0xDA, kNone, 1, kNone, 4, kNone},
    {0xDB, kNone, kNone, kNone, kNone, DRAW_WHOLE},
    {0xDD, kNone, kNone, kNone, kNone, DRAW_LEFT_HALF},
};

const FrameGlyph* glyph_of(unsigned char byte) {
  for (const FrameGlyph& g : kGlyphs)
    if (g.byte == byte) return &g;
  return nullptr;
}

// The narrow line in the system's code page, widened as the grid's cells hold it.
UnicodeString widen(const AnsiString& text) { return UnicodeString(win::ansi_to_wide(text.str())); }

int ceil_div(int a, int b) { return (a + b - 1) / b; }

// Which cell of a pass paints its row: the column expected next and the last row, shared
// by every instance as painting runs one control at a time.
int next_expected_col = -1;
int last_painted_row = -1;

}  // namespace

QV_browse::QV_browse(TComponent* owner) : TStringGrid(owner) {
  SetFixedRows(0);
  SetFixedCols(0);
  SetGridLineWidth(0);
  SetColCount(2);
  SetRowCount(1);
  SetDefaultDrawing(false);
  SetOptions(goThumbTracking);
  block_brush_ = new TBrush();
  // Solid in the default foreground: a block drawn before any colour was set would else
  // take the brush's white and vanish on the window background.
  block_brush_->SetColor(colors_[0]);
}

QV_browse::~QV_browse() {
  delete block_brush_;
  block_brush_ = nullptr;
}

void QV_browse::Register() {}

TObject* QV_browse::not_fetched_marker() { return reinterpret_cast<TObject*>(std::uintptr_t{1}); }

// ---- Lines ---------------------------------------------------------------------------

void QV_browse::clear() {
  SetRowCount(1);
  SetColCount(2);
  SetCells(0, 0, UnicodeString());
  // A marker left by an earlier prepare would fetch the row once more over the new text.
  SetObjects(0, 0, nullptr);
  widest_row_ = 0;
}

void QV_browse::prepare(void* data, int fixed_width, int rows) {
  clear();
  fixed_width_ = fixed_width;
  data_ = data;
  SetRowCount(rows);
  if (GetTextLine) {
    for (int row = 0; row < RowCount(); ++row) SetObjects(0, row, not_fetched_marker());
  } else {
    add_line(kNoDataFunction, 0);
  }
}

void QV_browse::fill(void* data, int rows) {
  clear();
  fixed_width_ = 0;
  data_ = data;
  if (rows > 0) SetRowCount(rows);
  if (!GetTextLine) {
    add_line(kNoDataFunction, 0);
    SetRowCount(0);
    return;
  }
  int row = 0;
  for (; rows <= 0 || row < RowCount(); ++row) {
    AnsiString text;
    if (!GetTextLine(this, row, text, data_)) break;
    if (row >= RowCount()) SetRowCount(row + 1);
    add_line(text, row);
  }
  SetRowCount(row);
}

bool QV_browse::is_frame_char(unsigned char c) const {
  const auto* first = full_graphics_ ? std::begin(f_graphics) : std::begin(s_graphics);
  const auto* last = full_graphics_ ? std::end(f_graphics) : std::end(s_graphics);
  return std::find(first, last, c) != last;
}

void QV_browse::add_line(AnsiString text, int row) {
  if (row < 0) return;
  if (row == 0) {
    set_default_dimentions();
    SetColCount(2);
    widest_row_ = 0;
  }
  if (row >= RowCount()) SetRowCount(row + 1);
  if (fixed_width_ == 0 || row == 0) reset_cols_width(text, row);
  AnsiString graphics;
  if (draw_frames_) {
    graphics = text;
    for (int i = 1; i <= text.Length(); ++i) {
      if (is_frame_char(static_cast<unsigned char>(text[i])))
        text[i] = ' ';
      else
        graphics[i] = ' ';
    }
  }
  if (ChangeText) ChangeText(this, row, text, graphics);
  if (draw_frames_) SetCells(1, row, widen(graphics));
  SetCells(0, row, widen(text));
  if (fixed_width_ == 0) {
    reset_cols_width(text, row);
    reset_cols_width(graphics, row);
  }
}

void QV_browse::read_line_data(int row) {
  AnsiString text;
  if (!GetTextLine || !GetTextLine(this, row, text, data_)) text = AnsiString();
  add_line(text, row);
  SetObjects(0, row, nullptr);
}

// ---- Sizes ---------------------------------------------------------------------------

void QV_browse::set_default_dimentions() {
  // 4: two pixels of room above and below the text.
  cell_size_ = Canvas()->TextHeight(u"Wy") + 4;
  SetDefaultRowHeight(cell_size_);
}

void QV_browse::reset_rows_height() {
  set_default_dimentions();
  for (int row = 0; row < RowCount(); ++row) SetRowHeights(row, DefaultRowHeight());
}

void QV_browse::set_letters_dimentions() {
  letter_width_ = Canvas()->TextWidth(u"W");
  letter_height_ = Canvas()->TextHeight(u"W");
  TPen* pen = Canvas()->Pen();
  pen->SetMode(TPenMode::pmCopy);
  pen->SetStyle(TPenStyle::psSolid);
  // A fifteenth of the letter height, rounded: frame lines as heavy as the glyphs' stems.
  int width = std::max(static_cast<int>(std::trunc(letter_height_ / 15.0 + 0.5)), 1);
  if (Font()->Style() & fsBold) width *= 2;
  pen->SetWidth(width);
}

void QV_browse::set_font(TFont* font) {
  if (font != nullptr && font != Font()) Font()->Assign(font);
  Canvas()->Font()->Assign(Font());
  set_letters_dimentions();
  reset_rows_height();
  reset_cols_width(AnsiString(Cells(0, widest_row_)), widest_row_);
}

void QV_browse::reset_cols_width(const AnsiString& text, int row) {
  if (cell_size_ <= 0) set_default_dimentions();
  int w = 0;
  if (fixed_width_ != 0) {
    if (row != 0) return;
    w = Canvas()->TextWidth(UnicodeString(std::u16string(static_cast<std::size_t>(std::max(fixed_width_, 0)), u'W')));
  } else {
    w = Canvas()->TextWidth(widen(text));
  }
  // 4: the text's two-pixel inset on the left and as much room on the right.
  w += 4;
  int columns = ceil_div(w, cell_size_);
  if (ColCount() >= columns) return;
  widest_row_ = row;
  // 20 columns at most: a wide line widens the steps instead of adding columns.
  if (columns > 20) {
    cell_size_ = ceil_div(w, 20);
    columns = ceil_div(w, cell_size_);
  }
  SetColCount(columns);
  for (int col = 0; col < ColCount(); ++col) SetColWidths(col, cell_size_);
}

// ---- Properties ----------------------------------------------------------------------

void QV_browse::set_color(int index, TColor value) {
  COLL_ASSERT(index >= 0 && index < 4);
  if (index < 0 || index >= 4) return;
  colors_[index] = value;
  Update();
}

void QV_browse::SetDrawFrames(bool value) {
  if (draw_frames_ == value) return;
  draw_frames_ = value;
  Invalidate();
}

void QV_browse::SetFullGrahics(bool value) {
  if (full_graphics_ == value) return;
  full_graphics_ = value;
  Invalidate();
}

void QV_browse::Update() { apply_colors(Focused()); }

void QV_browse::apply_colors(bool focused) {
  const TColor fg = focused ? colors_[2] : colors_[0];
  const TColor bg = focused ? colors_[3] : colors_[1];
  TCanvas* canvas = Canvas();
  if (bg == Color() && bg == canvas->Brush()->Color() && fg == Font()->Color() && fg == canvas->Font()->Color()) return;
  if (bg != Color() || bg != canvas->Brush()->Color()) {
    SetColor(bg);
    canvas->Brush()->SetColor(Color());
  }
  if (fg != Font()->Color() && fg != canvas->Font()->Color()) {
    Font()->SetColor(fg);
    canvas->Font()->Assign(Font());
    canvas->Pen()->SetColor(canvas->Font()->Color());
    block_brush_->SetStyle(TBrushStyle::bsSolid);
    block_brush_->SetColor(fg);
  }
  Invalidate();
}

// ---- Window and input ----------------------------------------------------------------

void QV_browse::CreateWnd() {
  TStringGrid::CreateWnd();
  set_font(Font());
}

void QV_browse::DoEnter() {
  // The focus is arriving (or leaving, below) while the handler runs: the colours
  // follow where it goes, not where it is.
  apply_colors(true);
  TStringGrid::DoEnter();
}

void QV_browse::DoExit() {
  apply_colors(false);
  TStringGrid::DoExit();
}

void QV_browse::KeyDown(WORD& key, TShiftState shift) {
  SetRow(TopRow());
  switch (key) {
    case VK_UP:
    case VK_DOWN:
      if (!(shift & ssCtrl)) shift |= ssCtrl;
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (shift & ssCtrl) shift &= ~static_cast<TShiftState>(ssCtrl);
      break;
    case VK_RIGHT:
      key = 0;
      if (cell_size_ * (ColCount() - LeftCol()) > ClientWidth()) {
        SetLeftCol(LeftCol() + 1);
        SetCol(LeftCol());
      }
      break;
    case VK_LEFT:
      key = 0;
      if (LeftCol() > 0) {
        SetLeftCol(LeftCol() - 1);
        SetCol(LeftCol());
      }
      break;
    default:
      break;
  }
  TStringGrid::KeyDown(key, shift);
}

// ---- Painting ------------------------------------------------------------------------

int QV_browse::columns_in_view() const {
  int count = 0;
  for (int col = LeftCol(), x = 0; col < ColCount() && x < ClientWidth(); ++col, ++count)
    x += std::max(ColWidths(col), 0) + GridLineWidth();
  return count;
}

bool QV_browse::check_draw(int col, int row) {
  if (col == LeftCol()) next_expected_col = -1;
  const bool paint = col != next_expected_col || row != last_painted_row;
  last_painted_row = row;
  next_expected_col = col + 1;
  if (next_expected_col >= LeftCol() + columns_in_view()) next_expected_col = -1;
  return paint;
}

TRect QV_browse::prepare_row_rect(const TRect& rect) const {
  TRect r = rect;
  r.right = r.left + ClientWidth();
  return r;
}

void QV_browse::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  if (ComponentState() & csDesigning) {
    TStringGrid::DrawCell(col, row, rect, state);
    return;
  }
  if (Objects(0, row) == not_fetched_marker()) read_line_data(row);
  if (!check_draw(col, row)) return;
  const TRect row_rect = prepare_row_rect(rect);
  const UnicodeString text = Cells(0, row);
  prepare_draw(AnsiString(text), row_rect, col, row);
  draw_text(text, row_rect, col, row);
  if (draw_frames_) {
    const UnicodeString graphics = Cells(1, row);
    draw_graphics(graphics, graphics.Length(), row_rect, col);
  }
}

void QV_browse::prepare_draw(const AnsiString&, const TRect& rect, int, int) { Canvas()->FillRect(rect); }

void QV_browse::draw_text(const UnicodeString& text, const TRect& rect, int col, int) {
  HDC dc = Canvas()->Handle();
  if (dc == nullptr) return;
  SelectObject(dc, Canvas()->Font()->Handle());
  SetTextColor(dc, ColorToRGB(Canvas()->Font()->Color()));
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  // 2: the text's inset from the cell's top-left corner.
  ExtTextOutW(dc, rect.left - left_move(col) + 2, rect.top + 2, ETO_CLIPPED, &rect, text.c_str(),
              static_cast<UINT>(text.Length()), nullptr);
  SetBkMode(dc, old_mode);
}

// ---- Frame characters ----------------------------------------------------------------

TPoint QV_browse::set_point_data(const TRect& cell, int code) {
  TPoint p;
  if (code & 0x1) p.x = cell.left;
  if (code & 0x2) p.x = (cell.left + cell.right + 1) / 2;
  if (code & 0x4) p.x = cell.right;
  if (code & 0x10) p.y = cell.top;
  if (code & 0x20) p.y = (cell.top + cell.bottom + 1) / 2;
  if (code & 0x40) p.y = cell.bottom;
  return p;
}

namespace {

// The end point's shift of a stroke: m pixels per type step from the base type, and
// with a one-pixel pen one more pixel onwards, as a line leaves out its end point.
int stroke_shift(int type, int base, int m, int from, int to) {
  int shift = m * (type - base);
  if (std::abs(m) == 1) shift += from < to ? 1 : -1;
  return shift;
}

}  // namespace

void QV_browse::draw_line(const TRect& cell, int from, int to, COOPERANT_type type) {
  const TPoint a = set_point_data(cell, from);
  const TPoint b = set_point_data(cell, to);
  const int w = Canvas()->Pen()->Width();
  auto stroke = [this](int x0, int y0, int x1, int y1) {
    Canvas()->MoveTo(x0, y0);
    Canvas()->LineTo(x1, y1);
  };
  auto get_dx = [&](int base, int m) { return stroke_shift(type, base, m, a.x, b.x); };
  auto get_dy = [&](int base, int m) { return stroke_shift(type, base, m, a.y, b.y); };
  switch (type) {
    case 0: case 1: case 2:
      stroke(a.x, a.y, b.x + get_dx(1, w), b.y);
      break;
    case 3: case 4: case 5:
      stroke(a.x, a.y, b.x, b.y + get_dy(4, w));
      break;
    case 6: case 8:
      stroke(a.x, a.y - w, b.x + get_dx(7, w), b.y - w);
      stroke(a.x, a.y + w, b.x + get_dx(7, w), b.y + w);
      break;
    case 9: case 10: case 11:
      stroke(a.x, a.y - w, b.x + get_dx(10, w), b.y - w);
      stroke(a.x, a.y + w, b.x + get_dx(10, -w), b.y + w);
      break;
    case 12: case 14:
      stroke(a.x - w, a.y, b.x - w, b.y + get_dy(13, w));
      stroke(a.x + w, a.y, b.x + w, b.y + get_dy(13, w));
      break;
    case 15: case 16: case 17:
      stroke(a.x - w, a.y, b.x - w, b.y + get_dy(16, w));
      stroke(a.x + w, a.y, b.x + w, b.y + get_dy(16, -w));
      break;
    default:
      break;
  }
}

void QV_browse::draw_rect(const TRect& cell, int part) {
  TRect r = cell;
  switch (part) {
    case DRAW_LEFT_HALF: r.right -= (r.right - r.left) / 2; break;
    case DRAW_RIGHT_HALF: r.left += (r.right - r.left) / 2; break;
    case DRAW_TOP_HALF: r.bottom -= (r.bottom - r.top) / 2; break;
    case DRAW_BOTTOM_HALF: r.top += (r.bottom - r.top) / 2; break;
    default: break;
  }
  HDC dc = Canvas()->Handle();
  if (dc == nullptr) return;
  const COLORREF old = SetBkColor(dc, ColorToRGB(block_brush_->Color()));
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

void QV_browse::draw_graphics(const UnicodeString& graphics, int length, const TRect& rect, int col) {
  for (int i = 0; i < length && i < graphics.Length(); ++i) {
    const char16_t c = graphics[i + 1];
    if (c == u' ' || !win::cp1250_has(c)) continue;
    const FrameGlyph* g = glyph_of(static_cast<unsigned char>(win::utf16_to_cp1250(c)));
    if (g == nullptr) continue;
    TRect cell;
    cell.left = rect.left + letter_width_ * i - left_move(col);
    cell.right = cell.left + letter_width_ - 1;
    cell.top = rect.top;
    // 3: a row is the letter height + 4 high, so the bottom edge is the row's last pixel.
    cell.bottom = rect.top + letter_height_ + 3;
    if (g->block != kNone) {
      draw_rect(cell, g->block);
      continue;
    }
    if (g->left != kNone) draw_line_left(cell, g->left);
    if (g->right != kNone) draw_line_right(cell, g->right);
    if (g->top != kNone) draw_line_top(cell, g->top);
    if (g->bottom != kNone) draw_line_bottom(cell, g->bottom);
  }
}
