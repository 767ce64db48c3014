/*
 * Loads a plug-in's shared library and binds its entry points. open_plugin_library checks the file
 * first and opens it with dlopen. The PluginLibrary constructor then looks up each entry point
 * with dlsym and throws when any is absent. The window driver in force before opening is
 * remembered; if opening the library changed it, the new one counts as the library's own.
 * forget_driver puts the earlier driver back on failure and on destruction, but only while the
 * library's driver is still the current one.
 */
#include "platform/host/PluginLibrary.h"

#include <dlfcn.h>

#include <cerrno>

#include "platform/host/input_files.h"
#include "platform/host/window_driver.h"

namespace ostrel {

namespace {

// Casts the dlsym result to the type of the given field; a missing name throws, naming the path
// and the entry point.
template <class Function>
void find(void* handle, const std::string& path, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr) throw std::runtime_error(path + ": the library has no entry point " + name);
}

}  // namespace

void* open_plugin_library(const std::string& path) {
  // A name without a folder is the file of the current folder: the loader is never left to
  // look for it on its library path, where a pipe of that name would hold it for ever.
  const bool bare = path.find('/') == std::string::npos;
  const std::string file = bare ? "./" + path : path;
  if (std::string why = why_unreadable(file); !why.empty()) {
    if (bare && errno == ENOENT)
      why = "no such file in the current folder (a name without a folder is looked for nowhere else); give the "
            "library's path";
    throw std::runtime_error("cannot load the plug-in " + path + ": " + why);
  }
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    throw std::runtime_error("cannot load the plug-in " + path + ": " + (error != nullptr ? error : "unknown error"));
  }
  return handle;
}

PluginLibrary::PluginLibrary(const std::string& path) : path_(path) {
  previous_driver_ = window_driver();
  handle_ = open_plugin_library(path);
  // Comparing the driver before and after opening tells whether loading the library set one.
  if (window_driver() != previous_driver_) own_driver_ = window_driver();
  try {
    find(handle_, path, "get_api_verion", get_api_verion);
    find(handle_, path, "get_plugin_info", get_plugin_info);
    find(handle_, path, "on_plugin_load", on_plugin_load);
    find(handle_, path, "on_plugin_unload", on_plugin_unload);
    find(handle_, path, "on_gui_colors_change", on_gui_colors_change);
    find(handle_, path, "on_drag_enter", on_drag_enter);
    find(handle_, path, "on_drag_over", on_drag_over);
    find(handle_, path, "on_drop", on_drop);
    find(handle_, path, "on_model_load_v2", on_model_load_v2);
    find(handle_, path, "on_model_save_v2", on_model_save_v2);
  } catch (...) {
    forget_driver();
    dlclose(handle_);
    throw;
  }
}

PluginLibrary::~PluginLibrary() {
  forget_driver();
  if (handle_ != nullptr) dlclose(handle_);
}

void PluginLibrary::forget_driver() {
  if (own_driver_ != nullptr && window_driver() == own_driver_) set_window_driver(previous_driver_);
}

}  // namespace ostrel
