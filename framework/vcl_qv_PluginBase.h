// The plug-in base that binds the house library to the host: the components' text
// lookup answers the host's texts in the user's language, DevExpress is initialised
// while the plug-in is loaded, and every part of the plug-in takes its texts by key.
#pragma once

#include "framework/vcl_PluginBase.h"

class TdxPNGImage;

namespace vcl_qv {

// A copy of the host handle, set when the plug-in is loaded.
extern void* _pid;

class PluginBase : public vcl::PluginBase {
 public:
  PluginBase(HINSTANCE module, const UnicodeString& name) : vcl::PluginBase(module, name.str()) {}

  // In this order: keeps the host handle in _pid; the root's load (host handle, main
  // window, texts); installs the text lookup; initialises DevExpress; creates the common
  // look (vcl_qv::Window::updateDesign) and the caption object (vcl_qv::Window::localizer)
  // on the host handle.
  void on_plugin_load(void* host, bool flag, HWND main_window) override;
  // In this order: the base's unload (the registered windows are deleted); deletes the
  // caption object and the common look; finalises DevExpress.
  void on_plugin_unload() override;
  // In this order: the common look takes the skin of the host's theme; the registered
  // windows take the new colours. Called by the host only while the plug-in is loaded.
  void on_gui_colors_change() override;

  // The host's text for the key while the caption object exists, copied; otherwise
  // empty, without asking the host.
  UnicodeString getText(const char* key);

  // The host's 3D view at width x height as a PNG image owned by the caller, taken with
  // the plug-in's host handle; null when the host renders nothing.
  TdxPNGImage* getScreenShotAsPng(unsigned long long width, unsigned long long height);
};

// The text lookup of the house library: the host's text for the key while the plug-in
// is loaded, otherwise the empty text.
const char16_t* localization_text_callback(const char* key);

}  // namespace vcl_qv
