// The column grid: the column collection, init_grid from an owner's tables, the maps
// between column ids and positions, hiding, widths and the shared align width,
// reordering and the default layout, and the navigation that skips hidden columns and
// rows.
#include "components/grids/QV_column_grid.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/DrawHTML.h"
#include "base/TextId.h"
#include "components/QV_guarded.h"
#include "components/grids/QV_GridAccessible.h"
#include "platform/vcl/AnsiString.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowDriver.h"

// Read by init_grid: when set, each caption is looked up by its own text, and a null answer leaves
// the caption empty.
bool QV_column_grid::EnableColumnLocalization = false;
bool QV_column_grid::EnableExport = true;
// Checked by WndProc on each WM_GETOBJECT; when off, the message goes to the base grid.
bool QV_column_grid::EnableAccessibility = true;
QV_save_dialog* QV_column_grid::SaveDialog = nullptr;
TCustomImageList* QV_column_grid::Images = nullptr;
config::GridsConfig* QV_column_grid::GridsConfig = nullptr;
UnicodeString QV_column_grid::IniFilename;
// Shared by every grid; any grid's destructor deletes the object and sets it back to null.
HGDIOBJ QV_column_grid::m_pin_icon = nullptr;

namespace {

// Extra room beside a measured caption when the record asks for it.
constexpr int kCaptionMargin = 21;
// A row drag starts once the pointer is more than this many pixels above or below the
// press.
constexpr int kRowDragDistance = 10;
// The window timer that the row move's scrolling runs on, and its period.
constexpr UINT_PTR kRowMoveTimer = 1;
// Example: the timer started in MouseMove fires about 16 times a second while a row is dragged;
// MouseUp kills it.
constexpr UINT kRowMovePeriodMs = 60;

// Clears the standard grid's valid-data flag for the life of the guard (without the
// editors grid's commit of an open editor), so that width changes are not recorded.
class DataFlagOff {
 public:
  // The qualified call reaches the standard grid's setter directly, past any override in between.
  explicit DataFlagOff(QV_column_grid* grid) : grid_(grid), valid_(grid->isValidData()) {
    grid_->QV_standard_grid::setValidData(false);
  }
  // Restores the saved value on every exit from the scope, an exception included.
  ~DataFlagOff() { grid_->QV_standard_grid::setValidData(valid_); }
  DataFlagOff(const DataFlagOff&) = delete;
  DataFlagOff& operator=(const DataFlagOff&) = delete;

 private:
  QV_column_grid* grid_;
  bool valid_;
};

}  // namespace

// ---- Columns ------------------------------------------------------------------------------

void QV_column::setVisible(bool visible) {
  // Only hiding reaches the grid, with the column's index in the collection as its id; showing
  // again changes only the flag.
  if (visible_ == visible) return;
  visible_ = visible;
  if (!visible && grid_ != nullptr) grid_->setColHidden(Index(), true);
}

// A column disabled without hiding keeps its visibility.
void QV_column::Disable(bool hide) {
  Disabled = true;
  Hidden = hide;
  if (hide) setVisible(false);
}

// Marks the column visible even when hide is set; ColEnable then hides it in the grid.
void QV_column::Enable(bool hide) {
  Disabled = false;
  Hidden = hide;
  setVisible(true);
}

UnicodeString QV_column::GetDisplayName() const {
  return Caption + UnicodeString(u" (") + Mask + UnicodeString(u") = ") +
         (Editor != nullptr ? Editor->Name() : UnicodeString());
}

// -1 for a column without a grid or not in its grid's collection; the search is linear.
int QV_column::Index() const { return grid_ != nullptr ? grid_->Columns()->IndexOf(this) : -1; }

// The grid link is left as it is, so a copy stays with its own grid.
void QV_column::Assign(const QV_column& other) {
  Id = other.Id;
  Caption = other.Caption;
  Mask = other.Mask;
  Width = other.Width;
  Hidden = other.Hidden;
  Disabled = other.Disabled;
  Align = other.Align;
  Hint = other.Hint;
  Editor = other.Editor;
  Tag = other.Tag;
  visible_ = other.visible_;
}

// Ids are indices into the collection; an id out of range gives null, which callers skip.
QV_column* QV_columns::Items(int id) const {
  if (id < 0 || id >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(id)].get();
}

QV_column* QV_columns::Add() {
  items_.push_back(std::make_unique<QV_column>(grid_));
  return items_.back().get();
}

// Without the check, a self-assignment would clear the source before copying it.
void QV_columns::Assign(const QV_columns& other) {
  if (&other == this) return;
  items_.clear();
  for (int i = 0; i < other.Count(); ++i) Add()->Assign(*other.Items(i));
}

