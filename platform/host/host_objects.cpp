// The host functions over the loaded model: object lists, object records, materials,
// type styles and properties, the view state of objects (selection, visibility,
// override colours, zoom target, redraws) and the loaded files.
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/host_functions.h"
#include "platform/host/host_serve.h"

using ostrel::fill_list;
using ostrel::guarded;
using ostrel::Host;
using ostrel::serve;

namespace {

// Renders an id for the call log. The two pseudo-ids for every object and for the current
// selection print as words: Host::kAllObjectsId logs as "all". Any other id logs as its decimal
// number.
std::string id_text(viewer::ObjectId id) {
  if (id == Host::kAllObjectsId) return "all";
  if (id == Host::kSelectedId) return "selected";
  return std::to_string(id);
}

// Formats a colour for the log as eight upper-case hex digits, zero-padded, so 0xFF00 logs as
// "0000FF00". Sixteen bytes hold those eight digits and the terminator for any 32-bit value.
std::string color_text(unsigned color) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", color);
  return text;
}

// Shared body of the four list getters. The host's list_objects decides what goes into ids and how
// many. Its count is cast to int, and a foreign handle or anything raised gives 0.
int list_ids(void* host, const char* name, Host::ObjectList list, viewer::ObjectId* ids, unsigned capacity) {
  return guarded([&] {
    Host* h = serve(host, name);
    return h != nullptr ? static_cast<int>(h->list_objects(list, ids, capacity)) : 0;
  });
}

}  // namespace

// --- Object lists -------------------------------------------------------------------

extern "C" int WINAPI get_all_objects(void* host, viewer::ObjectId* ids, unsigned capacity) {
  // Each getter differs only in the list it asks for and the name it logs under. ids and capacity
  // go to list_objects untouched.
  return list_ids(host, "get_all_objects", Host::ObjectList::all, ids, capacity);
}

extern "C" int WINAPI get_selected(void* host, viewer::ObjectId* ids, unsigned capacity) {
  return list_ids(host, "get_selected", Host::ObjectList::selected, ids, capacity);
}

extern "C" int WINAPI get_active(void* host, viewer::ObjectId* ids, unsigned capacity) {
  return list_ids(host, "get_active", Host::ObjectList::active, ids, capacity);
}

extern "C" int WINAPI get_visible(void* host, viewer::ObjectId* ids, unsigned capacity) {
  return list_ids(host, "get_visible", Host::ObjectList::visible, ids, capacity);
}

extern "C" bool WINAPI is_visible(void* host, viewer::ObjectId id) {
  return guarded([&]() -> bool {
    Host* h = serve(host, "is_visible", id_text(id));
    // The find check comes first, so an id the host does not know answers false without reading
    // its view state. Every visibility other than hidden counts as visible.
    return h != nullptr && h->find(id) != nullptr && h->view(id).visibility != ostrel::Visibility::hidden;
  });
}

extern "C" bool WINAPI is_selected(void* host, viewer::ObjectId id) {
  return guarded([&]() -> bool {
    Host* h = serve(host, "is_selected", id_text(id));
    // Unlike is_visible and is_active, there is no find check here: the answer rests on view(id)
    // alone.
    return h != nullptr && h->view(id).selected;
  });
}

extern "C" bool WINAPI is_active(void* host, viewer::ObjectId id) {
  return guarded([&]() -> bool {
    Host* h = serve(host, "is_active", id_text(id));
    return h != nullptr && h->find(id) != nullptr && h->view(id).active;
  });
}

extern "C" bool WINAPI get_bounds(void* host, viewer::ObjectId id, viewer::Bounds* bounds) {
  return guarded([&]() -> bool {
    Host* h = serve(host, "get_bounds", id_text(id));
    // bounds goes to the host as given, and the answer is whatever the host's bounds reports; a
    // foreign handle answers false and leaves bounds unwritten.
    return h != nullptr && h->bounds(id, bounds);
  });
}

// --- Object records ---------------------------------------------------------------------

extern "C" void WINAPI get_object_info(void* host, const viewer::ObjectId* ids, viewer::ObjectInfo* infos,
                                       unsigned count) {
  guarded([&] {
    Host* h = serve(host, "get_object_info", std::to_string(count));
    // Null arrays end the call with nothing written. Otherwise each entry is filled on its own,
    // and a failing id gets a value-initialized record, so that entry does not keep what the
    // caller's buffer held before.
    if (h == nullptr || ids == nullptr || infos == nullptr) return;
    for (unsigned i = 0; i < count; ++i)
      if (!h->object_info(ids[i], &infos[i])) infos[i] = viewer::ObjectInfo{};
  });
}

