// The standard grid: its properties and class-wide objects, the cell pipeline (cell data,
// background, text, frame, check box, finish) into the shared bitmap, the painting of
// the four areas, and the row-height and column-width measurement through the same
// pipeline.
#include "components/grids/QV_standard_grid.h"

#include <algorithm>

#include "base/DrawHTML.h"
#include "platform/vcl/ExtCtrls.h"

// Touch mode raises every row to at least DefaultRowHeight plus kTouchRowExtra and widens the
// column-sizing zone.
bool QV_standard_grid::touchMode = false;
bool QV_standard_grid::useWinScrolling = false;
// Lower bound of the width getCellsMaxWidth computes for a column.
int QV_standard_grid::minColumnWidth = 10;
// Off-screen bitmap shared by all grids; each cell is drawn into it and then copied to the grid
// canvas. Created by the first grid, freed by the last.
TBitmap* QV_standard_grid::bitmap = nullptr;
TFont* QV_standard_grid::symbolFont = nullptr;
// Number of live grids; it decides when the shared bitmap and symbol font are created and freed.
int QV_standard_grid::referenceCount = 0;
SortArrows QV_standard_grid::sortArrows;
GridCheckboxImages QV_standard_grid::CheckboxImages;
// Copied into font_table_ when each grid is constructed; assigning it later does not change grids
// already built.
QV_FONT* QV_standard_grid::DefaultFontTable = nullptr;
TEXT_ELEM* QV_standard_grid::DefaultTextElemTable = nullptr;

namespace {

// The message of the deferred custom-editor request.
constexpr UINT WM_QV_CUSTOM_EDITOR = WM_USER + 32;
// The measuring rectangle of a cell without bounds.
constexpr int kUnbounded = 0x7FFFFFFF;
// Touch mode: the least row height above the default and the sizing zone.
constexpr int kTouchRowExtra = 8;
constexpr int kTouchSizingZone = 17;
// Widths passed to CalcSizingStateInZone, in touch mode and otherwise.
constexpr int kSizingZone = 7;

// Raises a grid's metering counter for the life of the guard.
class Metering {
 public:
  // Counting rather than flagging lets nested measurements, such as UpdateRowHeight calling
  // findRowHeight, keep the counter above zero until the outermost one ends. The destructor
  // restores it on exceptions too.
  explicit Metering(int& counter) : counter_(counter) { ++counter_; }
  ~Metering() { --counter_; }
  Metering(const Metering&) = delete;
  Metering& operator=(const Metering&) = delete;

 private:
  int& counter_;
};

// The canvas's font selected into its device context, for drawing calls made on the
// context itself.
HDC select_font(TCanvas* canvas) {
  // DrawTextDC and DrawTextW draw on the raw context, so the canvas font must be selected into it
  // first.
  HDC dc = canvas->Handle();
  SelectObject(dc, canvas->Font()->Handle());
  return dc;
}

// Builds a monochrome kWidth by kHeight glyph. Each row's run of n pixels starts at (kWidth - n) /
// 2, and the down arrow reads the rows in reverse.
HBITMAP make_arrow(bool up) {
  // Black pixels per row from the top of the "UP" glyph, centred; "DOWN" turned over.
  static const int kRow[SortArrows::kHeight] = {1, 3, 5, 7, 3, 3, 3, 3};
  HBITMAP glyph = CreateBitmap(SortArrows::kWidth, SortArrows::kHeight);
  HDC dc = bitmap_dc(glyph);
  for (int y = 0; y < SortArrows::kHeight; ++y) {
    const int n = kRow[up ? y : SortArrows::kHeight - 1 - y];
    const int x0 = (SortArrows::kWidth - n) / 2;
    for (int x = x0; x < x0 + n; ++x) SetPixel(dc, x, y, RGB(0, 0, 0));
  }
  return glyph;
}

// Draws the black pixels of a monochrome glyph in one colour at (x, y).
void draw_glyph(HDC dc, HBITMAP glyph, int x, int y, TColor colour) {
  // Only black pixels of the glyph are painted; all other destination pixels are left as they are.
  HDC source = bitmap_dc(glyph);
  const COLORREF c = ColorToRGB(colour);
  for (int gy = 0; gy < SortArrows::kHeight; ++gy)
    for (int gx = 0; gx < SortArrows::kWidth; ++gx)
      if (GetPixel(source, gx, gy) == RGB(0, 0, 0)) SetPixel(dc, x + gx, y + gy, c);
}

// A glyph drawn the way the system draws a state image: first disabled (embossed: the
// highlight one pixel right and down, the shadow in place), then monochrome in the
// button text colour over it.
void draw_state_glyph(HDC dc, HBITMAP glyph, int x, int y) {
  draw_glyph(dc, glyph, x + 1, y + 1, clBtnHighlight);
  draw_glyph(dc, glyph, x, y, clBtnShadow);
  draw_glyph(dc, glyph, x, y, clBtnText);
}

}  // namespace

// ---- Helpers ------------------------------------------------------------------------

SortArrows::~SortArrows() {
  if (up_ != nullptr) DeleteObject(up_);
  if (down_ != nullptr) DeleteObject(down_);
}

// Glyphs are built on first use and cached in the static sortArrows until it is destroyed.
HBITMAP SortArrows::getUp() {
  if (up_ == nullptr) up_ = make_arrow(true);
  return up_;
}

HBITMAP SortArrows::getDown() {
  if (down_ == nullptr) down_ = make_arrow(false);
  return down_;
}

void GridCheckboxImages::DrawCheckbox(TCanvas* canvas, int x, int y, GridCheckboxState state, bool enabled) const {
  // States outside 0..2, a missing image list or a missing canvas draw nothing.
  if (Images == nullptr || canvas == nullptr || state < 0 || state > 2) return;
  Images->Draw(canvas, x, y, Index[state], enabled);
}

