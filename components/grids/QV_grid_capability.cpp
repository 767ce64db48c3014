// The editor's side of in-cell editing: attaching to a grid, the leaving keys, and the
// exit that hands the edit back to the grid.
#include "components/grids/QV_grid_capability.h"

#include "components/grids/QV_editors_grid.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/message_box.h"

bool QV_grid_capability::BeepOnEnter = false;

QV_grid_capability::QV_grid_capability(TWinControl* control) : control(control) {}

QV_grid_capability::~QV_grid_capability() {
  if (grid == nullptr) return;
  QV_editors_grid* attached = grid;
  grid = nullptr;
  attached->RemoveEditor(control);
}

void QV_grid_capability::set_grid(QV_editors_grid* new_grid) {
  grid = new_grid;
  if (grid == nullptr || control == nullptr) return;
  // A platform combo box lies beside the grid, so that its list can drop out of it.
  if (dynamic_cast<TComboBox*>(control) != nullptr) control->SetParent(grid->Parent());
  else control->SetParent(grid);
  remove_Ctl3D(control);
  if (auto* editor = dynamic_cast<QV_grid_editor*>(control);
      editor != nullptr && editor->gridEditorKind() == GridEditorKind::MultiEdit)
    editor->removeScrollBars();
  control->SetTabStop(false);
}

void QV_grid_capability::remove_Ctl3D(TWinControl* control) {
  if (auto* edit = dynamic_cast<TCustomEdit*>(control)) edit->SetCtl3D(false);
}

bool QV_grid_capability::key_down(WORD& pressed, TShiftState pressed_shift) {
  if (grid == nullptr) return false;
  switch (pressed) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_UP:
    case VK_DOWN:
      key = pressed;
      shift = pressed_shift;
      PostMessageW(grid->Handle(), QV_editors_grid::WM_LEAVE_EDITOR, 0, 0);
      return true;
    default:
      key = 0;
      return false;
  }
}

bool QV_grid_capability::key_press(char16_t& pressed) {
  if (pressed == u'\r') {
    pressed = 0;
    if (BeepOnEnter) MessageBeep(0);
  }
  return false;
}

void QV_grid_capability::do_exit() {
  if (grid == nullptr) return;
  if (control != nullptr) control->Hide();
  QV_editors_grid* g = grid;
  g->last_key_ = static_cast<char16_t>(key);
  g->editor_exit();
  g->UpdateRowHeight(g->Row(), false);
  // Up and Down leave the editor and move the current row as they would in the grid.
  if (key == VK_UP || key == VK_DOWN) {
    WORD moved = key;
    g->KeyDown(moved, shift);
  }
  key = 0;
}
