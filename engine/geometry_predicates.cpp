// Small stateless geometry on the host's triangles and points.
#include "engine/geometry_predicates.h"

#include <algorithm>
#include <cmath>

#include "engine/vec3.h"
#include "platform/assertions.h"

namespace collisions {

using namespace detail;

void setVertex(viewer::Vector3d& p, double x, double y, double z) { p = {x, y, z}; }

void setFace(viewer::Face& f, viewer::Vector3d p1, viewer::Vector3d p2, viewer::Vector3d p3) {
  f.p1 = p1;
  f.p2 = p2;
  f.p3 = p3;
}

bool areColinearF(const viewer::Face& f) { return allBelow(faceNormal(f), kPredicateTolerance); }

bool areColinear3V(const viewer::Vector3d& p, const viewer::Vector3d& q, const viewer::Vector3d& r) {
  return allBelow(cross(p - q, p - r), kPredicateTolerance);
}

// u and w are the two directions and v is their difference; all three pairwise cross products must
// be under the tolerance.
bool areColinear4V(const viewer::Vector3d& a, const viewer::Vector3d& b, const viewer::Vector3d& c,
                   const viewer::Vector3d& d) {
  const V3 u = a - b;
  const V3 w = c - d;
  const V3 v = u - w;
  if (norm(cross(u, w)) >= kPredicateTolerance) return false;
  if (norm(cross(u, v)) >= kPredicateTolerance) return false;
  return norm(cross(v, w)) < kPredicateTolerance;
}

// Each point's offset from the first point is crossed with the first direction, so two or fewer
// points count as colinear.
bool areColinearVV(const std::vector<viewer::Vector3d>& points) {
  if (points.size() < 3) return true;
  const V3 d = points[0] - points[1];
  for (std::size_t i = 2; i < points.size(); ++i) {
    if (!allBelow(cross(d, points[0] - points[i]), kPredicateTolerance)) return false;
  }
  return true;
}

void areParallelCoplanar(bool& parallel, bool& coplanar, const viewer::Face& a, const viewer::Face& b) {
  const V3 na = cross(a.p2 - a.p1, a.p3 - a.p1);
  const V3 nb = cross(b.p2 - b.p1, b.p3 - b.p1);
  parallel = allBelow(cross(na, nb), kPredicateTolerance);
  // Computed whatever parallel is, and from unnormalized normals, so the tolerance on the plane
  // offsets scales with the faces' sizes.
  coplanar = std::fabs(dot(nb, b.p1) - dot(na, a.p1)) < kPredicateTolerance;
}

namespace {

double minOf(const viewer::Face& f, double V3::*c) { return std::min({f.p1.*c, f.p2.*c, f.p3.*c}); }
double maxOf(const viewer::Face& f, double V3::*c) { return std::max({f.p1.*c, f.p2.*c, f.p3.*c}); }

}  // namespace

bool FFDisjoint(const viewer::Face& a, const viewer::Face& b) {
  for (double V3::*c : {&V3::x, &V3::y, &V3::z}) {
    // Touching counts as disjoint: x ranges [0,1] and [1,2] give 1 >= 1, so the function returns
    // true.
    if (minOf(a, c) >= maxOf(b, c) || minOf(b, c) >= maxOf(a, c)) return true;
  }
  return false;
}

double dist_Point_to_Plane(const viewer::Vector3d& p, const viewer::Vector3d& v0, const viewer::Vector3d& n) {
  // Divides by |n|², so the result is a distance only for a unit n. For example, n (0,0,2) with p
  // 3 above v0 gives 6/4 = 1.5.
  const double s = -dot(p - v0, n) / dot(n, n);
  return std::fabs(s);
}

double signedDistance(const viewer::Vector3d& v0, const viewer::Vector3d& n, const viewer::Vector3d& q) {
  // Normalized by |n|; positive on the side n points to.
  return dot(q - v0, n) / norm(n);
}

viewer::Vector3d getOrthogonalProjection(const viewer::Vector3d& p, const viewer::Face& f) {
  const V3 n = faceNormal(f);
  const double t = -dot(p - f.p1, n) / norm2(n);
  return p + t * n;
}

bool PointInsideFace(const viewer::Face& f, const viewer::Vector3d& p) {
  const V3 u = f.p2 - f.p1;
  const V3 v = f.p3 - f.p1;
  const V3 w = p - f.p1;
  const V3 vw = cross(v, w);
  const V3 vu = cross(v, u);
  // p must lie on the same side of edge v as u and on the same side of edge u as v; then the
  // ratios of cross-product lengths act as barycentric weights.
  if (dot(vw, vu) < 0) return false;
  const V3 uw = cross(u, w);
  const V3 uv = cross(u, v);
  if (dot(uw, uv) < 0) return false;
  const double area = norm(uv);
  const double r = norm(vw) / area;
  const double t = norm(uw) / area;
  // 1.0: the barycentric bound, inclusive. A zero area gives non-finite ratios, never inside.
  return r + t <= 1.0;
}

int cn_PnPoly(const viewer::Vector3d& p, const viewer::Face& f) {
  int crossings = 0;
  for (int i = 0; i < 3; ++i) {
    const V3& vi = vertex(f, i);
    const V3& vj = vertex(f, (i + 1) % 3);
    // Half-open on y, so a vertex at p's height is counted once; the odd parity returned is 1 when
    // p lies inside in x-y.
    if ((vi.y <= p.y && vj.y > p.y) || (vi.y > p.y && vj.y <= p.y)) {
      const double x = vi.x + (p.y - vi.y) / (vj.y - vi.y) * (vj.x - vi.x);
      if (p.x < x) ++crossings;
    }
  }
  return crossings & 1;
}

void getExtremes1D(const viewer::Face& f, viewer::Vector3d& lowest, viewer::Vector3d& highest) {
  int lo = 0;
  int hi = 0;
  // Both indices start at vertex 0, and ties keep the lower index.
  for (int i = 1; i < 3; ++i) {
    if (vertex(f, i).z < vertex(f, lo).z) lo = i;
    if (vertex(f, i).z > vertex(f, hi).z) hi = i;
  }
  lowest = vertex(f, lo);
  highest = vertex(f, hi);
}

bool isPointInsideSegment(const viewer::Vector3d& p, const Segment3D& s) {
  for (double V3::*c : {&V3::x, &V3::y, &V3::z}) {
    const double v = p.*c;
    const double a = s.start.*c;
    const double b = s.end.*c;
    // Strict on every axis with a margin, so a segment with equal coordinates on any axis contains
    // no point.
    const bool inside = (a < v - kPredicateTolerance && b > v + kPredicateTolerance) ||
                        (b < v - kPredicateTolerance && a > v + kPredicateTolerance);
    if (!inside) return false;
  }
  return true;
}

}  // namespace collisions

viewer::Bounds getExtremes(const viewer::Face* faces, int count) {
  COLL_ASSERT(count <= 0 || faces != nullptr);
  // 1e100: the empty-box sentinels; no face leaves the box inverted.
  viewer::Bounds b{1e100, 1e100, 1e100, -1e100, -1e100, -1e100};
  // No faces, or a non-positive count, return the sentinel box unchanged.
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < 3; ++k) {
      const viewer::Vector3d& v = collisions::detail::vertex(faces[i], k);
      b.min_x = std::min(b.min_x, v.x);
      b.min_y = std::min(b.min_y, v.y);
      b.min_z = std::min(b.min_z, v.z);
      b.max_x = std::max(b.max_x, v.x);
      b.max_y = std::max(b.max_y, v.y);
      b.max_z = std::max(b.max_z, v.z);
    }
  }
  return b;
}
