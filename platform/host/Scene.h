// Scene files of the stand-in host: a model as one JSON document (UTF-8, metres,
// absolute coordinates). Reading refuses a damaged file with a message that names the
// file and the place in it; writing gives a document that reads back to the same model.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/host/Host.h"

namespace ostrel {

class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most text a scene may hold: 192 MiB, some 2.5 million triangles of a model
// converted from IFC (80 to 100 bytes each). Opening holds the text, its parsed document
// and the model at once: 5 to 8 times the text for a building (1 to 1.6 GB at the cap,
// the plug-in loaded), up to about 35 times for a file of nothing but small numbers and
// 90 times for one of millions of objects holding only an id. A project's model entry
// may hold as much (ArchiveLimits), so that every scene the host opens can be saved as a
// project and opened again.
inline constexpr std::uint64_t kMaxSceneBytes = std::uint64_t{192} << 20;

// Reads a scene file; a file larger than max_bytes is refused by its size before it is
// read, and one that reports less than it yields once it has yielded more. Throws
// SceneError naming the file.
Model read_scene_file(const std::string& path, std::uint64_t max_bytes = kMaxSceneBytes);
// Reads a scene from its text; `name` names it in messages and, without a "files"
// list, gives the model's one file (its name with the extension ".ifc").
Model read_scene_text(const std::string& text, const std::string& name);
// The scene document of a model; faces are written as triangle lists.
std::string write_scene_text(const Model& model);

// The unit normal of a triangle's vertex order (counter-clockwise seen from outside),
// or zero for a degenerate triangle.
viewer::Vector3d face_normal(const viewer::Vector3d& a, const viewer::Vector3d& b, const viewer::Vector3d& c);

}  // namespace ostrel
