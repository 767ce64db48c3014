#include <limits>

#include "platform/host/SolidStore.h"

namespace ostrel {

namespace {

viewer::Bounds mesh_box(const Mesh& mesh) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  viewer::Bounds box{kInf, kInf, kInf, -kInf, -kInf, -kInf};
  for (const auto& piece : mesh)
    for (const viewer::Face& face : piece)
      for (const viewer::Vector3d& p : {face.p1, face.p2, face.p3}) {
        box.min_x = std::min(box.min_x, p.x);
        box.min_y = std::min(box.min_y, p.y);
        box.min_z = std::min(box.min_z, p.z);
        box.max_x = std::max(box.max_x, p.x);
        box.max_y = std::max(box.max_y, p.y);
        box.max_z = std::max(box.max_z, p.z);
      }
  return box;
}

}  // namespace

SolidResult intersect(const Mesh& a, const Mesh& b, const viewer::Vector3d& origin) {
  SolidResult result;
  result.solid = box_solid(mesh_box(a), mesh_box(b), origin);
  result.note = "boxes stand in";
  return result;
}

}  // namespace ostrel
