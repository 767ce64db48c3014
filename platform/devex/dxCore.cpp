#include "platform/devex/dxCore.h"

#include "platform/devex/devex.h"
#include "platform/vcl/TestDriver.h"
#include "platform/vcl/WindowDriver.h"

namespace {

int g_depth = 0;
int g_freed_outside = 0;

}  // namespace

void dxInitialize() {
  ++g_depth;
  // A session's window steps press bar items by their caption too, and the tabs of page
  // controls.
  static const bool pressable = [] {
    vcl_driver::add_press_handler([](TComponent* component, const UnicodeString& label) {
      auto* item = dynamic_cast<TdxBarItem*>(component);
      if (item == nullptr || !item->Enabled || !vcl_driver::user_sees(component) ||
          (component->Name() != label && item->Caption != label))
        return false;
      item->Click();
      return true;
    });
    vcl_driver::add_press_handler([](TComponent* component, const UnicodeString& label) {
      auto* page = dynamic_cast<TcxTabSheet*>(component);
      TcxPageControl* pages = page != nullptr ? page->PageControl() : nullptr;
      if (pages == nullptr || !pages->Showing() || !pages->Enabled() || !page->TabVisible() ||
          (component->Name() != label && page->Caption() != label))
        return false;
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
  if (g_depth > 0) --g_depth;
}

namespace devex {

int initialize_depth() { return g_depth; }

int objects_freed_outside_library() { return g_freed_outside; }

void note_object_freed() {
  if (g_depth == 0) ++g_freed_outside;
}

}  // namespace devex