int calcCellHeight(HDC dc, const QV_FONT* font, int width, int minLines, const UnicodeString& text, std::uint32_t flags) {
  const int line = font != nullptr ? font->Height : 0;
  if (text.IsEmpty() || text == UnicodeString(u"0")) return line + 4;
  const int margin = font != nullptr ? font->AveCharWidth : 0;
  int h = DrawTextDC(dc, margin, 0, TRect(0, 0, width, 20), text, flags | DT_CALCRECT | DT_EDITCONTROL);
  if (line > 0 && h / line < minLines) h = minLines * line + 4;
  return h;
}

int calcCellHeight(HDC dc, int width, int margin, std::uint32_t flags, const UnicodeString& text) {
  return DrawTextDC(dc, margin, 0, TRect(0, 0, width, 20), text, flags | DT_CALCRECT | DT_EDITCONTROL);
}

// With a rectangle and add_margin, the text is measured in a room narrowed by the margin, and the
// margin is added back afterwards. Example: a text measuring 80 with margin 6 and add_ten returns
// 96. The result is the right edge.
int calcCellWidth(HDC dc, const QV_FONT* font, const UnicodeString& text, bool add_ten, bool add_margin,
                  std::uint32_t flags, TRect* rect) {
  const int margin = font != nullptr ? font->AveCharWidth : 0;
  TRect r = rect != nullptr ? *rect : TRect(0, 0, kUnbounded, kUnbounded);
  if (rect != nullptr && add_margin) r.right -= margin;
  DrawTextW(dc, text.c_str(), text.Length(), &r, flags | DT_CALCRECT | DT_EDITCONTROL);
  if (add_ten) r.right += 10;
  if (add_margin) r.right += margin;
  if (rect != nullptr) *rect = r;
  return r.right;
}

// Inclusive on all four sides, matching TGridRect's cell range.
bool PointInGridRect(int x, int y, const TGridRect& rect) {
  return x >= rect.Left && x <= rect.Right && y >= rect.Top && y <= rect.Bottom;
}

// Values above 3 become 3; all others pass through unchanged.
int set_visible_3_image_index(int type) { return type > 3 ? 3 : type; }

// ---- Construction ---------------------------------------------------------------------

QV_standard_grid::QV_standard_grid(TComponent* owner) : TStringGrid(owner) {
  colors_ = new QV_Colors();
  colors_->OnChange = [this](TObject*) { colours_changed(); };
  colors_->AdjustGradientColors(fixed_gradient_hi_, fixed_gradient_lo_);
  if (++referenceCount == 1) {
    bitmap = new TBitmap();
    // One pixel to begin with; drawCell enlarges the bitmap to the largest cell drawn.
    bitmap->SetSize(1, 1);
    symbolFont = new TFont();
    symbolFont->SetName(u"Symbol");
  }
  canvas_ = bitmap->Canvas();
  font_table_ = DefaultFontTable;
  text_elem_table_ = DefaultTextElemTable;
  SetDefaultDrawing(false);
  SetBorderStyle(TBorderStyle::bsNone);
  SetBorderWidth(1);
}

QV_standard_grid::~QV_standard_grid() {
  delete colors_;
  colors_ = nullptr;
  if (--referenceCount == 0) {
    delete bitmap;
    bitmap = nullptr;
    delete symbolFont;
    symbolFont = nullptr;
  }
}

void QV_standard_grid::Register() {}

void QV_standard_grid::colours_changed() {
  colors_->AdjustGradientColors(fixed_gradient_hi_, fixed_gradient_lo_);
  Invalidate();
}

// ---- Properties -------------------------------------------------------------------------

void QV_standard_grid::setAlignColNumber(int col) {
  // ColWidthsChanged re-runs the sizing, so the newly chosen column is stretched at once.
  if (align_col_number_ == col) return;
  align_col_number_ = col;
  ColWidthsChanged();
}

void QV_standard_grid::setAlignColMinWidth(int width) {
  if (align_col_min_width_ == width) return;
  align_col_min_width_ = width;
  Invalidate();
}

void QV_standard_grid::setAutoRowHeight(bool value) {
  if (auto_row_height_ == value) return;
  auto_row_height_ = value;
  Invalidate();
}

void QV_standard_grid::SetAutoSize(bool value) {
  if (auto_size_grid_ == value) return;
  auto_size_grid_ = value;
  Invalidate();
}

void QV_standard_grid::setBlockFirstRow(bool value) {
  if (block_first_row_ == value) return;
  block_first_row_ = value;
  Invalidate();
}

// The handler is detached while Assign copies the colours, so the copy does not trigger
// colours_changed. It runs once afterwards. The colours are copied into the grid's own object; a
// null argument changes nothing.
void QV_standard_grid::setColors(QV_Colors* colours) {
  if (colours == nullptr) return;
  colors_->OnChange = nullptr;
  colors_->Assign(colours);
  colors_->OnChange = [this](TObject*) { colours_changed(); };
  colours_changed();
}

void QV_standard_grid::setHighlightCurrentRow(bool value) {
  if (highlight_current_row_ == value) return;
  highlight_current_row_ = value;
  Invalidate();
}

void QV_standard_grid::setOneLineList(bool value) {
  if (one_line_list_ == value) return;
  one_line_list_ = value;
  Invalidate();
}

// Two menu slots; only slot 0 becomes the platform popup menu. FreeNotification makes Notification
// clear a slot when its menu is destroyed. Other indexes are ignored.
void QV_standard_grid::setPopupMenu(int index, TPopupMenu* menu) {
  if (index < 0 || index > 1) return;
  popup_menus_[index] = menu;
  if (menu != nullptr) menu->FreeNotification(this);
  if (index == 0) TStringGrid::SetPopupMenu(menu);
}

void QV_standard_grid::Notification(TComponent* component, TOperation operation) {
  TStringGrid::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  for (TPopupMenu*& menu : popup_menus_)
    if (menu == component) menu = nullptr;
}

void QV_standard_grid::setShowBorder(bool value) {
  if (show_border_ == value) return;
  show_border_ = value;
  // PaintNonClient draws the border lines only while show_border_ is set; the width reserves room
  // for them.
  SetBorderWidth(value ? 1 : 0);
  UpdateFrame();
}

void QV_standard_grid::setSortColNumber(int col) {
  if (sort_col_number_ == col) return;
  sort_col_number_ = col;
  Invalidate();
}

