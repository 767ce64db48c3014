#include "framework/vcl_PluginBase.h"

#include <filesystem>
#include <system_error>

#include "base/path_parts.h"
#include "framework/viewer_functions.h"
#include "platform/win/message_box.h"

namespace vcl {

void PluginBase::on_gui_colors_change() {
  const bool touch = is_touch_mode(host());
  static_cast<void>(touch);  // no window of the plug-in registers here
}

UnicodeString PluginBase::getDefaultFile(const char16_t* name) const {
  if (name == nullptr) return UnicodeString();
  return UnicodeString(get_file(name));
}

UnicodeString PluginBase::getUserOrDefaultFile(const char16_t* name) const {
  if (name == nullptr) return UnicodeString();
  const std::u16string user = get_user_data_file(name);
  std::error_code ignored;
  if (std::filesystem::is_regular_file(native_path(user), ignored)) return UnicodeString(user);
  return UnicodeString(get_file(name));
}

void PluginBase::message_box(const char* key, unsigned flags) {
  MessageBoxW(host_main_window(), get_text(key), name().c_str(), flags);
}

bool PluginBase::confirm_message(const char* key) {
  return MessageBoxW(host_main_window(), get_text(key), name().c_str(), MB_ICONQUESTION | MB_YESNO) == IDYES;
}

}  // namespace vcl
