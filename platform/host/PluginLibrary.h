// A plug-in library as the host loads it: the shared object opened by path and its ten
// exported entry points found by name. Closing it detaches the library, and the window
// driver that the library offered as it was opened goes with it.
#pragma once

#include <stdexcept>
#include <string>

#include "framework/viewer_records.h"
#include "platform/host/window_driver.h"

namespace ostrel {

// The ten entry points of a plug-in, as the host calls them.
struct PluginEntries {
  void(WINAPI* get_api_verion)(const viewer::ApiVersion*, viewer::ApiVersion*) = nullptr;
  void(WINAPI* get_plugin_info)(viewer::PluginInfo*) = nullptr;
  void(WINAPI* on_plugin_load)(void*, bool, HWND) = nullptr;
  void(WINAPI* on_plugin_unload)() = nullptr;
  void(WINAPI* on_gui_colors_change)() = nullptr;
  int(WINAPI* on_drag_enter)(const char*, int, int) = nullptr;
  int(WINAPI* on_drag_over)(int, int, int) = nullptr;
  int(WINAPI* on_drop)(const char*, int, int, int) = nullptr;
  bool(WINAPI* on_model_load_v2)(bool) = nullptr;
  void(WINAPI* on_model_save_v2)() = nullptr;
};

// Opens the shared library at path with the loader (all names bound now, none made
// global). The file is checked first to be a regular file that can be read, so that a
// missing file or a folder is named clearly and a pipe does not hold the loader; a name
// without a folder is the file of the current folder, never looked for on the loader's
// library path. Throws std::runtime_error "cannot load the plug-in PATH: why" when it
// cannot be opened.
void* open_plugin_library(const std::string& path);

class PluginLibrary : public PluginEntries {
 public:
  // Opens the library; throws std::runtime_error naming the path and the loader's
  // message when it cannot be opened or lacks an entry point.
  explicit PluginLibrary(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const std::string& path() const { return path_; }

 private:
  void forget_driver();

  std::string path_;
  void* handle_ = nullptr;
  // The driver before the library was opened, and the one the library offered.
  WindowDriver previous_driver_ = nullptr;
  WindowDriver own_driver_ = nullptr;
};

}  // namespace ostrel