void QV_standard_grid::setSortColType(SORT_COL_TYPE type) {
  if (sort_col_type_ == type) return;
  sort_col_type_ = type;
  Invalidate();
}

// Existing marks are kept, rows beyond the new RowCount are dropped, and the count is recounted.
// Unlike the other setters this one also runs for an unchanged value.
void QV_standard_grid::setUseChecks(bool value) {
  use_checks_ = value;
  checks_.resize(static_cast<std::size_t>(RowCount()), false);
  check_count_ = static_cast<int>(std::count(checks_.begin(), checks_.end(), true));
  Invalidate();
}

void QV_standard_grid::setUseChecksOptions(TChecksOptions options) {
  if (use_checks_options_ == options) return;
  use_checks_options_ = options;
  Invalidate();
}

void QV_standard_grid::setFontTable(QV_FONT* table) {
  font_table_ = table;
  Invalidate();
}

void QV_standard_grid::setTextElemTable(TEXT_ELEM* table) {
  text_elem_table_ = table;
  Invalidate();
}

void QV_standard_grid::UpdateFrame() { Invalidate(); }

// ---- View state --------------------------------------------------------------------------

void QV_standard_grid::DontUpdateView() { valid_data_ = false; }

void QV_standard_grid::UpdateView() {
  // valid_data_ must be true before updateColsRowsSizes, which returns at once on invalid data.
  valid_data_ = true;
  updateColsRowsSizes(-1);
}

void QV_standard_grid::DenyRepaint() { repaint_allowed_ = false; }

void QV_standard_grid::AllowRepaint() {
  repaint_allowed_ = true;
  Invalidate();
}

bool QV_standard_grid::CanRepaint() { return repaint_allowed_; }

void QV_standard_grid::setValidData(bool valid) { valid_data_ = valid; }

// The stand-in window system repaints whole windows, so each of these invalidates the
// grid; the cells they name always lie inside it.
bool QV_standard_grid::InvalidateCell(int, int) {
  // Without a window handle there is nothing to repaint, and false is returned.
  if (!HandleAllocated()) return false;
  Invalidate();
  return true;
}

bool QV_standard_grid::InvalidateRow(int) {
  if (!HandleAllocated()) return false;
  Invalidate();
  return true;
}

bool QV_standard_grid::InvalidateCol(int) {
  if (!HandleAllocated()) return false;
  Invalidate();
  return true;
}

// ---- Cell data -----------------------------------------------------------------------------

int QV_standard_grid::AdjustRowNumber(int row) const {
  // With block_first_row_, whatever row sits at the top of the scrolled area shows the data of row
  // FixedRows(). Example: FixedRows 1, TopRow 7: row 7 reads row 1's data, row 8 its own.
  return block_first_row_ && row == TopRow() ? FixedRows() : row;
}

// Only the current cell is selected here; the multi-cell selection is added by customDrawCells
// when painting.
TGridDrawState QV_standard_grid::getGridDrawState(int col, int row) {
  if (row < FixedRows() || col < FixedCols()) return gdFixed;
  if (col == Col() && row == Row()) return Focused() ? gdSelected | gdFocused : gdSelected;
  return 0;
}

// Returns true for every cell; a subclass override may refuse one.
bool QV_standard_grid::initCellDrawing(int col, int row, const TRect& rect, TGridDrawState state) {
  cell_data_.init(this, col, row, rect, state);
  if (highlight_current_row_ && row == Row() && col >= FixedCols()) cell_data_.AddStateFlag(GSF_HIGHLIGHT);
  return true;
}

