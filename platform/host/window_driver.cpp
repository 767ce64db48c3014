#include "platform/host/window_driver.h"

#include <atomic>

namespace ostrel {

namespace {

std::atomic<WindowDriver> g_driver{nullptr};

// Set and called on the thread that runs the session, the one the plug-in's windows run on.
DialogOpened& dialog_opened() {
  static DialogOpened handler;
  return handler;
}

}  // namespace

WindowDriver window_driver() { return g_driver.load(); }

void set_window_driver(WindowDriver driver) { g_driver.store(driver); }

DialogOpened set_dialog_opened(DialogOpened handler) {
  std::swap(dialog_opened(), handler);
  return handler;
}

}  // namespace ostrel

// Called by a plug-in's window system as it starts.
extern "C" __attribute__((visibility("default"))) void ostrel_window_driver(ostrel::WindowDriver driver) {
  ostrel::set_window_driver(driver);
}

// Called by a plug-in's window system when a modal dialog opens with steps kept for it.
extern "C" __attribute__((visibility("default"))) void ostrel_dialog_opened(const char* name) {
  try {
    // A copy: the steps that the handler takes may set another.
    if (const ostrel::DialogOpened handler = ostrel::dialog_opened()) handler(name != nullptr ? name : "");
  } catch (...) {
  }
}