int QV_columns::IndexOf(const QV_column* column) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].get() == column) return i;
  return -1;
}

// ---- Construction --------------------------------------------------------------------------

namespace {

// A session's window steps know a column grid by its layout name, its columns by their
// captions (or names), in the order they are shown, and its cells by what they show.
void offerToWindowSteps() {
  // The static initialiser registers the handlers once, however many grids are built; each handler
  // finds its grid by dynamic_cast and answers nothing for other components.
  static const bool offered = [] {
    vcl_driver::add_name_handler([](TComponent* component) {
      auto* grid = dynamic_cast<QV_column_grid*>(component);
      return grid != nullptr ? grid->Id() : UnicodeString();
    });
    // The grid menu opens from the menu button in the corner cell, while the grid shows it.
    vcl_driver::add_menu_opener([](TControl* control, TComponent* menu) -> std::function<void()> {
      auto* grid = dynamic_cast<QV_column_grid*>(control);
      // No opener unless this grid's own menu is asked for, the button is shown and a header row
      // holds it.
      if (grid == nullptr || menu == nullptr || grid->GridMenu() != menu || !grid->ShowButtonAndMenu() ||
          grid->FixedRows() == 0)
        return {};
      return [grid] {
        const TRect corner = grid->CellRect(0, 0);
        // Clicks the middle of the button: at most the cell width less 3 from the corner's left.
        // Example: corner 60 wide at x 0, button 18: right 18, click at x 9.
        const int right = corner.left + std::min(grid->ButtonWidth(), corner.Width() - 3);
        vcl_driver::click(grid, (corner.left + right) / 2, (corner.top + corner.bottom) / 2);
      };
    });
    vcl_driver::add_column_handler([](TCustomGrid* shown, const UnicodeString& caption) {
      auto* grid = dynamic_cast<QV_column_grid*>(shown);
      if (grid == nullptr) return -1;
      // Positions are searched in shown order and mapped to ids; the first caption or id match
      // wins.
      for (int col = 0; col < grid->ColCount(); ++col)
        if (const QV_column* column = grid->Columns()->Items(grid->get_col_id(col));
            column != nullptr && (column->Caption == caption || column->Id == caption))
          return col;
      return -1;
    });
    // A cell reads as the grid draws it: the text its owner gives, without formatting; a
    // merged cell (the message of an empty list) once, over the columns to its right
    // that draw the same merged cell.
    vcl_driver::add_cell_text_handler([](TCustomGrid* shown, int col, int row, UnicodeString& text, int& span) {
      // Any standard grid is served here, not only column grids.
      auto* grid = dynamic_cast<QV_standard_grid*>(shown);
      if (grid == nullptr) return false;
      const UnicodeString own = grid->GetCellText(col, row);
      span = 1;
      // Example: columns 2, 3 and 4 merged with the same text give span 3 from column 2; a merged
      // cell with other text ends the run.
      if ((grid->GetCellState(col, row) & GSF_MERGED) != 0)
        while (col + span < grid->ColCount() && (grid->GetCellState(col + span, row) & GSF_MERGED) != 0 &&
               grid->GetCellText(col + span, row) == own)
          ++span;
      text = ShownText(own);
      return true;
    });
    return true;
  }();
  (void)offered;
}

}  // namespace

// setColCount sizes the three maps to the platform's current count.
QV_column_grid::QV_column_grid(TComponent* owner) : QV_editors_grid(owner), columns_(this) {
  setColCount(ColCount());
  createMenuItems();
  offerToWindowSteps();
}

QV_column_grid::~QV_column_grid() {
  // The layout is stored as the grid goes; any exception is swallowed so that the destructor does
  // not throw.
  try {
    WriteColumnsToConfig();
  } catch (...) {
    // Memory ran out: the grid goes without storing its layout.
  }
  if (accessible_ != nullptr) {
    // A client may hold the object longer: it answers that the grid is gone.
    accessible_->disconnect();
    accessible_->Release();
    accessible_ = nullptr;
  }
  if (m_pin_icon != nullptr) {
    DeleteObject(m_pin_icon);
    m_pin_icon = nullptr;
  }
}

LRESULT QV_column_grid::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_GETOBJECT && EnableAccessibility) {
    // Only the client object is served; 0 leaves other object ids to the system.
    if (static_cast<LONG>(lparam) != OBJID_CLIENT) return 0;
    // Made on the first request and kept for later ones.
    if (accessible_ == nullptr) accessible_ = new QV::GridAccessible(this);
    return LresultFromObject(IID_IAccessible, wparam, static_cast<IAccessible*>(accessible_));
  }
  return QV_editors_grid::WndProc(message, wparam, lparam);
}