// The selection flag is set before OnCellData so the handler can see it. OneLineList then
// overrides whatever text flags the handler chose for non-fixed rows.
void QV_standard_grid::invokeCellDataEvent() {
  GridCellData& d = cell_data_;
  if (use_checks_ && d.Col >= FixedCols() && getChecks(d.Row) && (use_checks_options_ & ucDrawSelected))
    d.AddStateFlag(GSF_SELECTED);
  if (valid_data_ && OnCellData) OnCellData(this, d);
  if (one_line_list_ && d.Row >= FixedRows()) {
    d.RemoveTextFlag(DT_WORDBREAK | DT_SINGLELINE | DT_END_ELLIPSIS);
    d.AddTextFlag(DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  // The text and cell rectangles are in bitmap coordinates, with the origin at the bitmap's
  // corner.
  cell_rect_ = TRect(0, 0, d.Rect.Width(), d.Rect.Height());
  text_rect_ = cell_rect_;
  if (d.IsStateFlag(GSF_CHECKBOX)) {
    // Both editor flags are stripped from check-box cells, so the handler cannot enable an editor
    // there. A disabled check box is also marked as having no editor.
    d.RemoveStateFlag(GSF_NO_EDITOR | GSF_EDITOR);
    if (!d.CheckboxEnabled) d.AddStateFlag(GSF_NO_EDITOR);
  }
}

// The draw state may be passed in; otherwise getGridDrawState supplies it. Unlike GetCellState,
// this also applies colours and font to the shared canvas, ready for drawing or measuring.
bool QV_standard_grid::getCellData(int col, int row, const TRect& rect, const TGridDrawState* state, bool editing) {
  const TGridDrawState s = state != nullptr ? *state : getGridDrawState(col, row);
  if (!initCellDrawing(col, AdjustRowNumber(row), rect, s)) return false;
  cell_data_.Editing = editing;
  invokeCellDataEvent();
  cell_data_.UpdateFontAndColors();
  cell_data_.setCanvasFont(canvas_);
  return true;
}

// The rectangle comes from the column width and row height. Fonts are not prepared, which makes
// this cheaper than getCellData; a refused cell gives 0.
std::uint32_t QV_standard_grid::GetCellState(int col, int row) {
  if (!initCellDrawing(col, AdjustRowNumber(row), TRect(0, 0, ColWidths(col), RowHeights(row)), getGridDrawState(col, row)))
    return 0;
  invokeCellDataEvent();
  return cell_data_.StateFlags;
}

UnicodeString QV_standard_grid::GetCellText(int col, int row) {
  if (!getCellData(col, row, TRect(0, 0, kUnbounded, kUnbounded), nullptr, false)) return UnicodeString();
  return cell_data_.Text;
}

// ---- Fonts and text elements ------------------------------------------------------------------

const TEXT_ELEM& QV_standard_grid::textElem(int index) const {
  // Order of choice: the grid's own table, the default table, then the built-in DefaultTextElems.
  // An index outside 0..kDefaultTextElemCount-1 falls back to entry 9, and entry 18 styles
  // sub-texts.
  const TEXT_ELEM* table = text_elem_table_ != nullptr      ? text_elem_table_
                           : DefaultTextElemTable != nullptr ? DefaultTextElemTable
                                                             : DefaultTextElems;
  return table[index >= 0 && index < kDefaultTextElemCount ? index : 9];
}

QV_FONT* QV_standard_grid::getQvFont(int index) const {
  // Null when no font table is set or the index is negative.
  if (font_table_ == nullptr || index < 0) return nullptr;
  return &font_table_[index];
}

QV_FONT* QV_standard_grid::GetQvFont(GRID_CELL_TYPE type) const {
  return getQvFont(textElem(getTextElemIndex(type)).FontIndex);
}

int QV_standard_grid::CalcCellHeight(QV_FONT* font, int width, std::uint32_t flags, const UnicodeString& text) {
  if (font != nullptr && font->Font != nullptr) canvas_->Font()->Assign(font->Font);
  // OneLineList forces single-line measurement here, as it does for drawing.
  if (one_line_list_) flags = (flags & ~static_cast<std::uint32_t>(DT_WORDBREAK | DT_SINGLELINE)) | DT_SINGLELINE;
  const int margin = font != nullptr ? font->AveCharWidth : 0;
  return DrawTextDC(select_font(canvas_), margin, 0, TRect(0, 0, width, 20), text, flags | DT_CALCRECT | DT_EDITCONTROL);
}

int QV_standard_grid::CalcCellHeight(GRID_CELL_TYPE type, int width, std::uint32_t flags, const UnicodeString& text) {
  return CalcCellHeight(GetQvFont(type), width, flags, text);
}

// ---- Painting -----------------------------------------------------------------------------------

LRESULT QV_standard_grid::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case CM_INVALIDATE:
      // Measuring never repaints, nor does the update that a paint runs first.
      if (metering_ > 0 || dropping_invalidations_) return 0;
      break;
    case WM_ERASEBKGND:
      // Reporting the background as erased prevents flicker; Paint fills every pixel, including
      // the area past the last cell.
      return 1;
    case CM_ENABLEDCHANGED:
      Invalidate();
      break;
    case CM_FONTCHANGED:
      Invalidate();
      return 0;
    case WM_SIZE: {
      const LRESULT result = TStringGrid::WndProc(message, wparam, lparam);
      // The new client width, taken from the low word of lparam, stretches the align column before
      // the rows are re-measured.
      if (repaint_allowed_) updateColsRowsSizes(MouseParamPoint(lparam).x);
      return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_MOUSEWHEEL:
      if (handleInputMessage(message, wparam, lparam)) return 0;
      break;
    case WM_QV_CUSTOM_EDITOR:
      // Deferred request from InvokeCustomEditor; the handler sees the copy stored in
      // editor_cell_.
      if (OnCustomEditor) OnCustomEditor(this, editor_cell_);
      break;
    default:
      break;
  }
  return TStringGrid::WndProc(message, wparam, lparam);
}

void QV_standard_grid::PaintNonClient(HDC dc) {
  if (show_border_ && dc != nullptr) {
    const int w = Width() - 1, h = Height() - 1;
    // Top, left and right lines use BorderLo, and the bottom uses BorderHi.
    FastHorzLine(dc, 0, 0, w, colors_->BorderLo());
    FastVertLine(dc, 0, 0, h, colors_->BorderLo());
    FastVertLine(dc, w, 0, h, colors_->BorderLo());
    FastHorzLine(dc, 0, h, w, colors_->BorderHi());
  }
  TStringGrid::PaintNonClient(dc);
}

// Denied repaints skip everything. Invalid data is refreshed first, with the resulting
// invalidations dropped. The four areas are then drawn: the fixed corner, the fixed rows scrolled
// from LeftCol, the fixed columns scrolled from TopRow, and the data cells. Space to the right and
// below the last cells is filled with the background.
void QV_standard_grid::Paint() {
  if (!CanRepaint()) return;
  if (!valid_data_) {
    dropping_invalidations_ = true;
    UpdateView();
    dropping_invalidations_ = false;
  }
  if (paint_blocked_) return;
  if (ComponentState() & csDesigning) {
    TStringGrid::Paint();
    return;
  }
  TGridDrawInfo info;
  CalcDrawInfo(info);
  const TGridAxisDrawInfo& hz = info.Horz;
  const TGridAxisDrawInfo& vt = info.Vert;
  customDrawCells(0, 0, 0, 0, hz.FixedBoundary, vt.FixedBoundary, gdFixed);
  customDrawCells(LeftCol(), 0, hz.FixedBoundary, 0, hz.GridBoundary, vt.FixedBoundary, gdFixed);
  customDrawCells(0, TopRow(), 0, vt.FixedBoundary, hz.FixedBoundary, vt.GridBoundary, gdFixed);
  customDrawCells(LeftCol(), TopRow(), hz.FixedBoundary, vt.FixedBoundary, hz.GridBoundary, vt.GridBoundary, 0);
  HDC dc = Canvas()->Handle();
  if (hz.GridBoundary < hz.GridExtent)
    FastFillRect(dc, TRect(hz.GridBoundary, 0, hz.GridExtent, vt.GridBoundary), colors_->Background());
  if (vt.GridBoundary < vt.GridExtent)
    FastFillRect(dc, TRect(0, vt.GridBoundary, hz.GridExtent, vt.GridExtent), colors_->Background());
}

// Columns advance by width plus line width. A hidden column has width -1, so with a line width of
// 1 x does not move. Cells outside the clip box are skipped. Any cell inside Selection is drawn
// selected, in addition to the focus state of the current cell.
void QV_standard_grid::customDrawCells(int first_col, int first_row, int start_x, int start_y, int stop_x, int stop_y,
                                       TGridDrawState state) {
  RECT clip{0, 0, 0, 0};
  GetClipBox(Canvas()->Handle(), &clip);
  const int line = GridLineWidth();
  const TGridRect selection = Selection();
  const bool focused = Focused();
  int y = start_y;
  for (int row = first_row; y < stop_y && row < RowCount(); ++row) {
    const int h = RowHeights(row);
    int x = start_x;
    for (int col = first_col; x < stop_x && col < ColCount(); ++col) {
      const int w = ColWidths(col);
      const TRect rect(x, y, x + w, y + h);
      x = rect.right + line;
      if (w == -1) continue;
      const bool visible = rect.right > rect.left && rect.bottom > rect.top && rect.right > clip.left &&
                           rect.left < clip.right && rect.bottom > clip.top && rect.top < clip.bottom;
      if (!visible) continue;
      TGridDrawState cell_state = state;
      if (focused && col == Col() && row == Row()) cell_state |= gdFocused;
      if (PointInGridRect(col, row, selection)) cell_state |= gdSelected;
      drawCell(col, row, rect, cell_state);
    }
    y += h + line;
  }
}

void QV_standard_grid::drawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  drawing_ = true;
  if (getCellData(col, row, rect, &state, false)) {
    const TRect& r = cell_data_.Rect;
    // One extra pixel in each direction covers the right and bottom lines drawCellFrame draws on
    // r.right and r.bottom. The shared bitmap only ever grows.
    const int width = r.Width() + 1, height = r.Height() + 1;
    if (width > bitmap->Width() || height > bitmap->Height())
      bitmap->SetSize(std::max(width, bitmap->Width()), std::max(height, bitmap->Height()));
    if (cell_data_.IsDrawFlag(GDF_BACKGROUND)) drawCellBackground();
    if (cell_data_.IsDrawFlag(GDF_TEXT)) drawCellTextStep();
    drawCellFrame();
    if (cell_data_.IsStateFlag(GSF_CHECKBOX)) drawCellCheckbox();
    finishCellDrawing();
    BitBlt(Canvas()->Handle(), r.left, r.top, width, height, canvas_->Handle(), 0, 0, SRCCOPY);
    cell_data_.ReleaseTexts();
  }
  drawing_ = false;
}

