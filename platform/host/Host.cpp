/*
 * Serves a viewer host to a plug-in from memory: a Host makes itself the current host and keeps
 * the plug-in's callbacks, a mutex-guarded log of served calls, and a model compiled into flat
 * records indexed by id (objects first, then one project record per file). Queries read those
 * records. View setters expand group ids and change each record's view, which add_model keeps and
 * load_model drops. Draw passes, clicks, model-load reports and project-file streams set per-call
 * state, fire the named callback, then clear that state. Sibling plug-ins are held by library name
 * for status queries and messages.
 */
#include "platform/host/Host.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "platform/host/LanguageFile.h"
#include "platform/host/SolidStore.h"
#include "platform/host/host_serve.h"
#include "platform/win/utf.h"

namespace ostrel {

namespace {

// Only one host is current at a time. Each new Host replaces it, and a destroyed host clears it
// only if it is still the current one.
std::atomic<Host*> g_current{nullptr};

// Drops the directory and the last extension: u"C:/m/house.v2.ifc" gives u"house.v2". A name whose
// only dot leads it, such as u".ifc", is kept whole.
std::u16string file_stem(const std::u16string& path) {
  const auto slash = path.find_last_of(u"/\\");
  std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind(u'.');
  if (dot != std::u16string::npos && dot != 0) name.erase(dot);
  return name;
}

// The two ids that stand for several objects; select_many skips them.
bool is_group(viewer::ObjectId id) { return id == Host::kAllObjectsId || id == Host::kSelectedId; }

}  // namespace

Host::Host() : solids_(std::make_unique<SolidStore>()) { g_current.store(this); }

Host::~Host() {
  unload_siblings();
  Host* self = this;
  // The exchange leaves g_current alone when a later Host has already replaced this one.
  g_current.compare_exchange_strong(self, nullptr);
}

Host* Host::from(void* handle) {
  Host* current = g_current.load();
  // A handle counts only when it equals the current host's address; null or any other handle gives
  // null.
  return handle != nullptr && handle == current ? current : nullptr;
}

Host* Host::current() { return g_current.load(); }

// --- Call log ---------------------------------------------------------------------

void Host::record(const char* name, std::string detail) noexcept {
  // calls_ is touched only under log_mutex_. Because record is noexcept, an allocation failure
  // must be caught here rather than thrown.
  std::lock_guard<std::mutex> lock(log_mutex_);
  try {
    calls_.push_back({name, std::move(detail)});
  } catch (const std::bad_alloc&) {
    // Memory ran out: the call is left out of the log, and the served function goes on.
  }
}

std::vector<HostCall> Host::calls() const {
  std::lock_guard<std::mutex> lock(log_mutex_);
  // Returns a copy, so callers can read it while further calls are recorded.
  return calls_;
}

std::size_t Host::call_count() const {
  std::lock_guard<std::mutex> lock(log_mutex_);
  return calls_.size();
}

std::vector<std::string> Host::call_names() const {
  std::lock_guard<std::mutex> lock(log_mutex_);
  std::vector<std::string> names;
  for (const HostCall& call : calls_) names.push_back(call.name);
  return names;
}

std::vector<std::string> Host::details_of(const std::string& name) const {
  std::lock_guard<std::mutex> lock(log_mutex_);
  std::vector<std::string> details;
  for (const HostCall& call : calls_)
    if (call.name == name) details.push_back(call.detail);
  return details;
}

void Host::clear_calls() {
  std::lock_guard<std::mutex> lock(log_mutex_);
  calls_.clear();
}

// --- Callbacks --------------------------------------------------------------------

void Host::register_callback(const char* name, viewer::Callback callback) {
  if (loading_sibling_ != nullptr) return;  // a sibling's own callbacks are not served
  auto same = [name](const auto& entry) { return entry.first == name; };
  // A name holds at most one callback: registering it again removes the old entry and appends the
  // new one, so registered() lists it last.
  callbacks_.erase(std::remove_if(callbacks_.begin(), callbacks_.end(), same), callbacks_.end());
  callbacks_.emplace_back(name, callback);
}

void Host::register_plugin_message(viewer::PluginMessageCallback callback) {
  if (loading_sibling_ != nullptr) {
    // While a sibling loads, its message callback becomes that sibling's receiver, not the host's.
    // A null callback gives a receiver that answers false.
    loading_sibling_->receive = [callback](const char16_t* sender, viewer::PluginMessage* message) {
      return callback != nullptr && callback(sender, message);
    };
    return;
  }
  plugin_message_ = callback;
}

bool Host::fire(const std::string& name) {
  // Found first and called after, so that a callback may register callbacks.
  viewer::Callback found = nullptr;
  // The last match is kept; after register_callback's erase there is only one.
  for (const auto& [registered_name, callback] : callbacks_)
    if (registered_name == name) found = callback;
  if (found == nullptr) return false;
  found();
  return true;
}

bool Host::fire_plugin_message(const char16_t* sender, viewer::PluginMessage* message) {
  return plugin_message_ != nullptr && plugin_message_(sender, message);
}

std::vector<std::string> Host::registered() const {
  std::vector<std::string> names;
  for (const auto& entry : callbacks_) names.push_back(entry.first);
  // The message handler is listed under the fixed name on_plugin_message, after every named
  // callback.
  if (plugin_message_ != nullptr) names.push_back("on_plugin_message");
  return names;
}

// --- Texts ------------------------------------------------------------------------

bool Host::load_texts(const std::u16string& path) { return read_language_file(win::to_utf8(path), texts_); }

const char16_t* Host::text(const char* key) {
  if (key == nullptr) return nullptr;
  const auto found = texts_.find(std::string_view(key));
  if (found != texts_.end()) return found->second.c_str();
  // An unknown key is answered by unknown_text_: the key itself widened through pool_, which holds
  // the returned text, or an empty text, or null.
  switch (unknown_text_) {
    case UnknownText::key: return pool_.wide(win::from_utf8(key));
    case UnknownText::empty: return u"";
    case UnknownText::null: return nullptr;
  }
  // Reached only for a value of unknown_text_ outside its three cases.
  return nullptr;
}

// --- Model ------------------------------------------------------------------------

void Host::set_objects(std::vector<ModelObject> objects) {
  // Going through load_model drops every old object's view state, since load_model compiles with
  // no saved views, and resets the zoom target.
  Model model;
  model.objects = std::move(objects);
  load_model(std::move(model));
}

void Host::load_model(Model model) {
  {
    // create_solid reads objects under a shared lock on model_mutex_, so it waits while the model
    // is replaced and compiled.
    std::unique_lock<std::shared_mutex> lock(model_mutex_);
    model_ = std::move(model);
    // A model always has at least one file, so every object's file index has a file to point to.
    // An object whose index lies past the list is moved to file 0.
    if (model_.files.empty()) model_.files.push_back(u"model.ifc");
    for (ModelObject& object : model_.objects)
      if (object.file >= model_.files.size()) object.file = 0;
    compile({});
  }
  zoom_target_.reset();
}

void Host::add_model(Model model) {
  std::unique_lock<std::shared_mutex> lock(model_mutex_);
  // Every new id is checked against the open model and against the other new ids before anything
  // changes, so a duplicate throws and leaves the model as it was.
  std::unordered_set<viewer::ObjectId> ids;
  for (const ModelObject& object : model_.objects) ids.insert(object.id);
  for (const ModelObject& object : model.objects)
    if (!ids.insert(object.id).second)
      throw std::invalid_argument("the object id " + std::to_string(object.id) + " is in the open model already");
  std::unordered_map<viewer::ObjectId, ObjectView> views;
  // Views are saved by object id before compile rebuilds records_, so selection, visibility and
  // colours survive the addition. Project records have no object and all save under id 0.
  for (const Record& record : records_) views[record.object != nullptr ? record.object->id : 0] = record.view;
  if (model.files.empty()) model.files.push_back(u"added.ifc");
  // New file indices are shifted past the open files: with two files open, an added object in its
  // model's file 1 ends up in file 3.
  const auto first_file = static_cast<std::uint32_t>(model_.files.size());
  for (ModelObject& object : model.objects) {
    if (object.file >= model.files.size()) object.file = 0;
    object.file += first_file;
    // Growing model_.objects can move the objects that records_ points to, which is why compile
    // rebuilds every record afterwards.
    model_.objects.push_back(std::move(object));
  }
  for (std::u16string& file : model.files) model_.files.push_back(std::move(file));
  for (ModelTypeStyle& style : model.types) model_.types.push_back(std::move(style));
  compile(views);
}

void Host::compile(const std::unordered_map<viewer::ObjectId, ObjectView>& views) {
  // Everything derived from the model is rebuilt. Geometry iteration is reset because
  // geometry_object_ points into records_.
  records_.clear();
  index_.clear();
  style_properties_.clear();
  geometry_object_ = nullptr;
  geometry_piece_ = 0;
  records_.reserve(model_.objects.size() + model_.files.size());

  // all starts empty and grows over every object box. The project centre floors each mid-point: x
  // from -3.2 to 10.9 gives 3, and x from -0.5 to 0 gives -1.
  viewer::Bounds all = empty_box();
  bool any_geometry = false;
  for (const ModelObject& object : model_.objects) {
    Record record;
    record.object = &object;
    // flag is 1 for an object with geometry pieces and 0 otherwise; project records always get 0.
    record.info.flag = object.pieces.empty() ? 0 : 1;
    record.info.kind = object.kind;
    record.info.name = pool_.wide(object.name);
    record.info.description = pool_.wide(object.description);
    record.info.entity = pool_.narrow(object.entity);
    record.info.valid = 1;
    record.info2.project = project_id(object.file);
    record.info2.place1 = object.building;
    record.info2.place2 = object.storey;
    record.info2.guid = pool_.wide(object.guid);
    for (const std::u16string& material : object.materials)
      record.materials.push_back(viewer::Material{0, pool_.wide(material), 0});
    record.properties = property_records(object.properties);
    record.type_style = object.type_style;
    const viewer::Bounds box = mesh_box(object.pieces);
    // A box counts only when min_x <= max_x. Other objects add nothing to the model box, and
    // bounds() reports false for them.
    record.has_box = box.min_x <= box.max_x;
    record.box = box;
    if (record.has_box) {
      any_geometry = true;
      grow(all, {box.min_x, box.min_y, box.min_z});
      grow(all, {box.max_x, box.max_y, box.max_z});
    }
    const auto view = views.find(object.id);
    if (view != views.end()) record.view = view->second;
    index_[object.id] = records_.size();  // a repeated id keeps the later object
    records_.push_back(std::move(record));
  }
  // object_count_ marks where object records end. list_objects and select_many walk only that
  // prefix, never the project records.
  object_count_ = records_.size();

  for (std::size_t file = 0; file < model_.files.size(); ++file) {
    const std::u16string& path = model_.files[file];
    Record record;
    record.info.flag = 0;
    record.info.name = pool_.wide(file_stem(path));
    record.info.description = pool_.wide(u"");
    record.info.entity = pool_.narrow("IFCPROJECT");
    record.info.valid = 1;
    record.info2.project = project_id(file);
    record.info2.guid = pool_.wide(u"");
    record.properties = property_records({
        ModelProperty{u"Project", u"FileName", viewer::PropertyText, u"IFC|" + path, 0.0},
        ModelProperty{u"Project", u"Name", viewer::PropertyText, file_stem(path), 0.0},
    });
    // Indexed under project_id(file), the same id that the file's objects carry in info2.project,
    // so object_info on that id gives this project record.
    index_[project_id(file)] = records_.size();
    records_.push_back(std::move(record));
  }

  for (const ModelTypeStyle& style : model_.types) style_properties_[style.id] = property_records(style.properties);

  // The project centre: the middle of the model's box, in whole metres.
  project_center_ = any_geometry ? viewer::Vector3d{std::floor((all.min_x + all.max_x) / 2),
                                                    std::floor((all.min_y + all.max_y) / 2),
                                                    std::floor((all.min_z + all.max_z) / 2)}
                                 : viewer::Vector3d{0, 0, 0};
  model_box_ = all;
  has_model_box_ = any_geometry;
}

// Turns a flat property list into set headers, each followed by its properties. A header is
// written whenever the set differs from the previous property's set. For example, sets A, A, B, A
// give header A with two properties, header B with one, then header A again with one. extra
// numbers the properties 1 to 4, and headers keep 0.
std::vector<viewer::PropertySetData> Host::property_records(const std::vector<ModelProperty>& properties) {
  std::vector<viewer::PropertySetData> records;
  records.reserve(properties.size() + 4);
  const std::u16string* current_set = nullptr;
  std::uint64_t ordinal = 0;
  for (const ModelProperty& property : properties) {
    if (current_set == nullptr || *current_set != property.set) {
      viewer::PropertySetData header{};
      header.kind = viewer::PropertyKindSet;
      header.name = pool_.wide(property.set);
      header.text = pool_.wide(u"");
      records.push_back(header);
      current_set = &property.set;
    }
    viewer::PropertySetData record{};
    record.kind = viewer::PropertyKindProperty;
    record.name = pool_.wide(property.name);
    record.value_type = property.type;
    record.text = pool_.wide(property.type == viewer::PropertyText ? property.text : u"");
    // A text property carries its value in text with number 0; any other type carries number with
    // an empty text.
    record.number = property.type == viewer::PropertyText ? 0.0 : property.number;
    record.extra = ++ordinal;
    records.push_back(record);
  }
  return records;
}

const Host::Record* Host::record_of(viewer::ObjectId id) const {
  const auto found = index_.find(id);
  // Positions in records_ are stored rather than pointers. The returned pointer stays valid only
  // until the next compile clears records_.
  return found == index_.end() ? nullptr : &records_[found->second];
}

Host::Record* Host::record_of(viewer::ObjectId id) {
  const auto found = index_.find(id);
  return found == index_.end() ? nullptr : &records_[found->second];
}

const ModelObject* Host::find(viewer::ObjectId id) const {
  const Record* record = record_of(id);
  return record != nullptr ? record->object : nullptr;
}

bool Host::report_model_load(bool added) {
  file_was_added_ = added;
  // file_was_added_ and readable streams hold only while on_model_load runs.
  const bool reported = with_streams_readable([this] { return fire("on_model_load"); });
  file_was_added_ = false;
  return reported;
}

bool Host::object_info(viewer::ObjectId id, viewer::ObjectInfo* info) const {
  const Record* record = record_of(id);
  if (record == nullptr) return false;
  *info = record->info;
  return true;
}

bool Host::object_info2(viewer::ObjectId id, viewer::ObjectInfo2* info) const {
  const Record* record = record_of(id);
  if (record == nullptr) return false;
  *info = record->info2;
  return true;
}

const std::vector<viewer::Material>* Host::materials(viewer::ObjectId id) const {
  const Record* record = record_of(id);
  return record != nullptr ? &record->materials : nullptr;
}

const std::vector<viewer::PropertySetData>* Host::properties(viewer::ObjectId id) const {
  const Record* record = record_of(id);
  return record != nullptr ? &record->properties : nullptr;
}

const std::vector<viewer::PropertySetData>* Host::style_properties(viewer::ObjectId style) const {
  const auto found = style_properties_.find(style);
  return found != style_properties_.end() ? &found->second : nullptr;
}

viewer::ObjectId Host::type_style(viewer::ObjectId id) const {
  const Record* record = record_of(id);
  return record != nullptr ? record->type_style : 0;
}

const char16_t* Host::loaded_file(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= model_.files.size()) return nullptr;
  return model_.files[index].c_str();
}

