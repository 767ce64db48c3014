// Intersection solids of the host: the solid common to two objects, with its volume,
// surface area and centre, kept under an opaque handle until it is deleted. The store
// is used from the user-interface thread and from the plug-in's worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/viewer_records.h"

namespace ostrel {

struct Solid {
  std::vector<viewer::Face> faces;  // the surface, in model coordinates
  double volume = 0.0;              // cubic metres
  double area = 0.0;                // square metres
  viewer::Vector3d center{0, 0, 0};  // the centre of mass, relative to the project centre
  viewer::Bounds box{};             // in model coordinates
  bool from_boxes = false;          // the common part of the two objects' boxes stands in
};

using Mesh = std::vector<std::vector<viewer::Face>>;

// The empty box: every minimum +infinity and every maximum -infinity.
viewer::Bounds empty_box();
// Widens the box to take in the point.
void grow(viewer::Bounds& box, const viewer::Vector3d& p);
// The box of every vertex of the mesh; the empty box for a mesh without faces.
viewer::Bounds mesh_box(const Mesh& mesh);

// What the computation of a common solid found.
struct SolidResult {
  std::optional<Solid> solid;  // none when the objects share no volume
  std::string note;            // why the boxes stood in, when they did
};

// The common solid of two objects' geometry, computed exactly on closed meshes; where
// a mesh does not bound a volume, the common part of the two boxes stands in. Points
// are taken relative to the origin while computing, which keeps large model
// coordinates precise. Throws std::bad_alloc when memory runs out anywhere: the boxes
// stand in for what the meshes cannot give, not for memory. Thread-safe: it touches
// nothing shared.
SolidResult intersect(const Mesh& a, const Mesh& b, const viewer::Vector3d& origin);

// The common part of two boxes as a solid, or none when it has no volume.
std::optional<Solid> box_solid(const viewer::Bounds& a, const viewer::Bounds& b, const viewer::Vector3d& origin);

class SolidStore {
 public:
  // Keeps the solid and answers its handle, never null and never reused.
  void* add(Solid solid);
  // Frees the solid; false when the handle names no solid (unknown or deleted).
  bool remove(void* handle);
  // A copy of the solid, or none for an unknown handle.
  std::optional<Solid> get(void* handle) const;
  // Calls the function with the solid while the store is locked; false for an unknown handle.
  bool visit(void* handle, const std::function<void(const Solid&)>& function) const;
  std::size_t size() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::uintptr_t next_ = 0x5000;
  std::unordered_map<void*, Solid> solids_;
};

}  // namespace ostrel
