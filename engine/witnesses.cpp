// Witnesses of an overlap: points of one element's faces deep inside the other, found
// through the two elements' face hierarchies. The hierarchies only skip work: every answer
// is the one a test of every face gives.
#include "engine/witnesses.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/box_utils.h"
#include "engine/mesh.h"
#include "engine/point_in_solid.h"
#include "engine/tri_tri.h"
#include "engine/vec3.h"
#include "platform/assertions.h"

namespace collisions {
namespace {

using detail::cross;
using detail::dot;
using detail::norm;
using detail::V3;
using detail::operator-;
using detail::operator*;

// 0.001: how far the hierarchy's boxes are widened for the ray: far beyond any rounding of
// the ray test, so that no face the test would count lies outside its widened box.
constexpr double kRaySlack = 0.001;
// 1/2: the winding number's threshold between outside (about 0) and inside (about ±1).
constexpr double kWindingInside = 0.5;

viewer::Bounds widened(const viewer::Bounds& b, double d) {
  return {b.min_x - d, b.min_y - d, b.min_z - d, b.max_x + d, b.max_y + d, b.max_z + d};
}

bool strictlyInside(const viewer::Bounds& b, const V3& p) {
  return p.x > b.min_x && p.x < b.max_x && p.y > b.min_y && p.y < b.max_y && p.z > b.min_z && p.z < b.max_z;
}

// Visits the faces of the mesh's hierarchy whose node boxes pass enter(box), then the
// faces the hierarchy cannot hold (a coordinate not finite); stops when visit(i) is true.
template <typename Enter, typename Visit>
bool anyFace(const Mesh& mesh, std::vector<std::int32_t>& stack, Enter&& enter, Visit&& visit) {
  for (std::int32_t i : mesh.loose())
    if (visit(i)) return true;
  const auto& nodes = mesh.nodes();
  const auto& order = mesh.order();
  stack.clear();
  if (!nodes.empty()) stack.push_back(0);
  while (!stack.empty()) {
    const Mesh::Node& node = nodes[static_cast<std::size_t>(stack.back())];
    stack.pop_back();
    if (!enter(node.box)) continue;
    if (node.count == 0) {
      stack.push_back(node.right);
      stack.push_back(node.first);
      continue;
    }
    for (std::int32_t k = node.first; k < node.first + node.count; ++k)
      if (visit(order[static_cast<std::size_t>(k)])) return true;
  }
  return false;
}

// Whether some well-formed face of the mesh lies within depth of p.
bool nearSurface(const Mesh& mesh, const V3& p, double depth, std::vector<std::int32_t>& stack) {
  const double depth2 = depth * depth;
  // Twice the depth: a face whose box lies that far away is so far beyond the depth that
  // no rounding of its distance can bring it within.
  const double reach = 2 * depth;
  return anyFace(
      mesh, stack,
      [&](const viewer::Bounds& b) {
        return p.x >= b.min_x - reach && p.x <= b.max_x + reach && p.y >= b.min_y - reach && p.y <= b.max_y + reach &&
               p.z >= b.min_z - reach && p.z <= b.max_z + reach;
      },
      [&](std::int32_t i) { return squaredDistanceToTriangle(p, mesh.faces()[i]) <= depth2; });
}

// Whether the plane of f passes through the box (its normal from its vertices).
bool planeMeets(const viewer::Face& f, const viewer::Bounds& b) {
  const V3 n = detail::faceNormal(f);
  const V3 centre{(b.min_x + b.max_x) * 0.5, (b.min_y + b.max_y) * 0.5, (b.min_z + b.max_z) * 0.5};
  const V3 half{(b.max_x - b.min_x) * 0.5, (b.max_y - b.min_y) * 0.5, (b.max_z - b.min_z) * 0.5};
  const double distance = dot(n, centre - f.p1);
  const double reach = half.x * std::fabs(n.x) + half.y * std::fabs(n.y) + half.z * std::fabs(n.z);
  return std::fabs(distance) <= reach;
}

// Whether some well-formed face of the mesh may come within depth of a face with the given
// box: its box and its plane meet that box widened by depth. A face for which none does
// keeps farther than depth from the mesh's surface.
bool nearOuterFaces(const Mesh& mesh, const viewer::Bounds& box, double depth, std::vector<std::int32_t>& stack) {
  const viewer::Bounds w = widened(box, depth);
  return anyFace(
      mesh, stack, [&](const viewer::Bounds& b) { return AABBClosedOverlap(b, w); },
      [&](std::int32_t i) { return AABBClosedOverlap(mesh.faceBox(i), w) && planeMeets(mesh.faces()[i], w); });
}

// The ray parity of a mesh's well-formed faces for one direction, the faces prepared on
// first use and the rays walked through the hierarchy.
class RayParity {
 public:
  RayParity(const Mesh& mesh, const V3& direction) : mesh_(mesh), direction_(direction) {
    const int count = mesh.count();
    faces_.resize(static_cast<std::size_t>(count));
    parallel_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      if (!mesh.degenerate(i))
        parallel_[static_cast<std::size_t>(i)] =
            RayFace::prepare(mesh.faces()[i], direction, faces_[static_cast<std::size_t>(i)]) ? 0 : 1;
    const double d[3] = {direction.x, direction.y, direction.z};
    for (int k = 0; k < 3; ++k) inverse_[k] = d[k] != 0 ? 1 / d[k] : 0;
  }

