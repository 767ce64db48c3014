// Grids: the geometry of columns and rows, the current cell, painting cell by cell and
// the mouse and keyboard rules that move the current cell and size columns and rows.
#include "platform/vcl/Grids.h"

#include <algorithm>

namespace {

// Sum of the extents of the cells from `from` up to `to` (exclusive).
int extent_between(const std::vector<int>& sizes, int line, int from, int to) {
  // Each cell adds its size and one grid line, and indices past the vector add nothing. For sizes
  // {64, 64, 24} with a 1-pixel line, 0 to 2 sums to 130. A -1 size with a 1-pixel line takes no
  // space.
  int sum = 0;
  for (int i = from; i < to && i < static_cast<int>(sizes.size()); ++i) sum += sizes[static_cast<std::size_t>(i)] + line;
  return sum;
}

// One axis of the drawing information.
TGridAxisDrawInfo axis_info(const std::vector<int>& sizes, int fixed, int first, int line, int extent) {
  // The scrollable cells are walked from `first` after the fixed block. A cell counts as fully
  // visible when its trailing line ends within the extent. For example, with 1 fixed cell, five
  // 64-pixel cells, a 1-pixel line, extent 200 and first 1: FixedBoundary 65, then 130 and 195 fit
  // and 260 does not, so LastFullVisibleCell is 2, FullVisBoundary 195 and GridBoundary 200.
  TGridAxisDrawInfo a;
  a.EffectiveLineWidth = line;
  a.GridExtent = extent;
  a.FixedCellCount = fixed;
  a.FirstGridCell = first;
  a.GridCellCount = static_cast<int>(sizes.size());
  a.FixedBoundary = extent_between(sizes, line, 0, fixed);
  int pos = a.FixedBoundary;
  a.LastFullVisibleCell = first;
  a.FullVisBoundary = pos;
  int i = first;
  for (; i < a.GridCellCount && pos < extent; ++i) {
    pos += sizes[static_cast<std::size_t>(i)] + line;
    if (pos <= extent) {
      a.FullVisBoundary = pos;
      a.LastFullVisibleCell = i;
    }
  }
  a.GridBoundary = std::min(pos, extent);
  return a;
}

}  // namespace

// ---- TCustomGrid -------------------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
  // The grid starts with 5 columns and 5 rows at the default sizes.
  col_widths_.assign(5, default_col_width_);
  row_heights_.assign(5, default_row_height_);
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

// A fixed count at or over the total drops to one less, leaving one scrollable line; with a single
// column none is fixed. The current cell, the anchor and the top-left cell are then kept within
// the scrollable range.
void TCustomGrid::fix_counts() {
  const int cols = ColCount(), rows = RowCount();
  if (fixed_cols_ >= cols) fixed_cols_ = std::max(cols - 1, 0);
  if (fixed_rows_ >= rows) fixed_rows_ = std::max(rows - 1, 0);
  current_.X = std::clamp(current_.X, fixed_cols_, std::max(cols - 1, fixed_cols_));
  current_.Y = std::clamp(current_.Y, fixed_rows_, std::max(rows - 1, fixed_rows_));
  anchor_.X = std::clamp(anchor_.X, fixed_cols_, std::max(cols - 1, fixed_cols_));
  anchor_.Y = std::clamp(anchor_.Y, fixed_rows_, std::max(rows - 1, fixed_rows_));
  clamp_top_left();
}

void TCustomGrid::clamp_top_left() {
  top_left_.X = std::clamp(top_left_.X, fixed_cols_, std::max(ColCount() - 1, fixed_cols_));
  top_left_.Y = std::clamp(top_left_.Y, fixed_rows_, std::max(RowCount() - 1, fixed_rows_));
}

// There is always at least one column. New columns take the default width. fix_counts runs before
// SizeChanged, so a subclass sees consistent counts; it gets the old column count and the
// unchanged row count.
void TCustomGrid::SetColCount(int count) {
  count = std::max(count, 1);
  if (count == ColCount()) return;
  const int old_cols = ColCount();
  col_widths_.resize(static_cast<std::size_t>(count), default_col_width_);
  fix_counts();
  SizeChanged(old_cols, RowCount());
  Invalidate();
}

void TCustomGrid::SetRowCount(int count) {
  count = std::max(count, 1);
  if (count == RowCount()) return;
  const int old_rows = RowCount();
  row_heights_.resize(static_cast<std::size_t>(count), default_row_height_);
  fix_counts();
  SizeChanged(ColCount(), old_rows);
  Invalidate();
}

