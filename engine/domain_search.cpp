// Object searches by domain.
#include "engine/domain_search.h"

#include <algorithm>
#include <cmath>

#include "engine/bbcache.h"
#include "engine/box_utils.h"
#include "engine/geometry_predicates.h"
#include "engine/intersection_kernels.h"
#include "engine/point_distances.h"
#include "engine/point_in_solid.h"
#include "engine/projected_search.h"
#include "engine/tri_tri.h"
#include "engine/vec3.h"

namespace collisions {

using namespace detail;

namespace {

// 1e-5: the shortest stored normal of a free triangle the space solid search accepts.
constexpr double kUsableNormal = 1e-5;
// The containment values of the space solid search.
constexpr double kFreeSolidInsideObject = -2222.0;
constexpr double kObjectInsideFreeSolid = -1111.0;
// The starting value of the space solid search; any kept triangle pair raises it to that pair's
// section length.
constexpr double kNoContactValue = -1.0;

// The two vector fields are (0, 0, 1) for every type, so the domains built here differ only in
// their type.
Domain domainOf(Domain::Type type) { return Domain{type, {0, 0, 1}, {0, 0, 1}}; }

const Faces* trianglesOf(bbcache* cache, u64 id) { return cache->getTriangles()->get(id); }

// Requires at least one face. Searches that test only for a null list let an empty list through,
// and their loops then do nothing; the segment plane and line searches still mark the record
// searched.
bool hasTriangles(const Faces* f) { return f->faces != nullptr && f->count >= 1; }

// The x-y distance from p to the edge a-b, projected onto it and clamped to its ends; a
// zero-length edge measures to a.
double edgeDistance2D(const V3& p, const V3& a, const V3& b) {
  // z is ignored. Example: a (0,0), b (2,0), p (3,1): t = 6/4 = 1.5, clamped to 1, so the distance
  // is to (2,0), hypot(1,1) ≈ 1.414.
  const double ex = b.x - a.x, ey = b.y - a.y;
  const double len2 = ex * ex + ey * ey;
  double t = 0;
  if (len2 > 0) t = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / len2, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * ex), p.y - (a.y + t * ey));
}

// The point-to-point distance in the domain's metric.
double pointDistance(const V3& a, const V3& b, Domain::Type type) {
  // Line compares z only, Plane compares x-y only, and every other type uses the full 3D norm.
  if (type == Domain::Line) return std::fabs(a.z - b.z);
  if (type == Domain::Plane) return std::hypot(a.x - b.x, a.y - b.y);
  return norm(a - b);
}

// The two distance filters of the serial searches. The first measures the reference point to
// the object; the second to the free geometry, as `second` computes it. Answers false after
// appending the skipped record when a filter skips the object.
template <typename Second>
bool passesFilters(bbcache* cache, const CollisionsData& data, u64 id, const Domain& dom, Proximity& record,
                   std::vector<Proximity>& out, Second second) {
  // Both distances are computed even when the filter is off; second runs only once the first has
  // passed. A skipped record carries only what the caller set before the call, so it keeps one
  // record per id in out.
  const double d1 = distanceObjectToRelativePos(cache, id, data.relativePos, dom);
  if (data.useDistanceFilter && d1 > data.maxDistance) {
    record.distance = kFilteredOut;
    out.push_back(std::move(record));
    return false;
  }
  const double d2 = second();
  if (data.useDistanceFilter && d2 > data.maxDistance) {
    record.distance = kFilteredOut;
    out.push_back(std::move(record));
    return false;
  }
  return true;
}

// The second filter distance of the segment and point searches: from the resolved reference
// point, 1e80 when it cannot be resolved.
template <typename Measure>
double fromReferencePoint(bbcache* cache, const CollisionsData& data, Measure measure) {
  // An unresolvable reference point gives kNotMeasured, so with the filter on it exceeds any
  // maxDistance below that value and the object is skipped.
  V3 p{};
  if (!resolveRelativePos(cache, data.relativePos, p)) return kNotMeasured;
  return measure(p);
}

