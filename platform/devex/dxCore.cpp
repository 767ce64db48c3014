/*
 * Counts dxInitialize and dxFinalize calls, and the skins freed while that count is zero. The
 * first dxInitialize also registers two press handlers with the window driver: one for bar items
 * and one for page-control tabs. Each handler matches a label against the component's name or
 * caption. A bar item that none of its owner's popup menus links is clicked at once. An item that
 * a menu links is pressed by queueing a popup step and letting the driver open that menu.
 */
#include "platform/devex/dxCore.h"

#include <memory>
#include <string>

#include "platform/devex/devex.h"
#include "platform/devex/dxBar.h"
#include "platform/vcl/TestDriver.h"
#include "platform/vcl/WindowDriver.h"
#include "platform/win/utf.h"

namespace {

int g_depth = 0;
int g_freed_outside = 0;

std::string quoted(const UnicodeString& text) { return "\"" + win::to_utf8(text.str()) + "\""; }

// The first popup menu of the item's owner that links the item; null when none does.
TdxBarCustomPopupMenu* menu_linking(TdxBarItem* item) {
  TComponent* owner = item->Owner();
  if (owner == nullptr) return nullptr;
  // Only components of the item's owner are searched, in order, so an item linked by two menus is
  // pressed through the first.
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* menu = dynamic_cast<TdxBarCustomPopupMenu*>(owner->Components(i)))
      if (menu->ItemLinks()->FindByItem(item) != nullptr) return menu;
  return nullptr;
}

}  // namespace

void dxInitialize() {
  ++g_depth;
  // A session's window steps press bar items by their caption too (a bar item in a
  // popup menu only through its open menu), and the tabs of page controls.
  static const bool pressable = [] {
    // The static initialiser runs once per process, so nested or repeated dxInitialize calls never
    // add the handlers twice.
    vcl_driver::add_press_handler(
        [](TCustomForm* window, TComponent* component, const UnicodeString& label, std::string& refusal) {
          auto* item = dynamic_cast<TdxBarItem*>(component);
          if (item == nullptr || (component->Name() != label && item->Caption != label)) return false;
          TdxBarCustomPopupMenu* menu = menu_linking(item);
          if (menu == nullptr) {
            // An item of a bar shows as the bar's control does.
            if (!vcl_driver::user_sees(component)) return false;
            if (!item->Enabled) {
              refusal = quoted(label) + " is disabled";
              return false;
            }
            item->Click();
            return true;
          }
          // Shared with the queued step, which writes the outcome when a menu opens. It stays
          // NotOpened if no menu takes the step.
          auto pick = std::make_shared<vcl_driver::MenuPick>(vcl_driver::MenuPick::NotOpened);
          devex_script::queue_popup([item, pick](TdxBarCustomPopupMenu& open) {
            using vcl_driver::MenuPick;
            const TdxBarItemLink* link = open.ItemLinks()->FindByItem(item);
            *pick = link == nullptr    ? MenuPick::Missing
                    : !link->Visible   ? MenuPick::Hidden
                    : !item->Enabled   ? MenuPick::Disabled
                                       : MenuPick::Clicked;
            if (*pick == MenuPick::Clicked) item->Click();
          });
          return vcl_driver::press_in_menu(window, menu, win::to_utf8(label.str()), *pick,
                                           devex_script::drop_popup_steps, refusal);
        });
    vcl_driver::add_press_handler(
        [](TCustomForm*, TComponent* component, const UnicodeString& label, std::string& refusal) {
          auto* page = dynamic_cast<TcxTabSheet*>(component);
          TcxPageControl* pages = page != nullptr ? page->PageControl() : nullptr;
          if (pages == nullptr || !pages->Showing() || (component->Name() != label && page->Caption() != label))
            return false;
          if (!page->TabVisible()) {
            refusal = quoted(label) + " is hidden";
            return false;
          }
          if (!vcl_driver::user_can_use(pages) || !page->Enabled()) {
            refusal = quoted(label) + " is disabled";
            return false;
          }
          // Clicks the tab's centre: a tab from (10, 0) to (90, 20) is clicked at (50, 10).
          // Messages are then pumped before the press is reported.
          const TRect tab = pages->TabRect(page);
          vcl_test::click(pages, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
          vcl_test::pump();
          return true;
        });
    return true;
  }();
  (void)pressable;
}

void dxFinalize() {
  // An unmatched dxFinalize leaves the depth at zero, so later frees still count as outside the
  // library.
  if (g_depth > 0) --g_depth;
}

namespace devex {

int initialize_depth() { return g_depth; }

int objects_freed_outside_library() { return g_freed_outside; }

void note_object_freed() {
  if (g_depth == 0) ++g_freed_outside;
}

}  // namespace devex