// A count that would fix every column is refused, so one column always scrolls.
void TCustomGrid::SetFixedCols(int count) {
  if (count < 0 || count >= ColCount() || count == fixed_cols_) return;
  fixed_cols_ = count;
  // The view and the current cell start again at the first scrollable column.
  current_.X = anchor_.X = top_left_.X = count;
  fix_counts();
  Invalidate();
}

void TCustomGrid::SetFixedRows(int count) {
  if (count < 0 || count >= RowCount() || count == fixed_rows_) return;
  fixed_rows_ = count;
  current_.Y = anchor_.Y = top_left_.Y = count;
  fix_counts();
  Invalidate();
}

// Every column takes the width, including columns sized one by one.
void TCustomGrid::SetDefaultColWidth(int width) {
  default_col_width_ = width;
  std::fill(col_widths_.begin(), col_widths_.end(), width);
  ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int height) {
  default_row_height_ = height;
  std::fill(row_heights_.begin(), row_heights_.end(), height);
  RowHeightsChanged();
}

// An index out of range reads as the default width.
int TCustomGrid::ColWidths(int col) const {
  if (col < 0 || col >= ColCount()) return default_col_width_;
  return col_widths_[static_cast<std::size_t>(col)];
}

void TCustomGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= ColCount()) return;
  // A size of 0 or less hides the cell, since painting, CellRect and hit-testing skip it. With a
  // 1-pixel line, -1 removes the column's space entirely, while 0 still leaves its line.
  width = std::max(width, -1);
  if (col_widths_[static_cast<std::size_t>(col)] == width) return;
  col_widths_[static_cast<std::size_t>(col)] = width;
  ColWidthsChanged();
}

int TCustomGrid::RowHeights(int row) const {
  if (row < 0 || row >= RowCount()) return default_row_height_;
  return row_heights_[static_cast<std::size_t>(row)];
}

