// The stand-in host: the state behind the functions that the ostrel executable exports
// (registered callbacks, texts, group ids, the loaded model, the view state, solids,
// project-file streams, sibling plug-ins) and a log of every call the plug-in made, so
// that a test can drive the plug-in and check what it asked for.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/viewer_records.h"
#include "platform/host/LanguageFile.h"
#include "platform/host/TextPool.h"

namespace ostrel {

class SolidStore;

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
  // The loaded file the object comes from (an index into Model::files).
  std::uint32_t file = 0;
  // The object's place, from coarser to finer (for instance its building and storey);
  // 0: none.
  viewer::ObjectId building = 0;
  viewer::ObjectId storey = 0;
};

// A whole model as the host holds it.
struct Model {
  // The IFC files the model was read from, in the order the host reports them; each
  // gets a project object.
  std::vector<std::u16string> files;
  std::vector<ModelObject> objects;
  std::vector<ModelTypeStyle> types;
};

// How the 3D view shows an object.
enum class Visibility : int { hidden = 0, shown = 1, transparent = 2 };

struct ObjectView {
  Visibility visibility = Visibility::shown;
  bool selected = false;
  bool active = true;
  std::optional<std::uint32_t> color;  // the override colour, host encoding
};

// A triangle drawn into the 3D view during a draw pass, with its colour (host encoding)
// and the draw-object id that was current.
struct DrawnTriangle {
  viewer::Face face;
  std::uint32_t color = 0;
  unsigned draw_object_id = 0;
};

// Another plug-in of the host, as get_plugin_status and send_plugin_massage see it.
struct SiblingPlugin {
  PluginStatus status{2, 1, 0};
  // Answers a message by overwriting the record; the result is the sender's answer.
  // What it raises reaches the sender through send_plugin_massage as it was raised: a
  // test's stand-in for a sibling that fails.
  std::function<bool(const char16_t* sender, viewer::PluginMessage* message)> receive;
};

class Host {
 public:
  // The ids that stand for the group of all objects and of the selected objects.
  static constexpr viewer::ObjectId kAllObjectsId = 0xFFFFFFFF00000001ULL;
  static constexpr viewer::ObjectId kSelectedId = 0xFFFFFFFF00000002ULL;
  // Project objects: the project of loaded file i has the id kProjectIdBase + i.
  static constexpr viewer::ObjectId kProjectIdBase = 0xFFFFFFFF00010000ULL;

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

  // Call log (thread-safe). A call that memory running out keeps from the log is left
  // out of it: the served functions never let an exception out to the plug-in.
  void record(const char* name, std::string detail = {}) noexcept;
  std::vector<HostCall> calls() const;
  std::size_t call_count() const;
  std::vector<std::string> call_names() const;
  // The details of the logged calls of one name, in order.
  std::vector<std::string> details_of(const std::string& name) const;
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
  // Reads a language file (platform/host/LanguageFile.h); false, with the texts as they
  // were, when it cannot be read or is no language file.
  bool load_texts(const std::u16string& path);
  // What get_text answers for a key that no text file gave.
  enum class UnknownText { key, empty, null };
  void set_unknown_text(UnknownText answer) { unknown_text_ = answer; }
  // The text of the key, or what set_unknown_text chose for an unknown key.
  const char16_t* text(const char* key);

  // Model. set_objects and load_model replace the open model without reporting it;
  // a replaced model's texts stay valid while the host lives.
  void set_objects(std::vector<ModelObject> objects);
  void load_model(Model model);
  // Adds a model's files and objects to the open model; throws std::invalid_argument
  // when an id is taken already.
  void add_model(Model model);
  const Model& model() const { return model_; }
  // Scene and project files; each throws (SceneError, ProjectError) with a message
  // that names the file and the place, and then leaves the open model as it was. A
  // project's stream that cannot be read is left out and the rest is opened: the
  // answer holds a message for each stream left out.
  void load_scene(const std::string& path);
  void add_scene(const std::string& path);
  std::vector<std::string> load_project(const std::string& path);
  // Adds the model of a project file to the open model; its streams are the ones that
  // the report of the load can read.
  std::vector<std::string> add_project(const std::string& path);
  // Reports the save through on_save_oqf, with writing of streams open, then writes the
  // model and the streams; false when no callback is registered.
  bool save_project(const std::string& path);
  const std::vector<ModelObject>& objects() const { return model_.objects; }
  const ModelObject* find(viewer::ObjectId id) const;
  // The id of the project object of a loaded file.
  static viewer::ObjectId project_id(std::size_t file) { return kProjectIdBase + file; }
  // The path get_loaded_ifc_path answers (the loaded scene or project file).
  void set_loaded_path(std::u16string path) { loaded_path_ = std::move(path); }
  // Reports a model load through the registered callback, with file_was_added
  // answering `added` while it runs; false when no callback is registered.
  bool report_model_load(bool added);
  bool file_was_added() const { return file_was_added_; }