std::vector<viewer::ObjectId> Host::all_ids() const { return ids_of(ObjectList::all); }

// Two-pass use: with out null it only counts matching objects. Otherwise it writes at most
// capacity ids and returns how many it wrote. Visible means anything not hidden.
unsigned Host::list_objects(ObjectList list, viewer::ObjectId* out, unsigned capacity) const {
  unsigned count = 0;
  for (std::size_t i = 0; i < object_count_; ++i) {
    const ObjectView& view = records_[i].view;
    const bool listed = list == ObjectList::all || (list == ObjectList::selected && view.selected) ||
                        (list == ObjectList::active && view.active) ||
                        (list == ObjectList::visible && view.visibility != Visibility::hidden);
    if (!listed) continue;
    if (out != nullptr) {
      if (count == capacity) break;
      out[count] = records_[i].object->id;
    }
    ++count;
  }
  return count;
}

std::vector<viewer::ObjectId> Host::ids_of(ObjectList list) const {
  // Counts first, then fills a vector of exactly that size.
  std::vector<viewer::ObjectId> ids(list_objects(list, nullptr, 0));
  list_objects(list, ids.data(), static_cast<unsigned>(ids.size()));
  return ids;
}

// --- View state -------------------------------------------------------------------

std::vector<viewer::ObjectId> Host::resolve(viewer::ObjectId id) const {
  if (id == kAllObjectsId) return all_ids();
  if (id == kSelectedId) return selection();
  if (record_of(id) != nullptr) return {id};
  return {};
}