void TCustomGrid::SetRowHeights(int row, int height) {
  if (row < 0 || row >= RowCount()) return;
  height = std::max(height, -1);
  if (row_heights_[static_cast<std::size_t>(row)] == height) return;
  row_heights_[static_cast<std::size_t>(row)] = height;
  RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(int width) {
  width = std::max(width, 0);
  if (grid_line_width_ == width) return;
  grid_line_width_ = width;
  Invalidate();
}

// Measured from column 0 without regard to scrolling, so it matches CellRect only while nothing is
// scrolled.
int TCustomGrid::ColumnLeft(int col) const { return extent_between(col_widths_, grid_line_width_, 0, col); }
int TCustomGrid::RowTop(int row) const { return extent_between(row_heights_, grid_line_width_, 0, row); }

void TCustomGrid::SetOptions(TGridOptions options) {
  if (options_ == options) return;
  options_ = options;
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor colour) {
  if (fixed_color_ == colour) return;
  fixed_color_ = colour;
  Invalidate();
}

void TCustomGrid::SetBorderStyle(TBorderStyle style) {
  if (border_style_ == style) return;
  border_style_ = style;
  // The grid is sent WM_SIZE with the client size the new border leaves.
  Perform(WM_SIZE, 0, MakeMouseParam(ClientWidth(), ClientHeight()));
  Invalidate();
}

void TCustomGrid::SetBorderWidth(int width) {
  width = std::max(width, 0);
  if (border_width_ == width) return;
  border_width_ = width;
  Perform(WM_SIZE, 0, MakeMouseParam(ClientWidth(), ClientHeight()));
  Invalidate();
}

// The border width plus 2 pixels for the sunken edge of a single border: a single border of width
// 3 gives 5, so a 320-pixel grid has a client width of 310.
int TCustomGrid::NonClientWidth() const { return border_width_ + (border_style_ == TBorderStyle::bsSingle ? 2 : 0); }
int TCustomGrid::ClientWidth() const { return std::max(Width() - 2 * NonClientWidth(), 0); }
int TCustomGrid::ClientHeight() const { return std::max(Height() - 2 * NonClientWidth(), 0); }

TPoint TCustomGrid::ClientOrigin() const {
  const TPoint p = TCustomControl::ClientOrigin();
  return TPoint(p.x + NonClientWidth(), p.y + NonClientWidth());
}

// The move goes through FocusCell, so OnSelectCell can refuse it; the anchor follows and the cell
// is scrolled into view.
void TCustomGrid::SetCol(int col) {
  if (col == current_.X) return;
  FocusCell(col, current_.Y, true);
}

void TCustomGrid::SetRow(int row) {
  if (row == current_.Y) return;
  FocusCell(current_.X, row, true);
}

// The corners are ordered whichever way the range was dragged. Row selection spans every
// scrollable column.
TGridRect TCustomGrid::Selection() const {
  TGridRect r;
  r.Left = std::min(anchor_.X, current_.X);
  r.Right = std::max(anchor_.X, current_.X);
  r.Top = std::min(anchor_.Y, current_.Y);
  r.Bottom = std::max(anchor_.Y, current_.Y);
  if (options_ & goRowSelect) {
    r.Left = fixed_cols_;
    r.Right = ColCount() - 1;
  }
  return r;
}

void TCustomGrid::SetSelection(const TGridRect& rect) {
  // The anchor is set at once, but the far corner goes through MoveCurrent; if that refuses, the
  // anchor has moved and the current cell has not. Without goRangeSelect, MoveCurrent puts the
  // anchor back on the current cell.
  anchor_ = {std::clamp(rect.Left, fixed_cols_, ColCount() - 1), std::clamp(rect.Top, fixed_rows_, RowCount() - 1)};
  MoveCurrent(rect.Right, rect.Bottom, false, true);
}

void TCustomGrid::SetTopRow(int row) {
  const TGridCoord old = top_left_;
  top_left_.Y = row;
  clamp_top_left();
  // Only a real move after clamping notifies and repaints.
  if (top_left_.Y == old.Y) return;
  TopLeftChanged();
  Invalidate();
}

void TCustomGrid::SetLeftCol(int col) {
  const TGridCoord old = top_left_;
  top_left_.X = col;
  clamp_top_left();
  if (top_left_.X == old.X) return;
  TopLeftChanged();
  Invalidate();
}

int TCustomGrid::VisibleRowCount() const {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  // For the example at axis_info, a top row of 1 and a last fully visible row of 2 give 2.
  return std::max(info.Vert.LastFullVisibleCell - top_left_.Y + 1, 0);
}

int TCustomGrid::VisibleColCount() const {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  return std::max(info.Horz.LastFullVisibleCell - top_left_.X + 1, 0);
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& info) const {
  info.Horz = axis_info(col_widths_, fixed_cols_, top_left_.X, grid_line_width_, ClientWidth());
  info.Vert = axis_info(row_heights_, fixed_rows_, top_left_.Y, grid_line_width_, ClientHeight());
}

// The union of the visible cells in the range; hidden and scrolled-out cells are skipped, and a
// range with none gives an empty rectangle.
TRect TCustomGrid::BoxRect(int left, int top, int right, int bottom) const {
  TRect r;
  bool any = false;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      const TRect c = CellRect(col, row);
      if (c.Width() <= 0 || c.Height() <= 0) continue;
      if (!any) r = c;
      r.left = std::min(r.left, c.left);
      r.top = std::min(r.top, c.top);
      r.right = std::max(r.right, c.right);
      r.bottom = std::max(r.bottom, c.bottom);
      any = true;
    }
  }
  return r;
}

// The rectangle is in client coordinates: fixed cells are counted from 0, and scrollable ones
// start after the fixed block and skip those scrolled out. With 64-pixel columns, a 1-pixel line,
// 1 fixed column and LeftCol 3, column 4 gets x = 65 + 65 = 130 and spans 130 to 194.
TRect TCustomGrid::CellRect(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return TRect();
  if (col >= fixed_cols_ && col < top_left_.X) return TRect();
  if (row >= fixed_rows_ && row < top_left_.Y) return TRect();
  const int line = grid_line_width_;
  const int x = col < fixed_cols_ ? extent_between(col_widths_, line, 0, col)
                                  : extent_between(col_widths_, line, 0, fixed_cols_) +
                                        extent_between(col_widths_, line, top_left_.X, col);
  const int y = row < fixed_rows_ ? extent_between(row_heights_, line, 0, row)
                                  : extent_between(row_heights_, line, 0, fixed_rows_) +
                                        extent_between(row_heights_, line, top_left_.Y, row);
  // A cell that starts past the client area, or that is hidden, gives an empty rectangle; the
  // others are cut to the client area.
  if (x >= ClientWidth() || y >= ClientHeight()) return TRect();
  const TRect r(x, y, x + ColWidths(col), y + RowHeights(row));
  if (r.Width() <= 0 || r.Height() <= 0) return TRect();
  return TRect(r.left, r.top, std::min<int>(r.right, ClientWidth()), std::min<int>(r.bottom, ClientHeight()));
}

