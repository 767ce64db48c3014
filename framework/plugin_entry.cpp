// The seam between the host and the one plug-in object: attach and detach, the ten
// exported functions and the callbacks handed to the host. Each forwards to a virtual
// operation of the plug-in object; an exception never crosses back into the host, and
// an export answers its default when it cannot reach the object. Memory that runs out
// where the object did not handle it ends the process through the out-of-memory box.
#include <new>

#include "app/Plugin.h"
#include "base/QV_Colors.h"
#include "base/error_boxes.h"
#include "framework/viewer_functions.h"
#include "platform/vcl/Forms.h"
#include "platform/win/module.h"

#define COLLISIONS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Runs one forward to the plug-in object; answers fallback when there is none or it
// throws. std::bad_alloc that reaches here was not handled where the object could have
// gone on with nothing lost: nothing it holds can be vouched for any more, and the
// out-of-memory box ends the process.
template <class Result, class Forward>
Result forward(Result fallback, Forward&& call) {
  try {
    if (plugin != nullptr) return call(*plugin);
  } catch (const std::bad_alloc&) {
    dispaly_out_of_memory_and_exit();
  } catch (...) {
  }
  return fallback;
}

template <class Forward>
void forward(Forward&& call) {
  forward(false, [&call](cpp::PluginBase& p) {
    call(p);
    return true;
  });
}

void WINAPI on_button_click_callback() {
  forward([](cpp::PluginBase& p) { p.on_button_click(static_cast<int>(clicked_button(p.host()))); });
}
void WINAPI on_measure_change_callback() { forward([](cpp::PluginBase& p) { p.on_measure_change(); }); }
void WINAPI on_model_clear_callback() { forward([](cpp::PluginBase& p) { p.on_model_clear(); }); }
void WINAPI on_main_form_close_callback() { forward([](cpp::PluginBase& p) { p.on_main_form_close(); }); }
void WINAPI on_selection_change_callback() { forward([](cpp::PluginBase& p) { p.on_selection_change(); }); }
void WINAPI on_hover_callback() { forward([](cpp::PluginBase& p) { p.on_hover(); }); }
void WINAPI on_draw_callback() { forward([](cpp::PluginBase& p) { p.on_draw(); }); }
void WINAPI on_draw_object_click_callback() {
  forward([](cpp::PluginBase& p) { p.on_draw_object_click(get_draw_object_id(p.host())); });
}
void WINAPI on_context_menu_callback() { forward([](cpp::PluginBase& p) { p.on_context_menu(); }); }
void WINAPI on_gallery_item_context_menu_callback() {
  forward([](cpp::PluginBase& p) { p.on_gallery_item_context_menu(static_cast<int>(clicked_button(p.host()))); });
}
void WINAPI on_tab_change_callback() { forward([](cpp::PluginBase& p) { p.on_tab_change(); }); }
void WINAPI on_tab_sheet_placement_callback(viewer::TabSheetPlacement* placement) {
  forward([placement](cpp::PluginBase& p) { p.on_tab_sheet_placement(placement); });
}
void WINAPI on_tab_sheet_change_callback(viewer::TabSheetChange* change) {
  forward([change](cpp::PluginBase& p) { p.on_tab_sheet_change(change); });
}
bool WINAPI on_plugin_message_callback(const char16_t* sender, viewer::PluginMessage* message) {
  forward([sender, message](cpp::PluginBase& p) { p.on_plugin_message(sender, message); });
  return true;
}
void WINAPI on_property_change_callback() { forward([](cpp::PluginBase& p) { p.on_property_change(); }); }
void WINAPI on_object_list_changed_callback() {
  forward([](cpp::PluginBase& p) { p.on_object_list_changed(); });
}
void WINAPI on_model_load_callback() { forward([](cpp::PluginBase& p) { p.on_model_load(); }); }
void WINAPI on_save_oqf_callback() { forward([](cpp::PluginBase& p) { p.on_save_oqf(); }); }

