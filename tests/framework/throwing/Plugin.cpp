/*
 * Makes every operation of the plug-in object throw: all go through fail(), which throws
 * std::runtime_error, except on_tab_change, which throws std::bad_alloc, so the entry points meet
 * both a plain error and a memory failure.
 */
#include "app/Plugin.h"

#include <new>
#include <stdexcept>

namespace {

// Being noreturn lets the overrides that return a value end in fail() with no return statement.
[[noreturn]] void fail() { throw std::runtime_error("the plug-in object failed"); }

}  // namespace

// Only the constructor does not throw, so the object can be created before its operations are
// called.
Plugin::Plugin(HINSTANCE module) : cpp::PluginBase(module, u"throwing") {}

int Plugin::get_api_version_major() { fail(); }
void Plugin::get_plugin_info(viewer::PluginInfo*) { fail(); }
int Plugin::on_drag_enter(const char*, int, int) { fail(); }
int Plugin::on_drag_over(int, int, int) { fail(); }
int Plugin::on_drop(const char*, int, int, int) { fail(); }
void Plugin::on_plugin_load(void*, bool, HWND) { fail(); }
void Plugin::on_plugin_unload() { fail(); }
void Plugin::on_gui_colors_change() { fail(); }
void Plugin::on_draw() { fail(); }
// Memory running out that the object does not handle.
void Plugin::on_tab_change() { throw std::bad_alloc(); }
void Plugin::on_button_click(int) { fail(); }
void Plugin::on_plugin_message(const char16_t*, viewer::PluginMessage*) { fail(); }
bool Plugin::on_model_load_v2(bool) { fail(); }
void Plugin::on_model_save_v2() { fail(); }
void Plugin::on_model_load() { fail(); }
void Plugin::on_save_oqf() { fail(); }
