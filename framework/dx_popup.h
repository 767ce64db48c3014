// A platform popup menu that opens a DevExpress menu instead: set as a control's popup
// menu, it lets the platform's popup machinery (right click, context-menu key) open the
// DevExpress menu at the control.
#pragma once

#include "platform/devex/dxBar.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Menus.h"

class TdxPopup : public TPopupMenu {
 public:
  // A popup menu owned by the control's form (get_parent_form; none without one) that
  // becomes the control's popup menu and opens `menu`. A TdxRibbonPopupMenu takes
  // `ribbon` (may be null) as its ribbon. control: not null; neither is owned.
  TdxPopup(TControl* control, TdxBarCustomPopupMenu* menu, TdxRibbon* ribbon);

  // Opens the DevExpress menu at the screen point, with the control's extent as the
  // owner's: the width negated, the height as it is; no adjustment of the menu to the
  // owner, no owner bounds, no animation, no parent item. Nothing once the menu or the
  // control is freed.
  void Popup(int x, int y) override;

  TdxBarCustomPopupMenu* Menu() const { return menu_; }
  TControl* Control() const { return control_; }

  // The first form in the control's parent chain, the control itself included; null
  // for a null control or one outside any form.
  static TControl* get_parent_form(TControl* control);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TdxBarCustomPopupMenu* menu_;
  TControl* control_;
};