// Each cell owns the grid line after it, so a point on a line belongs to the cell before it.
// Hidden cells never match but still advance the position. The scan continues from the end of the
// fixed block into the scrollable cells, and it stops early (-2) once past the extent. Every miss
// is -1.
int TCustomGrid::axis_cell_at(const std::vector<int>& sizes, int fixed, int first, int pos, int extent) const {
  if (pos < 0 || pos >= extent) return -1;
  const int line = grid_line_width_;
  int start = 0;
  auto scan = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      const int size = sizes[static_cast<std::size_t>(i)];
      if (size > 0 && pos >= start && pos < start + size + line) return i;
      start += size + line;
      if (start > extent) return -2;
    }
    return -1;
  };
  const int count = static_cast<int>(sizes.size());
  const int in_fixed = scan(0, std::min(fixed, count));
  if (in_fixed >= 0) return in_fixed;
  const int in_rest = scan(first, count);
  return in_rest >= 0 ? in_rest : -1;
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
  col = axis_cell_at(col_widths_, fixed_cols_, top_left_.X, x, ClientWidth());
  row = axis_cell_at(row_heights_, fixed_rows_, top_left_.Y, y, ClientHeight());
  // A miss on either axis makes both -1.
  if (col < 0 || row < 0) col = row = -1;
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
  TGridCoord c;
  MouseToCell(x, y, c.X, c.Y);
  return c;
}

// Invalidating, enabling and font changes are sent as messages, so a subclass's WndProc sees them
// before the base control acts.
void TCustomGrid::Invalidate() { Perform(CM_INVALIDATE, 0, 0); }

void TCustomGrid::EnabledChanged() { Perform(CM_ENABLEDCHANGED, 0, 0); }

void TCustomGrid::FontChanged() { Perform(CM_FONTCHANGED, 0, 0); }

LRESULT TCustomGrid::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case CM_INVALIDATE:
      TCustomControl::Invalidate();
      return 0;
    case CM_ENABLEDCHANGED:
      TCustomControl::Invalidate();
      return 0;
    case CM_FONTCHANGED:
      TCustomControl::FontChanged();
      return 0;
    case WM_NCPAINT:
      PaintNonClient(reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The current cell is drawn focused only while the grid has the focus.
      Invalidate();
      return TCustomControl::WndProc(message, wparam, lparam);
    default:
      return TCustomControl::WndProc(message, wparam, lparam);
  }
}

void TCustomGrid::SetParent(TWinControl* parent) {
  TCustomControl::SetParent(parent);
  // The window is made once, the first time the grid gets a parent.
  if (parent != nullptr && !window_created_) {
    window_created_ = true;
    CreateWnd();
  }
}

void TCustomGrid::CreateWnd() { Handle(); }

void TCustomGrid::PaintMessage(HDC dc) {
  if (dc == nullptr) return;
  // The border is drawn in the control's own coordinates first. The origin then moves by the
  // non-client width and the drawing is clipped to the client area, so Paint works in client
  // coordinates from 0,0; RestoreDC gives the caller back its origin and clip.
  Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(dc), 0);
  const int nc = NonClientWidth();
  SaveDC(dc);
  POINT origin;
  GetViewportOrgEx(dc, &origin);
  SetViewportOrgEx(dc, origin.x + nc, origin.y + nc, nullptr);
  IntersectClipRect(dc, 0, 0, ClientWidth(), ClientHeight());
  TCustomControl::PaintMessage(dc);
  RestoreDC(dc, -1);
}

void TCustomGrid::PaintNonClient(HDC dc) {
  // Only a single border draws an edge, inset by the border width.
  if (dc == nullptr || border_style_ != TBorderStyle::bsSingle) return;
  RECT r{border_width_, border_width_, Width() - border_width_, Height() - border_width_};
  DrawEdge(dc, &r, BDR_SUNKENOUTER | BDR_SUNKENINNER, BF_RECT);
}

void TCustomGrid::EraseBackground(HDC dc) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
  RECT r{0, 0, Width(), Height()};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Four areas are drawn: the fixed corner, the fixed rows above the scrolled columns, the fixed
