// Scene files of the stand-in host: a model as one JSON document (UTF-8, metres,
// absolute coordinates). Reading refuses a damaged file with a message that names the
// file and the place in it; writing gives a document that reads back to the same model.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/host/Host.h"

namespace ostrel {

class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a scene file; `name` is what messages call it. Throws SceneError.
Model read_scene_file(const std::string& path);
// Reads a scene from its text; `name` names it in messages and, without a "files"
// list, gives the model's one file (its name with the extension ".ifc").
Model read_scene_text(const std::string& text, const std::string& name);
// The scene document of a model; faces are written as triangle lists.
std::string write_scene_text(const Model& model);

// The unit normal of a triangle's vertex order (counter-clockwise seen from outside),
// or zero for a degenerate triangle.
viewer::Vector3d face_normal(const viewer::Vector3d& a, const viewer::Vector3d& b, const viewer::Vector3d& c);

}  // namespace ostrel