ObjectView Host::view(viewer::ObjectId id) const {
  const Record* record = record_of(id);
  return record != nullptr ? record->view : ObjectView{};
}

void Host::select(viewer::ObjectId id, bool selected) {
  // Selecting the selection changes nothing, so the call returns early. Deselecting it clears
  // every selected object.
  if (id == kSelectedId && selected) return;
  // resolve yields only ids that have records, so record_of gives a record here.
  for (viewer::ObjectId target : resolve(id)) record_of(target)->view.selected = selected;
}

void Host::select_many(const viewer::ObjectId* ids, std::size_t count, int mode) {
  // Modes 1 and 2 keep the current selection: 1 deselects the listed ids and 2 adds them. Any
  // other mode first clears the selection, then selects the listed ids.
  if (mode != 1 && mode != 2)
    for (std::size_t i = 0; i < object_count_; ++i) records_[i].view.selected = false;
  if (ids == nullptr) return;
  for (std::size_t i = 0; i < count; ++i)
    if (!is_group(ids[i]))
      if (Record* record = record_of(ids[i])) record->view.selected = mode != 1;
}

std::vector<viewer::ObjectId> Host::selection() const { return ids_of(ObjectList::selected); }

void Host::user_select(const std::vector<viewer::ObjectId>& ids) {
  set_selection(ids);
  // Unlike select, this fires on_selection_change after the selection is set.
  fire("on_selection_change");
}

