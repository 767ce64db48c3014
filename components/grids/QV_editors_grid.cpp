// The editors grid: the editor list, showing an editor over the current cell, keeping it
// in place while the grid sizes and scrolls, finishing the edit before other actions,
// and the walk to the next editable cell after the user leaves an editor.
#include "components/grids/QV_editors_grid.h"

#include <cwctype>

#include "platform/vcl/DateTime.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/control_messages.h"

// Message text of the exception raised for a control that does not implement QV_grid_editor; both
// getGridCapability and setEditorValues raise it through refuse_editor.
const char16_t* const QV_editors_grid::kBadEditorMessage = u"Niedozwolony typ edytora w QV_editors_grid!";

namespace {

[[noreturn]] void refuse_editor() { throw Exception(QV_editors_grid::kBadEditorMessage); }

// Whether the focused control of the control's form is the control or lies inside it.
bool holds_focus(TWinControl* control) {
  // Walks from the form's active control up the Parent chain, so focus in a child of the control
  // also counts. A control without a parent form never holds the focus. CheckFinishEditing uses
  // this to decide whether focus must be moved off an editor it hides.
  const TCustomForm* form = GetParentForm(control);
  if (form == nullptr) return false;
  for (const TControl* c = form->ActiveControl(); c != nullptr; c = c->Parent())
    if (c == control) return true;
  return false;
}

}  // namespace

QV_editors_grid::QV_editors_grid(TComponent* owner) : QV_standard_grid(owner) {}

// Clears each attached capability's grid pointer. A capability destroyed later then finds its grid
// null and does not call RemoveEditor on this grid.
QV_editors_grid::~QV_editors_grid() { clearEditorList(); }

// ---- The editor list -----------------------------------------------------------------------

QV_grid_capability* QV_editors_grid::getGridCapability(TWinControl* control) {
  // A null control means "no editor", so setColEditors can store an empty entry without raising.
  if (control == nullptr) return nullptr;
  auto* editor = dynamic_cast<QV_grid_editor*>(control);
  if (editor == nullptr) refuse_editor();
  return &editor->gridCapability();
}

void QV_editors_grid::clearGridCapability(TWinControl* control) {
  if (QV_grid_capability* capability = getGridCapability(control)) capability->set_grid(nullptr);
}

// Stores one editor per column index; the list grows on demand and is never shrunk here. Example:
// with a one-entry list, col 3 resizes it to four entries, leaving entries 1 and 2 null.
// Re-assigning the control already in the entry does not detach it. set_grid runs again,
// reparenting it to the grid, or to the grid's parent for a combo box.
void QV_editors_grid::setColEditors(int col, TWinControl* control) {
  if (col < 0 || col >= ColCount()) return;
  // An unsupported control raises before anything is stored.
  QV_grid_capability* capability = getGridCapability(control);
  if (static_cast<int>(editors_.size()) < col + 1) editors_.resize(static_cast<std::size_t>(col) + 1, nullptr);
  TWinControl*& entry = editors_[static_cast<std::size_t>(col)];
  if (entry != nullptr && entry != control) clearGridCapability(entry);
  if (capability != nullptr) {
    capability->set_grid(this);
    // Attached editors start hidden; showEditor makes one visible, and visibility is what
    // getActiveEditor treats as an open edit.
    control->Hide();
  }
  entry = control;
}

// Columns past the list's end, which never had an editor set, read as null without growing the
// list.
TWinControl* QV_editors_grid::getColEditors(int col) const {
  if (col < 0 || col >= static_cast<int>(editors_.size())) return nullptr;
  return editors_[static_cast<std::size_t>(col)];
}

// Every matching entry is cleared, because one control may edit several columns. The list keeps
// its length, so column indexes stay aligned.
void QV_editors_grid::RemoveEditor(TWinControl* control) {
  if (control == nullptr) return;
  for (TWinControl*& entry : editors_) {
    if (entry != control) continue;
    clearGridCapability(entry);
    entry = nullptr;
  }
}