void QV_standard_grid::drawCellBackground() {
  // A handler that sets use_default to false replaces the default background completely.
  if (OnCellDrawBackground) {
    bool use_default = true;
    OnCellDrawBackground(this, canvas_, cell_rect_, cell_data_, use_default);
    if (!use_default) return;
  }
  DrawCellBackGround(canvas_, cell_rect_, cell_data_);
}

void QV_standard_grid::DrawCellBackGround(TCanvas* canvas, const TRect& rect, GridCellData& data) {
  if (canvas == nullptr) return;
  const QV_Colors& c = *colors_;
  // Priority: focused, then selected, then highlighted row. Next come header and fixed cells
  // without their own colour, which get the fixed gradient (reversed for GCT_FIXED_REVERSED).
  // Anything else is a plain fill.
  if (data.IsStateFlag(GSF_FOCUSED)) {
    DrawGlass(canvas, rect, c.FocusGradientHi(), c.FocusGradientMid(), c.FocusGradientLo());
  } else if (data.IsStateFlag(GSF_SELECTED)) {
    DrawGlass(canvas, rect, c.SelGradientHi(), c.SelGradientMid(), c.SelGradientLo());
  } else if (data.IsStateFlag(GSF_HIGHLIGHT)) {
    const TColor back = data.TextElem.BackColor;
    // The highlighted row blends the focus gradient with the cell's back colour through MixColors
    // with 25.
    DrawGlass(canvas, rect, MixColors(c.FocusGradientHi(), back, 25), MixColors(c.FocusGradientMid(), back, 25),
              MixColors(c.FocusGradientLo(), back, 25));
  } else if (data.CellType >= GCT_HEADER && data.CellType <= GCT_FIXED && data.BackgroundColor == kGridNoColor) {
    if (data.CellType == GCT_FIXED_REVERSED) DrawGradient(canvas->Handle(), rect, fixed_gradient_lo_, fixed_gradient_hi_);
    else DrawGradient(canvas->Handle(), rect, fixed_gradient_hi_, fixed_gradient_lo_);
  } else {
    FastFillRect(canvas, rect, data.TextElem.BackColor);
  }
}

void QV_standard_grid::DrawGlassCellBackground(TCanvas* canvas, const TRect& rect, TColor colour) {
  // A glass face of one colour: lighter towards the top, the colour itself below.
  DrawGlass(canvas, rect, OffsetColorPrct(colour, 50), colour, OffsetColorPrct(colour, 25));
}

void QV_standard_grid::drawCellTextStep() {
  GridCellData& d = cell_data_;
  // The sort arrow is drawn before the empty-text return, so a header with no text still shows its
  // arrow.
  if (d.CellType == GCT_HEADER && d.Col == sort_col_number_) drawSortArrow();
  if (d.Text.IsEmpty() && d.SubText.IsEmpty()) return;
  if (OnCellTextRect) OnCellTextRect(this, text_rect_, d);
  std::uint32_t flags = d.TextFlags;
  if (flags & DT_RIGHT) flags |= DT_NOCLIP;
  int used = 0;
  if (!d.Text.IsEmpty()) {
    const QV_FONT* font = getQvFont(d.TextElem.FontIndex);
    used = DrawTextDC(select_font(canvas_), font != nullptr ? font->AveCharWidth : 0, ColorToRGB(d.GetTextColor()),
                      text_rect_, d.Text, flags);
  }
  if (!d.SubText.IsEmpty()) {
    // The sub-text starts below the main text, lowered by the height DrawTextDC returned, and uses
    // text element 18.
    text_rect_.top += used;
    const TEXT_ELEM& sub = textElem(18);
    const QV_FONT* font = getQvFont(sub.FontIndex);
    if (font != nullptr && font->Font != nullptr) canvas_->Font()->Assign(font->Font);
    DrawTextDC(select_font(canvas_), font != nullptr ? font->AveCharWidth : 0, ColorToRGB(sub.TextColor), text_rect_,
               d.SubText, flags);
  }
}