void Host::set_active(viewer::ObjectId id, bool active) {
  for (viewer::ObjectId target : resolve(id)) record_of(target)->view.active = active;
}

void Host::set_visibility(viewer::ObjectId id, Visibility visibility) {
  for (viewer::ObjectId target : resolve(id)) record_of(target)->view.visibility = visibility;
}

std::vector<viewer::ObjectId> Host::visible() const { return ids_of(ObjectList::visible); }

void Host::set_color(viewer::ObjectId id, std::optional<std::uint32_t> color) {
  for (viewer::ObjectId target : resolve(id)) record_of(target)->view.color = color;
}

// Group ids are expanded, and objects without a box are skipped. If no object has a box, the
// previous zoom target stays.
void Host::zoom_to_ids(const std::vector<viewer::ObjectId>& ids) {
  viewer::Bounds all = empty_box();
  bool any = false;
  for (viewer::ObjectId id : ids) {
    for (viewer::ObjectId target : resolve(id)) {
      viewer::Bounds box;
      if (!bounds(target, &box)) continue;
      grow(all, {box.min_x, box.min_y, box.min_z});
      grow(all, {box.max_x, box.max_y, box.max_z});
      any = true;
    }
  }
  if (any) zoom_target_ = all;
}

bool Host::bounds(viewer::ObjectId id, viewer::Bounds* box) const {
  const Record* record = record_of(id);
  if (record == nullptr || !record->has_box) return false;
  if (box != nullptr) *box = record->box;
  return true;
}