void QV_column_grid::CreateWnd() {
  QV_editors_grid::CreateWnd();
  // A re-created window has a new handle; an existing object is pointed at it.
  if (accessible_ != nullptr) accessible_->set_handle(Handle());
}

// ---- init_grid ---------------------------------------------------------------------------------

void QV_column_grid::init_grid(const INIT_GRID* grid, const GRID_COLUMN* columns) {
  if (grid == nullptr) return;
  columns_.Clear();
  // With null records the collection stays empty, and setDefaultColumnSettings then skips every
  // column.
  for (int i = 0; i < grid->ColCount && columns != nullptr; ++i) {
    const GRID_COLUMN& record = columns[i];
    QV_column* column = columns_.Add();
    column->Id = UnicodeString(record.Id);
    const UnicodeString caption(record.Caption);
    if (EnableColumnLocalization) {
      const AnsiString key(caption);
      const char16_t* text = GetLocalizationText(key.c_str(), record.Caption);
      column->Caption = UnicodeString(text != nullptr ? text : u"");
    } else {
      column->Caption = caption;
    }
    column->Mask = UnicodeString(record.Mask);
    column->Width = record.Width;
    column->Hidden = record.Hidden != 0;
  }
  init_grid(grid, false);
}

void QV_column_grid::init_grid(const INIT_GRID* grid, bool no_update) {
  if (grid == nullptr) return;
  // The select handler is held back while the counts and SetCol move the current cell, then
  // restored.
  TSelectCellEvent saved = std::move(OnSelectCell);
  OnSelectCell = nullptr;
  DontUpdateView();
  // No align column while the counts and widths change; it is set from the record below.
  setAlignColId(-1);
  init_ = *grid;
  // Forces a terminator, so that reading the id cannot run past the array.
  init_.Id[sizeof(init_.Id) - 1] = '\0';
  // The record's values into the grid.
  id_ = UnicodeString(init_.Id);
  // Resets the position maps to identity and refills the remembered widths.
  setColCount(init_.ColCount);
  SetRowCount(init_.RowCount);
  setFixedCols(init_.FixedCols);
  SetFixedRows(init_.FixedRows);
  setDefaultColumnSettings();
  SetDefaultRowHeight();
  setAlignColId(init_.AlignCol);
  setUseChecks(true);
  setUseChecksOptions(ucDrawCheck | ucDrawSelected);
  SetOptions(goVertLine | goHorzLine | goColSizing | goEditing | goThumbTracking);
  // From here on ids and positions go through the maps; before this, get_col_id and get_col_nr
  // return their argument.
  mechanism_ = true;
  ReadColumnsFromConfig();
  assignEditorsFromColumns();
  setMenuColsVisible(true);
  // The first shown position past the logical fixed columns, or 0 when none is shown.
  SetCol(GetFirstVisibleCol(-1));
  if (!no_update) UpdateView();
  OnSelectCell = std::move(saved);
}

void QV_column_grid::setDefaultColumnSettings() {
  for (int id = 0; id < ColCount(); ++id) {
    QV_column* column = columns_.Items(id);
    if (column == nullptr) continue;
    // Example: an unnamed third column gets the id "2".
    if (column->Id.IsEmpty()) column->Id = UnicodeString(id);
    if (column->Width == 0) {
      // Column 0 keeps room for the menu button plus one pixel; other columns get kCaptionMargin
      // when the low byte of CaptionMargin is non-zero.
      const int extra = id == 0 ? button_width_ + 1 : (init_.CaptionMargin & 0xFF) != 0 ? kCaptionMargin : 0;
      column->Width = FindColWidth(column->Mask, column->Caption, extra);
    }
    setColWidths(id, column->Width);
    setColHidden(id, column->Hidden);
    // The align column's record width becomes its minimum, not a fixed width.
    if (id == init_.AlignCol) setAlignColMinWidth(column->Width);
  }
}

void QV_column_grid::assignEditorsFromColumns() {
  // Ids here are collection indices; setColEditors maps each one to its current position.
  for (int id = 0; id < columns_.Count(); ++id)
    if (TWinControl* editor = columns_.Items(id)->Editor) setColEditors(id, editor);
}