  // Host records of one object or project object; false for an unknown id.
  bool object_info(viewer::ObjectId id, viewer::ObjectInfo* info) const;
  bool object_info2(viewer::ObjectId id, viewer::ObjectInfo2* info) const;
  const std::vector<viewer::Material>* materials(viewer::ObjectId id) const;
  const std::vector<viewer::PropertySetData>* properties(viewer::ObjectId id) const;
  const std::vector<viewer::PropertySetData>* style_properties(viewer::ObjectId style) const;
  viewer::ObjectId type_style(viewer::ObjectId id) const;
  int loaded_file_count() const { return static_cast<int>(model_.files.size()); }
  const char16_t* loaded_file(int index) const;
  const char16_t* loaded_path() const { return loaded_path_.c_str(); }
  std::vector<viewer::ObjectId> all_ids() const;

  // The object lists that the host functions answer: all objects, the selected, the
  // active and the visible ones, in the model's order. The count convention
  // (host_serve.h) over the records as they are: nothing is allocated, so memory that
  // runs out cannot cut a list short.
  enum class ObjectList { all, selected, active, visible };
  unsigned list_objects(ObjectList list, viewer::ObjectId* out, unsigned capacity) const;

  // View state. Group ids stand for their group wherever an id is taken.
  std::vector<viewer::ObjectId> resolve(viewer::ObjectId id) const;
  ObjectView view(viewer::ObjectId id) const;
  void select(viewer::ObjectId id, bool selected);
  // Mode 2 adds the ids to the selection, 1 removes them, any other mode replaces it.
  void select_many(const viewer::ObjectId* ids, std::size_t count, int mode);
  std::vector<viewer::ObjectId> selection() const;
  void set_selection(const std::vector<viewer::ObjectId>& ids) { select_many(ids.data(), ids.size(), 0); }
  // A selection made by the user: changes it and reports it through on_selection_change.
  void user_select(const std::vector<viewer::ObjectId>& ids);
  void set_active(viewer::ObjectId id, bool active);
  void set_visibility(viewer::ObjectId id, Visibility visibility);
  std::vector<viewer::ObjectId> visible() const;
  void set_color(viewer::ObjectId id, std::optional<std::uint32_t> color);
  // Zoom target: the box that the camera frames; none means the whole model.
  void zoom_to_box(const viewer::Bounds& box) { zoom_target_ = box; }
  void zoom_to_ids(const std::vector<viewer::ObjectId>& ids);
  std::optional<viewer::Bounds> zoom_target() const { return zoom_target_; }
  // An object's box; false when it has no geometry.
  bool bounds(viewer::ObjectId id, viewer::Bounds* box) const;
  // The box of the whole model; false when nothing has geometry.
  bool model_bounds(viewer::Bounds* box) const;
  // The view's window and camera: the screen rectangle that get_view_rect answers, the
  // camera record of get_direction_camera and set_direction_camera (the renderer looks
  // along its direction), and the projection. The view commands of item_command (items
  // "btn_...", command "click") change them; false for an unknown item or command.
  enum class Projection { perspective, oblique };
  void set_view_rect(const RECT& rect) { view_rect_ = rect; }
  RECT view_rect() const { return view_rect_; }
  const viewer::Camera& camera() const { return camera_; }
  void set_camera(const viewer::Camera& camera) { camera_ = camera; }
  static viewer::Camera default_camera();
  Projection projection() const { return projection_; }
  bool view_command(const std::u16string& item, const std::u16string& command);
  // What render_screenshot puts into the caller's buffer (width x height pixels, red,
  // green, blue, the bottom row first): the view rendered, unless a test set a renderer
  // of its own; one that answers false renders nothing. An empty one puts the view back.
  using ScreenshotRenderer = std::function<bool(unsigned width, unsigned height, unsigned char* pixels)>;
  void set_screenshot_renderer(ScreenshotRenderer renderer) { screenshot_renderer_ = std::move(renderer); }
  const ScreenshotRenderer& screenshot_renderer() const { return screenshot_renderer_; }
  // Redraw requests (invalidate); thread-safe.
  void request_redraw() { ++redraws_; }
  int redraw_requests() const { return redraws_.load(); }