bool Host::model_bounds(viewer::Bounds* box) const {
  if (!has_model_box_) return false;
  if (box != nullptr) *box = model_box_;
  return true;
}

// --- Draw passes ------------------------------------------------------------------

bool Host::draw_pass() {
  // drawn_ is rebuilt on each pass, and drawing_ holds only during on_draw. add_drawn tags faces
  // with draw_object_id_, which each pass starts at 0.
  drawn_.clear();
  drawing_ = true;
  draw_object_id_ = 0;
  const bool drawn = fire("on_draw");
  drawing_ = false;
  return drawn;
}

void Host::add_drawn(const viewer::Face& face, std::uint32_t color) { drawn_.push_back({face, color, draw_object_id_}); }

bool Host::click_draw_object(unsigned id) {
  // The clicked id is visible only while on_draw_object_click runs.
  clicked_draw_object_ = id;
  const bool reported = fire("on_draw_object_click");
  clicked_draw_object_ = 0;
  return reported;
}

// --- Geometry ---------------------------------------------------------------------

bool Host::first_geometry(viewer::ObjectId id) {
  // geometry_object_ points into records_, so a compile resets it and iteration must restart here.
  geometry_object_ = record_of(id);
  geometry_piece_ = 0;
  if (geometry_object_ == nullptr || geometry_object_->object == nullptr || geometry_object_->object->pieces.empty()) {
    geometry_object_ = nullptr;
    return false;
  }
  return true;
}

