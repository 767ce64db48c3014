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

namespace {

// Adds a model, naming the file in the message when the open model refuses it.
void add_from(Host& host, Model model, const std::string& path) {
  try {
    host.add_model(std::move(model));
  } catch (const std::invalid_argument& error) {
    throw SceneError(path + ": " + error.what());
  }
}

}  // namespace

void Host::add_scene(const std::string& path) {
  add_from(*this, read_scene_file(path), path);
  streams_.clear();
  loaded_path_ = win::from_utf8(path);
}

namespace {

// The model and the streams of a project file.
std::pair<Model, std::map<std::u16string, std::string>> read_project(const std::string& path) {
  std::map<std::string, std::string> entries = read_archive(path);
  const auto model_entry = entries.find(kModelEntry);
  if (model_entry == entries.end()) throw ProjectError(path + ": the project file holds no model");
  Model model = read_scene_text(model_entry->second, path + ": " + kModelEntry);
  entries.erase(model_entry);
  std::map<std::u16string, std::string> streams;
  for (auto& [name, bytes] : entries) streams[win::from_utf8(name)] = std::move(bytes);
  return {std::move(model), std::move(streams)};
}

}  // namespace

void Host::load_project(const std::string& path) {
  auto [model, streams] = read_project(path);
  load_model(std::move(model));
  streams_ = std::move(streams);
  loaded_path_ = win::from_utf8(path);
}

void Host::add_project(const std::string& path) {
  auto [model, streams] = read_project(path);
  add_from(*this, std::move(model), path);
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