void QV_standard_grid::drawSortArrow() {
  const GridCellData& d = cell_data_;
  const TRect& r = cell_rect_;
  const int w = canvas_->TextWidth(d.Text);
  // Example: a cell height of 20 gives y = 7, and 8 for the up arrow.
  const int y = (r.top + r.bottom - 6) / 2 + (sort_col_type_ == sctUp ? 1 : 0);
  int x;
  // Example, left-aligned: text width 40 in a cell from 0 to 100 gives x = 46. A text width of 95
  // would give 101, clamped to 92.
  if (d.TextFlags & DT_CENTER) x = (w + r.left + r.right) / 2 + 6;
  else if (d.TextFlags & DT_RIGHT) x = r.right - w - 12;
  else x = w + r.left + 6;
  x = std::min<int>(x, r.right - 8);
  draw_state_glyph(canvas_->Handle(), sort_col_type_ == sctUp ? sortArrows.getUp() : sortArrows.getDown(), x, y);
}

void QV_standard_grid::drawCellFrame() {
  const GridCellData& d = cell_data_;
  const TRect& r = cell_rect_;
  if (r.Width() <= 0 || r.Height() <= 0) return;
  if (d.CellType >= GCT_HEADER && d.CellType <= GCT_FIXED) {
    // Header and fixed cells get a raised frame one pixel larger than the cell; other cells get
    // only the bottom and right lines their draw flags ask for.
    TRect frame(r.left, r.top, r.right + 1, r.bottom + 1);
    Frame3D(canvas_, frame, d.GetBorderColor(colors_->HeaderBorderHi()), d.GetBorderColor(colors_->HeaderBorderLo()), 1);
    return;
  }
  const TColor colour = d.GetBorderColor(colors_->LineColor());
  if (d.IsDrawFlag(GDF_BOTTOM_LINE)) FastHorzLine(canvas_, r.left, r.bottom, r.right + 1, colour);
  if (d.IsDrawFlag(GDF_RIGHT_LINE)) FastVertLine(canvas_, r.right, r.top, r.bottom, colour);
}

void QV_standard_grid::drawCellCheckbox() {
  const TRect& r = cell_rect_;
  // Centred in the cell; OnDrawCheckbox may draw instead by clearing use_default.
  const int x = (r.left + r.right - CheckboxImages.getImageWidth()) / 2;
  const int y = (r.top + r.bottom - CheckboxImages.getImageHeight()) / 2;
  if (OnDrawCheckbox) {
    bool use_default = true;
    OnDrawCheckbox(this, canvas_, x, y, cell_data_, use_default);
    if (!use_default) return;
  }
  CheckboxImages.DrawCheckbox(canvas_, x, y, cell_data_.CheckboxState, cell_data_.CheckboxEnabled);
}

void QV_standard_grid::finishCellDrawing() {
  // The check mark goes into column 0 of checked rows only with ucDrawCheck. OnCellFinish runs
  // last, before the bitmap is copied to the screen.
  if (use_checks_ && cell_data_.Col == 0 && getChecks(cell_data_.Row) && (use_checks_options_ & ucDrawCheck))
    DrawCheckSymbol(cell_data_.TextElem, cell_rect_);
  if (OnCellFinish) OnCellFinish(this, canvas_, cell_rect_, cell_data_);
}

void QV_standard_grid::DrawCellText(TCanvas* canvas, const UnicodeString& text, const TRect& rect,
                                    const TEXT_ELEM& elem, std::uint32_t flags) {
  if (canvas == nullptr) return;
  const QV_FONT* font = getQvFont(elem.FontIndex);
  // Without a font in the element, the canvas keeps its current font.
  if (font != nullptr && font->Font != nullptr) canvas->Font()->Assign(font->Font);
  DrawTextDC(select_font(canvas), font != nullptr ? font->AveCharWidth : 0, ColorToRGB(elem.TextColor), rect, text, flags);
}

void QV_standard_grid::drawSymbol(const UnicodeString& text, const TEXT_ELEM& elem, const TRect& rect) {
  DrawCellText(canvas_, text, rect, elem, 0);
}

void QV_standard_grid::DrawCheckSymbol(const TEXT_ELEM& elem, const TRect& rect) { drawSymbol(u"\u221A", elem, rect); }

// ---- Sizes -------------------------------------------------------------------------------------------

bool QV_standard_grid::canCheckRowsHeight() {
  // Requires auto row height, at least one row and a visible grid. If the owner is a control, it
  // must be visible too.
  if (!auto_row_height_ || RowCount() == 0 || !Visible()) return false;
  const auto* owner = dynamic_cast<const TControl*>(Owner());
  return owner == nullptr || owner->Visible();
}

void QV_standard_grid::updateColsRowsSizes(int width) {
  if (!valid_data_) return;
  // With the flag cleared, the width changes made here do not come back into this.
  valid_data_ = false;
  recalcAlignColSize(width);
  valid_data_ = true;
  if (auto_size_grid_) checkAllRowsHeight();
  else CheckVisibleRowsHeight();
}

void QV_standard_grid::CheckVisibleRowsHeight() {
  if (!canCheckRowsHeight()) return;
  for (int r = 0; r < FixedRows(); ++r) UpdateRowHeight(r, false);
  // Fixed rows first, then the visible rows plus one more for a partly visible last row.
  for (int r = TopRow(); r < TopRow() + VisibleRowCount() + 1 && r < RowCount(); ++r) UpdateRowHeight(r, false);
  Invalidate();
}