bool Host::next_geometry() {
  if (geometry_object_ == nullptr) return false;
  // An object with 3 pieces lets next_geometry succeed twice, moving to pieces 1 and 2. After that
  // it returns false without moving.
  if (geometry_piece_ + 1 >= geometry_object_->object->pieces.size()) return false;
  ++geometry_piece_;
  return true;
}

// Null faces asks for the current piece's face count. Otherwise at most capacity faces are copied,
// and the number copied is returned.
int Host::get_geometry(viewer::Face* faces, unsigned capacity) const {
  if (geometry_object_ == nullptr) return 0;
  const auto& piece = geometry_object_->object->pieces[geometry_piece_];
  if (faces == nullptr) return static_cast<int>(piece.size());
  const std::size_t count = std::min<std::size_t>(capacity, piece.size());
  std::copy_n(piece.begin(), count, faces);
  return static_cast<int>(count);
}

void Host::get_total_geometry_bounds(viewer::Bounds* bounds) const {
  // Without a current object or its box, *bounds is left unchanged.
  if (geometry_object_ == nullptr || bounds == nullptr || !geometry_object_->has_box) return;
  *bounds = geometry_object_->box;
}

// --- Buttons, colours, siblings ------------------------------------------------------

unsigned Host::add_button(viewer::Callback callback) {
  buttons_.push_back(Button{callback, {}, {}, {}, false});
  // Button ids are 1-based positions: the first button gets 1, so 0 never names a button.
  return static_cast<unsigned>(buttons_.size());
}

Host::Button* Host::button(unsigned id) { return id == 0 || id > buttons_.size() ? nullptr : &buttons_[id - 1]; }

bool Host::click_button(unsigned id) {
  Button* pressed = button(id);
  if (pressed == nullptr || pressed->callback == nullptr) return false;
  clicked_button_ = id;
  pressed->callback();
  clicked_button_ = 0;
  return true;
}

void Host::set_gui_color(int index, std::uint32_t color) { gui_colors_[index] = color; }

