// The VCL's grids as the plug-in's grids use them: TCustomGrid (column and row counts,
// fixed rows and columns, widths and heights with -1 for a hidden column or row, the
// current cell and the selection, the scrolled top row and left column, cell
// rectangles, mouse-to-cell, column and row sizing with the mouse, the arrow and page
// keys (with Ctrl: the view scrolls by a row, or the current row goes to the view's top
// or bottom), and a painting pass that hands every cell to DrawCell), TDrawGrid
// (OnDrawCell) and TStringGrid (a text and an object per cell). Scroll bars take no
// room here: the client area is the window less its border.
#pragma once

#include <vector>

#include "platform/vcl/Controls.h"

// Drawing state of one cell.
enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

enum TGridOption : unsigned {
  goFixedVertLine = 0x1,
  goFixedHorzLine = 0x2,
  goVertLine = 0x4,
  goHorzLine = 0x8,
  goRangeSelect = 0x10,
  goDrawFocusSelected = 0x20,
  goRowSizing = 0x40,
  goColSizing = 0x80,
  goRowMoving = 0x100,
  goColMoving = 0x200,
  goEditing = 0x400,
  goTabs = 0x800,
  goRowSelect = 0x1000,
  goAlwaysShowEditor = 0x2000,
  goThumbTracking = 0x4000,
};
using TGridOptions = unsigned;

enum class TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing };
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum class TBorderStyle { bsNone, bsSingle };

// Window messages of the grids' window procedure: the non-client paint, and the VCL's
// notifications for an invalidate request, a changed Enabled and a changed font.
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT CM_INVALIDATE = 0xB034;
constexpr UINT CM_ENABLEDCHANGED = 0xB000;
constexpr UINT CM_FONTCHANGED = 0xB003;

struct TGridCoord {
  int X = 0;
  int Y = 0;
};

// A block of cells: Left and Right are columns, Top and Bottom rows, all inclusive.
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

// One axis of the grid as the painting sees it. Boundaries are client coordinates:
// the fixed cells end at FixedBoundary, the last visible cell at GridBoundary; the
// extent is the client size.
struct TGridAxisDrawInfo {
  int EffectiveLineWidth = 0;
  int FixedBoundary = 0;
  int GridBoundary = 0;
  int GridExtent = 0;
  int LastFullVisibleCell = 0;
  int FullVisBoundary = 0;
  int FixedCellCount = 0;
  int FirstGridCell = 0;
  int GridCellCount = 0;
};

struct TGridDrawInfo {
  TGridAxisDrawInfo Horz;
  TGridAxisDrawInfo Vert;
};

using TDrawCellEvent = std::function<void(TObject* sender, int col, int row, TRect rect, TGridDrawState state)>;
using TSelectCellEvent = std::function<void(TObject* sender, int col, int row, bool& can_select)>;

class TCustomGrid : public TCustomControl {
 public:
  explicit TCustomGrid(TComponent* owner);
  ~TCustomGrid() override;

  // Counts. Changing a count keeps the widths and heights of the remaining columns and
  // rows, gives new ones the defaults, keeps the fixed counts below the new count and
  // the current cell inside, then calls SizeChanged with the old counts.
  int ColCount() const { return static_cast<int>(col_widths_.size()); }
  void SetColCount(int count);
  int RowCount() const { return static_cast<int>(row_heights_.size()); }
  void SetRowCount(int count);
  int FixedCols() const { return fixed_cols_; }
  // Ignored unless below the column count. The left column (top row) and the current
  // cell move to the first cell after the fixed ones.
  void SetFixedCols(int count);
  int FixedRows() const { return fixed_rows_; }
  void SetFixedRows(int count);

  // Sizes. A width or height of -1 hides the column or row: with a grid line width of 1
  // it then takes no room at all.
  int DefaultColWidth() const { return default_col_width_; }
  // Sets every column to the width.
  void SetDefaultColWidth(int width);
  int DefaultRowHeight() const { return default_row_height_; }
  // Sets every row to the height.
  void SetDefaultRowHeight(int height);
  // The width of the column; the default width for an index outside the grid.
  int ColWidths(int col) const;
  // Stores the width (at least -1) and calls ColWidthsChanged when it changes.
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  int GridLineWidth() const { return grid_line_width_; }
  void SetGridLineWidth(int width);
  // The sum of the widths (heights) with their grid lines of the columns (rows) before
  // `index`.
  int ColumnLeft(int col) const;
  int RowTop(int row) const;