void QV_standard_grid::checkAllRowsHeight() {
  // A single static guard for all grids. SetHeight sends WM_SIZE, which leads back here, and the
  // guard stops that recursion.
  static bool semaphore = false;
  if (semaphore) return;
  int sum = 0;
  if (canCheckRowsHeight()) {
    for (int r = 0; r < RowCount(); ++r) {
      UpdateRowHeight(r, false);
      // What the row takes on screen: nothing for a hidden row.
      sum += RowHeights(r) + GridLineWidth();
    }
    if (OnRowSizeChanged) OnRowSizeChanged(this);
  }
  if (!auto_size_grid_ || (ComponentState() & csDesigning)) {
    Invalidate();
    return;
  }
  semaphore = true;
  // Example: three rows of 20 with a line width of 1 sum to 63; with the 2 added, the grid is 65
  // high, plus the scroll bar height when the align column cannot fit.
  SetHeight(sum + 2 + (horz_scroll_expected_ ? GetSystemMetrics(SM_CYHSCROLL) : 0));
  semaphore = false;
}

int QV_standard_grid::UpdateRowHeight(int row, bool editing) {
  // On invalid data the row keeps its current height.
  if (!valid_data_) return RowHeights(row);
  Metering metering(metering_);
  // Starts at DefaultRowHeight and takes the highest visible column. Only the current column is
  // measured as editing. Example: default 18 and a column needing 34 give 34. The owner's handler
  // may still change it, and kMaxRowHeight caps it. Hidden rows, with height -1, are never
  // resized.
  int h = DefaultRowHeight();
  for (int col = 0; col < ColCount(); ++col)
    if (ColWidths(col) != -1) h = std::max(h, findRowHeight(col, row, editing && col == Col()));
  if (touchMode) h = std::max(h, DefaultRowHeight() + kTouchRowExtra);
  if (OnDrawCellSetRowHeight) OnDrawCellSetRowHeight(this, AdjustRowNumber(row), h);
  h = std::min(h, kMaxRowHeight);
  if (RowHeights(row) != h && RowHeights(row) != -1) SetRowHeights(row, h);
  return h;
}

int QV_standard_grid::findRowHeight(int col, int row, bool editing) {
  Metering metering(metering_);
  // The measuring rectangle is the column width plus the line width minus one, and 1 high.
  // OnCellTextRect may narrow text_rect_ so the text wraps as it will be drawn. Main and sub-text
  // heights are added.
  if (!getCellData(col, row, TRect(0, 0, ColWidths(col) + GridLineWidth() - 1, 1), nullptr, editing)) return 0;
  if (OnCellTextRect) OnCellTextRect(this, text_rect_, cell_data_);
  if (!cell_data_.IsDrawFlag(GDF_TEXT)) return 0;
  int h = 0;
  if (!cell_data_.Text.IsEmpty()) h = calculateCellHeight(cell_data_.Text, cell_data_.TextElem.FontIndex);
  if (!cell_data_.SubText.IsEmpty()) h += calculateCellHeight(cell_data_.SubText, textElem(18).FontIndex);
  cell_data_.ReleaseTexts();
  return h;
}

int QV_standard_grid::calculateCellHeight(const UnicodeString& text, int fontIndex) {
  return calcCellHeight(select_font(canvas_), getQvFont(fontIndex), text_rect_.Width(), 1, text, cell_data_.TextFlags);
}

int QV_standard_grid::calculateCellWidth(const UnicodeString& text, int fontIndex) {
  // Measured without a width limit, then widened by the font's average character width as the
  // margin.
  RECT r{0, 0, kUnbounded, kUnbounded};
  DrawTextW(select_font(canvas_), text.c_str(), text.Length(), &r, cell_data_.TextFlags | DT_EDITCONTROL | DT_CALCRECT);
  const QV_FONT* font = getQvFont(fontIndex);
  return r.right + (font != nullptr ? font->AveCharWidth : 0);
}

void QV_standard_grid::SetDefaultRowHeight() {
  // A sample text with the data-cell font at width 1000 and no flags sets the default row height.
  const int h = CalcCellHeight(GCT_DATA, 1000, 0, u"Mg");
  if (DefaultRowHeight() != h) SetDefaultRowHeight(h);
}

// The align column takes what the other columns and the grid lines leave. Example: client width
// 500, four columns with line width 1, others 100, 80 and 120: 500 - (4 + 300) = 196. Below the
// minimum the minimum is used, and a horizontal scroll bar is expected.
void QV_standard_grid::recalcAlignColSize(int width) {
  if (width < 0) width = ClientWidth();
  horz_scroll_expected_ = false;
  if (align_col_number_ < 0 || align_col_number_ >= ColCount()) return;
  int used = ColCount() * GridLineWidth();
  for (int c = 0; c < ColCount(); ++c)
    if (c != align_col_number_) used += ColWidths(c);
  int w = width - used;
  if (w < align_col_min_width_) {
    w = align_col_min_width_;
    horz_scroll_expected_ = true;
  }
  if (ColWidths(align_col_number_) != w) SetColWidths(align_col_number_, w);
}

void QV_standard_grid::setColWidths(int col, int width) {
  // Setting the align column's width also sets its minimum; widths below -1 become -1, a hidden
  // column.
  if (col == align_col_number_) align_col_min_width_ = width;
  SetColWidths(col, std::max(width, -1));
}

// Merged cells add no text width. The result includes text_rect_.left, so an offset set by
// OnCellTextRect widens the column.
int QV_standard_grid::GetCellTextWidth(int col, int row) {
  Metering metering(metering_);
  if (!getCellData(col, row, TRect(0, 0, kUnbounded, kUnbounded), nullptr, false)) return 0;
  if (OnCellTextRect) OnCellTextRect(this, text_rect_, cell_data_);
  int w = 0;
  if (cell_data_.IsDrawFlag(GDF_TEXT) && !cell_data_.IsStateFlag(GSF_MERGED)) {
    if (!cell_data_.Text.IsEmpty()) w = calculateCellWidth(cell_data_.Text, cell_data_.TextElem.FontIndex);
    if (!cell_data_.SubText.IsEmpty()) w = std::max(w, calculateCellWidth(cell_data_.SubText, textElem(18).FontIndex));
  }
  cell_data_.ReleaseTexts();
  return w + text_rect_.left;
}