  // Draw passes: on_draw runs inside one; what it draws is kept until the next pass.
  // False when no on_draw callback is registered.
  bool draw_pass();
  bool drawing() const { return drawing_; }
  void set_draw_object_id(unsigned id) { draw_object_id_ = id; }
  unsigned draw_object_id() const { return draw_object_id_; }
  void add_drawn(const viewer::Face& face, std::uint32_t color);
  const std::vector<DrawnTriangle>& drawn() const { return drawn_; }
  // A click on something drawn with the id: reported through on_draw_object_click.
  bool click_draw_object(unsigned id);
  unsigned clicked_draw_object() const { return clicked_draw_object_; }

  // Geometry reading: the object and piece that the geometry functions read now.
  bool first_geometry(viewer::ObjectId id);
  bool next_geometry();
  int get_geometry(viewer::Face* faces, unsigned capacity) const;
  void get_total_geometry_bounds(viewer::Bounds* bounds) const;

  // Project centre: solid centres are relative to it.
  viewer::Vector3d project_center() const { return project_center_; }

  // Intersection solids (thread-safe): the solid common to two objects, or null when
  // they share no volume; the solid's centre is relative to the project centre. Memory
  // that runs out as the solid is made makes none: null, noted in the log, and nothing
  // is raised.
  void* create_solid(viewer::ObjectId id1, viewer::ObjectId id2);
  SolidStore& solids() { return *solids_; }
  // How many solids were asked for so far, and how many are being made now.
  std::uint64_t solid_requests() const { return solid_requests_.load(); }
  int solids_in_progress() const { return solids_in_progress_.load(); }

  // Ribbon buttons: the id that clicked_button answers while a click is reported.
  unsigned add_button(viewer::Callback callback);
  bool click_button(unsigned id);
  unsigned clicked_button() const { return clicked_button_; }
  struct Button {
    viewer::Callback callback = nullptr;
    std::u16string text;
    std::u16string image;
    std::u16string small_image;
    bool down = false;
  };
  Button* button(unsigned id);

  // Interface colours, theme and touch mode.
  void set_gui_color(int index, std::uint32_t color);
  std::uint32_t gui_color(int index) const;
  void set_gui_theme(int theme) { gui_theme_ = theme; }
  int gui_theme() const { return gui_theme_; }
  void set_touch_mode(bool touch) { touch_mode_ = touch; }
  bool touch_mode() const { return touch_mode_; }

  // Sibling plug-ins, by their library file names.
  void add_sibling(const std::u16string& library, SiblingPlugin sibling);
  // Loads another plug-in library as a sibling under its file name: it must export
  // get_api_verion, on_plugin_load and on_plugin_unload, and may export
  // get_plugin_version(int* major, int* minor) for its own version, asked at each status
  // request (1.0 without it).
  // The on_plugin_message callback it registers while loading receives its messages;
  // other registrations of a sibling are ignored. Throws std::runtime_error naming the
  // path when the library cannot be loaded.
  void load_sibling(const std::string& path);
  void remove_sibling(const std::u16string& library);
  // Read in place, without a copy of the name: the answer takes no memory.
  PluginStatus plugin_status(std::u16string_view library) const;
  bool send_plugin_message(const std::u16string& library, viewer::PluginMessage* message);

  // Project-file streams: reading is open only while a project load is being
  // reported, writing only while a project save is being reported. A stream written
  // replaces the old one once it is whole: a write that fails (memory runs out) answers
  // false, and so does every later write of that stream, which then leaves the old one,
  // or none where there was none.
  bool begin_read_stream(const std::u16string& name);
  unsigned stream_size() const;
  unsigned read_stream(void* buffer, unsigned size);
  bool begin_write_stream(const std::u16string& name);
  bool write_stream(const void* buffer, unsigned size);
  const std::map<std::u16string, std::string>& streams() const { return streams_; }
  void set_streams(std::map<std::u16string, std::string> streams) { streams_ = std::move(streams); }
  // Runs the callback with reading or writing of streams open.
  bool with_streams_readable(const std::function<bool()>& run);
  bool with_streams_writable(const std::function<bool()>& run);

