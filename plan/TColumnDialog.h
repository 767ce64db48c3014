// The plan chart's column dialog: the columns in their order with a check image each,
// buttons that move the selected column up or down and restore the default order and
// visibility, and OK / Cancel. The first column stays first and always shown.
#pragma once

#include "components/QV_Panel.h"
#include "components/QV_custom_button.h"
#include "components/TSizeForm.h"
#include "plan/StateListView.h"
#include "plan/TColumns.h"

namespace QV {

class TColumnDialog : public TSizeForm {
 public:
  using TListItem = detail::TListEntry;

  // The dialog with its controls, built in code, without an owner.
  TColumnDialog();

  // The buttons' images: 2 move up, 3 move down, 4 restore defaults.
  void setImages(TCustomImageList* list);
  // The list's check images: 0 hidden, 1 visible, 2 hidden and fixed, 3 visible and fixed.
  void setCheckImages(TCustomImageList* list);
  // Lists the columns in collection order, the first one fixed, selects the first entry
  // and sizes the dialog to the list.
  void LoadColumns(TColumns* columns);
  // Shows the dialog modally; true when it was closed with OK.
  bool Execute();
  // Gives each column its entry's position and visibility.
  void SaveColumns();

  void listSelectItem(TObject* sender, TListItem* item, bool selected);
  void listMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void listMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void buttonUpClick(TObject* sender);
  void buttonDownClick(TObject* sender);
  void buttonDefaultClick(TObject* sender);

  // Appends (index -1) or inserts an entry for the column: its caption on one line,
  // state image 1 when visible, 0 when hidden.
  TListItem* addItem(TColumn* column, int index);
  // The entry of the column that the item's column is linked to; null when none.
  TListItem* getLinkedItem(TListItem* item) const;
  static TColumn* getColumn(const TListItem* item) { return static_cast<TColumn*>(item->Data()); }
  // The sizeable form's design update, then the list white with a font one point larger.
  void update_design() override;

  detail::TStateListView* list() const { return list_; }
  QV_custom_button* buttonUp() const { return button_up_; }
  QV_custom_button* buttonDown() const { return button_down_; }
  QV_custom_button* buttonDefault() const { return button_default_; }
  TButton* buttonOk() const { return button_ok_; }
  TButton* buttonCancel() const { return button_cancel_; }

 private:
  // Moves the selected entry by one place, keeping its state image.
  void move_selected(int step);

  TColumns* columns_ = nullptr;
  TCustomImageList* images_ = nullptr;
  TCustomImageList* check_images_ = nullptr;
  // The entry on whose check image the left button went down.
  TListItem* pressed_ = nullptr;
  detail::TStateListView* list_ = nullptr;
  QV_custom_button* button_up_ = nullptr;
  QV_custom_button* button_down_ = nullptr;
  QV_custom_button* button_default_ = nullptr;
  TButton* button_ok_ = nullptr;
  TButton* button_cancel_ = nullptr;
};

}  // namespace QV