std::uint32_t Host::gui_color(int index) const {
  const auto found = gui_colors_.find(index);
  if (found != gui_colors_.end()) return found->second;
  // A light theme (Windows RGB values): white and light grey backgrounds (0-3), frames
  // light above and grey below (4, 5), and the tree grids' colours: the empty area (6),
  // cell lines (7), header frame (8, 9) and text (10), the fixed cells' gradient (11, 12),
  // the focused row's warm gradient (13-15) and the selected rows' light one (16-18).
  static constexpr std::uint32_t kDefaults[19] = {
      0xFFFFFF, 0xF3F3F3, 0xE8E8E8, 0xDADADA, 0xFFFFFF, 0xA0A0A0, 0xFFFFFF, 0xE0D8D0, 0xFFFFFF, 0xA0A0A0,
      0x202020, 0xF8F8F8, 0xE4E4E4, 0xAAD9FF, 0x42AEFE, 0x6EBBFF, 0xEBFDFF, 0x59DAFF, 0xACECFF};
  // Indices set through set_gui_color come first. An unset index outside 0 to 18 gives 0.
  return index >= 0 && index < 19 ? kDefaults[index] : 0;
}

void Host::add_sibling(const std::u16string& library, SiblingPlugin sibling) {
  siblings_[library] = std::move(sibling);
  // A re-added sibling loses any version entry kept for that library.
  sibling_versions_.erase(library);
}

void Host::remove_sibling(const std::u16string& library) {
  siblings_.erase(library);
  sibling_versions_.erase(library);
}

PluginStatus Host::plugin_status(std::u16string_view library) const {
  const auto named = [library](const auto& entry) { return entry.first == library; };
  const auto found = std::find_if(siblings_.begin(), siblings_.end(), named);
  // An unknown library gets a zeroed status. For a known one the stored status is copied, and a
  // version entry, when present, fills in its major and minor.
  if (found == siblings_.end()) return PluginStatus{0, 0, 0};
  PluginStatus status = found->second.status;
  const auto version = std::find_if(sibling_versions_.begin(), sibling_versions_.end(), named);
  if (version != sibling_versions_.end()) version->second(&status.major, &status.minor);
  return status;
}

bool Host::send_plugin_message(const std::u16string& library, viewer::PluginMessage* message) {
  const auto found = siblings_.find(library);
  if (found == siblings_.end() || message == nullptr) return false;
  const SiblingPlugin& sibling = found->second;
  // A sibling in state 0 or 1, or without a receiver, takes no message. Every message goes out
  // under one fixed sender name.
  if (sibling.status.state == 0 || sibling.status.state == 1 || !sibling.receive) return false;
  return sibling.receive(u"collisions.dll", message);
}

// --- Project-file streams -----------------------------------------------------------

bool Host::with_streams_readable(const std::function<bool()>& run) {
  // Streams are readable only inside run. The Close guard closes them even when run throws.
  stream_mode_ = StreamMode::reading;
  stream_open_ = false;
  struct Close {
    Host* host;
    ~Close() { host->stream_mode_ = StreamMode::closed; host->stream_open_ = false; }
  } close{this};
  return run();
}

bool Host::with_streams_writable(const std::function<bool()>& run) {
  // The guard also ends any write still open when run returns or throws, so that stream is
  // committed or discarded as end_write_stream decides.
  stream_mode_ = StreamMode::writing;
  stream_open_ = false;
  struct Close {
    Host* host;
    ~Close() {
      host->end_write_stream();
      host->stream_mode_ = StreamMode::closed;
      host->stream_open_ = false;
    }
  } close{this};
  return run();
}

bool Host::begin_read_stream(const std::u16string& name) {
  stream_open_ = false;
  // stream_open_ is cleared first, so a failed begin leaves no stream open for stream_size or
  // read_stream.
  if (stream_mode_ != StreamMode::reading || streams_.count(name) == 0) return false;
  current_stream_ = name;
  read_offset_ = 0;
  stream_open_ = true;
  return true;
}

unsigned Host::stream_size() const {
  if (stream_mode_ != StreamMode::reading || !stream_open_) return 0;
  return static_cast<unsigned>(streams_.at(current_stream_).size());
}

