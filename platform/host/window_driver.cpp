#include "platform/host/window_driver.h"

#include <atomic>

namespace ostrel {

namespace {

std::atomic<WindowDriver> g_driver{nullptr};

}  // namespace

WindowDriver window_driver() { return g_driver.load(); }

void set_window_driver(WindowDriver driver) { g_driver.store(driver); }

}  // namespace ostrel

// Called by a plug-in's window system as it starts.
extern "C" __attribute__((visibility("default"))) void ostrel_window_driver(ostrel::WindowDriver driver) {
  ostrel::set_window_driver(driver);
}
