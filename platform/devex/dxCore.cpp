#include "platform/devex/dxCore.h"

#include "platform/devex/devex.h"
#include "platform/vcl/WindowDriver.h"

namespace {

int g_depth = 0;
int g_freed_outside = 0;

}  // namespace

void dxInitialize() {
  ++g_depth;
  // A session's window steps press bar items by their caption too.
  static const bool pressable = [] {
    vcl_driver::add_press_handler([](TComponent* component, const UnicodeString& label) {
      auto* item = dynamic_cast<TdxBarItem*>(component);
      if (item == nullptr || !item->Enabled || (component->Name() != label && item->Caption != label)) return false;
      item->Click();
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
