#include "framework/dx_popup.h"

#include "components/grids/QV_standard_grid.h"
#include "platform/vcl/Grids.h"

#include "platform/assertions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowDriver.h"

namespace {

// A session's window steps open the DevExpress menu as a user opens the popup menu that
// stands for it on its control.
void offerToWindowSteps() {
  static const bool offered = [] {
    vcl_driver::add_menu_opener([](TControl* control, TComponent* menu) -> std::function<void()> {
      auto* popup = dynamic_cast<TdxPopup*>(control->PopupMenu());
      if (popup == nullptr || menu == nullptr || popup->Menu() != menu) return {};
      return vcl_driver::menu_opener(control, popup);
    });
    return true;
  }();
  (void)offered;
}

// The owner of the popup: the control's form. Checks the constructor's precondition
// before anything else of the popup is made.
TComponent* popup_owner(TControl* control) {
  COLL_ASSERT(control != nullptr);
  return TdxPopup::get_parent_form(control);
}

}  // namespace

TdxPopup::TdxPopup(TControl* control, TdxBarCustomPopupMenu* menu, TdxRibbon* ribbon)
    : TPopupMenu(popup_owner(control)), menu_(menu), control_(control) {
  offerToWindowSteps();
  FreeNotification(menu_);
  FreeNotification(control_);
  if (auto* ribbon_menu = dynamic_cast<TdxRibbonPopupMenu*>(menu_)) ribbon_menu->SetRibbon(ribbon);
  // A house grid opens it from its header rows as well as from its data rows.
  if (auto* grid = dynamic_cast<QV_standard_grid*>(control_)) {
    grid->setPopupMenu(1, this);
    grid->setPopupMenu(0, this);
  } else {
    control_->SetPopupMenu(this);
  }
}

void TdxPopup::Popup(int x, int y) {
  if (menu_ == nullptr || control_ == nullptr) return;
  const int owner_height = dynamic_cast<TStringGrid*>(control_) != nullptr ? 0 : control_->Height();
  menu_->PopupEx(x, y, -control_->Width(), owner_height, false, nullptr, false, nullptr);
}

TControl* TdxPopup::get_parent_form(TControl* control) {
  for (TControl* c = control; c != nullptr; c = c->Parent())
    if (dynamic_cast<TCustomForm*>(c) != nullptr) return c;
  return nullptr;
}

void TdxPopup::Notification(TComponent* component, TOperation operation) {
  TPopupMenu::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == menu_) menu_ = nullptr;
  if (component == control_) control_ = nullptr;
}