int QV_standard_grid::getCellsMaxWidth(int col, int maxRows) {
  // maxRows 0, or more than RowCount, measures all rows, fixed rows included. The result is at
  // least minColumnWidth, plus the line width.
  const int rows = maxRows != 0 && maxRows <= RowCount() ? maxRows : RowCount();
  int w = minColumnWidth;
  for (int r = 0; r < rows; ++r) w = std::max(w, GetCellTextWidth(col, r));
  return w + GridLineWidth();
}

void QV_standard_grid::adjustColumnSize(int col, int maxRows) {
  const int c = getNearestVisibleColumn(col);
  // The align column and fixed columns are never auto-sized.
  if (c < 0 || c == align_col_number_ || c < FixedCols()) return;
  setColWidths(c, getCellsMaxWidth(c, maxRows));
}

int QV_standard_grid::getNearestVisibleColumn(int col) const {
  // Steps left past hidden columns down to FixedCols. If that column is hidden too, the one left
  // of it is returned. Example: FixedCols 1 with columns 1 to 3 hidden: starting at 3 gives 0.
  while (col >= 0 && col < ColCount() && ColWidths(col) == -1) {
    if (col > FixedCols()) --col;
    else return col - 1;
  }
  return col;
}

// ---- The platform's notifications ---------------------------------------------------------------

void QV_standard_grid::TopLeftChanged() {
  TStringGrid::TopLeftChanged();
  // Scrolling brings new rows into view, and they are measured now.
  CheckVisibleRowsHeight();
}

void QV_standard_grid::SizeChanged(int old_col_count, int old_row_count) {
  TStringGrid::SizeChanged(old_col_count, old_row_count);
  // Marks grow with added rows but are not trimmed here when rows are removed.
  if (use_checks_ && RowCount() > old_row_count && static_cast<int>(checks_.size()) < RowCount())
    checks_.resize(static_cast<std::size_t>(RowCount()), false);
  updateColsRowsSizes(-1);
}

void QV_standard_grid::ColWidthsChanged() {
  updateColsRowsSizes(-1);
  // OnColSizeChanged fires only while the user drags a column border and data is valid.
  if (valid_data_ && GridState() == TGridState::gsColSizing && OnColSizeChanged) OnColSizeChanged(this);
  TStringGrid::ColWidthsChanged();
}

void QV_standard_grid::RowHeightsChanged() {
  // The platform is not told of height changes made while measuring or while painting is blocked.
  if (!isMetering() && !paint_blocked_) TStringGrid::RowHeightsChanged();
}

void QV_standard_grid::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizing_pos, int& sizing_ofs) {
  CalcSizingStateInZone(x, y, touchMode ? kTouchSizingZone : kSizingZone, state, index, sizing_pos, sizing_ofs);
}

// ---- Selection and checks ----------------------------------------------------------------------------

bool QV_standard_grid::SelectCell(int col, int row) {
  // Both the old and the new current row repaint, so the highlight follows the selection.
  if (highlight_current_row_) {
    InvalidateRow(row);
    InvalidateRow(Row());
  }
  return invokeOnSelectCellEvents(col, row);
}

bool QV_standard_grid::initCellSelecting(int col, int row) {
  select_cell_.OldRow = Row();
  select_cell_.OldCol = Col();
  select_cell_.OldColId = Col();
  select_cell_.NewRow = row;
  select_cell_.NewCol = col;
  select_cell_.NewColId = col;
  select_cell_.CanSelect = true;
  select_cell_.Item = nullptr;
  return true;
}

bool QV_standard_grid::invokeOnSelectCellEvents(int col, int row) {
  // Without handlers the cell is accepted and select_cell_ is left untouched. OnSelectCellEx may
  // change NewCol and NewRow before OnSelectCell sees them, and CanSelect is the result.
  if (!OnSelectCellEx && !OnSelectCell) return true;
  if (!initCellSelecting(col, row)) return false;
  if (OnSelectCellEx) OnSelectCellEx(this, select_cell_);
  if (OnSelectCell) OnSelectCell(this, select_cell_.NewCol, select_cell_.NewRow, select_cell_.CanSelect);
  select_cell_.Cause = 0;
  return select_cell_.CanSelect;
}

void QV_standard_grid::handleArrowsChangeRow(WORD& key) {
  // Right in the last column wraps to the first data column of the next row. Left in the first
  // data column goes to the last column of the previous row. The key is zeroed so the caller does
  // not move again.
  if (key == VK_RIGHT && Col() == ColCount() - 1 && Row() < RowCount() - 1) {
    FocusCell(FixedCols(), Row() + 1, true);
    key = 0;
  } else if (key == VK_LEFT && Col() == FixedCols() && Row() > FixedRows()) {
    FocusCell(ColCount() - 1, Row() - 1, true);
    key = 0;
  }
}

bool QV_standard_grid::getChecks(int row) {
  return use_checks_ && row >= 0 && row < static_cast<int>(checks_.size()) && checks_[static_cast<std::size_t>(row)];
}

bool QV_standard_grid::checkRow(int row, bool checked) {
  // Returns false for no change or a row outside the marks; otherwise the count is kept in step
  // without a recount.
  if (getChecks(row) == checked) return false;
  if (row < 0 || row >= static_cast<int>(checks_.size())) return false;
  checks_[static_cast<std::size_t>(row)] = checked;
  check_count_ += checked ? 1 : -1;
  // The event carries the row's state before the change.
  if (OnCheckRowChanged) OnCheckRowChanged(this, row, !checked);
  InvalidateRow(row);
  return true;
}

void QV_standard_grid::InvokeCustomEditor(const GridCellData& data) {
  // Copies the cell and posts the request, so OnCustomEditor runs after the current message. A
  // second call before then replaces editor_cell_.
  editor_cell_.Row = data.Row;
  editor_cell_.Col = data.Col;
  editor_cell_.ColId = data.ColId;
  editor_cell_.Text = data.Text;
  editor_cell_.Item = data.Item;
  PostMessageW(Handle(), WM_QV_CUSTOM_EDITOR, 0, 0);
}