  // Whether the ray from p hits an odd number of well-formed faces.
  bool odd(const V3& p, std::vector<std::int32_t>& stack) const {
    unsigned hits = 0;
    anyFace(
        mesh_, stack, [&](const viewer::Bounds& b) { return reaches(p, b); },
        [&](std::int32_t i) {
          const auto k = static_cast<std::size_t>(i);
          if (!parallel_[k] && faces_[k].hit(p, direction_)) ++hits;
          return false;
        });
    return hits % 2 == 1;
  }

 private:
  // Whether the ray from p reaches the box widened by the slack (slab test).
  bool reaches(const V3& p, const viewer::Bounds& b) const {
    double lo = 0, hi = INFINITY;
    auto slab = [&](double origin, double inverse, double min, double max) {
      min -= kRaySlack;
      max += kRaySlack;
      if (inverse == 0) return origin >= min && origin <= max;  // the ray runs along the slab
      double t1 = (min - origin) * inverse, t2 = (max - origin) * inverse;
      if (t1 > t2) std::swap(t1, t2);
      lo = std::max(lo, t1);
      hi = std::min(hi, t2);
      return lo <= hi;
    };
    return slab(p.x, inverse_[0], b.min_x, b.max_x) && slab(p.y, inverse_[1], b.min_y, b.max_y) &&
           slab(p.z, inverse_[2], b.min_z, b.max_z);
  }

  const Mesh& mesh_;
  V3 direction_;
  std::vector<RayFace> faces_;          // by face index
  std::vector<std::uint8_t> parallel_;  // 1: the ray never hits that face
  double inverse_[3];                   // 1 / direction per axis, 0 where it is 0
};

// Whether points lie inside a mesh: the ray parity of its well-formed faces along a drawn
// direction and along the same direction with its components turned (x, y, z from y, z,
// x), both odd, then the winding number. The rays are cheap and send away almost every
// point outside; the winding number decides the few that a mesh with holes or doubled
// faces can make look inside to a ray. Prepared on first use.
class Enclosure {
 public:
  explicit Enclosure(const Mesh& mesh) : mesh_(mesh) {}

  bool contains(const V3& p, std::vector<std::int32_t>& stack) {
    if (!rays_) {
      const V3 d = drawRayDirection();
      rays_.emplace(RayParity(mesh_, d), RayParity(mesh_, V3{d.y, d.z, d.x}));
    }
    return rays_->first.odd(p, stack) && rays_->second.odd(p, stack) &&
           std::fabs(windingNumber(p, mesh_.faces(), mesh_.count())) > kWindingInside;
  }

