// The base of the house grid family: a string grid that stores no cells. For every cell
// it draws, measures, copies or exports it fills one GridCellData record and hands it to
// its owner (OnCellData); what the owner leaves in the record decides the text, the
// look and the size. Cells are drawn into one off-screen bitmap shared by all grids and
// copied to the screen; row heights and column widths are measured through the same
// record, so text, fonts and sizes always agree.
#pragma once

#include <cstdint>
#include <vector>

#include "base/QV_Colors.h"
#include "components/grids/GridCellData.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

// Direction of the sort arrow in the sort column's header (sctCount draws as sctDown).
enum SORT_COL_TYPE { sctUp = 0, sctDown = 1, sctCount = 2 };

enum TChecksOption : unsigned {
  // A check mark (U+221A) in column 0 of checked rows.
  ucDrawCheck = 1,
  // Checked rows drawn as selected.
  ucDrawSelected = 2,
};
using TChecksOptions = unsigned;

// Rows whose checks changed.
struct TRange {
  int first = 0;
  int last = 0;
};

// A pending move of the current cell, which the select-cell handlers may refuse.
struct GridSelectCell {
  int OldRow = 0;
  int OldCol = 0;
  int OldColId = 0;
  int NewRow = 0;
  int NewCol = 0;
  int NewColId = 0;
  bool CanSelect = true;
  // 1 a mouse press, 2 a key, 3 the mouse wheel, 0 anything else.
  int Cause = 0;
  void* Item = nullptr;
};

// The cell for which the owner's custom editor is asked, copied from its record.
struct GridEditorCell {
  int Row = 0;
  int Col = 0;
  int ColId = 0;
  UnicodeString Text;
  void* Item = nullptr;
};

// The check-box images of every grid: an image list (none until an application sets one)
// and the image index of each check-box state 0, 1 and 2.
struct GridCheckboxImages {
  TCustomImageList* Images = nullptr;
  int Index[3] = {-1, -1, 0};

  // The image of the state, enabled or greyed; nothing for state 3, another state
  // outside 0..2 or without an image list.
  void DrawCheckbox(TCanvas* canvas, int x, int y, GridCheckboxState state, bool enabled) const;
  // The size of the images; 16 without an image list.
  int getImageWidth() const { return Images != nullptr ? Images->Width() : 16; }
  int getImageHeight() const { return Images != nullptr ? Images->Height() : 16; }
};

// The two 7 x 8 monochrome sort-arrow glyphs ("UP" and "DOWN"), made on first use and
// kept until the program ends.
class SortArrows {
 public:
  SortArrows() = default;
  ~SortArrows();
  SortArrows(const SortArrows&) = delete;
  SortArrows& operator=(const SortArrows&) = delete;

  static constexpr int kWidth = 7;
  static constexpr int kHeight = 8;
  HBITMAP getUp();
  HBITMAP getDown();

 private:
  HBITMAP up_ = nullptr;
  HBITMAP down_ = nullptr;
};

using TCellDataEvent = std::function<void(TObject* sender, GridCellData& data)>;
using TCellDrawBackgroundEvent =
    std::function<void(TObject* sender, TCanvas* canvas, TRect rect, GridCellData& data, bool& use_default)>;
using TCellTextRectEvent = std::function<void(TObject* sender, TRect& rect, GridCellData& data)>;
using TCellFinishEvent = std::function<void(TObject* sender, TCanvas* canvas, TRect rect, GridCellData& data)>;
using TDrawCellSetRowHeightEvent = std::function<void(TObject* sender, int row, int& height)>;
using TCheckboxDrawEvent =
    std::function<void(TObject* sender, TCanvas* canvas, int x, int y, GridCellData& data, bool& use_default)>;
using TChecksChangedEvent = std::function<void(TObject* sender, TRange range)>;
using TChecksRowChangedEvent = std::function<void(TObject* sender, int row, bool checked)>;
using TTopIndexChanged = std::function<void(TObject* sender, int col, int row)>;
using TCheckboxClickEvent = std::function<void(TObject* sender, GridCellData& data)>;
using TLinkClickEvent = std::function<void(TObject* sender, GridCellData& data, UnicodeString& text)>;
using TSelectCellExEvent = std::function<void(TObject* sender, GridSelectCell& cell)>;
using TCustomEditorEvent = std::function<void(TObject* sender, GridEditorCell& cell)>;