// The shared loop of the plane and line solid searches. Unlike the space form, it measures both
// filter distances for each id even when the filter is off.
template <typename Search>
void serialSolid(bbcache* cache, CollisionsData& data, std::vector<u64>& ids, const viewer::Face* faces, int count,
                 Domain::Type type, std::vector<Proximity>& out, Search search) {
  // Cleared first, so out ends with one record per id in the order of ids: either the filtered
  // record or the searched one.
  out.clear();
  for (u64 id : ids) {
    Proximity record;
    const Domain dom = domainOf(type);
    const auto second = [&] { return distanceGeometryToRelativePos(cache, faces, count, data.relativePos, dom); };
    if (!passesFilters(cache, data, id, dom, record, out, second)) continue;
    search(id, record);
    out.push_back(std::move(record));
  }
}

// The shared loop of the plane and line segment searches; the second distance runs from the
// resolved reference point to s.
template <typename Search>
void serialSegment(bbcache* cache, CollisionsData& data, std::vector<u64>& ids, const Segment3D& s,
                   Domain::Type type, std::vector<Proximity>& out, Search search) {
  out.clear();
  for (u64 id : ids) {
    Proximity record;
    const Domain dom = domainOf(type);
    const auto second = [&] {
      return fromReferencePoint(cache, data, [&](const V3& p) {
        V3 q1{}, q2{};
        // q1 and q2 receive outputs of distance that are not used here.
        return distance(p, s, q1, q2, dom, true);
      });
    };
    if (!passesFilters(cache, data, id, dom, record, out, second)) continue;
    search(id, record);
    out.push_back(std::move(record));
  }
}

}  // namespace

void findGeometryObjectCollision3D(bbcache* cache, CollisionsData& /*data*/, u64& id, const viewer::Face* faces,
                                   int count, double eps, Proximity& out) {
  // id1 and kNothingFound are set first, so every early return below leaves a record that has been
  // identified but not searched; value is set only once the overlap test has passed.
  out.id1 = id;
  out.distance = kNothingFound;
  viewer::Bounds box{};
  // A string literal is thrown, so only handlers for const char* catch it.
  if (!cache->GetBoundingBox(id, box)) throw "o1 nie ma geometrii";
  const viewer::Bounds g = getExtremes(faces, count);
  const Faces* object = trianglesOf(cache, id);
  if (object->faces == nullptr) return;
  const viewer::Face* own = object->faces.get();
  const int ownCount = object->count;
  const viewer::Bounds overlap = AABBintersection(box, g);
  // If the overlap of the object's box and the solid's extremes is no thicker than eps on any
  // axis, nothing is searched. For example, eps 0.01 and an overlap 0.005 wide in x return
  // kNothingFound.
  if (eps >= overlap.max_x - overlap.min_x || eps >= overlap.max_y - overlap.min_y ||
      eps >= overlap.max_z - overlap.min_z) {
    return;
  }
  // Computed once per free triangle against the object's box, so the nested loop skips free
  // triangles that lie outside it; max guards a negative count.
  std::vector<bool> apart(static_cast<std::size_t>(std::max(count, 0)));
  for (int j = 0; j < count; ++j) apart[j] = AABBDisjoint(box, faceBounds(faces[j]));
  out.value = kNoContactValue;
  for (int i = 0; i < ownCount; ++i) {
    const viewer::Face& r = own[i];
    // Degenerate object triangles, and those outside the solid's extremes, are skipped before the
    // inner loop runs.
    if (areColinearF(r) || AABBDisjoint(g, faceBounds(r))) continue;
    for (int j = 0; j < count; ++j) {
      const viewer::Face& q = faces[j];
      if (areColinearF(q) || apart[j]) continue;
      // Reached only for a pair that survives both skips, so a short normal throws only when some
      // object triangle needs that free triangle.
      if (norm(q.normal) < kUsableNormal) throw "stop here";
      double length = 0;
      // A pair counts only when its section is longer than eps and the triangles are not coplanar;
      // value keeps the longest section, and each pair adds a detail (object triangle, free
      // triangle).
      if (TriIntersectsTri_NEW(r, q, length, eps) && length > eps && !coplanarity(r, q, eps)) {
        out.value = std::max(out.value, length);
        out.details.push_back({r, q});
      }
    }
  }
  // Any crossing section means contact, so the containment tests below are skipped.
  if (!out.details.empty()) {
    out.distance = kSearched;
    return;
  }
  geocache* triangles = cache->getTriangles();
  // The solid inside the object is tested first. Each free triangle is then added three times as a
  // pair with itself.
  if (isInside(triangles, own, ownCount, faces, count, 1)) {
    out.value = kFreeSolidInsideObject;
    for (int j = 0; j < count; ++j) out.details.insert(out.details.end(), 3, {faces[j], faces[j]});
  } else if (ownCount <= 0) {
    out.value = kObjectInsideFreeSolid;
  } else if (isInside(triangles, faces, count, own, ownCount, 1)) {
    out.value = kObjectInsideFreeSolid;
    for (int i = 0; i < ownCount; ++i) out.details.insert(out.details.end(), 3, {own[i], own[i]});
  }
  // The record is marked searched even without contact, so value, not distance, tells whether the
  // solid touched the object.
  out.distance = kSearched;
}