// columns beside the scrolled rows, and the scrolled body. Each starts at its first cell and stops
// at its boundary; a cell cut off at the edge is still drawn, and the client clip trims it. Cells
// outside the clip box are skipped.
void TCustomGrid::Paint() {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  RECT clip{0, 0, 0, 0};
  GetClipBox(Canvas()->Handle(), &clip);
  const int line = grid_line_width_;
  auto draw_area = [&](int first_col, int first_row, int start_x, int start_y, int stop_x, int stop_y,
                       TGridDrawState area_state) {
    int y = start_y;
    for (int row = first_row; row < RowCount() && y < stop_y; ++row) {
      const int h = RowHeights(row);
      int x = start_x;
      for (int col = first_col; col < ColCount() && x < stop_x; ++col) {
        const int w = ColWidths(col);
        const TRect cell(x, y, x + w, y + h);
        if (w > 0 && h > 0 && cell.right > clip.left && cell.left < clip.right && cell.bottom > clip.top &&
            cell.top < clip.bottom) {
          TGridDrawState state = area_state;
          if (col == current_.X && row == current_.Y && Focused()) state |= gdFocused;
          const TGridRect sel = Selection();
          if ((area_state & gdFixed) == 0 && col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom)
            state |= gdSelected;
          DrawCell(col, row, cell, state);
          // The lines sit on each cell's right and bottom edge: black between fixed cells, silver
          // between the others. The bottom line reaches right + line, which fills the square where
          // the two lines cross.
          if (default_drawing_ && line > 0) {
            const bool fixed = (area_state & gdFixed) != 0;
            const TColor colour = fixed ? clBlack : clSilver;
            if (options_ & (fixed ? goFixedVertLine : goVertLine)) {
              Canvas()->Brush()->SetColor(colour);
              Canvas()->FillRect(TRect(cell.right, cell.top, cell.right + line, cell.bottom + line));
            }
            if (options_ & (fixed ? goFixedHorzLine : goHorzLine)) {
              Canvas()->Brush()->SetColor(colour);
              Canvas()->FillRect(TRect(cell.left, cell.bottom, cell.right + line, cell.bottom + line));
            }
          }
        }
        x += w + line;
      }
      y += h + line;
    }
  };
  const TGridAxisDrawInfo& hz = info.Horz;
  const TGridAxisDrawInfo& vt = info.Vert;
  draw_area(0, 0, 0, 0, hz.FixedBoundary, vt.FixedBoundary, gdFixed);
  draw_area(top_left_.X, 0, hz.FixedBoundary, 0, hz.GridBoundary, vt.FixedBoundary, gdFixed);
  draw_area(0, top_left_.Y, 0, vt.FixedBoundary, hz.FixedBoundary, vt.GridBoundary, gdFixed);
  draw_area(top_left_.X, top_left_.Y, hz.FixedBoundary, vt.FixedBoundary, hz.GridBoundary, vt.GridBoundary, 0);
  // What lies right of and below the last cell is filled with the grid's colour.
  Canvas()->Brush()->SetColor(Color());
  if (hz.GridBoundary < hz.GridExtent) Canvas()->FillRect(TRect(hz.GridBoundary, 0, hz.GridExtent, vt.GridBoundary));
  if (vt.GridBoundary < vt.GridExtent) Canvas()->FillRect(TRect(0, vt.GridBoundary, hz.GridExtent, vt.GridExtent));
}

void TCustomGrid::DrawCell(int, int, const TRect& rect, TGridDrawState state) {
  // The fill is the fixed colour for fixed cells, the highlight for selected ones and the grid's
  // colour otherwise.
  if (!default_drawing_) return;
  Canvas()->Brush()->SetColor((state & gdFixed) ? fixed_color_ : (state & gdSelected) ? clHighlight : Color());
  Canvas()->FillRect(rect);
}

bool TCustomGrid::SelectCell(int col, int row) {
  bool can = true;
  // A handler refuses the cell by setting `can` to false.
  if (OnSelectCell) OnSelectCell(this, col, row, can);
  return can;
}

void TCustomGrid::SizeChanged(int, int) {}

void TCustomGrid::ColWidthsChanged() {
  clamp_top_left();
  Invalidate();
}

void TCustomGrid::RowHeightsChanged() {
  clamp_top_left();
  Invalidate();
}

void TCustomGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomGrid::FocusCell(int col, int row, bool move_anchor) { MoveCurrent(col, row, move_anchor, true); }

