// Prepared geometry and the face-pair search of the pair test.
#include "engine/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/box_utils.h"
#include "engine/tri_tri.h"
#include "platform/assertions.h"

namespace collisions {
namespace {

// Faces per leaf of the hierarchy.
constexpr int kLeafSize = 4;
// Relative bound on the rounding of a plane distance (a few dot products and
// subtractions, each within 2^-53 of its operands' magnitude), with a tenfold reserve.
constexpr double kRoundingScale = 1e-14;
// An absolute reserve for distances near zero.
constexpr double kRoundingFloor = 1e-15;

viewer::Bounds unite(const viewer::Bounds& a, const viewer::Bounds& b) {
  return {std::min(a.min_x, b.min_x), std::min(a.min_y, b.min_y), std::min(a.min_z, b.min_z),
          std::max(a.max_x, b.max_x), std::max(a.max_y, b.max_y), std::max(a.max_z, b.max_z)};
}

double centre(const viewer::Bounds& b, int axis) {
  switch (axis) {
    case 0: return b.min_x + b.max_x;
    case 1: return b.min_y + b.max_y;
    default: return b.min_z + b.max_z;
  }
}

// The range of n.X over the box, for the bound of the plane distance.
void dotRange(const viewer::Vector3d& n, const viewer::Bounds& b, double& lo, double& hi, double& magnitude) {
  const double x1 = n.x * b.min_x, x2 = n.x * b.max_x;
  const double y1 = n.y * b.min_y, y2 = n.y * b.max_y;
  const double z1 = n.z * b.min_z, z2 = n.z * b.max_z;
  lo = std::min(x1, x2) + std::min(y1, y2) + std::min(z1, z2);
  hi = std::max(x1, x2) + std::max(y1, y2) + std::max(z1, z2);
  magnitude = std::max(std::fabs(x1), std::fabs(x2)) + std::max(std::fabs(y1), std::fabs(y2)) +
              std::max(std::fabs(z1), std::fabs(z2));
}

// The plane of a probe face as the triangle test computes distances to it.
struct Plane {
  viewer::Vector3d n;
  double offset;     // n . P1
  double magnitude;  // sum of |n_k P1_k|
};

Plane planeOf(const viewer::Face& f) {
  const viewer::Vector3d& n = f.normal;
  return {n, n.x * f.p1.x + n.y * f.p1.y + n.z * f.p1.z,
          std::fabs(n.x * f.p1.x) + std::fabs(n.y * f.p1.y) + std::fabs(n.z * f.p1.z)};
}

// Whether every vertex in the box lies, as the triangle test computes and snaps its
// distance, on one side of the plane or in it: then no face in the box straddles the
// plane and the test rejects the pair. NaN anywhere keeps the box.
bool oneSide(const Plane& plane, const viewer::Bounds& box) {
  double lo, hi, magnitude;
  dotRange(plane.n, box, lo, hi, magnitude);
  const double err = kRoundingScale * (magnitude + plane.magnitude) + kRoundingFloor;
  return lo - plane.offset - err > -kPlaneSnap || hi - plane.offset + err < kPlaneSnap;
}

}  // namespace

Mesh::Mesh(const viewer::Face* faces, int count) : faces_(faces), count_(std::max(count, 0)) {
  COLL_ASSERT(faces != nullptr || count <= 0);
  boxes_.reserve(static_cast<std::size_t>(count_));
  degenerate_.reserve(static_cast<std::size_t>(count_));
  for (int i = 0; i < count_; ++i) {
    boxes_.push_back(faceBounds(faces[i]));
    const bool bad = !wellFormed(faces[i]);
    degenerate_.push_back(bad ? 1 : 0);
    if (bad) continue;
    const viewer::Bounds& b = boxes_.back();
    const bool finite = std::isfinite(b.min_x) && std::isfinite(b.min_y) && std::isfinite(b.min_z) &&
                        std::isfinite(b.max_x) && std::isfinite(b.max_y) && std::isfinite(b.max_z);
    (finite ? order_ : loose_).push_back(i);
  }
  if (!order_.empty()) {
    nodes_.reserve(2 * order_.size() / kLeafSize + 2);
    build(0, static_cast<std::int32_t>(order_.size()));
  }
}

std::int32_t Mesh::build(std::int32_t begin, std::int32_t end) {
  viewer::Bounds box = boxes_[static_cast<std::size_t>(order_[static_cast<std::size_t>(begin)])];
  viewer::Bounds centres{1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
  for (std::int32_t k = begin; k < end; ++k) {
    const viewer::Bounds& f = boxes_[static_cast<std::size_t>(order_[static_cast<std::size_t>(k)])];
    box = unite(box, f);
    const double c[3] = {centre(f, 0), centre(f, 1), centre(f, 2)};
    centres = unite(centres, {c[0], c[1], c[2], c[0], c[1], c[2]});
  }
  const auto index = static_cast<std::int32_t>(nodes_.size());
  nodes_.push_back({box, begin, end - begin, 0});
  if (end - begin <= kLeafSize) return index;
  const double extent[3] = {centres.max_x - centres.min_x, centres.max_y - centres.min_y, centres.max_z - centres.min_z};
  int axis = 0;
  if (extent[1] > extent[axis]) axis = 1;
  if (extent[2] > extent[axis]) axis = 2;
  const std::int32_t middle = begin + (end - begin) / 2;
  std::nth_element(order_.begin() + begin, order_.begin() + middle, order_.begin() + end,
                   [&](std::int32_t l, std::int32_t r) {
                     return centre(boxes_[static_cast<std::size_t>(l)], axis) <
                            centre(boxes_[static_cast<std::size_t>(r)], axis);
                   });
  const std::int32_t left = build(begin, middle);
  const std::int32_t right = build(middle, end);
  nodes_[static_cast<std::size_t>(index)].first = left;
  nodes_[static_cast<std::size_t>(index)].count = 0;
  nodes_[static_cast<std::size_t>(index)].right = right;
  return index;
}

bool anyFacePair(const Mesh& a, const viewer::Bounds& boxA, const Mesh& b, const viewer::Bounds& boxB,
                 const std::function<bool(int i, int j)>& accept) {
  if (a.wellFormedCount() == 0 || b.wellFormedCount() == 0) return false;
  // Walk the faces of the smaller object against the hierarchy of the larger.
  const bool probeIsA = a.wellFormedCount() <= b.wellFormedCount();
  const Mesh& probe = probeIsA ? a : b;
  const Mesh& tree = probeIsA ? b : a;
  const viewer::Bounds& probeBox = probeIsA ? boxA : boxB;  // the box the tree's faces are filtered by
  const viewer::Bounds& treeBox = probeIsA ? boxB : boxA;   // the box the probe's faces are filtered by
  const auto& nodes = tree.nodes();
  const auto& order = tree.order();
  auto offer = [&](std::int32_t p, std::int32_t t) {
    if (AABBDisjoint(probeBox, tree.faceBox(t))) return false;
    return probeIsA ? accept(p, t) : accept(t, p);
  };
  std::vector<std::int32_t> stack;
  stack.reserve(64);
  auto walk = [&](std::int32_t p) {
    if (AABBDisjoint(treeBox, probe.faceBox(p))) return false;
    for (std::int32_t t : tree.loose())
      if (offer(p, t)) return true;
    if (nodes.empty()) return false;
    const Plane plane = planeOf(probe.faces()[p]);
    stack.clear();
    stack.push_back(0);
    while (!stack.empty()) {
      const Mesh::Node& node = nodes[static_cast<std::size_t>(stack.back())];
      stack.pop_back();
      if (AABBDisjoint(probeBox, node.box) || oneSide(plane, node.box)) continue;
      if (node.count == 0) {
        stack.push_back(node.right);
        stack.push_back(node.first);
        continue;
      }
      for (std::int32_t k = node.first; k < node.first + node.count; ++k)
        if (offer(p, order[static_cast<std::size_t>(k)])) return true;
    }
    return false;
  };
  for (std::int32_t p : probe.order())
    if (walk(p)) return true;
  for (std::int32_t p : probe.loose())
    if (walk(p)) return true;
  return false;
}

}  // namespace collisions