void QV_editors_grid::clearEditorList() {
  for (TWinControl* entry : editors_)
    if (entry != nullptr) clearGridCapability(entry);
  editors_.clear();
}

// Ignores the row. Every editor lookup in this grid goes through this virtual, so a subclass can
// give cells of one column different editors.
TWinControl* QV_editors_grid::getEditorForCell(int col, int) { return getColEditors(col); }

TWinControl* QV_editors_grid::getActiveEditor() {
  TWinControl* editor = getEditorForCell(Col(), Row());
  return editor != nullptr && editor->Visible() ? editor : nullptr;
}

// ---- Cell data --------------------------------------------------------------------------------

bool QV_editors_grid::initCellDrawing(int col, int row, const TRect& rect, TGridDrawState state) {
  if (!QV_standard_grid::initCellDrawing(col, row, rect, state)) return false;
  // Recording the editor before OnCellData runs lets the owner's handler see whether the cell can
  // be edited.
  if (getEditorForCell(col, row) != nullptr) cell_data_.EnableEditor();
  else cell_data_.DisableEditor();
  return true;
}

void QV_editors_grid::invokeCellDataEvent() {
  QV_standard_grid::invokeCellDataEvent();
  // Runs after the owner's OnCellData has set Text. The current cell then paints and measures with
  // the editor's live text instead of the stored value. UpdateRowHeight with editing set relies on
  // this.
  updateTextFromEditor();
}

void QV_editors_grid::updateTextFromEditor() {
  TWinControl* editor = getActiveEditor();
  // Only the record of the current cell takes the editor text; cells measured or painted in
  // between keep their own data.
  if (editor == nullptr || cell_data_.Col != Col() || cell_data_.Row != Row()) return;
  cell_data_.Text = editor->Text();
}

void QV_editors_grid::setValidData(bool valid) {
  // Only the transition to invalid data while in editor mode touches the editor. A call with true
  // goes straight to the base.
  if (!valid && EditorMode()) {
    // The editor commits and leaves before the data goes stale.
    if (TWinControl* editor = getEditorForCell(Col(), Row())) editor->Perform(WM_KEYDOWN, VK_RETURN, 0);
  }
  QV_standard_grid::setValidData(valid);
}

// ---- Showing the editor ----------------------------------------------------------------------------

bool QV_editors_grid::CanEditShow() {
  // Outcomes: the base allows editing and an editor was shown gives true. If nothing was shown and
  // not in editor mode, true is still returned. If nothing was shown while in editor mode,
  // HideEditor runs and false is returned. This includes the case where the editor is already
  // visible, since showEditor returns false for it.
  if (QV_standard_grid::CanEditShow()) {
    if (showEditor(Col(), Row())) return true;
    if (!EditorMode()) return true;
    HideEditor();
    return false;
  }
  // Base refusal: editor mode is left when the current cell has no editor or its editor is hidden.
  TWinControl* editor = getEditorForCell(Col(), Row());
  if (EditorMode() && (editor == nullptr || !editor->Visible())) HideEditor();
  return false;
}

// Like getCellData, but Editing and GSF_EDITOR are set before OnCellData runs, and fonts are not
// applied. The data row goes through AdjustRowNumber, while the physical row gives the rectangle.
bool QV_editors_grid::prepareEditorCell(int col, int row) {
  TWinControl* editor = getEditorForCell(col, row);
  if (!initCellDrawing(col, AdjustRowNumber(row), CellRect(col, row), getGridDrawState(col, row))) return false;
  cell_data_.Editing = true;
  if (editor != nullptr) cell_data_.AddStateFlag(GSF_EDITOR);
  invokeCellDataEvent();
  return true;
}