void TCustomGrid::MoveCurrent(int col, int row, bool move_anchor, bool show) {
  // A fixed cell or one outside the grid is ignored. The anchor stays only when goRangeSelect is
  // on and move_anchor is false.
  if (col < fixed_cols_ || row < fixed_rows_ || col >= ColCount() || row >= RowCount()) return;
  if (!SelectCell(col, row)) return;
  current_ = {col, row};
  if (move_anchor || !(options_ & goRangeSelect)) anchor_ = current_;
  if (show) ClampInView(col, row);
  Invalidate();
}

// Scrolling up goes straight to the row. Scrolling down goes one row at a time, counting again
// after each step, because rows differ in height; it stops when the row is fully visible, the top
// reaches it, or no row is fully visible.
void TCustomGrid::ClampInView(int col, int row) {
  if (row < top_left_.Y) {
    SetTopRow(row);
  } else {
    // Scroll down until the row's bottom fits in the client area.
    while (top_left_.Y < row && VisibleRowCount() > 0 && row > top_left_.Y + VisibleRowCount() - 1) SetTopRow(top_left_.Y + 1);
  }
  if (col < top_left_.X) {
    SetLeftCol(col);
  } else {
    while (top_left_.X < col && VisibleColCount() > 0 && col > top_left_.X + VisibleColCount() - 1) SetLeftCol(top_left_.X + 1);
  }
}

void TCustomGrid::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizing_pos, int& sizing_ofs) {
  // 7: the platform's grab zone around a border.
  CalcSizingStateInZone(x, y, 7, state, index, sizing_pos, sizing_ofs);
}

