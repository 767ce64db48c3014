// The common grid: the class-wide fonts and hint, the rows' objects in the cell and
// select-cell records, the recount, sorting by a header click and the hover hint.
#include "components/grids/QV_common_grid.h"

#include <algorithm>

#include "components/grids/QV_HintWindow.h"
#include "platform/assertions.h"

namespace {

// A press this close to a header cell's side resizes the column instead of sorting.
constexpr int kSortBorderZone = 4;
// Room right of the hint's text.
constexpr int kHintPadding = 5;

// The default text elements, a table that the common look may recolour.
TEXT_ELEM g_default_elems[kDefaultTextElemCount] = {
    DefaultTextElems[0],  DefaultTextElems[1],  DefaultTextElems[2],  DefaultTextElems[3],  DefaultTextElems[4],
    DefaultTextElems[5],  DefaultTextElems[6],  DefaultTextElems[7],  DefaultTextElems[8],  DefaultTextElems[9],
    DefaultTextElems[10], DefaultTextElems[11], DefaultTextElems[12], DefaultTextElems[13], DefaultTextElems[14],
    DefaultTextElems[15], DefaultTextElems[16], DefaultTextElems[17], DefaultTextElems[18], DefaultTextElems[19],
};

}  // namespace

// Counts the live common grids: the first constructor makes the shared fonts and hint, and the
// last destructor frees them.
int QV_common_grid::m_ref_count = 0;
QV_FONT QV_common_grid::DefFonts[kDefaultFontCount];
// Points at this file's copy of DefaultTextElems, so recolouring changes the copy only.
TEXT_ELEM* QV_common_grid::DefElems = g_default_elems;
QV_HintWindow* QV_common_grid::m_hint = nullptr;
QV_common_grid* QV_common_grid::m_sort_grid = nullptr;
int QV_common_grid::m_sort_col_id = -1;

// ---- Class-wide members ---------------------------------------------------------------------

void QV_common_grid::SetQvFont(QV_FONT* table, const FONTS_ELEM& description, int index) {
  COLL_ASSERT(table != nullptr && index >= 0);
  init_qv_font(table[index], description);
}

void QV_common_grid::initialize_static_variables() {
  try {
    for (int i = 0; i < kDefaultFontCount; ++i) SetQvFont(DefFonts, DefaultFontsElems[i], i);
    m_hint = new QV_HintWindow(nullptr);
  } catch (...) {
    // Memory ran out: the fonts made so far go, and the next grid makes them all anew.
    deinitialize_static_variables();
    // The throw leaves the constructor before m_ref_count rises, so the count stays 0 and the next
    // grid tries again.
    throw;
  }
}

void QV_common_grid::deinitialize_static_variables() {
  for (QV_FONT& font : DefFonts) free_qv_font(font);
  delete m_hint;
  m_hint = nullptr;
}

// ---- Construction ---------------------------------------------------------------------------------

QV_common_grid::QV_common_grid(TComponent* owner) : QV_column_grid(owner) {
  if (m_ref_count == 0) initialize_static_variables();
  ++m_ref_count;
  // A table already set is kept; only a grid without one shares the defaults.
  if (FontTable() == nullptr) setFontTable(DefFonts);
  if (TextElemTable() == nullptr) setTextElemTable(DefElems);
}

QV_common_grid::~QV_common_grid() {
  // Clearing it makes sort_col_proc return 0 instead of reaching a destroyed grid.
  if (m_sort_grid == this) m_sort_grid = nullptr;
  if (--m_ref_count == 0) deinitialize_static_variables();
}

// ---- Rows -----------------------------------------------------------------------------------------

int QV_common_grid::countGridRows() { return RowCount(); }

void* QV_common_grid::getItem(int row) const {
  if (row < 0 || row >= static_cast<int>(items_.size())) return nullptr;
  return items_[static_cast<std::size_t>(row)];
}

void QV_common_grid::ForceRedraw(bool update) {
  const bool could_repaint = CanRepaint();
  DenyRepaint();
  DontUpdateView();
  const int rows = countGridRows();
  setNotificationsOff(true);
  setPaintBlocked(true);
  // A grid always keeps one data row, empty when there is nothing to show.
  SetRowCount(rows == FixedRows() ? rows + 1 : rows);
  setNotificationsOff(false);
  setPaintBlocked(false);
  if (Row() >= RowCount()) setRow(RowCount() - 1);
  if (update) UpdateView();
  // Repainting is allowed again only if it was allowed on entry, so an outer DenyRepaint stays in
  // force.
  if (could_repaint) AllowRepaint();
}

bool QV_common_grid::initCellDrawing(int col, int row, const TRect& rect, TGridDrawState state) {
  if (!QV_column_grid::initCellDrawing(col, row, rect, state)) return false;
  // A row beyond items_ leaves cell_data_.Item as it was.
  if (row >= 0 && row < static_cast<int>(items_.size())) cell_data_.Item = items_[static_cast<std::size_t>(row)];
  return true;
}

bool QV_common_grid::initCellSelecting(int col, int row) {
  if (!QV_column_grid::initCellSelecting(col, row)) return false;
  select_cell_.Item = getItem(row);
  return true;
}

// ---- Sorting --------------------------------------------------------------------------------------

void QV_common_grid::sort(int columnId) {
  const int position = get_col_nr(columnId);
  // Clicking the sort column again flips sctDown to sctUp and any other type to sctDown; a new
  // column keeps the present direction.
  if (position == SortColNumber()) setSortColType(SortColType() == sctDown ? sctUp : sctDown);
  else setSortColNumber(position);
  sort();
}

