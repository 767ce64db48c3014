// The plug-in base of a plug-in with VCL windows: a registry of its open windows that
// it frees at unload and tells of changed host colours, message boxes captioned with the
// plug-in's name, and file lookups in the plug-in's folders.
#pragma once

#include <set>

#include "framework/PluginBase.h"
#include "platform/vcl/UnicodeString.h"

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

  // The data folder followed by the name; empty for a null name.
  UnicodeString getDefaultFile(const char16_t* name) const;
  // The user folder followed by the name when that file exists, else the data folder
  // followed by the name; empty for a null name.
  UnicodeString getUserOrDefaultFile(const char16_t* name) const;
  // A message box with the host's text for the key, captioned with the plug-in's name,
  // with the Windows message-box flags.
  void message_box(const char* key, unsigned flags);
  // The same box with a question icon and Yes and No; true when the user chose Yes.
  bool confirm_message(const char* key);

 private:
  std::set<Window*> windows_;
};

}  // namespace vcl
