// The host functions that the seam itself needs, served for real: callback registration,
// group ids, texts, ribbon buttons and clicks, interface colours, and reading an
// object's geometry.
#include <string>

#include "platform/host/Host.h"
#include "platform/host/host_functions.h"
#include "platform/host/host_serve.h"
#include "platform/win/utf.h"

using ostrel::guarded;
using ostrel::Host;
using ostrel::serve;

namespace {

// The log name and the registry key are the same string, so each exported registration stores its
// callback under its own function name.
void register_callback(void* handle, const char* name, viewer::Callback callback) {
  guarded([&] {
    if (Host* host = serve(handle, name)) host->register_callback(name, callback);
  });
}

}  // namespace

// #name turns the macro argument into a string. For example, HOST_REGISTRATION(on_hover) defines
// on_hover(void*, Callback), which registers under "on_hover".
#define HOST_REGISTRATION(name) \
  extern "C" void WINAPI name(void* host, viewer::Callback callback) { register_callback(host, #name, callback); }
// Each line below defines one exported registration function.
HOST_REGISTRATION(on_measure_change)
HOST_REGISTRATION(on_model_clear)
HOST_REGISTRATION(on_main_form_close)
HOST_REGISTRATION(on_selection_change)
HOST_REGISTRATION(on_hover)
HOST_REGISTRATION(on_draw)
HOST_REGISTRATION(on_draw_object_click)
HOST_REGISTRATION(on_context_menu)
HOST_REGISTRATION(on_gallery_item_context_menu)
HOST_REGISTRATION(on_tab_change)
HOST_REGISTRATION(on_property_change)
HOST_REGISTRATION(on_object_list_changed)
HOST_REGISTRATION(on_model_load)
HOST_REGISTRATION(on_save_oqf)
#undef HOST_REGISTRATION

extern "C" void WINAPI on_tab_sheet_placement(void* host, viewer::TabSheetPlacementCallback callback) {
  // The typed callback is cast to the generic Callback type to share the registry. Calling it
  // through a pointer of the wrong type is undefined behaviour in C++, so whoever calls it must
  // cast it back to TabSheetPlacementCallback first.
  guarded([&] {
    if (Host* h = serve(host, "on_tab_sheet_placement"))
      h->register_callback("on_tab_sheet_placement", reinterpret_cast<viewer::Callback>(callback));
  });
}

// Same cast-and-register pattern as on_tab_sheet_placement, under the key "on_tab_sheet_change".
extern "C" void WINAPI on_tab_sheet_change(void* host, viewer::TabSheetChangeCallback callback) {
  guarded([&] {
    if (Host* h = serve(host, "on_tab_sheet_change"))
      h->register_callback("on_tab_sheet_change", reinterpret_cast<viewer::Callback>(callback));
  });
}

extern "C" void WINAPI on_plugin_message(void* host, viewer::PluginMessageCallback callback) {
  guarded([&] {
    // Plug-in message callbacks go through register_plugin_message rather than the named registry.
    if (Host* h = serve(host, "on_plugin_message")) h->register_plugin_message(callback);
  });
}

extern "C" viewer::ObjectId WINAPI get_all_objects_id(void* host) {
  return guarded([&]() -> viewer::ObjectId {
    // The pseudo-ids are host constants and are answered without consulting the model; a foreign
    // handle answers 0. id_text logs these constants as words.
    return serve(host, "get_all_objects_id") != nullptr ? Host::kAllObjectsId : 0;
  });
}

extern "C" viewer::ObjectId WINAPI get_selected_id(void* host) {
  return guarded([&]() -> viewer::ObjectId {
    // Same as get_all_objects_id, for the selection pseudo-id.
    return serve(host, "get_selected_id") != nullptr ? Host::kSelectedId : 0;
  });
}

extern "C" const char16_t* WINAPI get_language(void* host) {
  return guarded([&]() -> const char16_t* {
    Host* h = serve(host, "get_language");
    // Answers the host's pointer, or null for a foreign handle.
    return h != nullptr ? h->language() : nullptr;
  });
}

extern "C" bool WINAPI load_texts(void* host, const char16_t* path) {
  return guarded([&]() -> bool {
    // A null path is logged as an empty name but answers false without calling load_texts.
    const std::u16string file = path != nullptr ? path : u"";
    Host* h = serve(host, "load_texts", win::to_utf8(file));
    return h != nullptr && path != nullptr && h->load_texts(file);
  });
}

namespace {

// A text by its key. A known text is answered without memory, so that memory running out
// cannot leave the plug-in without it (the out-of-memory box's own text among them): the
// call's log goes without the key then.
const char16_t* served_text(void* host, const char* name, const char* key) {
  return guarded([&]() -> const char16_t* {
    // key goes to text as given, null included. Only the log copy replaces a null key with an
    // empty string.
    Host* h = serve(host, name, guarded([key] { return std::string(key != nullptr ? key : ""); }));
    return h != nullptr ? h->text(key) : nullptr;
  });
}

}  // namespace

// get_text and get_text_global share served_text and differ only in the logged name.
extern "C" const char16_t* WINAPI get_text(void* host, const char* key) { return served_text(host, "get_text", key); }

extern "C" const char16_t* WINAPI get_text_global(void* host, const char* key) {
  return served_text(host, "get_text_global", key);
}

extern "C" unsigned WINAPI create_button(void* host, int, viewer::Callback callback) {
  return guarded([&]() -> unsigned {
    // The int argument is ignored. The id that add_button returns is the one the set_button_*
    // functions look up later.
    Host* h = serve(host, "create_button");
    return h != nullptr ? h->add_button(callback) : 0;
  });
}

extern "C" void WINAPI set_button_text(void* host, unsigned id, const char16_t* text, int) {
  guarded([&] {
    Host* h = serve(host, "set_button_text", std::to_string(id) + " " + win::to_utf8(text != nullptr ? text : u""));
    // An id that button() does not find drops the change, though the call is still logged. A null
    // text is stored as an empty string.
    if (Host::Button* button = h != nullptr ? h->button(id) : nullptr) button->text = text != nullptr ? text : u"";
  });
}

extern "C" void WINAPI set_button_image(void* host, unsigned id, const char16_t* path) {
  guarded([&] {
    Host* h = serve(host, "set_button_image", std::to_string(id) + " " + win::to_utf8(path != nullptr ? path : u""));
    // Same lookup rule as set_button_text; a null path stores an empty image path.
    if (Host::Button* button = h != nullptr ? h->button(id) : nullptr) button->image = path != nullptr ? path : u"";
  });
}

extern "C" void WINAPI set_button_small_image(void* host, unsigned id, const char16_t* path) {
  guarded([&] {
    Host* h =
        serve(host, "set_button_small_image", std::to_string(id) + " " + win::to_utf8(path != nullptr ? path : u""));
    // Same as set_button_image, for the small image field.
    if (Host::Button* button = h != nullptr ? h->button(id) : nullptr)
      button->small_image = path != nullptr ? path : u"";
  });
}

extern "C" void WINAPI set_button_down(void* host, unsigned id, bool down) {
  guarded([&] {
    Host* h = serve(host, "set_button_down", std::to_string(id) + (down ? " down" : " up"));
    // The log shows "down" or "up" after the id.
    if (Host::Button* button = h != nullptr ? h->button(id) : nullptr) button->down = down;
  });
}

extern "C" unsigned WINAPI get_gui_color(void* host, int index) {
  return guarded([&]() -> unsigned {
    Host* h = serve(host, "get_gui_color", std::to_string(index));
    // index goes to gui_color unchecked, and a foreign handle answers colour 0.
    return h != nullptr ? h->gui_color(index) : 0;
  });
}

extern "C" int WINAPI get_gui_theme(void* host) {
  return guarded([&]() -> int {
    Host* h = serve(host, "get_gui_theme");
    // A foreign handle answers theme 0.
    return h != nullptr ? h->gui_theme() : 0;
  });
}

extern "C" bool WINAPI is_touch_mode(void* host) {
  return guarded([&]() -> bool {
    Host* h = serve(host, "is_touch_mode");
    return h != nullptr && h->touch_mode();
  });
}

extern "C" unsigned WINAPI clicked_button(void* host) {
  return guarded([&]() -> unsigned {
    Host* h = serve(host, "clicked_button");
    // A foreign handle answers 0.
    return h != nullptr ? h->clicked_button() : 0;
  });
}

extern "C" bool WINAPI first_geometry(void* host, viewer::ObjectId id) {
  return guarded([&]() -> bool {
    // The id is logged with std::to_string, not id_text, so the pseudo-ids show as numbers here.
    Host* h = serve(host, "first_geometry", std::to_string(id));
    return h != nullptr && h->first_geometry(id);
  });
}

extern "C" bool WINAPI next_geometry(void* host) {
  return guarded([&]() -> bool {
    Host* h = serve(host, "next_geometry");
    return h != nullptr && h->next_geometry();
  });
}

extern "C" int WINAPI get_geometry(void* host, viewer::Face* faces, unsigned capacity) {
  return guarded([&]() -> int {
    Host* h = serve(host, "get_geometry");
    // faces and capacity go to the host's get_geometry unchanged, and its int answer is returned.
    return h != nullptr ? h->get_geometry(faces, capacity) : 0;
  });
}

extern "C" void WINAPI get_total_geometry_bounds(void* host, viewer::Bounds* bounds) {
  guarded([&] {
    // bounds goes through unchecked, and a foreign handle leaves it unwritten.
    if (Host* h = serve(host, "get_total_geometry_bounds")) h->get_total_geometry_bounds(bounds);
  });
}