// Steps, in order: prepare the cell data, then check the flags. Font and editor values are set up
// next. The editor is then placed with the same OnCellTextRect the text is painted with, and given
// margins. After that it is shown and focused, the popup menu is removed, and the pending key is
// typed into it. Last, the row is re-measured in editing mode.
bool QV_editors_grid::showEditor(int col, int row) {
  TWinControl* editor = getEditorForCell(col, row);
  if (editor != nullptr && EditorMode() && editor->Visible()) return false;
  if (!prepareEditorCell(col, row)) return true;
  mouse_down_ = false;
  // GSF_NO_EDITOR comes from the owner's handler or from a disabled check box. GSF_EDITOR is added
  // only when an editor exists, and the standard grid strips it from every check-box cell, so
  // check-box cells never open an editor here.
  if (cell_data_.IsStateFlag(GSF_NO_EDITOR) || !cell_data_.IsStateFlag(GSF_EDITOR)) {
    HideEditor();
    return false;
  }
  if (editor == nullptr) return false;
  saved_editor_state_ = cell_data_.StateFlags;
  cell_data_.UpdateFontAndColors();
  cell_data_.setCanvasFont(canvas_);
  setEditorValues();
  TRect rect = cell_data_.Rect;
  if (OnCellTextRect) OnCellTextRect(this, rect, cell_data_);
  setEditorRect(rect);
  setEditorMargins();
  showAndFocusEditor();
  // The grid's popup menu is withdrawn while the editor shows; editor_exit puts it back.
  TStringGrid::SetPopupMenu(nullptr);
  // The key must be sent after focusing, so that it lands in the visible editor.
  if (last_key_ != 0) sendLastPressedKey();
  // With editing true the current column is measured from the editor's text, so a wrapping
  // multi-line edit can grow its row.
  UpdateRowHeight(row, true);
  return true;
}

// Text editors get the cell text and the canvas font that showEditor prepared through
// UpdateFontAndColors and setCanvasFont. A date picker parses the text instead.
void QV_editors_grid::setEditorValues() {
  TWinControl* control = getEditorForCell(cell_data_.Col, cell_data_.Row);
  if (control == nullptr) return;
  auto* editor = dynamic_cast<QV_grid_editor*>(control);
  if (editor == nullptr) refuse_editor();
  const UnicodeString& text = cell_data_.Text;
  switch (editor->gridEditorKind()) {
    case GridEditorKind::Edit:
    case GridEditorKind::MultiEdit:
    case GridEditorKind::Combo: {
      control->SetText(text);
      control->Font()->Assign(canvas_->Font());
      // Without AutoSelect the caret goes to the end of the text.
      if (auto* edit = dynamic_cast<TCustomEdit*>(control); edit != nullptr && !edit->AutoSelect())
        edit->SetSelStart(text.Length());
      if (auto* combo = dynamic_cast<TComboBox*>(control); combo != nullptr && !combo->AutoSelect())
        combo->SetSelStart(text.Length());
      break;
    }
    case GridEditorKind::DatePicker: {
      TDateTime date;
      // Empty or unparseable text shows today's date.
      if (!TryStrToDateTime(text, date)) date = Date();
      editor->setEditorDate(date);
      control->Font()->Assign(canvas_->Font());
      break;
    }
  }
}

// The rectangle is in grid client coordinates. It is grown so the editor's frame covers the cell
// lines. Example: (10,20,110,40) becomes (9,19,111,41).
void QV_editors_grid::setEditorRect(TRect rect) {
  TWinControl* control = getEditorForCell(Col(), Row());
  if (control == nullptr) return;
  rect = TRect(rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1);
  auto* editor = dynamic_cast<QV_grid_editor*>(control);
  const GridEditorKind kind = editor != nullptr ? editor->gridEditorKind() : GridEditorKind::Edit;
  if (kind == GridEditorKind::Combo) {
    // The combo box lies on the grid's parent.
    rect = TRect(rect.left + Left() + 1, rect.top + Top() + 1, rect.right + Left() + 1, rect.bottom + Top() + 1);
    control->SetBounds(rect.left, rect.top, rect.Width(), rect.Height());
    // 6: the combo box's frame around its selection field.
    editor->setComboHeight(rect.Height() - 6);
    return;
  }
  control->SetBounds(rect.left, rect.top, rect.Width(), rect.Height());
  if (kind == GridEditorKind::MultiEdit) editor->updateEditRect();
}

