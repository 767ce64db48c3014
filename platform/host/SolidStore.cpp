/*
 * Builds axis-aligned boxes and box-shaped solids, and keeps solids under handles. empty_box, grow
 * and mesh_box find the bounds of a mesh, and box_solid clips two bounds into one solid with its
 * surface, volume, area and centre. SolidStore guards its handle counter and map with one mutex
 * that every member takes.
 */
#include "platform/host/SolidStore.h"

#include <algorithm>
#include <limits>

namespace ostrel {

namespace {

viewer::Face face(const viewer::Vector3d& a, const viewer::Vector3d& b, const viewer::Vector3d& c,
                  const viewer::Vector3d& normal) {
  return viewer::Face{a, b, c, normal};
}

// The twelve triangles of a box, counter-clockwise seen from outside.
std::vector<viewer::Face> box_faces(const viewer::Bounds& b) {
  // Corners 0 to 3 run round the min_z face and 4 to 7 round the max_z face in the same order, so
  // corner i+4 lies above corner i.
  const viewer::Vector3d p[8] = {{b.min_x, b.min_y, b.min_z}, {b.max_x, b.min_y, b.min_z}, {b.max_x, b.max_y, b.min_z},
                                 {b.min_x, b.max_y, b.min_z}, {b.min_x, b.min_y, b.max_z}, {b.max_x, b.min_y, b.max_z},
                                 {b.max_x, b.max_y, b.max_z}, {b.min_x, b.max_y, b.max_z}};
  struct Quad {
    int a, b, c, d;
    viewer::Vector3d normal;
  };
  // Each quad lists its corners counter-clockwise seen from outside along its normal; the first,
  // 0,3,2,1, is the bottom seen from below.
  const Quad quads[6] = {{0, 3, 2, 1, {0, 0, -1}}, {4, 5, 6, 7, {0, 0, 1}}, {0, 1, 5, 4, {0, -1, 0}},
                         {2, 3, 7, 6, {0, 1, 0}},  {1, 2, 6, 5, {1, 0, 0}}, {0, 4, 7, 3, {-1, 0, 0}}};
  std::vector<viewer::Face> faces;
  for (const Quad& q : quads) {
    // The quad a,b,c,d splits along the diagonal a–c into a,b,c and a,c,d, both keeping the quad's
    // winding.
    faces.push_back(face(p[q.a], p[q.b], p[q.c], q.normal));
    faces.push_back(face(p[q.a], p[q.c], p[q.d], q.normal));
  }
  return faces;
}

}  // namespace

viewer::Bounds empty_box() {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Inverted infinities make the first grow set each minimum and maximum to that point.
  return {kInf, kInf, kInf, -kInf, -kInf, -kInf};
}

void grow(viewer::Bounds& box, const viewer::Vector3d& p) {
  box.min_x = std::min(box.min_x, p.x);
  box.min_y = std::min(box.min_y, p.y);
  box.min_z = std::min(box.min_z, p.z);
  box.max_x = std::max(box.max_x, p.x);
  box.max_y = std::max(box.max_y, p.y);
  box.max_z = std::max(box.max_z, p.z);
}

viewer::Bounds mesh_box(const Mesh& mesh) {
  viewer::Bounds box = empty_box();
  for (const auto& piece : mesh)
    for (const viewer::Face& face : piece)
      for (const viewer::Vector3d& p : {face.p1, face.p2, face.p3}) grow(box, p);
  return box;
}

std::optional<Solid> box_solid(const viewer::Bounds& a, const viewer::Bounds& b, const viewer::Vector3d& origin) {
  const viewer::Bounds common{std::max(a.min_x, b.min_x), std::max(a.min_y, b.min_y), std::max(a.min_z, b.min_z),
                              std::min(a.max_x, b.max_x), std::min(a.max_y, b.max_y), std::min(a.max_z, b.max_z)};
  const double dx = common.max_x - common.min_x;
  const double dy = common.max_y - common.min_y;
  const double dz = common.max_z - common.min_z;
  // The negated test also rejects NaN, and touching boxes give none. For x ranges 0..2 and 1..3
  // the common range is 1..2, so dx is 1.
  if (!(dx > 0 && dy > 0 && dz > 0)) return std::nullopt;
  Solid solid;
  solid.faces = box_faces(common);
  solid.volume = dx * dy * dz;
  solid.area = 2 * (dx * dy + dy * dz + dz * dx);
  // Only the centre is moved by the origin; box and faces stay in model coordinates.
  solid.center = {(common.min_x + common.max_x) / 2 - origin.x, (common.min_y + common.max_y) / 2 - origin.y,
                  (common.min_z + common.max_z) / 2 - origin.z};
  solid.box = common;
  solid.from_boxes = true;
  return solid;
}

void* SolidStore::add(Solid solid) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Handles start at 0x5000 and step by 0x10, so none is null and a removed handle is not given
  // out again.
  void* handle = reinterpret_cast<void*>(next_);
  next_ += 0x10;
  solids_.emplace(handle, std::move(solid));
  return handle;
}

bool SolidStore::remove(void* handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  return solids_.erase(handle) != 0;
}

std::optional<Solid> SolidStore::get(void* handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = solids_.find(handle);
  if (found == solids_.end()) return std::nullopt;
  return found->second;
}

bool SolidStore::visit(void* handle, const std::function<void(const Solid&)>& function) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = solids_.find(handle);
  if (found == solids_.end()) return false;
  // The lock is held while the function runs, so it must not call the store again: std::mutex is
  // not recursive.
  function(found->second);
  return true;
}

std::size_t SolidStore::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return solids_.size();
}

void SolidStore::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  solids_.clear();
}

}  // namespace ostrel