// Process attach: bind the host, then create the plug-in object.
__attribute__((constructor)) void attach_library() {
  try {
    load_viewer_functions();
    load_viewer_plugin_qv_functions();
    plugin = new Plugin(win::module_of(reinterpret_cast<const void*>(&attach_library)));
  } catch (...) {
    plugin = nullptr;
  }
}

// Process detach: delete the plug-in object.
__attribute__((destructor)) void detach_library() {
  try {
    delete plugin;
  } catch (...) {
  }
  plugin = nullptr;
  // The window system's objects and the drawing resources live as long as the library;
  // their heap goes with it.
  Static::release();
  TApplication::release_at_unload();
}

}  // namespace

COLLISIONS_EXPORT void WINAPI get_api_verion(const viewer::ApiVersion* host_version, viewer::ApiVersion* out) {
  forward([host_version, out](cpp::PluginBase& p) {
    out->major = p.get_api_version_major();
    out->minor = p.get_api_version_minor();
    p.on_get_api_verion(host_version);
  });
}

COLLISIONS_EXPORT void WINAPI get_plugin_info(viewer::PluginInfo* out) {
  forward([out](cpp::PluginBase& p) { p.get_plugin_info(out); });
}

COLLISIONS_EXPORT void WINAPI on_plugin_load(void* host, bool flag, HWND main_window) {
  forward([host, flag, main_window](cpp::PluginBase& p) {
    p.button_click_callback = on_button_click_callback;
    on_measure_change(host, on_measure_change_callback);
    on_model_clear(host, on_model_clear_callback);
    on_main_form_close(host, on_main_form_close_callback);
    on_selection_change(host, on_selection_change_callback);
    on_hover(host, on_hover_callback);
    on_draw(host, on_draw_callback);
    on_draw_object_click(host, on_draw_object_click_callback);
    on_context_menu(host, on_context_menu_callback);
    on_gallery_item_context_menu(host, on_gallery_item_context_menu_callback);
    on_tab_change(host, on_tab_change_callback);
    on_tab_sheet_placement(host, on_tab_sheet_placement_callback);
    on_tab_sheet_change(host, on_tab_sheet_change_callback);
    on_plugin_message(host, on_plugin_message_callback);
    on_property_change(host, on_property_change_callback);
    on_object_list_changed(host, on_object_list_changed_callback);
    try {
      p.on_plugin_load(host, flag, main_window);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
    }
    // Model loads and project saves reach the object only once it has loaded.
    on_model_load(host, on_model_load_callback);
    on_save_oqf(host, on_save_oqf_callback);
  });
}

COLLISIONS_EXPORT void WINAPI on_plugin_unload() {
  forward([](cpp::PluginBase& p) { p.on_plugin_unload(); });
}

COLLISIONS_EXPORT void WINAPI on_gui_colors_change() {
  forward([](cpp::PluginBase& p) { p.on_gui_colors_change(); });
}

COLLISIONS_EXPORT int WINAPI on_drag_enter(const char* data, int a, int b) {
  return forward(0, [=](cpp::PluginBase& p) { return p.on_drag_enter(data, a, b); });
}

COLLISIONS_EXPORT int WINAPI on_drag_over(int a, int b, int c) {
  return forward(0, [=](cpp::PluginBase& p) { return p.on_drag_over(a, b, c); });
}

COLLISIONS_EXPORT int WINAPI on_drop(const char* data, int a, int b, int c) {
  return forward(0, [=](cpp::PluginBase& p) { return p.on_drop(data, a, b, c); });
}

COLLISIONS_EXPORT bool WINAPI on_model_load_v2(bool flag) {
  return forward(false, [flag](cpp::PluginBase& p) { return p.on_model_load_v2(flag); });
}

COLLISIONS_EXPORT void WINAPI on_model_save_v2() {
  forward([](cpp::PluginBase& p) { p.on_model_save_v2(); });
}