// Both margins are half the average character width of the cell's font. Example: AveCharWidth 7
// gives 3 in each word, lparam 0x00030003. A missing font gives zero margins.
void QV_editors_grid::setEditorMargins() {
  TWinControl* control = getEditorForCell(cell_data_.Col, cell_data_.Row);
  if (control == nullptr) return;
  const QV_FONT* font = getQvFont(cell_data_.TextElem.FontIndex);
  const int margin = font != nullptr ? font->AveCharWidth / 2 : 0;
  control->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                   static_cast<LPARAM>((margin & 0xFFFF) | ((margin & 0xFFFF) << 16)));
}

void QV_editors_grid::showAndFocusEditor() {
  TWinControl* control = getEditorForCell(cell_data_.Col, cell_data_.Row);
  if (control == nullptr) return;
  control->Show();
  // Focus moves only when the control reports itself visible after Show and can take the focus.
  if (!control->Visible()) return;
  if (TCustomForm* form = GetParentForm(this); form != nullptr && control->CanFocus()) form->SetActiveControl(control);
}

// last_key_ is cleared before sending, so a reentrant call cannot type the same key twice. Control
// characters are dropped unless iswalpha accepts them. Example: 'a' (97) is typed; Backspace (8)
// opens the editor but is not typed into it.
void QV_editors_grid::sendLastPressedKey() {
  const char16_t key = last_key_;
  last_key_ = 0;
  const bool control_char = key < 32 || key == 127;
  if (!control_char || std::iswalpha(static_cast<wint_t>(key))) {
    if (TWinControl* editor = getEditorForCell(Col(), Row())) editor->Perform(WM_CHAR, key, 0);
  }
}

// Posted rather than handled directly, so the Enter arrives through WndProc after the double click
// has finished, like a typed Enter.
void QV_editors_grid::postEnterEditorMessage() { PostMessageW(Handle(), WM_CHAR, u'\r', 0); }

// Example: 'a' and '\b' return true; '\r' (13) and '\t' (9) return false.
bool QV_editors_grid::isKeyThatActivateEditor(char16_t key) {
  // The narrow build's 32..255 is its whole code page; in UTF-16 every character from
  // the space on is printable text.
  return key == u'\b' || key >= 32;
}

// ---- Keeping the editor in place ------------------------------------------------------------------

TRect QV_editors_grid::getEditorRect() {
  // A refused cell yields an empty rectangle. The flag is set only around the OnCellTextRect call,
  // so the handler can place the editor differently from the painted text.
  if (!prepareEditorCell(Col(), Row())) return TRect();
  TRect rect = cell_data_.Rect;
  cell_data_.AddStateFlag(GSF_EDITOR_RECT);
  if (OnCellTextRect) OnCellTextRect(this, rect, cell_data_);
  cell_data_.RemoveStateFlag(GSF_EDITOR_RECT);
  return rect;
}

void QV_editors_grid::updateEditorRect() {
  // Called after column widths or row heights change; without an open editor it does nothing.
  if (getActiveEditor() != nullptr) setEditorRect(getEditorRect());
}

void QV_editors_grid::ColWidthsChanged() {
  QV_standard_grid::ColWidthsChanged();
  updateEditorRect();
}

void QV_editors_grid::RowHeightsChanged() {
  QV_standard_grid::RowHeightsChanged();
  // Also while rows are measured: the editor's own row grows with its text.
  updateEditorRect();
}

void QV_editors_grid::TopLeftChanged() {
  QV_standard_grid::TopLeftChanged();
  // Scrolling moves the cell under the editor; the grid is repainted, but the editor is not
  // repositioned here.
  if (getActiveEditor() != nullptr) Invalidate();
}

