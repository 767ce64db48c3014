#include "app/Plugin.h"

namespace {

const char16_t kTitle[] = u"Meshguard";
const char16_t kDescription[] = u"Finds collisions between the elements of building models.";

}  // namespace

Plugin::Plugin(HINSTANCE module) : cpp::PluginBase(module, u"collisions") {}

int Plugin::get_api_version_minor() { return 48; }

void Plugin::get_plugin_info(viewer::PluginInfo* info) {
  cpp::PluginBase::get_plugin_info(info);
  info->name = kTitle;
  info->description = kDescription;
}

void Plugin::on_model_load() { cpp::PluginBase::on_model_load(); }