 private:
  const Mesh& mesh_;
  std::optional<std::pair<RayParity, RayParity>> rays_;
};

}  // namespace

double witnessDepth(double eps) { return std::max(eps, kSurfaceMargin); }

double squaredDistanceToTriangle(const V3& p, const viewer::Face& f) {
  // The regions of the triangle's plane (vertices, edges, inside) as in Ericson, Real-Time
  // Collision Detection, 5.1.5, measured from the vertices so that far from the origin
  // only differences of nearby points are rounded.
  const V3 ab = f.p2 - f.p1, ac = f.p3 - f.p1;
  const V3 ap = p - f.p1;
  const double d1 = dot(ab, ap), d2 = dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return dot(ap, ap);
  const V3 bp = p - f.p2;
  const double d3 = dot(ab, bp), d4 = dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return dot(bp, bp);
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    const V3 e = ap - ab * (d1 / (d1 - d3));
    return dot(e, e);
  }
  const V3 cp = p - f.p3;
  const double d5 = dot(ab, cp), d6 = dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return dot(cp, cp);
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    const V3 e = ap - ac * (d2 / (d2 - d6));
    return dot(e, e);
  }
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
    const V3 e = bp - (f.p3 - f.p2) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    return dot(e, e);
  }
  const double denom = 1 / (va + vb + vc);
  const V3 e = ap - ab * (vb * denom) - ac * (vc * denom);
  return dot(e, e);
}

double windingNumber(const V3& p, const viewer::Face* faces, int count) {
  // The solid angle of each triangle after Van Oosterom and Strackee (1983).
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    if (!wellFormed(faces[i])) continue;
    const V3 a = faces[i].p1 - p, b = faces[i].p2 - p, c = faces[i].p3 - p;
    const double la = norm(a), lb = norm(b), lc = norm(c);
    const double det = dot(a, cross(b, c));
    const double div = la * lb * lc + dot(a, b) * lc + dot(a, c) * lb + dot(b, c) * la;
    sum += 2 * std::atan2(det, div);
  }
  return sum / (4 * M_PI);
}

void faceWitnesses(const viewer::Face& f, V3 (&out)[kWitnessesPerFace]) {
  auto mid = [](const V3& a, const V3& b) { return V3{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5}; };
  out[0] = f.p1;
  out[1] = f.p2;
  out[2] = f.p3;
  out[3] = mid(f.p1, f.p2);
  out[4] = mid(f.p2, f.p3);
  out[5] = mid(f.p3, f.p1);
  out[6] = {(f.p1.x + f.p2.x + f.p3.x) / 3, (f.p1.y + f.p2.y + f.p3.y) / 3, (f.p1.z + f.p2.z + f.p3.z) / 3};
}

bool anyWitnessInside(const Mesh& outer, const viewer::Bounds& outerBox, const Mesh& inner, double depth) {
  COLL_ASSERT(depth > 0);
  // A point deeper than depth lies strictly inside the core: the box shrunk by depth.
  const viewer::Bounds core{outerBox.min_x + depth, outerBox.min_y + depth, outerBox.min_z + depth,
                            outerBox.max_x - depth, outerBox.max_y - depth, outerBox.max_z - depth};
  if (!(core.min_x < core.max_x && core.min_y < core.max_y && core.min_z < core.max_z)) return false;
  Enclosure enclosure(outer);
  std::unordered_set<V3, detail::PointHash, detail::PointEqual> tested;  // a vertex or an edge serves several faces
  std::vector<std::int32_t> innerStack, outerStack;
  auto hasWitness = [&](std::int32_t i) {
    if (!nearOuterFaces(outer, inner.faceBox(i), depth, outerStack)) return false;
    V3 points[kWitnessesPerFace];
    faceWitnesses(inner.faces()[i], points);
    return std::any_of(std::begin(points), std::end(points), [&](const V3& p) {
      return strictlyInside(core, p) && tested.insert(p).second && !nearSurface(outer, p, depth, outerStack) &&
             enclosure.contains(p, outerStack);
    });
  };
  // Only faces whose boxes reach into the core can hold a witness, and only those that
  // come near outer's surface are asked: a part of the hierarchy where none does is passed.
  return anyFace(
      inner, innerStack,
      [&](const viewer::Bounds& b) {
        return b.max_x > core.min_x && b.min_x < core.max_x && b.max_y > core.min_y && b.min_y < core.max_y &&
               b.max_z > core.min_z && b.min_z < core.max_z && nearOuterFaces(outer, b, depth, outerStack);
      },
      hasWitness);
}

}  // namespace collisions