// ---- Leaving the editor -------------------------------------------------------------------------------

void QV_editors_grid::editor_exit() {
  HideEditor();
  // Restores the platform popup menu that showEditor cleared.
  TStringGrid::SetPopupMenu(PopupMenu());
  Invalidate();
  select_next_cell(last_key_);
  last_key_ = 0;
}

// Walks right, wrapping to the first non-fixed column of the next row. Example: ColCount 4,
// FixedCols 1: (3,5) becomes (1,6). Returns false once the row passes RowCount.
bool QV_editors_grid::nextCell(int& col, int& row) const {
  if (++col < ColCount()) return true;
  col = FixedCols();
  return ++row < RowCount();
}

// Nothing happens when the grid or any parent up to its form is hidden. During the walk
// OnSelectCell is detached, so the SelectCell probes do not reach it. Afterwards it is restored
// and called once for the cell finally reached, and its answer is ignored.
void QV_editors_grid::select_next_cell(char16_t key) {
  if (key == 0) return;
  for (const TControl* c = this; c != nullptr; c = c->Parent()) {
    if (!c->Visible()) return;
    if (dynamic_cast<const TCustomForm*>(c) != nullptr) break;
  }
  TSelectCellEvent saved = std::move(OnSelectCell);
  OnSelectCell = nullptr;
  int target_col = Col(), target_row = Row();
  // Up and Down keep the current cell as the target; do_exit then replays the key through KeyDown
  // to move the row.
  if (key != VK_UP && key != VK_DOWN) {
    int c = Col(), r = Row();
    bool found = false;
    while (nextCell(c, r)) {
      if (!SelectCell(c, r)) continue;
      // A cell is skipped when SelectCell refuses it or its state is fixed or without an editor.
      // Enabled check-box cells carry neither flag and can be reached.
      if (GetCellState(c, r) & (GSF_FIXED | GSF_NO_EDITOR)) continue;
      found = true;
      break;
    }
    if (found) {
      target_col = c;
      target_row = r;
    }
  }
  // The owner may redirect the target only while data is valid. The range check below rejects
  // targets outside the grid.
  if (OnSelectNextCell && isValidData()) OnSelectNextCell(this, Col(), Row(), target_col, target_row, key);
  if (target_col == Col() && target_row == Row()) {
    SelectCell(target_col, target_row);
  } else if (target_col >= 0 && target_col < ColCount() && target_row >= 0 && target_row < RowCount()) {
    FocusCell(target_col, target_row, true);
  }
  OnSelectCell = std::move(saved);
  if (OnSelectCell) {
    bool ignored = true;
    OnSelectCell(this, Col(), Row(), ignored);
  }
}

// True means nothing blocks the caller. That covers a missing, disabled or hidden editor, and also
// editor mode being off, except for a combo box, which is checked either way. A focused editor
// hands the focus to the grid, or to nobody when the grid cannot take it.
bool QV_editors_grid::CheckFinishEditing(TWinControl* editor) {
  if (editor == nullptr || !editor->Enabled() || !editor->Visible()) return true;
  const auto* kind = dynamic_cast<QV_grid_editor*>(editor);
  const bool combo = kind != nullptr && kind->gridEditorKind() == GridEditorKind::Combo;
  if (!EditorMode() && !combo) return true;
  const bool focused = holds_focus(editor);
  editor->Hide();
  // A hidden window loses the focus, which runs the editor's exit handling.
  const bool can_focus = Enabled() && CanFocus();
  TCustomForm* form = GetParentForm(this);
  if (focused && form != nullptr) form->SetActiveControl(can_focus ? this : nullptr);
  // False when the editor is visible again after hiding, so the caller does not move or press.
  if (editor->Visible()) return false;
  if (can_focus && form != nullptr) form->SetActiveControl(this);
  return true;
}

// ---- Selection and the mouse -------------------------------------------------------------------------------

