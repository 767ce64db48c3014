// The third layer of the house grids: a column model. Every column has a stable id and a
// QV_column with its caption, sizing sample, width and flags; two maps turn ids into
// display positions and back, so that owners address columns by id while the user
// hides, shows, resizes and reorders them. Owners fill the model from two plain static
// tables (INIT_GRID and GRID_COLUMN) through init_grid.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "components/grids/QV_editors_grid.h"

// The grid record of an owner's table, read whole and copied into the grid.
struct INIT_GRID {
  std::int32_t ColCount;
  std::int32_t RowCount;
  // Id of the column that takes the free width; -1 none, -2 every column with Align.
  std::int32_t AlignCol;
  std::int32_t FixedCols;
  std::int32_t FixedRows;
  // Zero-terminated narrow text (system code page).
  char Id[128];
  std::int32_t TreeCol;
  // Low byte as a truth value: 21 pixels beside the caption when a width is measured.
  std::int32_t CaptionMargin;
};

// One column record of an owner's table, in id order.
struct GRID_COLUMN {
  const char* Id;
  // A text key while QV_column_grid::EnableColumnLocalization is set.
  const char16_t* Caption;
  // A sample whose width sizes the column, such as "8888".
  const char16_t* Mask;
  // Pixels; 0 = measure.
  std::int32_t Width;
  unsigned char Hidden;
};

class QV_column_grid;
class QV_save_dialog;
namespace config {
class Grid;
class GridsConfig;
}
namespace QV {
class GridAccessible;
}
class Tdlg_cols;
class TXLSReadWriteII;

class QV_column {
 public:
  explicit QV_column(QV_column_grid* grid) : grid_(grid) {}

  UnicodeString Id;
  UnicodeString Caption;
  UnicodeString Mask;
  int Width = 0;
  // Hidden by default.
  bool Hidden = false;
  // The user may not show or hide it.
  bool Disabled = false;
  // Takes part in the shared free width when the align column id is -2.
  bool Align = false;
  bool Hint = false;
  // The column's in-cell editor.
  TWinControl* Editor = nullptr;
  int Tag = 0;

  // Listed in the column chooser; clearing it also hides the grid column.
  bool Visible() const { return visible_; }
  void setVisible(bool visible);
  // Disabled, Hidden = hide, and not listed when hiding.
  void Disable(bool hide);
  // Enabled, Hidden = hide, listed.
  void Enable(bool hide);
  // Caption + " (" + Mask + ") = " + the editor's name.
  UnicodeString GetDisplayName() const;
  // The column's id: its index in the collection; -1 outside one.
  int Index() const;
  void Assign(const QV_column& other);

 private:
  QV_column_grid* grid_;
  bool visible_ = true;
};

// The grid's columns, indexed by column id.
class QV_columns {
 public:
  explicit QV_columns(QV_column_grid* grid) : grid_(grid) {}
  int Count() const { return static_cast<int>(items_.size()); }
  QV_column* Items(int id) const;
  QV_column* Add();
  void Clear() { items_.clear(); }
  // The same number of columns with the other collection's values.
  void Assign(const QV_columns& other);
  int IndexOf(const QV_column* column) const;

 private:
  QV_column_grid* grid_;
  std::vector<std::unique_ptr<QV_column>> items_;
};

using TGetEditorEvent = std::function<void(TObject* sender, int col_id, int row, TWinControl*& editor)>;
using TRowDragEvent = std::function<void(TObject* sender, int origin, int target, TPoint point, bool& accept)>;
// Fill the lines of a CSV export, or the workbook of an XLSX export, instead of the grid.
using TExportCsvEvent = std::function<void(TObject* sender, TStrings* lines)>;
using TExportXlsEvent = std::function<void(TObject* sender, TXLSReadWriteII* workbook)>;

// The entries of the grid menu, by index.
enum GRID_MENU_ENTRY { GME_CHOOSE_COLUMNS = 0, GME_EXPORT = 1, GME_ONE_ROW_LIST = 2, GME_ADJUST_COL_SIZE = 3 };

class QV_column_grid : public QV_editors_grid {
 public:
  explicit QV_column_grid(TComponent* owner);
  ~QV_column_grid() override;

  // ---- Class-wide values ------------------------------------------------------------------
  // Column captions of the tables are text keys (set by the framework on load).
  static bool EnableColumnLocalization;
  static bool EnableExport;
  static bool EnableAccessibility;
  // Set by nothing in this system: the export's save dialog (without one the export
  // entry never shows), the menu's images, the saved layouts, and a pin icon that the
  // destructor frees when set.
  static QV_save_dialog* SaveDialog;
  static TCustomImageList* Images;
  static config::GridsConfig* GridsConfig;
  static UnicodeString IniFilename;
  static HGDIOBJ m_pin_icon;

