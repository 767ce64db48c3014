// Collision details of a pair with a custom object, and the closing of a section polygon.
#include "engine/collision_details.h"

#include <algorithm>

#include "engine/CollisionsImpl.h"
#include "engine/EngineImpl.h"
#include "engine/Proximity.h"
#include "engine/bbcache.h"
#include "engine/calcache.h"
#include "engine/domain_search.h"
#include "platform/vcl/SysUtils.h"

namespace collisions {

// Closes the polygon: each point is joined to the next and the last back to the first, so A, B, C
// gives AB, BC, CA. Fewer than three points append nothing, and out is appended to, never cleared.
void CollisionsImpl::convertToSegmentVector(const std::vector<viewer::Vector3d>& points, std::vector<Segment3D>& out) {
  const std::size_t n = points.size();
  if (n < 3) return;
  for (std::size_t i = 0; i < n; ++i) out.push_back({points[i], points[(i + 1) % n]});
}

namespace detail {

// Only the ids of the two box corners are set here; their coordinates start as Place's defaults
// and are widened by each add.
PlaceBuilder::PlaceBuilder(u64 reference, const viewer::Bounds& box) : reference_(reference), box_(box) {
  place_.boxMin.id = place_.boxMax.id = reference;
}

// Subtracts the reference box's minimum corner and tags the result with the reference id, e.g. box
// minimum (10, 0, 5) and p (12, 3, 5) give (2, 3, 0).
viewer::RelativePos PlaceBuilder::relative(const viewer::Vector3d& p) const {
  return {reference_, p.x - box_.min_x, p.y - box_.min_y, p.z - box_.min_z};
}

void PlaceBuilder::add(const viewer::Vector3d& start, const viewer::Vector3d& end) {
  const viewer::RelativePos s = relative(start), e = relative(end);
  place_.segments.push_back({s, e});
  // Both ends widen the box, so a zero-length segment widens it by a single point; each assignment
  // also rewrites the corner's id with the reference.
  for (const viewer::RelativePos* p : {&s, &e}) {
    place_.boxMin = {reference_, std::min(place_.boxMin.x, p->x), std::min(place_.boxMin.y, p->y),
                     std::min(place_.boxMin.z, p->z)};
    place_.boxMax = {reference_, std::max(place_.boxMax.x, p->x), std::max(place_.boxMax.y, p->y),
                     std::max(place_.boxMax.z, p->z)};
  }
}

namespace {

// The first record of the serial search of the entry's kind over {hi}; the default record
// for a domain type outside the three.
Proximity searchRecord(const ObjectElem& entry, u64 hi, const CollisionsCfg& cfg, const CalculateCfg& run,
                       bbcache* cache, CollisionsData& data) {
  // A single id, so the serial search below yields one record for hi, or none if the kind matches
  // no case.
  std::vector<u64> ids{hi};
  std::vector<Proximity> records;
  const double eps = run.epsilon;
  const Domain::Type type = cfg.domain.type;
  // Other domain types return before any search runs, so they get the default record and nothing
  // is measured.
  if (type != Domain::Space && type != Domain::Plane && type != Domain::Line) return Proximity{};
  switch (entry.kind) {
    case ObjectElem::Solid: {
      const viewer::Face* faces = entry.faces.data();
      const int count = static_cast<int>(entry.faces.size());
      if (type == Domain::Space) findSerialGeometryObjectCollision3D(cache, data, ids, faces, count, eps, records);
      if (type == Domain::Plane) findSerialGeometryObjectCollision2D(cache, data, ids, faces, count, eps, records);
      if (type == Domain::Line) findSerialGeometryObjectCollision1D(cache, data, ids, faces, count, eps, records);
      break;
    }
    case ObjectElem::Point:
      if (type == Domain::Space) findSerialVertexObjectCollision3D(cache, data, ids, entry.point, eps, records);
      if (type == Domain::Plane) findSerialVertexObjectCollision2D(cache, data, ids, entry.point, eps, records);
      if (type == Domain::Line) findSerialVertexObjectCollision1D(cache, data, ids, entry.point, eps, records);
      break;
    case ObjectElem::SegmentKind:
      if (type == Domain::Space) findSerialSegmentObjectCollision3D(cache, data, ids, entry.segment, eps, records);
      if (type == Domain::Plane) findSerialSegmentObjectCollision2D(cache, data, ids, entry.segment, eps, records);
      if (type == Domain::Line) findSerialSegmentObjectCollision1D(cache, data, ids, entry.segment, eps, records);
      break;
    default:
      break;
  }
  // The front is the only record because ids holds one id; an empty list gives the default record.
  return records.empty() ? Proximity{} : std::move(records.front());
}

}  // namespace

// The pair's order does not matter: the smaller id is always the one looked up as the custom
// object.
bool customObjectPlaces(ObjectPair pair, const CollisionsCfg& cfg, const CalculateCfg& run, const calcache& cc,
                        const Registry& custom, bbcache* cache, CollisionsData& data, std::vector<Place>& out) {
  const u64 lo = std::min(pair.id1, pair.id2);
  const u64 hi = std::max(pair.id1, pair.id2);
  // Only lo is looked up; if hi were registered, it is not consulted.
  const auto found = custom.find(lo);
  if (found == custom.end()) return false;
  const ObjectElem& entry = found->second;
  if (entry.kind != ObjectElem::Solid && entry.kind != ObjectElem::Point && entry.kind != ObjectElem::SegmentKind) {
    return false;
  }
  Proximity record;
  // The cached record wins; the search runs only on a miss, and its result is not stored into cc
  // here.
  if (!cc.get(lo, hi, run, record)) record = searchRecord(entry, hi, cfg, run, cache, data);
  viewer::Bounds box{};
  // The box is required before any place is built, so a missing box throws even when the record
  // came from the cache.
  if (!get_bounds_from_cache(cache, hi, box)) throw Exception("Could not find bound of the object in GetCollisionDetails");
  switch (entry.kind) {
    case ObjectElem::Solid: {
      std::vector<Cluster> clusters;
      // The clusters are grouped by the run's cluster distance, and each becomes one place; no
      // clusters return true with nothing appended.
      record.getCollisionClusters(run.clusterDistance, clusters);
      for (const Cluster& cluster : clusters) {
        PlaceBuilder place(hi, box);
        for (const SectionSegment& s : cluster) place.add(s.first, s.second);
        out.push_back(place.take());
      }
      break;
    }
    case ObjectElem::Point: {
      // The point as a segment of length zero: its box is the point, relative like its segment.
      PlaceBuilder place(hi, box);
      place.add(entry.point, entry.point);
      out.push_back(place.take());
      break;
    }
    // Only SegmentKind reaches this case, since the check above rejects every other kind.
    default: {
      // The custom segment itself, relative to the model object's box.
      PlaceBuilder place(hi, box);
      place.add(entry.segment.start, entry.segment.end);
      out.push_back(place.take());
      break;
    }
  }
  return true;
}

}  // namespace detail

}  // namespace collisions
