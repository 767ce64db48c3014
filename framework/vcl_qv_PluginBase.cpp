#include "framework/vcl_qv_PluginBase.h"

#include "base/TextId.h"
#include "components/grids/QV_column_grid.h"
#include "components/grids/QV_standard_grid.h"
#include "framework/Localizer.h"
#include "framework/Screenshots.h"
#include "framework/UpdateDesign.h"
#include "framework/Window.h"
#include "framework/viewer_functions.h"
#include "platform/devex/dxCore.h"

namespace vcl_qv {

void* _pid = nullptr;

namespace {

// The host's text through the caption object's host handle; null while there is none
// (before the load has created it, and after the unload).
const char16_t* host_text(const char* key) {
  if (Window::localizer == nullptr || key == nullptr) return nullptr;
  return ::get_text(Window::localizer->host(), key);
}

}  // namespace

const char16_t* localization_text_callback(const char* key) {
  const char16_t* text = host_text(key);
  return text != nullptr ? text : u"";
}

void PluginBase::on_plugin_load(void* host, bool flag, HWND main_window) {
  _pid = host;
  vcl::PluginBase::on_plugin_load(host, flag, main_window);
  // Grid column captions are text keys from here on.
  QV_column_grid::EnableColumnLocalization = true;
  SetLocalizationEvent(localization_text_callback);
  dxInitialize();
  delete Window::updateDesign;
  Window::updateDesign = new UpdateDesign(host);
  delete Window::localizer;
  Window::localizer = new Localizer(host);
}

void PluginBase::on_plugin_unload() {
  vcl::PluginBase::on_plugin_unload();
  delete Window::localizer;
  Window::localizer = nullptr;
  // Frees its ribbon skin, which must go before DevExpress does.
  delete Window::updateDesign;
  Window::updateDesign = nullptr;
  dxFinalize();
}

void PluginBase::on_gui_colors_change() {
  QV_standard_grid::touchMode = ::is_touch_mode(host());
  if (Window::updateDesign != nullptr) Window::updateDesign->skinChanged();
  vcl::PluginBase::on_gui_colors_change();
}

UnicodeString PluginBase::getText(const char* key) {
  const char16_t* text = host_text(key);
  return text != nullptr ? UnicodeString(text) : UnicodeString();
}

TdxPNGImage* PluginBase::getScreenShotAsPng(unsigned long long width, unsigned long long height) {
  return GetScreenShotAsPng(host(), width, height);
}

}  // namespace vcl_qv