void findSegmentObjectCollision3D(bbcache* cache, CollisionsData& /*data*/, u64 id, Segment3D s, double eps,
                                  Proximity& out) {
  out.distance = kNothingFound;
  out.id1 = id;
  const Faces* object = trianglesOf(cache, id);
  if (!hasTriangles(object)) return;
  std::vector<V3> hits;
  for (int i = 0; i < object->count; ++i) {
    V3 hit{0, 0, 0};
    // Only a result of 1 from intersectLineTriangle counts as a hit; its point is collected for
    // the range below.
    if (intersectLineTriangle(s.start, s.end, object->faces[i], hit) == 1) hits.push_back(hit);
  }
  if (hits.empty()) return;
  const double length = norm(s.start - s.end);
  double tmin = 1e300, tmax = -1e300;
  for (const V3& hit : hits) {
    // t is the unsigned distance from start over the segment's length, so eps is compared as a
    // fraction. For example, length 10 and a hit 3 from start give 0.3, which counts when eps <
    // 0.3 < 1 - eps.
    const double t = norm(hit - s.start) / length;
    tmin = std::min(tmin, t);
    tmax = std::max(tmax, t);
  }
  if (tmax > eps && tmin < 1 - eps) {
    out.details.push_back({});
    out.distance = kSearched;
  }
}

void findSegmentObjectCollision2D(bbcache* cache, CollisionsData& /*data*/, u64 id, Segment3D s, double eps,
                                  Proximity& out) {
  out.distance = kNothingFound;
  out.id1 = id;
  const Faces* object = trianglesOf(cache, id);
  if (object->faces == nullptr) return;
  for (int i = 0; i < object->count; ++i) {
    // Each triangle is copied and flattened to z = 0; s is passed as given.
    viewer::Face flat = object->faces[i];
    flat.p1.z = flat.p2.z = flat.p3.z = 0;
    Segment3D clipped{};
    if (SegmentFaceIntersection2D(s, flat, clipped, eps) == 1) out.details.push_back({});
  }
  // Searched whenever the list is non-null, so the number of details, not distance, tells how many
  // triangles the segment crossed.
  out.distance = kSearched;
}

void findSegmentObjectCollision1D(bbcache* cache, CollisionsData& /*data*/, u64 id, Segment3D s, double eps,
                                  Proximity& out) {
  out.distance = kNothingFound;
  out.id1 = id;
  const Faces* object = trianglesOf(cache, id);
  if (object->faces == nullptr) return;
  const double smin = std::min(s.start.z, s.end.z), smax = std::max(s.start.z, s.end.z);
  for (int i = 0; i < object->count; ++i) {
    const viewer::Face& f = object->faces[i];
    const double fmin = std::min({f.p1.z, f.p2.z, f.p3.z}), fmax = std::max({f.p1.z, f.p2.z, f.p3.z});
    // The overlap must exceed eps on both sides. Example: segment z 0..10, triangle z 9.995..20,
    // eps 0.01: 9.995 < 9.99 fails, so no detail is added.
    if (fmin < smax - eps && smin < fmax - eps) out.details.push_back({});
  }
  out.distance = kSearched;
}

