// The stand-in host: the state behind the functions that the ostrel executable exports
// (registered callbacks, texts, group ids, the loaded model) and a log of every call the
// plug-in made, so that a test can drive the plug-in and check what it asked for.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "framework/viewer_records.h"

namespace ostrel {

struct HostCall {
  std::string name;
  std::string detail;
};

// One property of an object or a type style; properties of one set are consecutive.
struct ModelProperty {
  std::u16string set;
  std::u16string name;
  viewer::PropertyValueType type = viewer::PropertyText;
  std::u16string text;  // the value of a text property
  double number = 0.0;  // the value of a real, integer or truth-value property
};

// A type style that objects refer to by id.
struct ModelTypeStyle {
  viewer::ObjectId id = 0;
  std::u16string name;
  std::string entity;
  std::vector<ModelProperty> properties;
};

// One object of the model: host records come from these fields.
struct ModelObject {
  viewer::ObjectId id = 0;
  std::int32_t kind = 0;  // 1 an opening, 12 a space
  std::u16string name;
  std::u16string description;
  std::string entity;
  std::u16string guid;
  std::vector<std::u16string> materials;
  std::vector<ModelProperty> properties;
  viewer::ObjectId type_style = 0;  // 0: none
  // Geometry pieces, each a list of triangles.
  std::vector<std::vector<viewer::Face>> pieces;
};

class Host {
 public:
  // The ids that stand for the group of all objects and of the selected objects.
  static constexpr viewer::ObjectId kAllObjectsId = 0xFFFFFFFF00000001ULL;
  static constexpr viewer::ObjectId kSelectedId = 0xFFFFFFFF00000002ULL;

  // Creates a host and makes it the one that the exported functions serve; a host
  // must outlive every plug-in that it loads.
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The host that a host handle names, or null when it names none.
  static Host* from(void* handle);
  // The host that the exported functions serve now, or null.
  static Host* current();
  void* handle() { return this; }

  // Call log.
  void record(const char* name, std::string detail = {});
  std::vector<HostCall> calls() const;
  std::vector<std::string> call_names() const;
  void clear_calls();

  // Registered callbacks, by the name of the registration function.
  void register_callback(const char* name, viewer::Callback callback);
  void register_plugin_message(viewer::PluginMessageCallback callback);
  // Calls the callback registered under the name; false when none is.
  bool fire(const std::string& name);
  bool fire_plugin_message(const char16_t* sender, viewer::PluginMessage* message);
  std::vector<std::string> registered() const;

  // Texts: the host's interface language and the plug-in texts it loaded.
  void set_language(std::u16string language) { language_ = std::move(language); }
  const char16_t* language() const { return language_.c_str(); }
  // Reads a text file of key=value lines (UTF-8); false when it cannot be read.
  bool load_texts(const std::u16string& path);
  // The text of the key; the key itself for an unknown key.
  const char16_t* text(const char* key);

  // Model.
  void set_objects(std::vector<ModelObject> objects);
  const std::vector<ModelObject>& objects() const { return objects_; }
  const ModelObject* find(viewer::ObjectId id) const;
  std::vector<viewer::ObjectId>& selection() { return selection_; }

  // Geometry reading: the object and piece that the geometry functions read now.
  bool first_geometry(viewer::ObjectId id);
  bool next_geometry();
  int get_geometry(viewer::Face* faces, unsigned capacity) const;
  void get_total_geometry_bounds(viewer::Bounds* bounds) const;

  // Ribbon buttons: the id that clicked_button answers while a click is reported.
  unsigned add_button(viewer::Callback callback);
  bool click_button(unsigned id);
  unsigned clicked_button() const { return clicked_button_; }

 private:
  mutable std::mutex log_mutex_;
  std::vector<HostCall> calls_;
  std::vector<std::pair<std::string, viewer::Callback>> callbacks_;
  viewer::PluginMessageCallback plugin_message_ = nullptr;
  std::u16string language_ = u"en";
  std::map<std::string, std::u16string> texts_;
  std::vector<ModelObject> objects_;
  std::vector<viewer::ObjectId> selection_;
  const ModelObject* geometry_object_ = nullptr;
  std::size_t geometry_piece_ = 0;
  std::vector<viewer::Callback> buttons_;
  unsigned clicked_button_ = 0;
};

}  // namespace ostrel