// An empty text measures 0, so an empty mask or caption adds nothing.
int QV_column_grid::measure(const UnicodeString& text, GRID_CELL_TYPE type) {
  if (text.IsEmpty()) return 0;
  const QV_FONT* font = GetQvFont(type);
  // Without a font for the cell type, the canvas keeps its current font.
  if (font != nullptr && font->Font != nullptr) canvas_->Font()->Assign(font->Font);
  HDC dc = canvas_->Handle();
  SelectObject(dc, canvas_->Font()->Handle());
  return calcCellWidth(dc, font, text, true, true, DT_WORDBREAK, nullptr);
}

int QV_column_grid::FindColWidth(const UnicodeString& mask, const UnicodeString& caption, int extra) {
  // Example: mask 40 px, caption 30 px, extra 21 give max(40, 51) = 51.
  return std::max(measure(mask, GCT_DATA), measure(caption, GCT_HEADER) + extra);
}

// ---- Properties -------------------------------------------------------------------------------------

void QV_column_grid::setColCount(int count) {
  SetColCount(count);
  const int n = ColCount();
  pos_to_id_.resize(static_cast<std::size_t>(n));
  id_to_pos_.resize(static_cast<std::size_t>(n));
  remembered_width_.resize(static_cast<std::size_t>(n));
  // Every position maps to the id of the same number, so any reordering is undone.
  for (int i = 0; i < n; ++i) {
    pos_to_id_[static_cast<std::size_t>(i)] = i;
    id_to_pos_[static_cast<std::size_t>(i)] = i;
    // A column hidden now shows again with the default width.
    remembered_width_[static_cast<std::size_t>(i)] = ColWidths(i) != -1 ? ColWidths(i) : DefaultColWidth();
  }
}

void QV_column_grid::setColumns(const QV_columns* columns) {
  if (columns != nullptr) columns_.Assign(*columns);
}

void QV_column_grid::setButtonWidth(int width) {
  if (button_width_ == width) return;
  button_width_ = width;
  Invalidate();
}

void QV_column_grid::setShowButtonAndMenu(bool value) {
  if (show_button_and_menu_ == value) return;
  show_button_and_menu_ = value;
  Invalidate();
}

void QV_column_grid::setFixedCols(int count) {
  // Without the maps the count is taken as it is. With them, the platform's count becomes the
  // first shown position at or after it; with none shown, the count stays. Example: count 1,
  // column 1 hidden, 2 shown: SetFixedCols(2).
  if (!mechanism_) {
    SetFixedCols(count);
  } else {
    for (int p = std::max(count, 0); p < ColCount(); ++p) {
      if (!shown(p)) continue;
      SetFixedCols(p);
      break;
    }
  }
  // The requested count is kept so that later calls can derive the platform's count again as
  // columns hide and show.
  logical_fixed_cols_ = count;
}

bool QV_column_grid::getAlignColFixed() {
  if (!mechanism_) return false;
  const int position = get_col_nr(init_.AlignCol);
  // Fixed through the align column, unless that column is also the last one shown.
  return FixedCols() == position + 1 && GetLastVisibleCol(-1) != position;
}

void QV_column_grid::setAlignColFixed(bool fix) {
  if (!mechanism_) return;
  const int position = get_col_nr(init_.AlignCol);
  // Unfixing, or an align column in the last position, falls back to the record's fixed count.
  if (!fix || position + 1 >= ColCount()) SetFixedCols(init_.FixedCols);
  else SetFixedCols(position + 1);
}

int QV_column_grid::getAlignColId() { return get_col_id(AlignColNumber()); }

void QV_column_grid::setAlignColId(int id) { setAlignColNumber(id < 0 ? id : get_col_nr(id)); }

int QV_column_grid::getSortColId() { return get_col_id(SortColNumber()); }

void QV_column_grid::setSortColId(int id) { setSortColNumber(id < 0 ? id : get_col_nr(id)); }

void QV_column_grid::get_default_colors(bool fixed, TEXT_ELEM& element) const {
  element = textElem(getTextElemIndex(fixed ? GCT_FIXED : GCT_DATA));
}

// ---- Maps ----------------------------------------------------------------------------------------------

int QV_column_grid::get_col_id(int position) const {
  // -2 passes through unchanged; any other position outside the map gives -1.
  if (!mechanism_ || position == -2) return position;
  if (position < 0 || position >= static_cast<int>(pos_to_id_.size())) return -1;
  return pos_to_id_[static_cast<std::size_t>(position)];
}

int QV_column_grid::get_col_nr(int id) const {
  if (!mechanism_ || id == -2) return id;
  if (id < 0 || id >= static_cast<int>(id_to_pos_.size())) return -1;
  return id_to_pos_[static_cast<std::size_t>(id)];
}

int QV_column_grid::remembered(int id) const {
  if (id < 0 || id >= static_cast<int>(remembered_width_.size())) return 0;
  return remembered_width_[static_cast<std::size_t>(id)];
}

