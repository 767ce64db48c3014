// The plug-in base of a plug-in with VCL windows: a registry of its open windows that
// it frees at unload and tells of changed host colours. (The message boxes and file
// lookups of this layer have no caller in this system and are not built.)
#pragma once

#include <set>

#include "framework/PluginBase.h"

namespace vcl {

class Window;

class PluginBase : public cpp::PluginBase {
 public:
  PluginBase(HINSTANCE module, std::u16string name);
  ~PluginBase() override;

  // Adds a non-null window to the registry, which then owns it.
  void registerWindow(Window* window);
  void unregisterWindow(Window* window);
  const std::set<Window*>& windows() const { return windows_; }

  // Deletes every registered window and empties the registry.
  void on_plugin_unload() override;
  // Tells every registered window the host's touch mode.
  void on_gui_colors_change() override;

 private:
  std::set<Window*> windows_;
};

}  // namespace vcl
