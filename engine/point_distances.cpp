// Distances from a point in the metric of a projection domain.
#include "engine/point_distances.h"

#include <algorithm>
#include <cmath>

#include "engine/bbcache.h"
#include "engine/box_utils.h"
#include "engine/geometry_predicates.h"
#include "engine/vec3.h"

namespace collisions {

using namespace detail;

namespace {

// 1e-6: distances this close to zero count as zero, and slightly negative ones still count.
constexpr double kZeroDistance = 1e-6;

V3 flatten(const V3& p, Domain::Type t) {
  if (t == Domain::Plane) return {p.x, p.y, 0};
  if (t == Domain::Line) return {0, 0, p.z};
  return p;
}

viewer::Face flatten(const viewer::Face& f, Domain::Type t) {
  return {flatten(f.p1, t), flatten(f.p2, t), flatten(f.p3, t), f.normal};
}

// The foot of p on the plane of f (f must have an area).
V3 foot(const V3& p, const viewer::Face& f) {
  const V3 n = faceNormal(f);
  return p + (-dot(p - f.p1, n) / norm2(n)) * n;
}

// The nearest (or farthest) vertex of the flattened triangle from the flattened point; ties
// go to the earlier vertex. q2 is the chosen vertex of the unflattened triangle.
double extremeVertex(const V3& pf, const viewer::Face& ff, const viewer::Face& f, bool nearest, V3& q2) {
  double best = nearest ? 1e80 : -1e80;
  int chosen = 0;
  for (int i = 0; i < 3; ++i) {
    const double d = norm(pf - vertex(ff, i));
    if (nearest ? d < best : d > best) {
      best = d;
      chosen = i;
    }
  }
  q2 = vertex(f, chosen);
  return best;
}

}  // namespace

namespace detail {

bool resolveRelativePos(bbcache* cache, const viewer::RelativePos& rel, viewer::Vector3d& out) {
  viewer::Bounds box{};
  if (!cache->GetBoundingBox(rel.id, box)) return false;
  out = {box.min_x + rel.x, box.min_y + rel.y, box.min_z + rel.z};
  return true;
}

}  // namespace detail

double distance(const viewer::Vector3d& p, const Segment3D& s, viewer::Vector3d& q1, viewer::Vector3d& q2,
                const Domain& dom, bool nearest) {
  const V3& a = s.start;
  const V3& b = s.end;
  q1 = p;
  if (!nearest) {
    const double da = norm(p - a), db = norm(p - b);
    if (da > db) {
      q2 = a;
      return da;
    }
    q2 = b;
    return db;
  }
  const V3 ab = b - a;
  const double r = dot(p - a, ab);
  const double len2 = norm2(ab);
  if (r <= 0) {
    q2 = a;
  } else if (r >= len2) {
    q2 = b;
  } else {
    q2 = a + ab * (r / len2);
  }
  switch (dom.type) {
    case Domain::Line:
      q2.x = p.x;
      q2.y = p.y;
      return std::fabs(p.z - q2.z);
    case Domain::Plane:
      q2.z = p.z;
      return std::hypot(p.x - q2.x, p.y - q2.y);
    default:
      return norm(p - q2);
  }
}

double distance1(const viewer::Vector3d& p, const viewer::Face& f, viewer::Vector3d& q1, viewer::Vector3d& q2,
                 Domain dom, bool nearest) {
  const V3 pf = flatten(p, dom.type);
  const viewer::Face ff = flatten(f, dom.type);
  if (!nearest) {
    q1 = p;
    return extremeVertex(pf, ff, f, false, q2);
  }
  // The foot of the flattened point on the flattened triangle, so that the plane domain
  // measures in x-y at any height. The line domain flattens every triangle to a line: no foot.
  if (norm2(faceNormal(ff)) > 0) {
    const V3 x = foot(pf, ff);
    if (PointInsideFace(ff, x)) {
      q1 = pf;
      q2 = x;
      switch (dom.type) {
        case Domain::Line:
          return std::fabs(pf.z - x.z);
        case Domain::Plane:
          return std::hypot(pf.x - x.x, pf.y - x.y);
        case Domain::Space:
          return norm(pf - x);
        default:
          return kNotApplicable;
      }
    }
  }
  q1 = p;
  return extremeVertex(pf, ff, f, true, q2);
}

double distance(const viewer::Vector3d& p, const viewer::Face& f, viewer::Vector3d& q1, viewer::Vector3d& q2,
                Domain dom, bool nearest) {
  const V3 pf = flatten(p, dom.type);
  const viewer::Face ff = flatten(f, dom.type);
  if (!nearest) {
    q1 = p;
    return extremeVertex(pf, ff, f, false, q2);
  }
  if (norm2(faceNormal(ff)) == 0) {
    // Flattened to a line (always so in the line domain, edge-on in the plane domain): the
    // nearest of the flattened triangle's edges.
    const Segment3D edges[] = {{ff.p1, ff.p2}, {ff.p2, ff.p3}, {ff.p3, ff.p1}};
    double best = 0;
    for (int i = 0; i < 3; ++i) {
      V3 e1{}, e2{};
      const double d = distance(pf, edges[i], e1, e2, dom, true);
      if (i == 0 || d < best) {
        best = d;
        q1 = e1;
        q2 = e2;
      }
    }
    return best;
  }
  const V3 x = foot(pf, ff);
  if (!PointInsideFace(ff, x)) return kNotApplicable;
  const double d = norm(pf - x);
  if (dom.type == Domain::Space) {
    q1 = pf;
    q2 = x;
    return d;
  }
  if (norm2(faceNormal(f)) == 0) throw "Zero sd";
  q1 = p;
  q2 = foot(p, f);
  return d;
}

double distanceObjectToRelativePos(bbcache* cache, const u64& id, const viewer::RelativePos& rel,
                                   const Domain& dom) {
  V3 p{};
  if (!resolveRelativePos(cache, rel, p)) return kNotMeasured;
  const Faces* faces = cache->getTriangles()->get(id);
  if (faces->faces == nullptr) return kNoTriangles;
  double best = kNotMeasured;
  for (int i = 0; i < faces->count; ++i) {
    V3 q1{}, q2{};
    const double d = distance1(p, faces->faces[i], q1, q2, dom, true);
    if (d < best && d >= -kZeroDistance) best = std::fabs(d) <= kZeroDistance ? 0.0 : d;
  }
  return best;
}

double distanceGeometryToRelativePos(bbcache* cache, const viewer::Face* faces, int count,
                                     const viewer::RelativePos& rel, const Domain& dom) {
  V3 p{};
  if (!resolveRelativePos(cache, rel, p)) return kNoReferenceBox;
  const viewer::Bounds b = getBoundsOfGeometry(faces, count);
  switch (dom.type) {
    case Domain::Space: {
      const viewer::Bounds point{p.x, p.y, p.z, p.x, p.y, p.z};
      if (AABBIntersect(point, b)) return 0;
      return std::min({std::min(std::fabs(p.x - b.max_x), std::fabs(b.min_x - p.x)),
                       std::min(std::fabs(p.y - b.max_y), std::fabs(b.min_y - p.y)),
                       std::min(std::fabs(p.z - b.max_z), std::fabs(b.min_z - p.z))});
    }
    case Domain::Plane:
      if (p.x < b.min_x && p.y < b.min_y) return std::min(b.min_y - p.y, b.min_x - p.x);
      if (p.x > b.max_x && p.y > b.max_y) return std::min(p.y - b.max_y, p.x - b.max_x);
      if (p.x > b.max_x && p.y < b.min_y) return std::min(b.min_y - p.y, p.x - b.max_x);
      if (p.x < b.min_x && p.y > b.max_y) return std::min(p.y - b.max_y, b.min_x - p.x);
      return 0;
    case Domain::Line:
      if (p.z < b.min_z) return b.min_z - p.z;
      if (p.z > b.max_z) return p.z - b.max_z;
      return 0;
    default:
      return 0;
  }
}

bool isSegmentNearbyPoint(bbcache* cache, const CollisionsData& data, const Segment3D& s) {
  V3 p{};
  if (!resolveRelativePos(cache, data.relativePos, p)) return false;
  V3 q1{}, q2{};
  const Domain space{Domain::Space, {0, 0, 1}, {0, 0, 1}};
  return !(distance(p, s, q1, q2, space, true) > data.maxDistance2);
}

}  // namespace collisions