// ---- Hiding and widths ------------------------------------------------------------------------------------

void QV_column_grid::setColHidden(int id, bool hide) {
  const int position = get_col_nr(id);
  if (position < 0 || position >= ColCount() || id < 0 || id >= static_cast<int>(remembered_width_.size())) return;
  {
    // With the flag off, ColWidthsChanged records nothing and nothing is written to the config.
    DataFlagOff flag(this);
    const int width = ColWidths(position);
    // -1 marks a hidden column, so its last real width is kept. Example: 80 px hidden: remembered
    // 80, width -1; shown again: 80.
    if (width != -1) remembered_width_[static_cast<std::size_t>(id)] = width;
    SetColWidths(position, hide ? -1 : remembered(id));
    // Derived again, as the column may have been the first one past the fixed columns.
    setFixedCols(logical_fixed_cols_);
  }
  // Runs after the flag is restored, so the editor's rectangle follows the new widths.
  updateEditorRect();
}

bool QV_column_grid::getColHidden(int id) {
  const int position = get_col_nr(id);
  return position < 0 || position >= ColCount() || ColWidths(position) == -1;
}

void QV_column_grid::set_width(int id, int width) {
  const int position = get_col_nr(id);
  if (id < 0 || id >= static_cast<int>(remembered_width_.size())) return;
  DataFlagOff flag(this);
  remembered_width_[static_cast<std::size_t>(id)] = width;
  // The alignment sets the align column's width, so only its minimum changes.
  if (id == getAlignColId()) setAlignColMinWidth(width);
  else SetColWidths(position, width);
}

void QV_column_grid::setColWidths(int position, int width) {
  const int id = get_col_id(position);
  // An unchanged width is skipped, and nothing is written.
  if (id < 0 || width == remembered(id)) return;
  set_width(id, width);
  if (isValidData()) WriteColumnsToConfig();
}

void QV_column_grid::ColWidthsChanged() {
  QV_editors_grid::ColWidthsChanged();
  if (!isValidData()) return;
  for (int p = 0; p < ColCount(); ++p) {
    if (!shown(p)) continue;
    // Shown columns are held at least minColumnWidth wide, and their ids remember the widths.
    if (ColWidths(p) < minColumnWidth) SetColWidths(p, minColumnWidth);
    const int id = get_col_id(p);
    if (id >= 0 && id < static_cast<int>(remembered_width_.size()))
      remembered_width_[static_cast<std::size_t>(id)] = ColWidths(p);
  }
  if (mechanism_) WriteColumnsToConfig();
}

void QV_column_grid::AdjustAllColSizes(int rows) {
  // Columns of width 0 or less, hidden ones included, and the align column keep their widths.
  for (int p = logical_fixed_cols_; p < ColCount(); ++p) {
    if (ColWidths(p) <= 0 || p == AlignColNumber()) continue;
    setColWidths(p, getCellsMaxWidth(p, rows));
  }
  recalcAlignColSize(-1);
}

void QV_column_grid::recalcAlignColSize(int width) {
  // Only an align id below -1 shares the room among columns marked Align; otherwise the editors
  // grid sizes its single align column.
  if (getAlignColId() >= -1) {
    QV_editors_grid::recalcAlignColSize(width);
    return;
  }
  if (width == -1) width = ClientWidth();
  int sum = 0;
  std::vector<int> aligned;
  for (int p = 0; p < ColCount(); ++p) {
    const QV_column* column = columns_.Items(get_col_id(p));
    const bool align = column != nullptr && column->Align;
    // Columns not marked Align add their width as it stands, and every column adds one grid line.
    if (!align) sum += ColWidths(p);
    else if (shown(p)) aligned.push_back(p);
    sum += GridLineWidth();
  }
  const int n = static_cast<int>(aligned.size());
  if (n == 0) return;
  // Each aligned column gets an equal share of the room left, at least the minimum, and the last
  // one takes the remainder. Example: width 502, sum 200, three aligned: 100, 100 and 102.
  const int share = std::max(AlignColMinWidth(), (width - sum) / n);
  for (int i = 0; i + 1 < n; ++i) SetColWidths(aligned[static_cast<std::size_t>(i)], share);
  SetColWidths(aligned.back(), std::max(AlignColMinWidth(), width - sum - (n - 1) * share));
}

// ---- Reordering ---------------------------------------------------------------------------------------------

