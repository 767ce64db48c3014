// The plug-in base of a plug-in with VCL windows: message boxes captioned with the
// plug-in's name and file lookups in the plug-in's folders, over the plug-in root.
#pragma once

#include "framework/PluginBase.h"
#include "platform/vcl/UnicodeString.h"

namespace vcl {

class PluginBase : public cpp::PluginBase {
 public:
  PluginBase(HINSTANCE module, const UnicodeString& name) : cpp::PluginBase(module, name.str()) {}

  // Asks the host once for its touch mode, for the plug-in's open windows.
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
};

}  // namespace vcl
