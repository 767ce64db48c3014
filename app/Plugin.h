// The one plug-in object of collisions: created when the library is attached, driven
// by the host's calls and callbacks, deleted when the library is detached.
#pragma once

#include "framework/PluginBase.h"

class Plugin : public cpp::PluginBase {
 public:
  explicit Plugin(HINSTANCE module);

  int get_api_version_minor() override;
  // The title "Meshguard", the maker's texts, a one-line description and the data folder.
  void get_plugin_info(viewer::PluginInfo* info) override;
  void on_model_load() override;
};