extern "C" void WINAPI get_object_info2(void* host, const viewer::ObjectId* ids, viewer::ObjectInfo2* infos,
                                        unsigned count) {
  guarded([&] {
    Host* h = serve(host, "get_object_info2", std::to_string(count));
    if (h == nullptr || ids == nullptr || infos == nullptr) return;
    // Same per-entry rule as get_object_info, for the second record layout. For example, with
    // count 3 and a middle id unknown, infos[1] is zeroed while infos[0] and infos[2] are filled.
    for (unsigned i = 0; i < count; ++i)
      if (!h->object_info2(ids[i], &infos[i])) infos[i] = viewer::ObjectInfo2{};
  });
}

extern "C" unsigned WINAPI get_object_materials(void* host, viewer::ObjectId id, viewer::Material* materials,
                                                unsigned capacity) {
  return guarded([&]() -> unsigned {
    Host* h = serve(host, "get_object_materials", id_text(id));
    // A null list, meaning a foreign handle or no materials for the id, answers 0. Otherwise
    // fill_list applies the count convention: with 5 materials, a null buffer answers 5, and
    // capacity 3 writes and answers 3.
    const auto* list = h != nullptr ? h->materials(id) : nullptr;
    return list != nullptr ? fill_list(*list, materials, capacity) : 0;
  });
}

extern "C" viewer::ObjectId WINAPI get_object_type_style(void* host, viewer::ObjectId id) {
  return guarded([&]() -> viewer::ObjectId {
    Host* h = serve(host, "get_object_type_style", id_text(id));
    // A type style id of 0 is the answer for a foreign handle and is treated as "no style" by
    // get_object_type_style2.
    return h != nullptr ? h->type_style(id) : 0;
  });
}

extern "C" bool WINAPI get_object_type_style2(void* host, viewer::ObjectId id, viewer::TypeStyle* style) {
  return guarded([&]() -> bool {
    Host* h = serve(host, "get_object_type_style2", id_text(id));
    // Style id 0 answers false with style left untouched. A null style still answers true, so the
    // call can test whether a style exists.
    const viewer::ObjectId style_id = h != nullptr ? h->type_style(id) : 0;
    if (style_id == 0) return false;
    if (style != nullptr) {
      // The record is zeroed before the id is set, so every other field reads as zero.
      std::memset(style, 0, sizeof *style);
      style->id = style_id;
    }
    return true;
  });
}

extern "C" unsigned WINAPI get_object_properties(void* host, viewer::ObjectId id, int flag,
                                                 viewer::PropertySetData* data, unsigned capacity) {
  return guarded([&]() -> unsigned {
    // flag is only logged; it does not choose which list is returned.
    Host* h = serve(host, "get_object_properties", id_text(id) + " " + std::to_string(flag));
    const auto* list = h != nullptr ? h->properties(id) : nullptr;
    return list != nullptr ? fill_list(*list, data, capacity) : 0;
  });
}

extern "C" unsigned WINAPI get_type_style_properties(void* host, viewer::ObjectId style, int flag,
                                                     viewer::PropertySetData* data, unsigned capacity) {
  return guarded([&]() -> unsigned {
    // As with object properties, flag is only logged; the list comes from style_properties for the
    // given style id.
    Host* h = serve(host, "get_type_style_properties", id_text(style) + " " + std::to_string(flag));
    const auto* list = h != nullptr ? h->style_properties(style) : nullptr;
    return list != nullptr ? fill_list(*list, data, capacity) : 0;
  });
}

// --- Selection, visibility, colours ----------------------------------------------------------

void WINAPI select(viewer::HostHandle host, viewer::ObjectId id, bool selected) {
  guarded([&] {
    // The log reads, for example, "42 true". This function has C++ linkage and takes
    // viewer::HostHandle, unlike its extern "C" neighbours.
    Host* h = serve(host, "select", id_text(id) + (selected ? " true" : " false"));
    if (h != nullptr) h->select(id, selected);
  });
}

extern "C" void WINAPI select_many(void* host, const viewer::ObjectId* ids, unsigned long long count, int mode) {
  guarded([&] {
    Host* h = serve(host, "select_many", std::to_string(count) + " mode " + std::to_string(mode));
    // count is narrowed to size_t, and ids and mode go to select_many unchanged.
    if (h != nullptr) h->select_many(ids, static_cast<std::size_t>(count), mode);
  });
}

// Only logs the call; no guarded wrapper surrounds it.
extern "C" void WINAPI apply_select_rules(void* host) { serve(host, "apply_select_rules"); }