  // ---- Initialisation from an owner's tables ------------------------------------------------
  // Builds the columns from the records (captions through the text lookup while
  // localisation is on), then configures the grid.
  void init_grid(const INIT_GRID* grid, const GRID_COLUMN* columns);
  // Configures the grid from the record; unless no_update is set it ends with UpdateView.
  void init_grid(const INIT_GRID* grid, bool no_update);
  // The larger of the mask's width in the data font and the caption's width in the
  // header font plus extra; an empty text measures 0.
  int FindColWidth(const UnicodeString& mask, const UnicodeString& caption, int extra);

  // ---- Published properties ------------------------------------------------------------------
  bool getAlignColFixed();
  void setAlignColFixed(bool fix);
  int getAlignColId();
  void setAlignColId(int id);
  int ButtonWidth() const { return button_width_; }
  void setButtonWidth(int width);
  int getColCount() const { return ColCount(); }
  // Sets the count and resets the maps to the identity and the remembered widths to the
  // current widths.
  void setColCount(int count);
  QV_columns* Columns() { return &columns_; }
  void setColumns(const QV_columns* columns);
  UnicodeString DocumentName;
  const UnicodeString& Id() const { return id_; }
  void setId(const UnicodeString& id) { id_ = id; }
  int getSortColId();
  void setSortColId(int id);
  bool ShowButtonAndMenu() const { return show_button_and_menu_; }
  void setShowButtonAndMenu(bool value);
  // The logical fixed-column count; the platform's count is the first shown position at
  // or after it.
  void setFixedCols(int count);
  int LogicalFixedCols() const { return logical_fixed_cols_; }

  TExportXlsEvent OnExportXls;
  TExportCsvEvent OnExportCsv;
  TRowDragEvent OnCanDragRow;
  TRowDragEvent OnCanDropRow;
  // Declared for owners; never invoked by this class.
  TNotifyEvent OnDrawBackground;
  TNotifyEvent OnOneLineListChanged;
  TNotifyEvent OnBeforePopupGridMenu;
  TNotifyEvent OnColumnDialogClose;
  TGetEditorEvent OnGetEditor;

  // ---- By id -------------------------------------------------------------------------------------
  // True for an id without a position.
  bool getColHidden(int id);
  void setColHidden(int id, bool hide);
  // The remembered width; the display width too, except for the align column, whose
  // minimum width it becomes.
  void set_width(int id, int width);
  void setColEditors(int id, TWinControl* editor);
  TWinControl* getColEditors(int id);
  void ColDisable(int id, bool hide);
  void ColEnable(int id, bool hide);
  int getCurrentColId() { return get_col_id(Col()); }

  // ---- By position ----------------------------------------------------------------------------------
  // The id at the position and the reverse; unchanged while the mechanism is off and for
  // -2, else -1 outside the columns.
  int get_col_id(int position) const;
  int get_col_nr(int id) const;
  int getColWidths(int position) const { return ColWidths(position); }
  // Nothing when the width is the remembered one; saves the layout while data is valid.
  void setColWidths(int position, int width);
  // The first shown position after the id's (after the fixed columns for -1), else 0.
  int GetFirstVisibleCol(int id);
  // The nearest shown position before the id's (before the end for -1) that is not
  // fixed, else 0.
  int GetLastVisibleCol(int id);
  int GetFirstVisibleColId(int id) { return get_col_id(GetFirstVisibleCol(id)); }
  void ExchangeColumns(int position1, int position2, bool swap_widths);
  // Widens every shown, non-align column to its widest cell over the rows (0: all).
  void AdjustAllColSizes(int rows);

  // ---- Layout -----------------------------------------------------------------------------------------
  // Identity maps, the columns' own widths and hidden flags, the editors, sort and
  // align columns and the fixed count back as the tables gave them.
  void set_to_default();
  bool getRowHidden(int row) const { return RowHeights(row) == -1; }
  bool getIsMenuButtonDown() const { return menu_button_down_; }
  // The accessibility object, made at the first request for it (while EnableAccessibility
  // is set); null before.
  QV::GridAccessible* AccessibleObject() const { return accessible_; }
  bool isColumnMechanism() const { return mechanism_; }
  const INIT_GRID& InitGrid() const { return init_; }
  // The text element a fixed cell, or an ordinary one, is drawn with.
  void get_default_colors(bool fixed, TEXT_ELEM& element) const;

  // ---- Saved layouts ------------------------------------------------------------------------------------
  // Load and store the grid's layout in GridsConfig; nothing without the column
  // mechanism, without GridsConfig or for a grid without an Id.
  void ReadColumnsFromConfig();
  void WriteColumnsToConfig();
  // The layout of the grid now: whether its align column is the table's, its one-row
  // mode, and each display position's column Id, remembered width and hidden state.
  void SetColumnsToGridData(config::Grid* layout);
  // Applies a layout: the saved columns in their order with their widths and hidden
  // states (the table's align column keeps its own width while the layout says it is in
  // use), the align column and the one-row mode. A saved Id that the grid lacks, or that
  // came before in the layout, is dropped from it; grid columns it lacks are added.
  void SetColumnsFromGridData(config::Grid* layout);
  // Adds to the layout, at their own index, the grid's columns whose Id it lacks.
  void addMissingColumns(config::Grid* layout);
  // The id of the first column whose Id is the text (compared as system code-page
  // text); -1 for none.
  int getColumnIdFromString(const UnicodeString& text) const;