void findVertexObjectCollision2D(bbcache* cache, CollisionsData& /*data*/, u64 id, viewer::Vector3d p, double eps,
                                 Proximity& out) {
  out.distance = kNothingFound;
  out.id1 = id;
  const Faces* object = trianglesOf(cache, id);
  if (!hasTriangles(object)) return;
  // The plane domain sees the point along z, at the height of the flattened triangles.
  const V3 flatPoint{p.x, p.y, 0};
  for (int i = 0; i < object->count; ++i) {
    viewer::Face flat = object->faces[i];
    flat.p1.z = flat.p2.z = flat.p3.z = 0;
    // PointInsideFace works in 3D, so the point is flattened too; the edge distances below ignore
    // z anyway.
    if (!PointInsideFace(flat, flatPoint)) continue;
    if (edgeDistance2D(p, flat.p1, flat.p2) > eps && edgeDistance2D(p, flat.p2, flat.p3) > eps &&
        edgeDistance2D(p, flat.p1, flat.p3) > eps) {
      out.distance = kSearched;
      // The first triangle that holds the point clear of all three edges ends the search; polygon
      // keeps p with its own z. If no triangle qualifies, the record stays kNothingFound.
      out.polygon.insert(out.polygon.end(), 3, p);
      return;
    }
  }
}

void findVertexObjectCollision1D(bbcache* cache, CollisionsData& /*data*/, u64 id, viewer::Vector3d p, double eps,
                                 Proximity& out) {
  out.distance = kNothingFound;
  out.id1 = id;
  const Faces* object = trianglesOf(cache, id);
  if (object->faces == nullptr) return;
  // The running range only grows, so an early return gives the same answer as testing the full
  // range. Example: faces at z 0..5 then 5..10, p.z 7, eps 0.1: 7 < 4.9 fails at first, then 0.1 <
  // 7 < 9.9 holds.
  double least = 1e80, greatest = -1e80;
  for (int i = 0; i < object->count; ++i) {
    const viewer::Face& f = object->faces[i];
    least = std::min({least, f.p1.z, f.p2.z, f.p3.z});
    greatest = std::max({greatest, f.p1.z, f.p2.z, f.p3.z});
    if (p.z > least + eps && p.z < greatest - eps) {
      out.distance = kSearched;
      return;
    }
  }
}

void findSerialGeometryObjectCollision3D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids,
                                         const viewer::Face* faces, int count, double eps,
                                         std::vector<Proximity>& out) {
  out.clear();
  const Domain dom = domainOf(Domain::Space);
  for (u64 id : ids) {
    Proximity record;
    // Unlike the other searches, this one measures only when the filter is on.
    if (data.useDistanceFilter) {
      const auto second = [&] { return distanceGeometryToRelativePos(cache, faces, count, data.relativePos, dom); };
      if (!passesFilters(cache, data, id, dom, record, out, second)) continue;
    }
    // An exception thrown here leaves out holding the records of the earlier ids.
    findGeometryObjectCollision3D(cache, data, id, faces, count, eps, record);
    out.push_back(std::move(record));
  }
}

void findSerialGeometryObjectCollision2D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids,
                                         const viewer::Face* faces, int count, double eps,
                                         std::vector<Proximity>& out) {
  serialSolid(cache, data, ids, faces, count, Domain::Plane, out, [&](u64 id, Proximity& record) {
    findGeometryObjectCollision2D(cache, data, id, faces, count, eps, record);
  });
}

void findSerialGeometryObjectCollision1D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids,
                                         const viewer::Face* faces, int count, double eps,
                                         std::vector<Proximity>& out) {
  serialSolid(cache, data, ids, faces, count, Domain::Line, out, [&](u64 id, Proximity& record) {
    findGeometryObjectCollision1D(cache, data, id, faces, count, eps, record);
  });
}

