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

std::vector<std::string> Host::load_project(const std::string& path) {
  Project project = read_project(path);
  load_model(std::move(project.model));
  streams_ = std::move(project.streams);
  loaded_path_ = win::from_utf8(path);
  return std::move(project.left_out);
}

std::vector<std::string> Host::add_project(const std::string& path) {
  Project project = read_project(path);
  add_from(*this, std::move(project.model), path);
  streams_ = std::move(project.streams);
  loaded_path_ = win::from_utf8(path);
  return std::move(project.left_out);
}

bool Host::save_project(const std::string& path) {
  const bool reported = with_streams_writable([this] { return fire("on_save_oqf"); });
  const std::string model = write_scene_text(model_);
  ArchiveViews entries;
  for (const auto& [name, bytes] : streams_) entries[win::to_utf8(name)] = bytes;
  entries[kModelEntry] = model;
  write_archive_views(path, entries);
  return reported;
}

}  // namespace ostrel