void QV_column_grid::ExchangeColumns(int p1, int p2, bool swap_widths) {
  const int n = static_cast<int>(pos_to_id_.size());
  if (p1 < 0 || p2 < 0 || p1 >= n || p2 >= n || p1 == p2) return;
  // Align and sort columns are saved by id and mapped back to their new positions afterwards.
  const int align_id = getAlignColId();
  const int sort_id = getSortColId();
  {
    DataFlagOff flag(this);
    DenyRepaint();
    setAlignColNumber(-1);
    // Read while get_col_nr still gives the align column's old position.
    const bool align_fixed = getAlignColFixed();
    std::swap(pos_to_id_[static_cast<std::size_t>(p1)], pos_to_id_[static_cast<std::size_t>(p2)]);
    // Both maps are kept in step: each swapped id points back at its new position.
    id_to_pos_[static_cast<std::size_t>(pos_to_id_[static_cast<std::size_t>(p1)])] = p1;
    id_to_pos_[static_cast<std::size_t>(pos_to_id_[static_cast<std::size_t>(p2)])] = p2;
    std::vector<TWinControl*>& editors = editorList();
    // The editors list goes by position and may be shorter than the grid; it is padded with nulls
    // so the swap stays in range.
    if (static_cast<int>(editors.size()) < std::max(p1, p2) + 1)
      editors.resize(static_cast<std::size_t>(std::max(p1, p2)) + 1, nullptr);
    std::swap(editors[static_cast<std::size_t>(p1)], editors[static_cast<std::size_t>(p2)]);
    if (swap_widths) {
      const int w1 = ColWidths(p1), w2 = ColWidths(p2);
      SetColWidths(p1, w2);
      SetColWidths(p2, w1);
      // The align column is put back to its minimum, since the alignment sets its final width.
      if (align_id >= 0) SetColWidths(get_col_nr(align_id), AlignColMinWidth());
    }
    setSortColNumber(get_col_nr(sort_id));
    AllowRepaint();
    setFixedCols(logical_fixed_cols_);
    setAlignColId(align_id);
    // Re-applying a cleared state would undo the fixed count just re-applied.
    if (align_fixed) setAlignColFixed(true);
  }
}

void QV_column_grid::ColumnMoved(int from, int to) {
  if (from == to) return;
  // Example: from 1 to 4 swaps positions (1,4), (1,3) and (1,2), so the column moves to 4 and
  // those between shift left.
  const int step = to > from ? -1 : 1;
  for (int p = to; p != from; p += step) ExchangeColumns(from, p, false);
}

void QV_column_grid::set_to_default() {
  const int sort_id = getSortColId();
  const int n = static_cast<int>(pos_to_id_.size());
  {
    DataFlagOff flag(this);
    DenyRepaint();
    setAlignColNumber(-1);
    std::vector<TWinControl*>& editors = editorList();
    // Editors are gathered by id through the old map, so that each stays with its column when the
    // maps return to identity.
    std::vector<TWinControl*> by_id(static_cast<std::size_t>(n), nullptr);
    for (int id = 0; id < n; ++id) {
      const int p = get_col_nr(id);
      if (p >= 0 && p < static_cast<int>(editors.size())) by_id[static_cast<std::size_t>(id)] = editors[static_cast<std::size_t>(p)];
    }
    for (int i = 0; i < n; ++i) {
      pos_to_id_[static_cast<std::size_t>(i)] = i;
      id_to_pos_[static_cast<std::size_t>(i)] = i;
    }
    if (static_cast<int>(editors.size()) < n) editors.resize(static_cast<std::size_t>(n), nullptr);
    for (int id = 0; id < n; ++id) editors[static_cast<std::size_t>(id)] = by_id[static_cast<std::size_t>(id)];
    for (int id = 0; id < n; ++id) {
      const QV_column* column = columns_.Items(id);
      if (column == nullptr) continue;
      // Record widths become the remembered ones; setColHidden then keeps that width for a hidden
      // column and sets it to -1.
      remembered_width_[static_cast<std::size_t>(id)] = column->Width;
      SetColWidths(id, column->Width);
      if (column->Hidden) setColHidden(id, true);
    }
    setSortColNumber(get_col_nr(sort_id));
    if (init_.AlignCol >= 0) SetColWidths(get_col_nr(init_.AlignCol), AlignColMinWidth());
  }
  AllowRepaint();
  setAlignColId(init_.AlignCol);
  if (init_.AlignCol >= 0) {
    if (const QV_column* column = columns_.Items(init_.AlignCol)) setAlignColMinWidth(column->Width);
  }
  setFixedCols(logical_fixed_cols_);
}