extern "C" void WINAPI set_object_visible(void* host, viewer::ObjectId id, int state, bool flag) {
  guarded([&] {
    Host* h =
        serve(host, "set_object_visible", id_text(id) + " " + std::to_string(state) + (flag ? " true" : " false"));
    // Only states 0 to 2 are cast to Visibility and applied. Any other state is logged but
    // ignored, and flag is only logged.
    if (h != nullptr && state >= 0 && state <= 2) h->set_visibility(id, static_cast<ostrel::Visibility>(state));
  });
}

extern "C" void WINAPI set_object_active(void* host, viewer::ObjectId id, bool active) {
  guarded([&] {
    Host* h = serve(host, "set_object_active", id_text(id) + (active ? " true" : " false"));
    if (h != nullptr) h->set_active(id, active);
  });
}

// a, b and c are only logged. The answer is 1 once the colour is stored and 0 for a foreign
// handle.
extern "C" int WINAPI assign_color(void* host, viewer::ObjectId id, unsigned color, int a, int b, int c) {
  return guarded([&]() -> int {
    Host* h = serve(host, "assign_color",
                    id_text(id) + " " + color_text(color) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                        std::to_string(c));
    if (h == nullptr) return 0;
    h->set_color(id, color);
    return 1;
  });
}

extern "C" int WINAPI deactivate_color(void* host, viewer::ObjectId id, int a, int b) {
  return guarded([&]() -> int {
    Host* h = serve(host, "deactivate_color", id_text(id) + " " + std::to_string(a) + " " + std::to_string(b));
    if (h == nullptr) return 0;
    // Clearing the override with nullopt makes get_object_color answer 0 for this id again.
    h->set_color(id, std::nullopt);
    return 1;
  });
}

extern "C" void WINAPI set_object_color(void* host, viewer::ObjectId id, unsigned color, bool flag) {
  guarded([&] {
    Host* h = serve(host, "set_object_color", id_text(id) + " " + color_text(color) + (flag ? " true" : " false"));
    // Stores through the same set_color as assign_color; flag only appears in the log.
    if (h != nullptr) h->set_color(id, color);
  });
}

extern "C" unsigned WINAPI get_object_color(void* host, viewer::ObjectId id) {
  return guarded([&]() -> unsigned {
    Host* h = serve(host, "get_object_color", id_text(id));
    // An id without an override answers 0, so an override of colour 0 cannot be told apart from no
    // override.
    return h != nullptr ? h->view(id).color.value_or(0) : 0;
  });
}

// --- The view ------------------------------------------------------------------------

extern "C" void WINAPI zoom_to(void* host, viewer::ObjectId id) {
  guarded([&] {
    Host* h = serve(host, "zoom_to", id_text(id));
    // The single id is wrapped in a one-element list, so both zoom functions go through
    // zoom_to_ids.
    if (h != nullptr) h->zoom_to_ids({id});
  });
}

extern "C" void WINAPI zoom_to_objects(void* host, const viewer::ObjectId* ids, unsigned count) {
  guarded([&] {
    Host* h = serve(host, "zoom_to_objects", std::to_string(count));
    // Copies count ids into a vector. With count 0, zoom_to_ids gets an empty list.
    if (h != nullptr && ids != nullptr) h->zoom_to_ids(std::vector<viewer::ObjectId>(ids, ids + count));
  });
}

extern "C" void WINAPI invalidate(void* host) {
  guarded([&] {
    // Logs the call, then asks the host for a redraw.
    if (Host* h = serve(host, "invalidate")) h->request_redraw();
  });
}

// --- Loaded files ----------------------------------------------------------------------

extern "C" const char16_t* WINAPI get_loaded_ifc_path(void* host) {
  return guarded([&]() -> const char16_t* {
    Host* h = serve(host, "get_loaded_ifc_path");
    // The host's pointer is answered as it is, or null for a foreign handle.
    return h != nullptr ? h->loaded_path() : nullptr;
  });
}

extern "C" int WINAPI get_loaded_ifc_files_count(void* host) {
  return guarded([&]() -> int {
    Host* h = serve(host, "get_loaded_ifc_files_count");
    // A foreign handle answers 0 files.
    return h != nullptr ? h->loaded_file_count() : 0;
  });
}

extern "C" const char16_t* WINAPI get_loaded_ifc_filename(void* host, int index) {
  return guarded([&]() -> const char16_t* {
    Host* h = serve(host, "get_loaded_ifc_filename", std::to_string(index));
    // index goes to loaded_file unchecked, so loaded_file decides what an out-of-range index
    // gives.
    return h != nullptr ? h->loaded_file(index) : nullptr;
  });
}

extern "C" bool WINAPI file_was_added(void* host) {
  return guarded([&]() -> bool {
    Host* h = serve(host, "file_was_added");
    // A foreign handle answers false.
    return h != nullptr && h->file_was_added();
  });
}
