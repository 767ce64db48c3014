// The second layer of the house grids: cells are edited with the component library's
// own controls, one editor control per column, placed over the current cell when the
// user types, presses Enter or double-clicks, and taken away when the user leaves it
// with Tab, Enter, Escape, Up or Down, after which the grid moves on to the next
// editable cell. While an editor shows, its cell shows the editor's live text.
#pragma once

#include <vector>

#include "components/grids/QV_grid_capability.h"
#include "components/grids/QV_standard_grid.h"

using TSelectNextCellEvent =
    std::function<void(TObject* sender, int col, int row, int& new_col, int& new_row, char16_t key)>;
using TCanActivateEditorEvent = std::function<bool(TObject* sender, char16_t key)>;

class QV_editors_grid : public QV_standard_grid {
 public:
  explicit QV_editors_grid(TComponent* owner);
  // Detaches every editor; the editors themselves belong to their owner.
  ~QV_editors_grid() override;

  // The message an editor posts when the user leaves it with a key.
  static constexpr UINT WM_LEAVE_EDITOR = WM_USER + 100;
  // The text of the exception for a control that cannot serve as an editor.
  static const char16_t* const kBadEditorMessage;

  // ---- Published properties and events -------------------------------------------------
  // A double click on a data cell opens its editor.
  bool DblClickActivateEditor() const { return dbl_click_activate_editor_; }
  void setDblClickActivateEditor(bool value) { dbl_click_activate_editor_ = value; }
  // Typed characters follow the grid's own rules (open the editor, else the grid's key
  // press); without it they take the platform's way.
  bool UseKeyPress() const { return use_key_press_; }
  void setUseKeyPress(bool value) { use_key_press_ = value; }
  // May change the cell to go to after an editor was left.
  TSelectNextCellEvent OnSelectNextCell;
  // May stop a typed character from opening the editor.
  TCanActivateEditorEvent OnCanActivateEditor;
  // Fired first on every double click.
  TNotifyEvent OnBeforeDblClick;

  // ---- The operations the subclasses hook into ----------------------------------------------
  // The grid's part of leaving an editor: editor mode off, the popup menu back, the
  // next cell.
  virtual void editor_exit();
  // Moves to the cell after the one just edited: Up and Down stay (the key moves the
  // row afterwards), any other key walks right and down to the next editable cell.
  virtual void select_next_cell(char16_t key);
  // Shows the editor of the cell; false when none was shown (already shown, refused or
  // without an editor), true also for a cell refused by initCellDrawing.
  virtual bool showEditor(int col, int row);
  // Places the current cell's editor over the rectangle, grown by one pixel.
  virtual void setEditorRect(TRect rect);
  // The editor of the cell; here the editor list's entry for the column.
  virtual TWinControl* getEditorForCell(int col, int row);

  // ---- Editors ------------------------------------------------------------------------------
  // Attaches the control (null: none) as the column's editor and hides it; the column's
  // previous editor is detached. Nothing for a column outside the grid. Throws
  // Exception(kBadEditorMessage) for an unsupported control, before anything changes.
  void setColEditors(int col, TWinControl* control);
  // The column's editor; null for none or an index outside the list.
  TWinControl* getColEditors(int col) const;
  // Detaches the control from every column it edits.
  void RemoveEditor(TWinControl* control);
  void clearEditorList();
  // The control's embedded capability; null for null; throws for an unsupported control.
  QV_grid_capability* getGridCapability(TWinControl* control);
  void clearGridCapability(TWinControl* control);
  // The current cell's editor when it exists and shows, else null.
  TWinControl* getActiveEditor();
  bool isVisible() { return getActiveEditor() != nullptr; }

  // The rectangle the current cell's editor takes (the owner's OnCellTextRect sees the
  // editor-rectangle state bit).
  TRect getEditorRect();
  void updateEditorRect();
  // Fills the record's editor with the cell text and the prepared canvas font.
  void setEditorValues();
  void setEditorMargins();
  void showAndFocusEditor();
  // Types the waiting character into the current cell's editor; the waiting key is
  // cleared in any case.
  void sendLastPressedKey();
  void postEnterEditorMessage();
  // With the current cell's editor showing, the record of the current cell takes its text.
  void updateTextFromEditor();
  // Hides the editor before a press or a move of the current cell; false when the
  // editor refused to leave.
  bool CheckFinishEditing(TWinControl* editor);
  // Backspace or a printable character.
  static bool isKeyThatActivateEditor(char16_t key);
  void CancelMouseDown() { mouse_down_ = false; }
  bool IsMouseDown() const { return mouse_down_; }
  // The cell's state flags at the moment its editor was shown.
  std::uint32_t SavedEditorState() const { return saved_editor_state_; }
  // The last character typed to the grid, 0 for none.
  char16_t LastKey() const { return last_key_; }

  // ---- Standard grid hooks ------------------------------------------------------------------
  bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState state) override;
  void invokeCellDataEvent() override;
  void setValidData(bool valid) override;

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  bool CanEditShow() override;
  bool SelectCell(int col, int row) override;
  void ColWidthsChanged() override;
  void RowHeightsChanged() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void TopLeftChanged() override;
  void DblClick() override;
  // The editor list itself, for reordering entries without detaching their editors.
  std::vector<TWinControl*>& editorList() { return editors_; }

 private:
  friend class QV_grid_capability;
  // Prepares the current cell data for its editor: false for a refused cell.
  bool prepareEditorCell(int col, int row);
  void handleChar(char16_t key);
  // The next cell of the walk after (col, row); false past the last row.
  bool nextCell(int& col, int& row) const;

  std::vector<TWinControl*> editors_;
  std::uint32_t saved_editor_state_ = 0;
  bool mouse_down_ = false;
  char16_t last_key_ = 0;
  bool dbl_click_activate_editor_ = false;
  bool use_key_press_ = true;
};