int QV_column_grid::GetFirstVisibleCol(int id) {
  // From -1 the search starts past the logical fixed columns, from an id past that id's position;
  // 0 when nothing is found.
  const int start = id == -1 ? logical_fixed_cols_ : get_col_nr(id) + 1;
  for (int p = std::max(start, 0); p < ColCount(); ++p)
    if (shown(p)) return p;
  return 0;
}

int QV_column_grid::GetLastVisibleCol(int id) {
  const int start = id == -1 ? ColCount() - 1 : get_col_nr(id) - 1;
  // The search goes down no further than the logical fixed columns; 0 when nothing is found.
  for (int p = std::min(start, ColCount() - 1); p >= logical_fixed_cols_ && p >= 0; --p)
    if (shown(p)) return p;
  return 0;
}

// ---- By id -----------------------------------------------------------------------------------------------------------

void QV_column_grid::setColEditors(int id, TWinControl* editor) { QV_editors_grid::setColEditors(get_col_nr(id), editor); }

TWinControl* QV_column_grid::getColEditors(int id) { return QV_editors_grid::getColEditors(get_col_nr(id)); }

void QV_column_grid::ColDisable(int id, bool hide) {
  if (QV_column* column = columns_.Items(id)) column->Disable(hide);
  // The grid hides or shows the column as hide says, after the column's own flags are set.
  setColHidden(id, hide);
}

void QV_column_grid::ColEnable(int id, bool hide) {
  if (QV_column* column = columns_.Items(id)) column->Enable(hide);
  setColHidden(id, hide);
}

TWinControl* QV_column_grid::getEditorForCell(int col, int row) {
  TWinControl* editor = QV_editors_grid::getEditorForCell(col, row);
  // The handler gets the column's id, not its position, and may replace the editor.
  if (OnGetEditor) OnGetEditor(this, get_col_id(col), row, editor);
  // An editor with the grid capability that serves another grid is pointed at this one.
  if (QV_grid_capability* capability = getGridCapability(editor); capability != nullptr && capability->grid != this)
    capability->set_grid(this);
  return editor;
}

// ---- The cell pipeline --------------------------------------------------------------------------------------------------

bool QV_column_grid::initCellDrawing(int col, int row, const TRect& rect, TGridDrawState state) {
  // Hidden columns and rows (-1) are not drawn.
  if (ColWidths(col) == -1 || RowHeights(row) == -1) return false;
  if (!QV_editors_grid::initCellDrawing(col, row, rect, state)) return false;
  if (!mechanism_) return true;
  GridCellData& d = cell_data_;
  d.ColId = get_col_id(col);
  if (row == 0) {
    // Row 0 shows the column's caption, centred, as a header.
    d.CellType = GCT_HEADER;
    d.AddTextFlag(DT_CENTER | DT_VCENTER);
    if (const QV_column* column = columns_.Items(d.ColId)) d.Text = column->Caption;
  }
  // Room for the corner menu button.
  if (col == 0 && row == 0 && show_button_and_menu_) d.Rect.left += button_width_ + 1;
  return true;
}

bool QV_column_grid::initCellSelecting(int col, int row) {
  if (!QV_editors_grid::initCellSelecting(col, row)) return false;
  // Both the old and the new current column as ids.
  select_cell_.OldColId = get_col_id(Col());
  select_cell_.NewColId = get_col_id(col);
  return true;
}

// ---- Navigation -----------------------------------------------------------------------------------------------------------

bool QV_column_grid::SelectCell(int col, int row) {
  const bool in_grid = col >= 0 && row >= 0 && col < ColCount() && row < RowCount();
  // Row selection moves whole rows, so hidden columns need no skipping there.
  if (in_grid && !shown(col) && !(Options() & goRowSelect)) {
    // The current cell moves past the hidden column instead; the move comes back here,
    // so runs of hidden columns are skipped one at a time.
    int to_col;
    int to_row = row;
    // Moving left from the first non-fixed column wraps to the last shown column of the row above;
    // on the first data row it goes to the first shown column; a move into the fixed columns is
    // refused.
    if (col < Col()) {
      if (col == FixedCols()) {
        if (row == FixedRows()) {
          to_col = GetFirstVisibleCol(-1);
        } else {
          to_col = GetLastVisibleCol(-1);
          to_row = row - 1;
        }
      } else if (col > FixedCols()) {
        to_col = col - 1;
      } else {
        return false;
      }
    } else if (col == ColCount() - 1) {
      if (row == RowCount() - 1) {
        to_col = GetLastVisibleCol(-1);
      } else {
        to_col = GetFirstVisibleCol(-1);
        to_row = row + 1;
      }
    } else {
      to_col = col + 1;
    }
    // The false answer keeps the platform from selecting the hidden cell itself.
    FocusCell(to_col, std::min(to_row, RowCount() - 1), true);
    return false;
  }
  // A hidden row is stepped over in the direction of the move; at the last row, or above the fixed
  // rows, nothing moves.
  if (in_grid && RowHeights(row) == -1) {
    if (row >= Row()) {
      if (row < RowCount() - 1) FocusCell(col, row + 1, true);
    } else if (row >= FixedRows()) {
      FocusCell(col, row - 1, true);
    }
    return false;
  }
  notifyWinEvents(col, row);
  return QV_editors_grid::SelectCell(col, row);
}