  // Look and behaviour.
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions options);
  bool DefaultDrawing() const { return default_drawing_; }
  void SetDefaultDrawing(bool value) { default_drawing_ = value; }
  TColor FixedColor() const { return fixed_color_; }
  void SetFixedColor(TColor colour);
  TScrollStyle ScrollBars() const { return scroll_bars_; }
  void SetScrollBars(TScrollStyle style) { scroll_bars_ = style; }
  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle style);
  // Extra non-client border in pixels on every side.
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int width);

  // The current cell: moving it asks SelectCell first, collapses the selection onto it
  // and scrolls it into view.
  int Col() const { return current_.X; }
  void SetCol(int col);
  int Row() const { return current_.Y; }
  void SetRow(int row);
  TGridRect Selection() const;
  void SetSelection(const TGridRect& rect);
  int TopRow() const { return top_left_.Y; }
  // Clamped to the scrollable rows; calls TopLeftChanged when it moves.
  void SetTopRow(int row);
  int LeftCol() const { return top_left_.X; }
  void SetLeftCol(int col);
  // The non-fixed rows (columns) from the top row (left column) that fit completely in
  // the client area; at least 1... unless no such row exists.
  int VisibleRowCount() const;
  int VisibleColCount() const;

  // Client size: the window less the non-client border.
  int ClientWidth() const override;
  int ClientHeight() const override;
  TPoint ClientOrigin() const override;
  // Width of the non-client border on each side.
  int NonClientWidth() const;

  // The cell's rectangle in client coordinates; empty when the cell is not visible.
  TRect CellRect(int col, int row) const;
  // The cell under the client point; col and row -1 outside the cells.
  void MouseToCell(int x, int y, int& col, int& row) const;
  TGridCoord MouseCoord(int x, int y) const;
  // The client rectangle of a block of visible cells; empty when none is visible.
  TRect BoxRect(int left, int top, int right, int bottom) const;
  void CalcDrawInfo(TGridDrawInfo& info) const;
  TGridState GridState() const { return grid_state_; }

  // Editor mode: on while the user edits the current cell. The grid has no in-place
  // editor of its own; showing the editor switches the mode on and asks CanEditShow,
  // which subclasses answer by showing their own editor controls.
  bool EditorMode() const { return editor_mode_; }
  void SetEditorMode(bool value);
  void ShowEditor();
  void HideEditor();

  void Invalidate() override;
  // The grid makes its window (CreateWnd) when it first gets a parent.
  void SetParent(TWinControl* parent) override;

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnTopLeftChanged;

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void PaintMessage(HDC dc) override;
  void Paint() override;
  void EnabledChanged() override;
  void FontChanged() override;
  // Runs when the grid gets its window (on first parenting).
  virtual void CreateWnd();

  // Draws one cell; the base fills it with the fixed or the window colour.
  virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
  // Whether the current cell may move to (col, row); the base asks OnSelectCell.
  virtual bool SelectCell(int col, int row);
  // Whether an editor may show over the current cell: editing on without row
  // selection, editor mode on, a window, and the grid focused (or goAlwaysShowEditor).
  virtual bool CanEditShow();
  virtual void SizeChanged(int old_col_count, int old_row_count);
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void TopLeftChanged();
  // The sizing test at a client point: which border, if any, lies within half the zone
  // of the point (column borders only within the fixed rows, with goColSizing; row
  // borders only within the fixed columns, with goRowSizing).
  virtual void CalcSizingState(int x, int y, TGridState& state, int& index, int& sizing_pos, int& sizing_ofs);
  void CalcSizingStateInZone(int x, int y, int zone, TGridState& state, int& index, int& sizing_pos,
                             int& sizing_ofs) const;
  // Moves the current cell (after SelectCell agrees); with move_anchor the selection
  // collapses onto it, otherwise it spans from the anchor.
  void FocusCell(int col, int row, bool move_anchor);
  void MoveCurrent(int col, int row, bool move_anchor, bool show);
  // Scrolls so that the current cell is visible.
  void ClampInView(int col, int row);

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  // Enter switches editor mode (unless goAlwaysShowEditor) and is consumed.
  void KeyPress(char16_t& key) override;
  void EraseBackground(HDC dc) override;
  // The non-client paint: a sunken edge with bsSingle.
  virtual void PaintNonClient(HDC dc);

 private:
  void fix_counts();
  void clamp_top_left();
  int axis_cell_at(const std::vector<int>& sizes, int fixed, int first, int pos, int extent) const;

  std::vector<int> col_widths_;
  std::vector<int> row_heights_;
  int fixed_cols_ = 1;
  int fixed_rows_ = 1;
  int default_col_width_ = 64;
  int default_row_height_ = 24;
  int grid_line_width_ = 1;
  TGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
  bool default_drawing_ = true;
  TColor fixed_color_ = clBtnFace;
  TScrollStyle scroll_bars_ = TScrollStyle::ssBoth;
  TBorderStyle border_style_ = TBorderStyle::bsSingle;
  int border_width_ = 0;
  TGridCoord current_{1, 1};
  TGridCoord anchor_{1, 1};
  TGridCoord top_left_{1, 1};
  TGridState grid_state_ = TGridState::gsNormal;
  int sizing_index_ = 0;
  int sizing_pos_ = 0;
  int sizing_ofs_ = 0;
  bool window_created_ = false;
  bool editor_mode_ = false;
};

class TDrawGrid : public TCustomGrid {
 public:
  using TCustomGrid::TCustomGrid;

 protected:
  // OnDrawCell when assigned, after the default fill while DefaultDrawing is set.
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
};

class TStringGrid : public TDrawGrid {
 public:
  explicit TStringGrid(TComponent* owner);

  // The cell's text and object; an empty text and null outside the grid (setting one
  // there does nothing).
  UnicodeString Cells(int col, int row) const;
  void SetCells(int col, int row, const UnicodeString& text);
  TObject* Objects(int col, int row) const;
  void SetObjects(int col, int row, TObject* object);

 protected:
  // With DefaultDrawing the text at (left + 2, top + 2) on the cell's fill, then the base.
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
  void SizeChanged(int old_col_count, int old_row_count) override;

 private:
  struct Cell {
    UnicodeString text;
    TObject* object = nullptr;
  };
  // The cell, or null outside the grid or in a row none of whose cells was ever set.
  const Cell* cell(int col, int row) const;
  // The cell, its row's cells made when none was set before; null outside the grid.
  Cell* cell_to_set(int col, int row);
  std::vector<std::vector<Cell>> cells_;  // [row][col]; a row without cells is empty
};
