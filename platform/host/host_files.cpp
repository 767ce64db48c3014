// Loading and saving what the host shows: scene files, and project files that keep the
// model together with the plug-ins' streams.
#include "platform/host/Host.h"
#include "platform/host/ProjectFile.h"
#include "platform/host/Scene.h"
#include "platform/win/utf.h"

namespace ostrel {

void Host::load_scene(const std::string& path) {
  Model model = read_scene_file(path);  // throws before the open model is touched
  load_model(std::move(model));
  streams_.clear();
  loaded_path_ = win::from_utf8(path);
}

void Host::add_scene(const std::string& path) { add_model(read_scene_file(path)); }

void Host::load_project(const std::string& path) {
  std::map<std::string, std::string> entries = read_archive(path);
  const auto model_entry = entries.find(kModelEntry);
  if (model_entry == entries.end()) throw ProjectError(path + ": the project file holds no model");
  Model model = read_scene_text(model_entry->second, path + ": " + kModelEntry);
  entries.erase(model_entry);
  std::map<std::u16string, std::string> streams;
  for (auto& [name, bytes] : entries) streams[win::from_utf8(name)] = std::move(bytes);
  load_model(std::move(model));
  streams_ = std::move(streams);
  loaded_path_ = win::from_utf8(path);
}

bool Host::save_project(const std::string& path) {
  const bool reported = with_streams_writable([this] { return fire("on_save_oqf"); });
  std::map<std::string, std::string> entries;
  for (const auto& [name, bytes] : streams_) entries[win::to_utf8(name)] = bytes;
  entries[kModelEntry] = write_scene_text(model_);
  write_archive(path, entries);
  return reported;
}

}  // namespace ostrel