unsigned Host::read_stream(void* buffer, unsigned size) {
  if (stream_mode_ != StreamMode::reading || !stream_open_ || buffer == nullptr) return 0;
  const std::string& bytes = streams_.at(current_stream_);
  // read_offset_ never passes the size, so each read takes at most the bytes left: a 10-byte
  // stream read 4 at a time gives 4, 4, 2, then 0.
  const std::size_t count = std::min<std::size_t>(size, bytes.size() - read_offset_);
  std::copy_n(bytes.data() + read_offset_, count, static_cast<char*>(buffer));
  read_offset_ += count;
  return static_cast<unsigned>(count);
}

bool Host::begin_write_stream(const std::u16string& name) {
  // Beginning a write first ends the previous one, committing its bytes.
  end_write_stream();
  // The host's own model entry is no stream.
  if (stream_mode_ != StreamMode::writing || name.empty() || name == u"ostrel/model.json") return false;
  try {
    // The stream's entry is made now, so that putting the written bytes in place
    // allocates nothing.
    current_stream_ = name;
    // written_new_ records whether the entry was made here. A failed write can then remove a new
    // entry, while a stream that existed before keeps its old bytes.
    written_new_ = streams_.try_emplace(name).second;
  } catch (const std::bad_alloc&) {
    return false;
  }
  write_failed_ = false;
  stream_open_ = true;
  return true;
}

bool Host::write_stream(const void* buffer, unsigned size) {
  // Once a write fails, every later write fails until the stream is ended. A null buffer is
  // allowed only with size 0.
  if (stream_mode_ != StreamMode::writing || !stream_open_ || write_failed_ || (buffer == nullptr && size != 0))
    return false;
  try {
    // The first write makes storage of its own size, not grown out of the old stream's.
    written_.append(static_cast<const char*>(buffer), size);
  } catch (const std::bad_alloc&) {
    // Swapping with an empty string releases the partial buffer's memory, which clear would keep.
    std::string().swap(written_);
    write_failed_ = true;
    return false;
  }
  return true;
}

void Host::end_write_stream() {
  // On success the written bytes replace the stream's content by swap, which allocates nothing,
  // and the old content is released below. On failure a new entry is removed.
  if (stream_mode_ == StreamMode::writing && stream_open_) {
    const auto entry = streams_.find(current_stream_);
    if (!write_failed_)
      entry->second.swap(written_);
    else if (written_new_)
      streams_.erase(entry);
  }
  stream_open_ = false;
  std::string().swap(written_);
}

}  // namespace ostrel

namespace ostrel {

void* Host::create_solid(viewer::ObjectId id1, viewer::ObjectId id2) {
  // The request is counted even when it fails. The Done guard lowers solids_in_progress_ on every
  // return and on exceptions.
  ++solid_requests_;
  ++solids_in_progress_;
  struct Done {
    std::atomic<int>& count;
    ~Done() { --count; }
  } done{solids_in_progress_};
  // What became of the request, in the log; a note that memory keeps from the log is
  // left out of it, and the request goes on.
  auto note = [&](std::string_view what) {
    guarded([&] {
      record("create_intersection_solid", std::to_string(id1) + " " + std::to_string(id2) + ": " + std::string(what));
    });
  };
  try {
    SolidResult result;
    {
      // A shared lock lets several solids be made at once while a model load, which locks
      // exclusively, waits. The lock is dropped before the solid is stored.
      std::shared_lock<std::shared_mutex> lock(model_mutex_);
      const ModelObject* a = find(id1);
      const ModelObject* b = find(id2);
      // An unknown object or one without geometry gives null with no note in the log.
      if (a == nullptr || b == nullptr || a->pieces.empty() || b->pieces.empty()) return nullptr;
      result = intersect(a->pieces, b->pieces, project_center_);
    }
    if (!result.note.empty()) note(result.note);
    if (!result.solid) return nullptr;
    // solids_ keeps the solid, and its result is what the caller gets.
    return solids_->add(std::move(*result.solid));
  } catch (const std::bad_alloc&) {
    // Memory ran out while the solid was being made (or kept): it is one that cannot be
    // made, and the caller gets null as for objects without a common solid.
    note("no solid: memory ran out");
  }
  return nullptr;
}

}  // namespace ostrel