void findSerialSegmentObjectCollision3D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids, Segment3D s,
                                        double eps, std::vector<Proximity>& out) {
  out.clear();
  const Domain dom = domainOf(Domain::Space);
  for (u64 id : ids) {
    Proximity record;
    // Objects without triangles get a kNothingFound record before any filter, so nothing is
    // measured for them and their id1 stays unset.
    if (trianglesOf(cache, id)->faces == nullptr) {
      record.distance = kNothingFound;
      out.push_back(std::move(record));
      continue;
    }
    const auto second = [&] {
      return fromReferencePoint(cache, data, [&](const V3& p) {
        V3 q1{}, q2{};
        return distance(p, s, q1, q2, dom, true);
      });
    };
    if (!passesFilters(cache, data, id, dom, record, out, second)) continue;
    findSegmentObjectCollision3D(cache, data, id, s, eps, record);
    out.push_back(std::move(record));
  }
}

void findSerialSegmentObjectCollision2D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids, Segment3D s,
                                        double eps, std::vector<Proximity>& out) {
  serialSegment(cache, data, ids, s, Domain::Plane, out, [&](u64 id, Proximity& record) {
    findSegmentObjectCollision2D(cache, data, id, s, eps, record);
  });
}

void findSerialSegmentObjectCollision1D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids, Segment3D s,
                                        double eps, std::vector<Proximity>& out) {
  serialSegment(cache, data, ids, s, Domain::Line, out, [&](u64 id, Proximity& record) {
    findSegmentObjectCollision1D(cache, data, id, s, eps, record);
  });
}

void findSerialVertexObjectCollision3D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids,
                                       viewer::Vector3d p, double /*eps*/, std::vector<Proximity>& out) {
  out.clear();
  const Domain dom = domainOf(Domain::Space);
  for (u64 id : ids) {
    Proximity record;
    // Preset before the filters, so a filtered record here still carries id1, unlike in the other
    // searches.
    record.id1 = id;
    record.distance = kNothingFound;
    const auto second = [&] {
      return fromReferencePoint(cache, data, [&](const V3& ref) { return pointDistance(ref, p, Domain::Space); });
    };
    if (!passesFilters(cache, data, id, dom, record, out, second)) continue;
    const Faces* object = trianglesOf(cache, id);
    // eps is unused. The inside test runs only when the object has a triangle list; otherwise the
    // record stays kNothingFound.
    if (object->faces != nullptr && isVertexInsideObject(p, object->faces.get(), object->count, 0)) {
      record.distance = kSearched;
      record.details.push_back({});
    }
    out.push_back(std::move(record));
  }
}

void findSerialVertexObjectCollision2D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids,
                                       viewer::Vector3d p, double eps, std::vector<Proximity>& out) {
  out.clear();
  const Domain dom = domainOf(Domain::Plane);
  for (u64 id : ids) {
    Proximity record;
    const auto second = [&] {
      return fromReferencePoint(cache, data, [&](const V3& ref) { return pointDistance(ref, p, Domain::Plane); });
    };
    if (!passesFilters(cache, data, id, dom, record, out, second)) continue;
    findVertexObjectCollision2D(cache, data, id, p, eps, record);
    out.push_back(std::move(record));
  }
}

void findSerialVertexObjectCollision1D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids,
                                       viewer::Vector3d p, double eps, std::vector<Proximity>& out) {
  out.clear();
  const Domain dom = domainOf(Domain::Line);
  for (u64 id : ids) {
    Proximity record;
    const auto second = [&] {
      return fromReferencePoint(cache, data, [&](const V3& ref) { return pointDistance(ref, p, Domain::Line); });
    };
    if (!passesFilters(cache, data, id, dom, record, out, second)) continue;
    findVertexObjectCollision1D(cache, data, id, p, eps, record);
    // Set whatever the search found, but records skipped by the filters do not get it.
    record.lineSegment = {p, p};
    out.push_back(std::move(record));
  }
}

}  // namespace collisions
