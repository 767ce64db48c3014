// The window registry of a VCL plug-in.
#include "framework/vcl_PluginBase.h"

#include "framework/Window.h"
#include "framework/viewer_functions.h"

namespace vcl {

PluginBase::PluginBase(HINSTANCE module, std::u16string name) : cpp::PluginBase(module, std::move(name)) {}

PluginBase::~PluginBase() {
  for (Window* w : windows_) delete w;
}

void PluginBase::registerWindow(Window* window) {
  if (window != nullptr) windows_.insert(window);
}

void PluginBase::unregisterWindow(Window* window) { windows_.erase(window); }

void PluginBase::on_plugin_unload() {
  const auto windows = std::move(windows_);
  windows_.clear();
  for (Window* w : windows) delete w;
}

void PluginBase::on_gui_colors_change() {
  const bool touch = ::is_touch_mode(host());
  for (Window* w : windows_) w->onGuiColorsChange(touch);
}

}  // namespace vcl