void QV_column_grid::handleArrowsChangeRow(WORD& key) {
  // Key 0 stops the platform's own move, even when there is no row to wrap to.
  if (key == VK_RIGHT && Col() == GetLastVisibleCol(-1)) {
    if (Row() < RowCount() - 1) FocusCell(GetFirstVisibleCol(-1), Row() + 1, true);
    key = 0;
  } else if (key == VK_LEFT && Col() == GetFirstVisibleCol(-1)) {
    if (Row() > FixedRows()) FocusCell(GetLastVisibleCol(-1), Row() - 1, true);
    key = 0;
  }
}

void QV_column_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The pressed cell and height are kept for the drag test in MouseMove.
  MouseToCell(x, y, pressed_cell_.X, pressed_cell_.Y);
  pressed_y_ = y;
  // A press on the menu button only marks it pressed and repaints the corner; the base grid does
  // not get it.
  if (FixedRows() > 0 && pointInMenuButtonRect(x, y)) {
    menu_button_down_ = true;
    InvalidateCell(0, 0);
    return;
  }
  QV_editors_grid::MouseDown(button, shift, x, y);
}

// ---- Row dragging -----------------------------------------------------------------------------------------------------------

bool QV_column_grid::BeginRowDrag(int& origin, int& target, const TPoint& point) {
  bool accept = true;
  if (OnCanDragRow) OnCanDragRow(this, origin, target, point, accept);
  if (!accept) return false;
  if ((GetKeyState(VK_LBUTTON) & 0x8000) == 0) Perform(WM_LBUTTONUP, 0, MakeMouseParam(point.x, point.y));
  return accept;
}

bool QV_column_grid::EndRowDrag(int& origin, int& target, const TPoint& point) {
  bool accept = true;
  if (OnCanDropRow) OnCanDropRow(this, origin, target, point, accept);
  return accept;
}

void QV_column_grid::MouseMove(TShiftState shift, int x, int y) {
  const bool button_held = (shift & ssLeft) != 0 || (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
  // Example: pressed at y 100, a move to y 111 starts a drag (11 > 10) and a move to 110 does not;
  // the press must also be in a data cell with no editor open.
  if ((Options() & goRowMoving) && button_held && !row_moving_ && std::abs(y - pressed_y_) > kRowDragDistance &&
      getActiveEditor() == nullptr && pressed_cell_.X >= FixedCols() && pressed_cell_.Y >= FixedRows()) {
    int origin = pressed_cell_.Y, target = pressed_cell_.Y;
    if (BeginRowDrag(origin, target, TPoint(x, y))) {
      // From here on the drag belongs to this grid until MouseUp ends it.
      CancelMouseDown();
      row_moving_ = true;
      moving_row_ = origin;
      SetTimer(Handle(), kRowMoveTimer, kRowMovePeriodMs, nullptr);
      return;
    }
  }
  QV_editors_grid::MouseMove(shift, x, y);
}

void QV_column_grid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (show_button_and_menu_ && menu_button_down_) {
    menu_button_down_ = false;
    InvalidateCell(0, 0);
    // The menu opens only when the button is released still over it.
    if (pointInMenuButtonRect(x, y)) {
      // The grid's own menu: memory that runs out as it opens ends as in its items.
      qv::guarded([this] {
        if (Enabled() && CanFocus())
          if (TCustomForm* form = GetParentForm(this)) form->SetActiveControl(this);
        popupGridMenu();
      })();
    }
  }
  if (row_moving_) {
    row_moving_ = false;
    KillTimer(Handle(), kRowMoveTimer);
    int col, row;
    MouseToCell(x, y, col, row);
    int origin = moving_row_, target = row;
    moving_row_ = -1;
    // The grid platform has no row move of its own: the owner moves its data when the
    // drop is accepted.
    if (target >= FixedRows()) EndRowDrag(origin, target, TPoint(x, y));
  }
  // The base grid still gets the release after the menu and drag handling.
  QV_editors_grid::MouseUp(button, shift, x, y);
}
