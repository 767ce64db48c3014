#include "platform/host/Host.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/win/utf.h"

namespace ostrel {

namespace {

std::atomic<Host*> g_current{nullptr};

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

Host::Host() { g_current.store(this); }

Host::~Host() {
  Host* self = this;
  g_current.compare_exchange_strong(self, nullptr);
}

Host* Host::from(void* handle) {
  Host* current = g_current.load();
  return handle != nullptr && handle == current ? current : nullptr;
}

Host* Host::current() { return g_current.load(); }

void Host::record(const char* name, std::string detail) {
  std::lock_guard<std::mutex> lock(log_mutex_);
  calls_.push_back({name, std::move(detail)});
}

std::vector<HostCall> Host::calls() const {
  std::lock_guard<std::mutex> lock(log_mutex_);
  return calls_;
}

std::vector<std::string> Host::call_names() const {
  std::lock_guard<std::mutex> lock(log_mutex_);
  std::vector<std::string> names;
  for (const HostCall& call : calls_) names.push_back(call.name);
  return names;
}

void Host::clear_calls() {
  std::lock_guard<std::mutex> lock(log_mutex_);
  calls_.clear();
}

void Host::register_callback(const char* name, viewer::Callback callback) {
  auto same = [name](const auto& entry) { return entry.first == name; };
  callbacks_.erase(std::remove_if(callbacks_.begin(), callbacks_.end(), same), callbacks_.end());
  callbacks_.emplace_back(name, callback);
}

void Host::register_plugin_message(viewer::PluginMessageCallback callback) { plugin_message_ = callback; }

bool Host::fire(const std::string& name) {
  for (const auto& [registered_name, callback] : callbacks_) {
    if (registered_name == name && callback != nullptr) {
      callback();
      return true;
    }
  }
  return false;
}

bool Host::fire_plugin_message(const char16_t* sender, viewer::PluginMessage* message) {
  return plugin_message_ != nullptr && plugin_message_(sender, message);
}

std::vector<std::string> Host::registered() const {
  std::vector<std::string> names;
  for (const auto& entry : callbacks_) names.push_back(entry.first);
  if (plugin_message_ != nullptr) names.push_back("on_plugin_message");
  return names;
}

bool Host::load_texts(const std::u16string& path) {
  std::ifstream file(win::to_utf8(path), std::ios::binary);
  if (!file) return false;
  std::string line;
  while (std::getline(file, line)) {
    if (line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    const std::string trimmed = trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const auto equals = trimmed.find('=');
    if (equals == std::string::npos) continue;
    texts_[trim(trimmed.substr(0, equals))] = win::from_utf8(trim(trimmed.substr(equals + 1)));
  }
  return true;
}

const char16_t* Host::text(const char* key) {
  if (key == nullptr) return nullptr;
  auto found = texts_.find(key);
  if (found == texts_.end()) found = texts_.emplace(key, win::from_utf8(key)).first;
  return found->second.c_str();
}

void Host::set_objects(std::vector<ModelObject> objects) {
  objects_ = std::move(objects);
  geometry_object_ = nullptr;
  geometry_piece_ = 0;
  selection_.clear();
}

const ModelObject* Host::find(viewer::ObjectId id) const {
  for (const ModelObject& object : objects_)
    if (object.id == id) return &object;
  return nullptr;
}

bool Host::first_geometry(viewer::ObjectId id) {
  geometry_object_ = find(id);
  geometry_piece_ = 0;
  if (geometry_object_ == nullptr || geometry_object_->pieces.empty()) {
    geometry_object_ = nullptr;
    return false;
  }
  return true;
}

bool Host::next_geometry() {
  if (geometry_object_ == nullptr) return false;
  if (geometry_piece_ + 1 >= geometry_object_->pieces.size()) return false;
  ++geometry_piece_;
  return true;
}

int Host::get_geometry(viewer::Face* faces, unsigned capacity) const {
  if (geometry_object_ == nullptr) return 0;
  const auto& piece = geometry_object_->pieces[geometry_piece_];
  if (faces != nullptr) std::copy_n(piece.begin(), std::min<std::size_t>(capacity, piece.size()), faces);
  return static_cast<int>(piece.size());
}

void Host::get_total_geometry_bounds(viewer::Bounds* bounds) const {
  if (geometry_object_ == nullptr || bounds == nullptr) return;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  viewer::Bounds box{kInf, kInf, kInf, -kInf, -kInf, -kInf};
  for (const auto& piece : geometry_object_->pieces) {
    for (const viewer::Face& face : piece) {
      for (const viewer::Vector3d& p : {face.p1, face.p2, face.p3}) {
        box.min_x = std::min(box.min_x, p.x);
        box.min_y = std::min(box.min_y, p.y);
        box.min_z = std::min(box.min_z, p.z);
        box.max_x = std::max(box.max_x, p.x);
        box.max_y = std::max(box.max_y, p.y);
        box.max_z = std::max(box.max_z, p.z);
      }
    }
  }
  *bounds = box;
}

unsigned Host::add_button(viewer::Callback callback) {
  buttons_.push_back(callback);
  return static_cast<unsigned>(buttons_.size());
}

bool Host::click_button(unsigned id) {
  if (id == 0 || id > buttons_.size() || buttons_[id - 1] == nullptr) return false;
  clicked_button_ = id;
  buttons_[id - 1]();
  clicked_button_ = 0;
  return true;
}

}  // namespace ostrel
