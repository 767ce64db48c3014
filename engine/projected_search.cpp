// Collision search on projected objects.
#include "engine/projected_search.h"

#include <cmath>

#include "engine/bbcache.h"
#include "engine/geometry_predicates.h"
#include "engine/projection.h"
#include "engine/vec3.h"

namespace collisions {

using namespace detail;

namespace {

// -100.0: no contact; 0.0: contact.
constexpr double kNoContact = -100.0;
// Contact is reported as a distance of zero; only these two values are written to
// Proximity::distance here.
constexpr double kContact = 0.0;
// 1e80: the start of the running least and greatest keys of an extent.
constexpr double kKeyStart = 1e80;

const char* const kUnsupportedLineCase = "Some unsupported case in projection onto line. Please debug";

using Polygon = std::vector<viewer::Vector3d>;

// The distinct points of all polygons: a point joins when no point gathered before equals it
// within 1e-10 per coordinate.
Polygon distinctPoints(const std::vector<Polygon>& polygons) {
  Polygon points;
  for (const Polygon& polygon : polygons) {
    for (const V3& p : polygon) {
      // Each point is compared with every point gathered so far, so the cost grows with the square
      // of the point count; the first occurrence keeps its place.
      if (!contains(points, p)) points.push_back(p);
    }
  }
  return points;
}

// The extent of the faces projected onto the line through the origin along d: the projected
// points of least and greatest key d·P. The ends start at `start`.
Segment3D extentAlong(const V3& d, const viewer::Face* faces, int count, const V3& start = {0, 0, 0}) {
  // With count 0 both ends stay at `start`.
  Segment3D extent{start, start};
  double least = kKeyStart, greatest = -kKeyStart;
  const double dd = dot(d, d);
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < 3; ++k) {
      // The key d·p equals d·v, so for d = (0,0,1) the vertex (3,4,7) projects to (0,0,7) with key
      // 7; strict comparisons keep the earliest vertex on ties.
      const V3 p = d * (dot(vertex(faces[i], k), d) / dd);
      const double key = dot(d, p);
      if (key < least) {
        least = key;
        extent.start = p;
      }
      if (key > greatest) {
        greatest = key;
        extent.end = p;
      }
    }
  }
  return extent;
}

// The overlap of two extents along d; false when they are apart or only touch.
bool overlapAlong(const V3& d, const Segment3D& a, const Segment3D& b, Segment3D& overlap) {
  const double a0 = dot(d, a.start), a1 = dot(d, a.end), b0 = dot(d, b.start), b1 = dot(d, b.end);
  // Touching extents, such as keys 0..2 against 2..5, fail here because b0 >= a1.
  if (b0 >= a1 || a0 >= b1) return false;
  if (b0 <= a0 && a1 <= b1) {
    overlap = a;
  } else if (b0 >= a0 && a1 >= b1) {
    overlap = b;
  } else if (b0 >= a0 && b0 <= a1) {
    overlap = {b.start, a.end};
  } else if (b0 <= a0 && a0 <= b1) {
    overlap = {a.start, b.end};
  } else {
    // With finite keys one of the four cases always holds once the extents overlap; only
    // not-a-number keys fail every comparison.
    throw kUnsupportedLineCase;
  }
  return true;
}

}  // namespace

std::vector<std::vector<viewer::Vector3d>> findCollisionOfProjectedObjects(Domain dom, const viewer::Face* a,
                                                                           const viewer::Face* b, int countA,
                                                                           int countB) {
  // Negative counts clamp to zero, so the projection loops read nothing from those arrays.
  std::vector<viewer::Face> pa(static_cast<std::size_t>(std::max(countA, 0)), viewer::Face{});
  std::vector<viewer::Face> pb(static_cast<std::size_t>(std::max(countB, 0)), viewer::Face{});
  for (std::size_t i = 0; i < pa.size(); ++i) projectFace(dom.normal, a[i], pa[i]);
  for (std::size_t i = 0; i < pb.size(); ++i) projectFace(dom.normal, b[i], pb[i]);
  std::vector<Polygon> result;
  for (const viewer::Face& fa : pa) {
    // A projected face on one line is skipped before its inner loop, so it costs no clipping.
    if (areColinearF(fa)) continue;
    for (const viewer::Face& fb : pb) {
      if (areColinearF(fb)) continue;
      Polygon p = clipAsPolygon(fa, fb);
      if (!p.empty() && !areColinearVV(p)) result.push_back(std::move(p));
    }
  }
  return result;
}

