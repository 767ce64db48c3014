#include "framework/vcl_qv_PluginBase.h"

#include "base/TextId.h"
#include "framework/viewer_functions.h"
#include "platform/devex/dxCore.h"

namespace vcl_qv {

void* _pid = nullptr;

namespace {

// The host handle through which texts are answered: set last when the plug-in is
// loaded and cleared first when it is unloaded, so that between the install of the
// lookup and the end of the load the lookup still answers the empty text.
void* g_text_host = nullptr;

const char16_t* host_text(const char* key) {
  if (g_text_host == nullptr || key == nullptr) return nullptr;
  return ::get_text(g_text_host, key);
}

}  // namespace

const char16_t* localization_text_callback(const char* key) {
  const char16_t* text = host_text(key);
  return text != nullptr ? text : u"";
}

void PluginBase::on_plugin_load(void* host, bool flag, HWND main_window) {
  _pid = host;
  vcl::PluginBase::on_plugin_load(host, flag, main_window);
  SetLocalizationEvent(localization_text_callback);
  dxInitialize();
  g_text_host = host;
}

void PluginBase::on_plugin_unload() {
  vcl::PluginBase::on_plugin_unload();
  g_text_host = nullptr;
  dxFinalize();
}

UnicodeString PluginBase::getText(const char* key) {
  const char16_t* text = host_text(key);
  return text != nullptr ? UnicodeString(text) : UnicodeString();
}

}  // namespace vcl_qv
