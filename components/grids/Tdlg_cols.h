// The column chooser of the grids: a sizeable dialog listing a column grid's columns in
// display order, each with a state image (shown or hidden; greyed when the user may not
// change it) that a click flips, three buttons that move the selected column up or down
// and restore the grid's default layout, and a check box that turns the grid's align
// column on or off. Every change reaches the grid at once; closing keeps them all.
#pragma once

#include "components/QV_Panel.h"
#include "components/QV_custom_button.h"
#include "components/TSizeForm.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/StdCtrls.h"

class QV_column_grid;

// The state images of the list.
enum COLUMN_STATE_IMAGE { CSI_HIDDEN = 0, CSI_SHOWN = 1, CSI_HIDDEN_GREYED = 2, CSI_SHOWN_GREYED = 3 };

class Tdlg_cols : public TSizeForm {
 public:
  // The dialog for the grid; the grid fills its list (QV_column_grid::load_cols_to_list).
  // grid: not null.
  explicit Tdlg_cols(QV_column_grid* grid);

  QV_column_grid* grid() const { return grid_; }

  // The controls.
  QV_Panel* pnl_bottom;
  QV_Panel* pnl_buttons;
  TButton* btn_ok;
  QV_Panel* pnl_separator_bottom;
  QV_Panel* pnl_client;
  TListView* list;
  QV_Panel* pnl_check;
  TCheckBox* btn_dolicz;
  QV_Panel* pnl_separator_right;
  QV_Panel* pnl_right;
  QV_custom_button* btn_move_up;
  QV_custom_button* btn_move_down;
  QV_custom_button* btn_default;
  TImageList* images_cols;
  TImageList* images_checks;

  // The handlers of the controls.
  void FormShow(TObject* sender);
  void listMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void listMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void listCustomDrawItem(TObject* sender, TListItem* item, TCanvas* canvas, bool& default_draw);
  void btn_move_upClick(TObject* sender);
  void btn_move_downClick(TObject* sender);
  void btn_defaultClick(TObject* sender);

  // The row under the last left press on a state image; -1 none.
  int pressedRow() const { return pressed_row_; }

 private:
  // Moves the selected row's column to the row `step` away (-1 up, +1 down).
  void moveSelected(int step);

  QV_column_grid* grid_;
  int pressed_row_ = -1;
};