// Measures a text's height: the font's height + 4 for an empty text or "0", else the
// wrapped height in `width` + 4, at least minLines lines.
int calcCellHeight(HDC dc, const QV_FONT* font, int width, int minLines, const UnicodeString& text, std::uint32_t flags);
// The height of the text in `width` with the margin; no minimum.
int calcCellHeight(HDC dc, int width, int margin, std::uint32_t flags, const UnicodeString& text);
// Measures a text's width: the right edge of its extent in `rect` (or an unbounded
// rectangle), + 10 with add_ten, + the margin with add_margin; the measured rectangle is
// written back to `rect`.
int calcCellWidth(HDC dc, const QV_FONT* font, const UnicodeString& text, bool add_ten, bool add_margin,
                  std::uint32_t flags, TRect* rect);
// Inclusive containment of a cell in a block.
bool PointInGridRect(int x, int y, const TGridRect& rect);

// The image of a visibility state (VISIBLE_3_type of the nodes): 0..3 as they are,
// above 3 as 3.
int set_visible_3_image_index(int type);

class QV_standard_grid : public TStringGrid {
 public:
  explicit QV_standard_grid(TComponent* owner);
  ~QV_standard_grid() override;

  // ---- Published properties --------------------------------------------------------
  // Column whose width takes up the remaining client width; -1 for none.
  int AlignColNumber() const { return align_col_number_; }
  void setAlignColNumber(int col);
  int AlignColMinWidth() const { return align_col_min_width_; }
  void setAlignColMinWidth(int width);
  bool AlwaysSelectCell() const { return always_select_cell_; }
  void setAlwaysSelectCell(bool value) { always_select_cell_ = value; }
  bool ArrowsChangeRow() const { return arrows_change_row_; }
  void setArrowsChangeRow(bool value) { arrows_change_row_ = value; }
  bool AutoRowHeight() const { return auto_row_height_; }
  void setAutoRowHeight(bool value);
  // The grid's height follows the sum of the row heights.
  bool AutoSize() const { return auto_size_grid_; }
  void SetAutoSize(bool value) override;
  bool BlockFirstRow() const { return block_first_row_; }
  void setBlockFirstRow(bool value);
  QV_Colors* Colors() { return colors_; }
  // Copies the colours and re-attaches the change handler.
  void setColors(QV_Colors* colours);
  bool DblClickAdjustColumnSize() const { return dbl_click_adjust_column_size_; }
  void setDblClickAdjustColumnSize(bool value) { dbl_click_adjust_column_size_ = value; }
  bool HighlightCurrentRow() const { return highlight_current_row_; }
  void setHighlightCurrentRow(bool value);
  bool OneLineList() const { return one_line_list_; }
  void setOneLineList(bool value);
  // The menus of the data rows (index 0, also the control's popup menu) and of the
  // fixed rows (index 1).
  TPopupMenu* PopupMenu() const { return popup_menus_[0]; }
  TPopupMenu* PopupMenuHead() const { return popup_menus_[1]; }
  void setPopupMenu(int index, TPopupMenu* menu);
  bool ShowBorder() const { return show_border_; }
  void setShowBorder(bool value);
  int SortColNumber() const { return sort_col_number_; }
  void setSortColNumber(int col);
  SORT_COL_TYPE SortColType() const { return sort_col_type_; }
  void setSortColType(SORT_COL_TYPE type);
  bool UseChecks() const { return use_checks_; }
  // Sets the flag and sizes the check storage to the row count.
  void setUseChecks(bool value);
  TChecksOptions UseChecksOptions() const { return use_checks_options_; }
  void setUseChecksOptions(TChecksOptions options);

  // ---- Events ------------------------------------------------------------------------
  TCellDataEvent OnCellData;
  TCellDrawBackgroundEvent OnCellDrawBackground;
  TCellTextRectEvent OnCellTextRect;
  TCellFinishEvent OnCellFinish;
  TDrawCellSetRowHeightEvent OnDrawCellSetRowHeight;
  TNotifyEvent OnColSizeChanged;
  TNotifyEvent OnRowSizeChanged;
  TCheckboxDrawEvent OnDrawCheckbox;
  TChecksChangedEvent OnCheckChanged;
  TChecksRowChangedEvent OnCheckRowChanged;
  TTopIndexChanged OnClickHead;
  TTopIndexChanged OnDblClickHead;
  TMouseEvent OnBeforeMouseDown;
  TMouseEvent OnBeforeMouseUp;
  TMouseEvent OnAfterMouseUp;
  TCheckboxClickEvent OnCheckboxClick;
  TLinkClickEvent OnLinkClick;
  TSelectCellExEvent OnSelectCellEx;
  TCustomEditorEvent OnCustomEditor;

