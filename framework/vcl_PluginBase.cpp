// The window registry, message boxes and file lookups of a VCL plug-in.
#include "framework/vcl_PluginBase.h"

#include <filesystem>
#include <system_error>

#include "base/path_parts.h"
#include "platform/win/message_box.h"

#include "framework/Window.h"
#include "framework/viewer_functions.h"

namespace vcl {

PluginBase::PluginBase(HINSTANCE module, std::u16string name) : cpp::PluginBase(module, std::move(name)) {}

// Windows still registered when the plug-in base is destroyed are deleted here, since the registry
// owns them.
PluginBase::~PluginBase() {
  for (Window* w : windows_) delete w;
}

void PluginBase::registerWindow(Window* window) {
  if (window != nullptr) windows_.insert(window);
}

// Only forgets the window and does not delete it, so the caller owns it again; an unknown window
// is ignored.
void PluginBase::unregisterWindow(Window* window) { windows_.erase(window); }

void PluginBase::on_plugin_unload() {
  // Moves the set out first, so a window whose deletion calls unregisterWindow or registerWindow
  // does not change the set being walked.
  const auto windows = std::move(windows_);
  // A moved-from set is valid but its contents are unspecified, so it is emptied explicitly.
  windows_.clear();
  for (Window* w : windows) delete w;
}

void PluginBase::on_gui_colors_change() {
  // Read once, so every window gets the same mode.
  const bool touch = ::is_touch_mode(host());
  for (Window* w : windows_) w->onGuiColorsChange(touch);
}

UnicodeString PluginBase::getDefaultFile(const char16_t* name) const {
  if (name == nullptr) return UnicodeString();
  return UnicodeString(get_file(name));
}

UnicodeString PluginBase::getUserOrDefaultFile(const char16_t* name) const {
  if (name == nullptr) return UnicodeString();
  const std::u16string user = get_user_data_file(name);
  // This overload does not throw: a failed check counts as no user file and falls back to the data
  // folder.
  std::error_code ignored;
  if (std::filesystem::is_regular_file(native_path(user), ignored)) return UnicodeString(user);
  return UnicodeString(get_file(name));
}

void PluginBase::message_box(const char* key, unsigned flags) {
  // Owned by the host's main window, so the box is modal to it.
  MessageBoxW(host_main_window(), get_text(key), name().c_str(), flags);
}

bool PluginBase::confirm_message(const char* key) {
  return MessageBoxW(host_main_window(), get_text(key), name().c_str(), MB_ICONQUESTION | MB_YESNO) == IDYES;
}

}  // namespace vcl
