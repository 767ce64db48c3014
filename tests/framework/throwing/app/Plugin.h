// A plug-in object whose every operation throws, built into a library of its own with
// the real entry points, to show that no exception crosses into the host.
#pragma once

#include "framework/PluginBase.h"

class Plugin : public cpp::PluginBase {
 public:
  explicit Plugin(HINSTANCE module);

  int get_api_version_major() override;
  void get_plugin_info(viewer::PluginInfo* info) override;
  int on_drag_enter(const char* data, int a, int b) override;
  int on_drag_over(int a, int b, int c) override;
  int on_drop(const char* data, int a, int b, int c) override;
  void on_plugin_load(void* host, bool flag, HWND main_window) override;
  void on_plugin_unload() override;
  void on_gui_colors_change() override;
  void on_draw() override;
  void on_tab_change() override;
  void on_button_click(int id) override;
  void on_plugin_message(const char16_t* sender, viewer::PluginMessage* message) override;
  bool on_model_load_v2(bool flag) override;
  void on_model_save_v2() override;
  void on_model_load() override;
  void on_save_oqf() override;
};