bool QV_editors_grid::SelectCell(int col, int row) {
  // Any cell change first closes the open editor; an editor that stays visible blocks the
  // selection.
  if (!CheckFinishEditing(getEditorForCell(Col(), Row()))) return false;
  return QV_standard_grid::SelectCell(col, row);
}

void QV_editors_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A click first closes the editor. An editor that stays open swallows the press and mouse_down_
  // stays unset.
  if (!CheckFinishEditing(getEditorForCell(Col(), Row()))) return;
  mouse_down_ = true;
  QV_standard_grid::MouseDown(button, shift, x, y);
}

void QV_editors_grid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  mouse_down_ = false;
  QV_standard_grid::MouseUp(button, shift, x, y);
}

// OnBeforeDblClick runs first in every case. With the option set, a double click on a non-fixed
// cell without a check box posts Enter to open the editor and skips the base double click. Fixed
// and check-box cells get the base handling.
void QV_editors_grid::DblClick() {
  if (OnBeforeDblClick) OnBeforeDblClick(this);
  if (dbl_click_activate_editor_) {
    POINT screen{0, 0};
    GetCursorPos(&screen);
    const TPoint p = ScreenToClient(TPoint(screen.x, screen.y));
    int col, row;
    MouseToCell(p.x, p.y, col, row);
    if (col >= FixedCols() && row >= FixedRows() && !(GetCellState(col, row) & GSF_CHECKBOX)) {
      postEnterEditorMessage();
      return;
    }
  }
  QV_standard_grid::DblClick();
}

// ---- Messages ------------------------------------------------------------------------------------------------

void QV_editors_grid::handleChar(char16_t key) {
  // last_key_ is stored first so showEditor can forward it. With UseKeyPress, an activating key
  // opens the editor when editing is enabled and OnCanActivateEditor agrees.
  last_key_ = key;
  if (!use_key_press_) {
    // The platform's way: the key-press dispatch of the standard grid's handling.
    QV_standard_grid::WndProc(WM_CHAR, key, 0);
    return;
  }
  if ((Options() & goEditing) && isKeyThatActivateEditor(key)) {
    if (!OnCanActivateEditor || OnCanActivateEditor(this, key)) ShowEditor();
  }
  // sendLastPressedKey zeroes last_key_, so a key already typed into a new editor is not passed to
  // KeyPress again.
  if (!EditorMode() && last_key_ == key) {
    char16_t k = key;
    KeyPress(k);
  }
}

LRESULT QV_editors_grid::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CHAR: {
      const auto key = static_cast<char16_t>(wparam);
      // "+" is reserved: it neither types nor opens anything.
      if (key != u'+') handleChar(key);
      return 0;
    }
    // Posted by QV_grid_capability::key_down. Taking the focus from the editor runs its exit
    // handling, which ends in do_exit.
    case WM_LEAVE_EDITOR:
      if (TCustomForm* form = GetParentForm(this); form != nullptr && CanFocus()) form->SetActiveControl(this);
      return 0;
    case WM_COMMAND:
      // The high word of wparam carries the notification code and lparam the edit's window;
      // CM_TEXTCHANGED is posted back to that edit.
      if ((wparam >> 16) == EN_CHANGE && lparam != 0) {
        PostMessageW(reinterpret_cast<HWND>(lparam), CM_TEXTCHANGED, 0, 0);
      }
      break;
    case CM_INVALIDATE:
      // While rows are measured the editor still repaints.
      if (isMetering() && getActiveEditor() != nullptr) return TStringGrid::WndProc(message, wparam, lparam);
      break;
    case WM_MOUSEWHEEL:
      // The wheel is swallowed while an editor shows, so the grid cannot scroll away beneath it.
      // Otherwise the grid takes the focus first.
      if (getActiveEditor() != nullptr) return 0;
      if (TCustomForm* form = GetParentForm(this); form != nullptr && CanFocus() && !Focused())
        form->SetActiveControl(this);
      break;
    default:
      break;
  }
  return QV_standard_grid::WndProc(message, wparam, lparam);
}