void QV_common_grid::sort() {
  // Only the grid and column id are recorded here; an override that sorts hands sort_col_proc to
  // its sorting routine.
  m_sort_grid = this;
  m_sort_col_id = get_col_id(SortColNumber());
}

int QV_common_grid::sort_col_proc(const void* a, const void* b) {
  QV_common_grid* grid = m_sort_grid;
  if (grid == nullptr || !grid->OnSortCol) return 0;
  // a and b point at row objects in an array of void* pointers; no grid or no OnSortCol makes all
  // rows equal.
  const int r = grid->OnSortCol(grid, m_sort_col_id, *static_cast<void* const*>(a), *static_cast<void* const*>(b));
  // Upward sorting negates the result: OnSortCol's -1 becomes 1.
  return grid->SortColType() == sctUp ? -r : r;
}

void QV_common_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  hideHint();
  QV_column_grid::MouseDown(button, shift, x, y);
  if (!OnSortCol || button != TMouseButton::mbLeft || getIsMenuButtonDown()) return;
  int col = -1, row = -1;
  MouseToCell(x, y, col, row);
  // Only header rows sort.
  if (col < 0 || row < 0 || row >= FixedRows()) return;
  if (Options() & goColSizing) {
    const TRect cell = CellRect(col, row);
    // With column sizing on, presses within 4 pixels of a side resize: in a cell from 100 to 180,
    // x 102 or 177 does not sort, while x 104 does.
    if (x - cell.left < kSortBorderZone || cell.right - x < kSortBorderZone) return;
  }
  const int id = get_col_id(col);
  if (OnCanSortCol && !OnCanSortCol(this, id)) return;
  DenyRepaint();
  sort(id);
  AllowRepaint();
  // Recounts the rows and updates the view after the sort.
  ForceRedraw(true);
}

// ---- The hover hint -----------------------------------------------------------------------------------

void QV_common_grid::hideHint() {
  // Static because all common grids share one hint window.
  if (m_hint != nullptr) m_hint->ReleaseHandle();
}

LRESULT QV_common_grid::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KILLFOCUS) hideHint();
  return QV_column_grid::WndProc(message, wparam, lparam);
}

void QV_common_grid::MouseMove(TShiftState shift, int x, int y) {
  updateHint(x, y);
  QV_column_grid::MouseMove(shift, x, y);
}

void QV_common_grid::updateHint(int x, int y) {
  int col = -1, row = -1;
  MouseToCell(x, y, col, row);
  // The selection column and header rows never show a hint.
  if (col <= 0 || row < FixedRows()) {
    hideHint();
    return;
  }
  // In one-line list mode without an editor any cell may hint; otherwise only a column with Hint
  // set, and only while the column mechanism is on.
  if (EditorMode() || !OneLineList()) {
    const QV_column* column = Columns()->Items(get_col_id(col));
    if (!isColumnMechanism() || column == nullptr || !column->Hint) {
      hideHint();
      return;
    }
  }
  const TRect cell = CellRect(col, row);
  if (!initCellDrawing(col, AdjustRowNumber(row), cell, getGridDrawState(col, row))) return;
  invokeCellDataEvent();
  const GridCellData& d = cell_data_;
  if (d.Text.IsEmpty()) {
    hideHint();
    return;
  }
  TCanvas* canvas = m_hint->Canvas();
  // The text is measured on a 1 by 1 context with the cell's font; every path below detaches it
  // from the canvas and deletes it.
  HDC dc = CreateImageDC(1, 1);
  canvas->SetHandle(dc);
  if (const QV_FONT* font = getQvFont(textElem(getTextElemIndex(d.CellType)).FontIndex); font && font->Font)
    canvas->Font()->Assign(font->Font);
  SelectObject(dc, canvas->Font()->Handle());
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, d.Text.c_str(), d.Text.Length(), &r, DT_CALCRECT | DT_EDITCONTROL | DT_SINGLELINE);
  const TRect& text = TextRectInBitmap();
  // The text counts as fitting when it is narrower than the text area minus a fifth of its height:
  // for a 100 by 20 area a width under 96 hides the hint.
  if (r.right - r.left < text.Width() - text.Height() / 5) {
    canvas->SetHandle(nullptr);
    DeleteDC(dc);
    hideHint();
    return;
  }
  const int dx = d.Rect.left + text.left, dy = d.Rect.top + text.top;
  const TPoint top_left = ClientToScreen(TPoint(r.left + dx, r.top + dy));
  // The hint covers the text from its own start, with 5 pixels of room on the right, and reaches
  // the cell's bottom.
  const TPoint bottom_right = ClientToScreen(TPoint(r.right + dx + kHintPadding, cell.bottom));
  TRect hint(top_left.x - 1, top_left.y - 1, bottom_right.x + 1, bottom_right.y - 3);
  const int screen_width = Screen->Width();
  m_hint->Font()->Assign(canvas->Font());
  // Text wider than the screen spans it between 1 and the width minus 1 and wraps at words, its
  // height measured again.
  if (hint.Width() > screen_width) {
    hint.left = 1;
    hint.right = screen_width - 1;
    RECT wrapped{hint.left, hint.top, hint.right, hint.bottom};
    DrawTextW(dc, d.Text.c_str(), d.Text.Length(), &wrapped, DT_CALCRECT | DT_EDITCONTROL | DT_WORDBREAK);
    hint.bottom = wrapped.bottom;
    m_hint->Wrap = true;
  } else {
    m_hint->Wrap = false;
  }
  canvas->SetHandle(nullptr);
  DeleteDC(dc);
  m_hint->ActivateHint(hint, d.Text);
}