// A border sits in the middle of the line after its cell: with 64-pixel columns and a 1-pixel
// line, column 0's border is at 64 and can be grabbed from 61 to 67. Matches do not stop the scan,
// so where zones overlap the last cell scanned wins. Hidden (-1) cells cannot be grabbed; 0-width
// ones can.
void TCustomGrid::CalcSizingStateInZone(int x, int y, int zone, TGridState& state, int& index, int& sizing_pos,
                                        int& sizing_ofs) const {
  state = TGridState::gsNormal;
  index = -1;
  TGridDrawInfo info;
  CalcDrawInfo(info);
  const int line = grid_line_width_;
  const int half = zone / 2;
  // A border's middle: the middle of the grid line after the cell.
  auto find = [&](const std::vector<int>& sizes, int fixed, int first, int pos, int& found, int& found_pos) {
    int start = 0;
    auto check = [&](int i) {
      start += sizes[static_cast<std::size_t>(i)] + line;
      const int border = start - line + line / 2;
      if (sizes[static_cast<std::size_t>(i)] >= 0 && pos >= border - half && pos <= border + half) {
        found = i;
        found_pos = border;
      }
    };
    for (int i = 0; i < fixed && i < static_cast<int>(sizes.size()); ++i) check(i);
    for (int i = first; i < static_cast<int>(sizes.size()); ++i) check(i);
  };
  // Columns are sized only from within the fixed rows, so a grid without fixed rows cannot size
  // columns; column sizing is checked first and wins over row sizing.
  if ((options_ & goColSizing) && y >= 0 && y < info.Vert.FixedBoundary) {
    int found = -1, pos = 0;
    find(col_widths_, fixed_cols_, top_left_.X, x, found, pos);
    if (found >= 0) {
      state = TGridState::gsColSizing;
      index = found;
      sizing_pos = pos;
      // The offset keeps the border where it was grabbed instead of jumping to the pointer.
      sizing_ofs = pos - x;
      return;
    }
  }
  if ((options_ & goRowSizing) && x >= 0 && x < info.Horz.FixedBoundary) {
    int found = -1, pos = 0;
    find(row_heights_, fixed_rows_, top_left_.Y, y, found, pos);
    if (found >= 0) {
      state = TGridState::gsRowSizing;
      index = found;
      sizing_pos = pos;
      sizing_ofs = pos - y;
    }
  }
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Pressing the left button on a border starts sizing. Otherwise a scrollable cell becomes
  // current and drag-selection starts; Shift keeps the anchor when range selection is on. Clicks
  // on fixed cells move nothing.
  if (button == TMouseButton::mbLeft) {
    TGridState state;
    int index, pos, ofs;
    CalcSizingState(x, y, state, index, pos, ofs);
    if (state != TGridState::gsNormal) {
      grid_state_ = state;
      sizing_index_ = index;
      sizing_pos_ = pos;
      sizing_ofs_ = ofs;
    } else {
      int col, row;
      MouseToCell(x, y, col, row);
      if (col >= fixed_cols_ && row >= fixed_rows_) {
        const bool extend = (shift & ssShift) && (options_ & goRangeSelect);
        MoveCurrent(col, row, !extend, true);
        grid_state_ = TGridState::gsSelecting;
      }
    }
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
  if (grid_state_ == TGridState::gsSelecting) {
    int col, row;
    MouseToCell(x, y, col, row);
    // With range selection the anchor stays and the drag extends the range; without it, a single
    // cell follows the pointer.
    if (col >= fixed_cols_ && row >= fixed_rows_ && (col != current_.X || row != current_.Y))
      MoveCurrent(col, row, !(options_ & goRangeSelect), true);
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The new size is applied only on release. For example, column 1 (64 pixels, 1-pixel line, not
  // scrolled) starts at 65 and has its border at 128; grabbed at 127 (offset 1) and released at
  // 150, it becomes 150 + 1 - 65 - 0 = 86 pixels.
  if (grid_state_ == TGridState::gsColSizing || grid_state_ == TGridState::gsRowSizing) {
    const bool cols = grid_state_ == TGridState::gsColSizing;
    const int start = cols ? ColumnLeft(sizing_index_) : RowTop(sizing_index_);
    // Fixed cells stay where they are; scrolled ones start after the hidden part.
    int first = start;
    if (cols && sizing_index_ >= fixed_cols_) first -= ColumnLeft(top_left_.X) - ColumnLeft(fixed_cols_);
    if (!cols && sizing_index_ >= fixed_rows_) first -= RowTop(top_left_.Y) - RowTop(fixed_rows_);
    const int size = std::max((cols ? x : y) + sizing_ofs_ - first - grid_line_width_ / 2, 0);
    if (cols) SetColWidths(sizing_index_, size);
    else SetRowHeights(sizing_index_, size);
  }
  // Any release ends sizing or selecting.
  grid_state_ = TGridState::gsNormal;
  TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomGrid::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  int col = current_.X, row = current_.Y;
  // A page is the number of fully visible rows, at least 1.
  const int page = std::max(VisibleRowCount(), 1);
  if (shift & ssCtrl) {
    // Ctrl+Up and Ctrl+Down scroll the view by a row and leave the current cell;
    // Ctrl+PageUp and Ctrl+PageDown go to the top and the last fully visible row.
    switch (key) {
      case VK_UP: SetTopRow(top_left_.Y - 1); return;
      case VK_DOWN: SetTopRow(top_left_.Y + 1); return;
      case VK_PRIOR: row = top_left_.Y; break;
      case VK_NEXT: row = top_left_.Y + page - 1; break;
      default: break;
    }
  }
  switch (key) {
    case VK_UP: --row; break;
    case VK_DOWN: ++row; break;
    case VK_PRIOR:
    case VK_NEXT:
      if (!(shift & ssCtrl)) {
        // A page: the view and the current cell move together.
        const int step = key == VK_NEXT ? page : -page;
        SetTopRow(top_left_.Y + step);
        row += step;
      }
      // Only the page keys clamp; an arrow key past an edge fails the check at the end and moves
      // nothing.
      row = std::clamp(row, fixed_rows_, std::max(RowCount() - 1, fixed_rows_));
      break;
    case VK_LEFT: --col; break;
    case VK_RIGHT: ++col; break;
    default: return;
  }
  // Row selection keeps the column, so Left and Right do nothing.
  if (options_ & goRowSelect) col = current_.X;
  const bool extend = (shift & ssShift) && (options_ & goRangeSelect);
  if (col >= fixed_cols_ && row >= fixed_rows_ && col < ColCount() && row < RowCount()) MoveCurrent(col, row, !extend, true);
}

void TCustomGrid::SetEditorMode(bool value) {
  if (value) ShowEditor();
  else HideEditor();
}

void TCustomGrid::ShowEditor() {
  editor_mode_ = true;
  // No in-place editor of its own: the answer only lets subclasses show theirs.
  CanEditShow();
}

void TCustomGrid::HideEditor() { editor_mode_ = false; }

bool TCustomGrid::CanEditShow() {
  // An editor shows only with goEditing without goRowSelect, in editor mode, outside design time,
  // once the window exists, and then either always or while the grid has the focus.
  if ((options_ & (goRowSelect | goEditing)) != goEditing || !editor_mode_) return false;
  if (ComponentState() & csDesigning) return false;
  return HandleAllocated() && ((options_ & goAlwaysShowEditor) || Focused());
}

void TCustomGrid::KeyPress(char16_t& key) {
  TCustomControl::KeyPress(key);
  // Enter toggles the editor unless it is always shown, and is cleared so that nothing else
  // handles it.
  if (!(options_ & goAlwaysShowEditor) && key == u'\r') {
    if (editor_mode_) HideEditor();
    else ShowEditor();
    key = 0;
  }
}

// ---- TDrawGrid, TStringGrid ----------------------------------------------------------

void TDrawGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  // The default fill is drawn first, so the handler draws over it.
  TCustomGrid::DrawCell(col, row, rect, state);
  if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}

// One empty row per grid row; no cells are made yet.
TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) { cells_.resize(static_cast<std::size_t>(RowCount())); }

// A row's cells are made when one of them is first set, as the platform's grid keeps only
// the cells that hold something: a grid of a million rows drawn by its cell events holds
// no cells at all.
void TStringGrid::SizeChanged(int old_col_count, int old_row_count) {
  // Rows added start empty and rows removed lose their cells. A row longer than the new column
  // count is cut; shorter rows stay short.
  cells_.resize(static_cast<std::size_t>(RowCount()));
  for (auto& row : cells_)
    if (row.size() > static_cast<std::size_t>(ColCount())) row.resize(static_cast<std::size_t>(ColCount()));
  TDrawGrid::SizeChanged(old_col_count, old_row_count);
}

// A cell never made reads as null, so reading an empty grid makes nothing.
const TStringGrid::Cell* TStringGrid::cell(int col, int row) const {
  if (row < 0 || col < 0 || row >= static_cast<int>(cells_.size())) return nullptr;
  const auto& r = cells_[static_cast<std::size_t>(row)];
  if (col >= static_cast<int>(r.size())) return nullptr;
  return &r[static_cast<std::size_t>(col)];
}

TStringGrid::Cell* TStringGrid::cell_to_set(int col, int row) {
  if (row < 0 || col < 0 || row >= static_cast<int>(cells_.size()) || col >= ColCount()) return nullptr;
  auto& r = cells_[static_cast<std::size_t>(row)];
  // The first cell set in a row makes the whole row at the current column count.
  if (r.size() <= static_cast<std::size_t>(col)) r.resize(static_cast<std::size_t>(ColCount()));
  return &r[static_cast<std::size_t>(col)];
}

UnicodeString TStringGrid::Cells(int col, int row) const {
  const Cell* c = cell(col, row);
  return c != nullptr ? c->text : UnicodeString();
}

void TStringGrid::SetCells(int col, int row, const UnicodeString& text) {
  // An unchanged text (an empty one in a cell never set) makes no cells and no repaint.
  const Cell* now = cell(col, row);
  if (now != nullptr ? now->text == text : text.IsEmpty()) return;
  // A cell outside the grid is ignored.
  Cell* c = cell_to_set(col, row);
  if (c == nullptr) return;
  c->text = text;
  Invalidate();
}

TObject* TStringGrid::Objects(int col, int row) const {
  const Cell* c = cell(col, row);
  return c != nullptr ? c->object : nullptr;
}

void TStringGrid::SetObjects(int col, int row, TObject* object) {
  // Setting null on a cell never made makes nothing; no repaint follows either way.
  if (Objects(col, row) == object) return;
  if (Cell* c = cell_to_set(col, row)) c->object = object;
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  if (DefaultDrawing()) {
    TCustomGrid::DrawCell(col, row, rect, state);
    const UnicodeString text = Cells(col, row);
    Canvas()->Font()->SetColor((state & gdSelected) && !(state & gdFixed) ? clHighlightText : Font()->Color());
    // The clear brush makes the text background transparent over the fill. The brush is made solid
    // again afterwards so that later fills paint. The text is inset by 2 pixels, and DT_NOPREFIX
    // shows an ampersand as it is.
    Canvas()->Brush()->SetStyle(TBrushStyle::bsClear);
    TRect r(rect.left + 2, rect.top + 2, rect.right, rect.bottom);
    Canvas()->TextRect(r, text, DT_NOPREFIX | DT_SINGLELINE);
    Canvas()->Brush()->SetStyle(TBrushStyle::bsSolid);
  }
  if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}
