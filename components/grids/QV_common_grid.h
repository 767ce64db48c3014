// The fourth layer of the house grids: one owner object per row, handed to every cell and
// select-cell record; the shared default fonts and text elements; sorting by a click on
// a column header through the owner's comparison; a hover hint with the full text of a
// cell that does not fit; and recounting the rows and redrawing in one step.
#pragma once

#include <functional>
#include <vector>

#include "components/grids/QV_column_grid.h"

class QV_HintWindow;

// Compares the objects of two rows for the sort column: negative, 0 or positive.
using TSortColEvent = std::function<int(TObject* sender, int col_id, void* item1, void* item2)>;
// May refuse sorting by the column.
using TCanSortColEvent = std::function<bool(TObject* sender, int col_id)>;

class QV_common_grid : public QV_column_grid {
 public:
  explicit QV_common_grid(TComponent* owner);
  ~QV_common_grid() override;

  // Extra empty rows that a subclass's countGridRows adds.
  int AdditionalsRows() const { return additionals_rows_; }
  void setAdditionalsRows(int rows) { additionals_rows_ = rows; }
  // Sorting by a header click is on only while OnSortCol is assigned.
  TSortColEvent OnSortCol;
  TCanSortColEvent OnCanSortCol;

  // ---- Class-wide members ------------------------------------------------------------------
  // Live common grids; the fonts and the hint exist while there is one.
  static int m_ref_count;
  static QV_FONT DefFonts[kDefaultFontCount];
  // The default text elements (the table that common grids without one of their own
  // use; the common look recolours it).
  static TEXT_ELEM* DefElems;
  static QV_HintWindow* m_hint;
  // The grid and column id that the comparison reads while a sort runs.
  static QV_common_grid* m_sort_grid;
  static int m_sort_col_id;

  // ---- Rows --------------------------------------------------------------------------------------
  // The number of rows the grid should have; here the present row count.
  virtual int countGridRows();
  // Makes the column the sort column, or flips the direction when it already is, then
  // sorts.
  virtual void sort(int columnId);
  // Sorts by the present sort column; here it only readies the comparison.
  virtual void sort();

  // The row's object; null for a negative row or one beyond the item list.
  void* getItem(int row) const;
  // Recounts the rows (at least one data row is kept) without painting, keeps the
  // current row among them, and with `update` updates the view.
  void ForceRedraw(bool update);

  // The comparison of the sorting routines: the owner's OnSortCol on the objects that a
  // and b point at, negated for an upward sort.
  static int sort_col_proc(const void* a, const void* b);
  // Makes one entry of a font table from its description and measures it.
  static void SetQvFont(QV_FONT* table, const FONTS_ELEM& description, int index);
  static void initialize_static_variables();
  static void deinitialize_static_variables();

  // ---- Standard grid hooks -----------------------------------------------------------------------
  bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState state) override;
  bool initCellSelecting(int col, int row) override;

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  // Shows the hint for the cell under the point when its text does not fit, else hides
  // it (a refused cell leaves the hint as it is).
  void updateHint(int x, int y);
  static void hideHint();

  // The object of every row (null for fixed and empty rows); subclasses fill it while
  // they count their rows.
  std::vector<void*> items_;

 private:
  int additionals_rows_ = 0;
};