  // ---- Hooks of the layers above ------------------------------------------------------------------------
  // The column chooser's menu entry is shown (after init_grid).
  void setMenuColsVisible(bool visible) { menu_cols_visible_ = visible; }
  bool MenuColsVisible() const { return menu_cols_visible_; }

  // ---- The grid menu, the column chooser and the export ------------------------------------------------------
  // The corner button's menu, owned by the grid; its four entries (GRID_MENU_ENTRY),
  // after which subclasses append their own.
  TPopupMenu* GridMenu() const { return menu_; }
  TMenuItem* GridMenuItem(int index) const;
  // Whether the client point lies on the corner menu button (edges included).
  bool pointInMenuButtonRect(int x, int y);
  // Opens the grid menu under the corner cell.
  void popupGridMenu();
  // Runs the entry (by its index among the four).
  void menuItemClick(TMenuItem* entry);
  // The column chooser, modal; the align column follows its check box afterwards.
  void executeColumnDialog();
  // Fills the chooser's list with the columns listed in it, in display order.
  void load_cols_to_list(Tdlg_cols* dialog);
  // The list filled, the form in the grid's colours: the chooser as it opens.
  void prepareColumnDialog(Tdlg_cols* dialog);
  void switchOneLineList();
  // Asks for a file in SaveDialog and writes it as CSV or XLSX; nothing without a save
  // dialog or when the user cancels. The written file is opened when the dialog says so.
  void ExportGridToFile();
  // Each writes the file whole or not at all; a failure shows the error box and answers
  // false. Memory running out is let out as std::bad_alloc, without a box.
  bool ExportToCsv(const UnicodeString& file_name);
  bool ExportToXls(const UnicodeString& file_name);
  bool trySaveXls(TXLSReadWriteII* workbook, const UnicodeString& file_name);
  // One line per row: the accepted cells from position 1 on, each quoted (quotes
  // doubled) and followed by ";"; merged cells empty.
  void exportCsvContent(TStrings* lines);
  // DocumentName and Id joined by " - ", or whichever is set.
  UnicodeString getGridTitle() const;
  void SetDocumentNameFromFileName(const UnicodeString& file_name);
  const UnicodeString& DocumentFolder() const { return document_folder_; }
  void setDocumentFolder(const UnicodeString& folder) { document_folder_ = folder; }

  // ---- Standard and editors grid hooks ---------------------------------------------------------------------
  bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState state) override;
  // The corner menu button over cell (0, 0).
  void finishCellDrawing() override;
  bool initCellSelecting(int col, int row) override;
  void handleArrowsChangeRow(WORD& key) override;
  void recalcAlignColSize(int width) override;
  TWinControl* getEditorForCell(int col, int row) override;

  // The platform moved a column from one position to another: the maps follow.
  virtual void ColumnMoved(int from, int to);

  // Row dragging, only with goRowMoving (no grid of this plug-in enables it). The check
  // before a drag starts: OnCanDragRow may refuse; a release that came first is
  // delivered. The check at the drop: OnCanDropRow may refuse.
  virtual bool BeginRowDrag(int& origin, int& target, const TPoint& point);
  virtual bool EndRowDrag(int& origin, int& target, const TPoint& point);
  bool IsRowMoving() const { return row_moving_; }
  int MovingRow() const { return moving_row_; }
 protected:
  // Answers the accessibility request for the client area with the grid's object.
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // A new window: the accessibility object follows it.
  void CreateWnd() override;
  bool SelectCell(int col, int row) override;
  void ColWidthsChanged() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void setDefaultColumnSettings();
  void assignEditorsFromColumns();
  void createMenuItems();
  // Shows the error box of a file that cannot be written.
  static void showCantWriteFile();
  // The width of a text in the font of a cell type; 0 for an empty text.
  int measure(const UnicodeString& text, GRID_CELL_TYPE type);
  bool shown(int position) const { return ColWidths(position) != -1; }
  int remembered(int id) const;

  QV_columns columns_;
  bool mechanism_ = false;
  std::vector<int> pos_to_id_;
  std::vector<int> id_to_pos_;
  std::vector<int> remembered_width_;
  int logical_fixed_cols_ = 0;
  INIT_GRID init_{};
  bool menu_button_down_ = false;
  bool menu_cols_visible_ = false;
  int button_width_ = 15;
  bool show_button_and_menu_ = true;
  UnicodeString id_;
  UnicodeString document_folder_;
  TPopupMenu* menu_ = nullptr;
  QV::GridAccessible* accessible_ = nullptr;
  TMenuItem* menu_items_[4] = {nullptr, nullptr, nullptr, nullptr};
  TGridCoord pressed_cell_{-1, -1};
  int pressed_y_ = 0;
  bool row_moving_ = false;
  int moving_row_ = -1;
};