 private:
  struct Record {
    const ModelObject* object = nullptr;  // null for a project object
    viewer::ObjectInfo info{};
    viewer::ObjectInfo2 info2{};
    std::vector<viewer::Material> materials;
    std::vector<viewer::PropertySetData> properties;
    viewer::ObjectId type_style = 0;
    bool has_box = false;
    viewer::Bounds box{};
    ObjectView view;
  };

  // Rebuilds the records of the model; views keeps the view state of the objects of
  // an open model that a file was added to.
  void compile(const std::unordered_map<viewer::ObjectId, ObjectView>& views);
  void unload_siblings();
  const Record* record_of(viewer::ObjectId id) const;
  Record* record_of(viewer::ObjectId id);
  std::vector<viewer::ObjectId> ids_of(ObjectList list) const;
  std::vector<viewer::PropertySetData> property_records(const std::vector<ModelProperty>& properties);

  mutable std::mutex log_mutex_;
  std::vector<HostCall> calls_;
  std::vector<std::pair<std::string, viewer::Callback>> callbacks_;
  viewer::PluginMessageCallback plugin_message_ = nullptr;
  std::u16string language_ = u"en";
  Texts texts_;
  UnknownText unknown_text_ = UnknownText::key;

  TextPool pool_;
  // Guards the model against a change while a worker thread builds a solid from it.
  mutable std::shared_mutex model_mutex_;
  Model model_;
  std::vector<Record> records_;  // the model's objects in order, then the project objects
  std::size_t object_count_ = 0;
  std::unordered_map<viewer::ObjectId, std::size_t> index_;
  std::unordered_map<viewer::ObjectId, std::vector<viewer::PropertySetData>> style_properties_;
  std::u16string loaded_path_;
  bool file_was_added_ = false;
  viewer::Vector3d project_center_{0, 0, 0};
  viewer::Bounds model_box_{};
  bool has_model_box_ = false;
  std::optional<viewer::Bounds> zoom_target_;
  RECT view_rect_{0, 0, 800, 600};
  viewer::Camera camera_ = default_camera();
  Projection projection_ = Projection::perspective;
  ScreenshotRenderer screenshot_renderer_;
  std::atomic<int> redraws_{0};

  bool drawing_ = false;
  unsigned draw_object_id_ = 0;
  std::vector<DrawnTriangle> drawn_;
  unsigned clicked_draw_object_ = 0;

  const Record* geometry_object_ = nullptr;
  std::size_t geometry_piece_ = 0;

  std::unique_ptr<SolidStore> solids_;
  std::atomic<std::uint64_t> solid_requests_{0};
  std::atomic<int> solids_in_progress_{0};

  std::vector<Button> buttons_;
  unsigned clicked_button_ = 0;
  std::map<int, std::uint32_t> gui_colors_;
  int gui_theme_ = 0;
  bool touch_mode_ = false;

  std::map<std::u16string, SiblingPlugin> siblings_;
  SiblingPlugin* loading_sibling_ = nullptr;
  struct SiblingLibrary {
    void* handle;
    void(WINAPI* unload)();
  };
  std::vector<SiblingLibrary> sibling_libraries_;
  // The version entry points of the siblings loaded from libraries, asked at each status
  // request.
  std::map<std::u16string, void(WINAPI*)(int*, int*)> sibling_versions_;

  enum class StreamMode { closed, reading, writing };
  StreamMode stream_mode_ = StreamMode::closed;
  std::map<std::u16string, std::string> streams_;
  std::u16string current_stream_;
  bool stream_open_ = false;
  std::size_t read_offset_ = 0;
  // The stream being written, held apart until it is whole (the next stream begins, or
  // the save's writing closes), so that one whose bytes cannot be kept (memory runs out)
  // leaves the stream that was there; whether that stream is new to the project; and
  // whether a write of it failed, after which it is not kept at all.
  std::string written_;
  bool written_new_ = false;
  bool write_failed_ = false;

  // Puts the stream written in place of the old one, when it was written whole, and
  // removes a new stream that failed.
  void end_write_stream();
};

}  // namespace ostrel