void findCollisionOfProjectedObjects(geocache* cache, CollisionsData& /*data*/, u64 id, const viewer::Face* f,
                                     int count, Proximity& out) {
  // Resetting out first means every early return leaves an empty polygon and the no-contact
  // distance.
  out.id1 = id;
  out.polygon.clear();
  out.distance = kNoContact;
  const Faces* object = cache->get(id);
  if (object->faces == nullptr) return;
  // The normal (0,0,1) projects both meshes onto the x-y plane.
  const Domain alongZ{Domain::Space, {0, 0, 1}, {0, 0, 1}};
  const Polygon points =
      distinctPoints(findCollisionOfProjectedObjects(alongZ, object->faces.get(), f, object->count, count));
  // Fewer than three distinct points cannot enclose an area, so no contact is reported.
  if (points.size() < 3) return;
  out.polygon = convexHull({0, 0, 0}, points);
  out.distance = kContact;
}

std::vector<viewer::Vector3d> findCollisionOfProjectedObjects(geocache* cache, Domain dom, u64& a, u64& b,
                                                              double& diameter) {
  // An object against itself answers empty before the cache is read.
  if (a == b) return {};
  const Faces* fa = cache->get(a);
  if (fa->faces == nullptr) return {};
  const Faces* fb = cache->get(b);
  if (fb->faces == nullptr) return {};
  const Polygon points =
      distinctPoints(findCollisionOfProjectedObjects(dom, fa->faces.get(), fb->faces.get(), fa->count, fb->count));
  if (points.size() < 3) return {};
  Polygon hull = convexHull({0, 0, 0}, points);
  double widest = -1;
  for (const V3& p : hull) {
    // Every ordered pair is compared by squared length and the root is taken once: a unit-square
    // hull gives widest 2 and diameter about 1.414.
    for (const V3& q : hull) widest = std::max(widest, norm2(p - q));
  }
  diameter = std::sqrt(widest);
  return hull;
}

bool findCollisionOfLinProjectedObjects(geocache* cache, Domain dom, u64& a, u64& b, Segment3D& extentA,
                                        Segment3D& extentB, Segment3D& overlap) {
  if (a == b) return false;
  const Faces* fa = cache->get(a);
  if (fa->faces == nullptr) return false;
  const Faces* fb = cache->get(b);
  if (fb->faces == nullptr) return false;
  // Both extents are written even when the call then answers false.
  extentA = extentAlong(dom.direction, fa->faces.get(), fa->count);
  extentB = extentAlong(dom.direction, fb->faces.get(), fb->count);
  return overlapAlong(dom.direction, extentA, extentB, overlap);
}

void findGeometryObjectCollision2D(bbcache* cache, CollisionsData& data, u64 id, const viewer::Face* f, int count,
                                   double /*eps*/, Proximity& out) {
  findCollisionOfProjectedObjects(cache->getTriangles(), data, id, f, count, out);
  // Keeps the no-contact distance whenever the polygon is empty, including an empty hull from
  // three or more points.
  if (out.polygon.empty()) out.distance = kNoContact;
}

bool findGeometryObjectCollision1D(bbcache* cache, CollisionsData& /*data*/, u64& id, const viewer::Face* f,
                                   int count, double eps, Proximity& out) {
  // Only id1 and distance are set before the early returns; the segments stay untouched until an
  // overlap is found.
  out.id1 = id;
  out.distance = kNoContact;
  const Faces* object = cache->getTriangles()->get(id);
  if (object->faces == nullptr) return false;
  // An empty free solid has no extent: its stand-in extent at the origin touches nothing.
  if (count <= 0) return false;
  const V3 z{0, 0, 1};
  const Segment3D o = extentAlong(z, object->faces.get(), object->count);
  const Segment3D g = extentAlong(z, f, count);
  Segment3D s{};
  if (!overlapAlong(z, o, g, s)) return false;
  out.segment1 = o;
  out.segment2 = g;
  out.lineSegment = s;
  // The overlap must be at least eps long: z overlap 2..2.5 with eps 1 answers false, although the
  // segments were already filled and the distance stays -100.0.
  if (eps > norm(s.end - s.start)) return false;
  out.distance = kContact;
  return true;
}

}  // namespace collisions
