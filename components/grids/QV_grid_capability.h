// The link between an editor control and the editors grid it serves as in-cell editor:
// every control that can edit grid cells embeds one. It turns the keys that leave the
// editor into a request to the grid and runs the grid's exit handling when the control
// loses the focus.
#pragma once

#include "platform/vcl/Controls.h"

class QV_editors_grid;

class QV_grid_capability {
 public:
  // Detached, no key remembered.
  explicit QV_grid_capability(TWinControl* control);
  // Leaves the grid's editor list when still attached.
  ~QV_grid_capability();
  QV_grid_capability(const QV_grid_capability&) = delete;
  QV_grid_capability& operator=(const QV_grid_capability&) = delete;

  // Attaches to the grid (the control moves into it, loses its 3-D look and leaves the
  // tab order) or, with null, detaches without touching the control.
  void set_grid(QV_editors_grid* grid);
  // From the control's key-down handling: Tab, Enter, Escape, Up and Down are
  // remembered and a leave request is posted to the grid; true means the control
  // drops the key. False while detached and for every other key.
  bool key_down(WORD& key, TShiftState shift);
  // From the control's key-press handling: Enter is swallowed (a beep with
  // BeepOnEnter). Always false.
  bool key_press(char16_t& key);
  // From the control's exit (focus-loss) handling: hides the control and lets the grid
  // finish the edit and move on.
  void do_exit();
  // An edit (the house edits and multi-line edits among them) loses its 3-D look.
  static void remove_Ctl3D(TWinControl* control);

  // The grid, null while detached.
  QV_editors_grid* grid = nullptr;
  // The hosting control.
  TWinControl* control = nullptr;
  // The key that leaves the editor, 0 for none, and its shift state.
  WORD key = 0;
  TShiftState shift = 0;

  // Beep when Enter is swallowed (nothing in this system sets it).
  static bool BeepOnEnter;
};

// The kinds of in-cell editor the grid knows how to fill and place.
enum class GridEditorKind { Edit, MultiEdit, Combo, DatePicker };

// Implemented by every control that may serve as an in-cell editor of the editors grid
// (the house edits, multi-line edits, combo boxes and date pickers); the grid refuses
// any other control.
class QV_grid_editor {
 public:
  virtual ~QV_grid_editor() = default;
  virtual QV_grid_capability& gridCapability() = 0;
  virtual GridEditorKind gridEditorKind() const { return GridEditorKind::Edit; }
  // A multi-line edit: drops its scroll bars, and recomputes its edit rectangle after
  // its bounds changed.
  virtual void removeScrollBars() {}
  virtual void updateEditRect() {}
  // A combo box: the height of its selection field.
  virtual void setComboHeight(int height) { static_cast<void>(height); }
  // A date picker: its date (days since 30 December 1899).
  virtual void setEditorDate(double date) { static_cast<void>(date); }
};