  // ---- Class-wide members ---------------------------------------------------------------
  // Set from the host's touch mode: raises row heights and widens the sizing zone.
  static bool touchMode;
  // Mouse-wheel mode (nothing in this system sets it).
  static bool useWinScrolling;
  // Smallest width of an auto-sized column.
  static int minColumnWidth;
  // The off-screen bitmap shared by all grids and a "Symbol" font; made by the first
  // grid, freed by the last.
  static TBitmap* bitmap;
  static TFont* symbolFont;
  // Number of live grids.
  static int referenceCount;
  static SortArrows sortArrows;
  static GridCheckboxImages CheckboxImages;
  // The tables a new grid starts with (borrowed).
  static QV_FONT* DefaultFontTable;
  static TEXT_ELEM* DefaultTextElemTable;

  // ---- The operations the subclasses hook into -------------------------------------------
  // Clears the valid-data flag: OnCellData is not called and sizes are not recalculated
  // until UpdateView (or the next paint).
  virtual void DontUpdateView();
  // Sets the valid-data flag and recalculates the sizes.
  virtual void UpdateView();
  virtual void DenyRepaint();
  // Allows painting again and invalidates.
  virtual void AllowRepaint();
  virtual bool CanRepaint();
  // Invalidate a cell, a row or a column; false (nothing done) without a window.
  virtual bool InvalidateCell(int col, int row);
  virtual bool InvalidateRow(int row);
  virtual bool InvalidateCol(int col);
  // The width the cell's text needs, with its margin and text offset; 0 for a refused
  // cell.
  virtual int GetCellTextWidth(int col, int row);
  // Prepares the current cell data; false refuses the cell (not drawn, measured or
  // exported).
  virtual bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState state);
  // Fills the select-cell record for a move to (col, row); false refuses the move.
  virtual bool initCellSelecting(int col, int row);
  virtual void drawCellBackground();
  virtual void finishCellDrawing();
  virtual void invokeCellDataEvent();
  // Right at the last column and Left at the first data column move to the next or
  // previous row and consume the key.
  virtual void handleArrowsChangeRow(WORD& key);
  // Whether the current cell may move to (col, row), as the select-cell events answer.
  virtual bool invokeOnSelectCellEvents(int col, int row);
  virtual void setValidData(bool valid);
  // Gives the align column the width left over by the others in `width` (the client
  // width when negative), at least AlignColMinWidth.
  virtual void recalcAlignColSize(int width);
  virtual int calculateCellHeight(const UnicodeString& text, int fontIndex);
  virtual int calculateCellWidth(const UnicodeString& text, int fontIndex);
  // Checks or unchecks a row; true when its state changed.
  virtual bool checkRow(int row, bool checked);
  // Whether the row is checked; false without checks or outside the storage.
  virtual bool getChecks(int row);

  // ---- Cells ---------------------------------------------------------------------------
  // Runs the cell-data steps for a cell (`state` null: the cell's own state); true when
  // the cell was accepted, and then the current cell data, the canvas font and the
  // colours are ready.
  bool getCellData(int col, int row, const TRect& rect, const TGridDrawState* state, bool editing);
  // The cell's state flags after the cell data, without fonts.
  std::uint32_t GetCellState(int col, int row);
  TGridDrawState getGridDrawState(int col, int row);
  // The cell's text; empty for a refused cell.
  UnicodeString GetCellText(int col, int row);
  // With BlockFirstRow, the top visible row stands for the first data row.
  int AdjustRowNumber(int row) const;
  GridCellData& CellData() { return cell_data_; }
  const TRect& CellRectInBitmap() const { return cell_rect_; }
  const TRect& TextRectInBitmap() const { return text_rect_; }

  // ---- Fonts and text elements -----------------------------------------------------------
  // The grid's tables (borrowed; the owner keeps them alive while the grid uses them).
  QV_FONT* FontTable() const { return font_table_; }
  void setFontTable(QV_FONT* table);
  TEXT_ELEM* TextElemTable() const { return text_elem_table_; }
  void setTextElemTable(TEXT_ELEM* table);
  // The element of the table in effect: the grid's, else the class-wide default, else
  // the built-in default elements.
  const TEXT_ELEM& textElem(int index) const;
  // The font table's entry; null without a font table.
  QV_FONT* getQvFont(int index) const;
  QV_FONT* GetQvFont(GRID_CELL_TYPE type) const;
  int getTextElemIndex(GRID_CELL_TYPE type) const { return ::getTextElemIndex(type); }
  int CalcCellHeight(QV_FONT* font, int width, std::uint32_t flags, const UnicodeString& text);
  int CalcCellHeight(GRID_CELL_TYPE type, int width, std::uint32_t flags, const UnicodeString& text);

  // ---- Drawing steps, reusable by owners ----------------------------------------------------
  void DrawCellBackGround(TCanvas* canvas, const TRect& rect, GridCellData& data);
  void DrawCellText(TCanvas* canvas, const UnicodeString& text, const TRect& rect, const TEXT_ELEM& elem,
                    std::uint32_t flags);
  // The text in the "Symbol" font's place: the element's font and colour.
  void drawSymbol(const UnicodeString& text, const TEXT_ELEM& elem, const TRect& rect);
  void DrawCheckSymbol(const TEXT_ELEM& elem, const TRect& rect);
  void DrawGlassCellBackground(TCanvas* canvas, const TRect& rect, TColor colour);

  // ---- Sizes ---------------------------------------------------------------------------------
  int getColWidths(int col) const { return ColWidths(col); }
  // For the align column AlignColMinWidth becomes the width first; the width is at
  // least -1.
  void setColWidths(int col, int width);
  // The tallest a row grows from its texts: 4320 pixels, the height of the tallest
  // screens (7680 x 4320). A taller row could never be seen whole (the grid scrolls by
  // whole rows), and its cell picture would near the largest image the drawing layer can
  // make (32767 pixels a side); a longer text is cut at the row's bottom.
  static constexpr int kMaxRowHeight = 4320;
  // Measures the row and sets its height (a hidden row stays hidden), at most
  // kMaxRowHeight; answers the height.
  int UpdateRowHeight(int row, bool editing);
  int findRowHeight(int col, int row, bool editing);
  void checkAllRowsHeight();
  void CheckVisibleRowsHeight();
  bool canCheckRowsHeight();
  void updateColsRowsSizes(int width);
  // DefaultRowHeight = the height of "Mg" in a data cell's font, when different.
  void SetDefaultRowHeight();
  using TStringGrid::SetDefaultRowHeight;
  void adjustColumnSize(int col, int maxRows);
  int getCellsMaxWidth(int col, int maxRows);
  int getNearestVisibleColumn(int col) const;
  bool isMetering() const { return metering_ > 0; }
  bool isValidData() const { return valid_data_; }
  bool isDrawing() const { return drawing_; }
  // Set by the align-column sizing when the column had to keep its minimum width.
  bool horzScrollBarExpected() const { return horz_scroll_expected_; }
  // Painting blocked (the common and tree grids set it around row-count changes).
  void setPaintBlocked(bool blocked) { paint_blocked_ = blocked; }
  bool PaintBlocked() const { return paint_blocked_; }

  // ---- Checks (the rows the user checks) --------------------------------------------------------
  int CheckCount() const { return check_count_; }
  bool IsChecked() const { return check_count_ != 0; }
  // Unchecks every row; OnCheckChanged({0, RowCount - 1}) when any changed.
  void ClearChecks();
  // Checks every data row; OnCheckChanged({0, RowCount - 1}) when any changed.
  void CheckAll();
  // Shift+click: checks the rows from the anchor to the row, then makes it current.
  void SetCheckUpTo(int row);
  // Ctrl+click: toggles the row.
  void SetCheckAdd(int row);
  // Plain click: the row becomes the only checked row and the current one.
  void SetCheckOnly(int row);
  // Click-toggle mode (the tree grid's): a plain click toggles the row's check.
  bool ClickToggleMode() const { return click_toggle_mode_; }
  void setClickToggleMode(bool value) { click_toggle_mode_ = value; }

  // ---- Rows, cells and notifications -------------------------------------------------------------
  int getRow() const { return Row(); }
  // The current row becomes the row clamped to the data rows.
  void setRow(int row);
  // Program-driven selection: the row becomes current and visible with a margin.
  void SelectRow(int row);
  // The cell under the last mouse position the grid saw.
  void getCellFromCursor(int& col, int& row) const;
  // The clipboard's text becomes the cell's text (of the current cell).
  void CopyCellToClipboard(int col, int row);
  void CopyActiveCellToClipboard() { CopyCellToClipboard(Col(), Row()); }
  // Accessibility: the selection (and, with the focus, the focus) moved to the cell.
  void notifyWinEvents(int col, int row);
  void setNotificationsOff(bool off) { notifications_off_ = off; }
  // The check-box click and the link click on a cell; nothing for col or row -1.
  void invokeOnCheckboxClickEvent(int col, int row, GridCheckboxButton button);
  void invokeOnLinkClickEvent(int col, int row);
  // Posts the request for the owner's custom editor of the cell.
  void InvokeCustomEditor(const GridCellData& data);
  const GridEditorCell& EditorCell() const { return editor_cell_; }
  GridSelectCell& SelectCellData() { return select_cell_; }

  // Redraws the non-client frame.
  void UpdateFrame();
  static void Register();

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Paint() override;
  void CalcSizingState(int x, int y, TGridState& state, int& index, int& sizing_pos, int& sizing_ofs) override;
  bool SelectCell(int col, int row) override;
  void ColWidthsChanged() override;
  void RowHeightsChanged() override;
  void TopLeftChanged() override;
  void SizeChanged(int old_col_count, int old_row_count) override;
  void PaintNonClient(HDC dc) override;
  void Notification(TComponent* component, TOperation operation) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  // The focus and wheel messages of the interactive half.
  bool handleInputMessage(UINT message, WPARAM wparam, LPARAM lparam);

  // Draws the cells of one area of the grid through drawCell.
  void customDrawCells(int first_col, int first_row, int start_x, int start_y, int stop_x, int stop_y,
                       TGridDrawState state);
  void drawCell(int col, int row, const TRect& rect, TGridDrawState state);
  void drawCellTextStep();
  void drawSortArrow();
  void drawCellFrame();
  void drawCellCheckbox();

  TCanvas* canvas_ = nullptr;
  GridCellData cell_data_;
  TRect cell_rect_;
  TRect text_rect_;
  GridSelectCell select_cell_;
  GridEditorCell editor_cell_;
  std::vector<bool> checks_;
  int check_count_ = 0;
  int check_anchor_ = 0;
  bool click_toggle_mode_ = false;
  bool notifications_off_ = false;
  bool double_click_seen_ = false;
  int mouse_down_row_ = 0;
  int last_pressed_row_ = -1;
  TPoint last_mouse_;

 private:
  void colours_changed();
  void apply_border();
  void raise_metering() { ++metering_; }
  void lower_metering() { --metering_; }
  void set_row_height_directly(int row, int height);

  int align_col_number_ = -1;
  int align_col_min_width_ = 0;
  bool always_select_cell_ = false;
  bool arrows_change_row_ = true;
  bool auto_row_height_ = true;
  bool auto_size_grid_ = false;
  bool block_first_row_ = false;
  QV_Colors* colors_ = nullptr;
  bool dbl_click_adjust_column_size_ = false;
  bool highlight_current_row_ = false;
  bool one_line_list_ = false;
  TPopupMenu* popup_menus_[2] = {nullptr, nullptr};
  bool show_border_ = true;
  int sort_col_number_ = -1;
  SORT_COL_TYPE sort_col_type_ = sctDown;
  bool use_checks_ = true;
  TChecksOptions use_checks_options_ = 0;

  QV_FONT* font_table_ = nullptr;
  TEXT_ELEM* text_elem_table_ = nullptr;
  bool repaint_allowed_ = true;
  bool valid_data_ = false;
  bool drawing_ = false;
  bool paint_blocked_ = false;
  bool horz_scroll_expected_ = false;
  bool dropping_invalidations_ = false;
  int metering_ = 0;
  TColor fixed_gradient_hi_ = clBtnFace;
  TColor fixed_gradient_lo_ = clBtnFace;
};
