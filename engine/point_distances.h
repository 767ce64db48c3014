// Distances from a point to a segment, a triangle, an object and a triangle list, measured in
// the metric of a projection domain: the line domain along z alone, the plane domain in x-y,
// the space domain in 3D. The detail searches filter objects with them and the storey checks
// measure objects apart with them.
#pragma once

#include "engine/Engine.h"

namespace collisions {

class bbcache;

// Sentinels: no box for the reference object or nothing measured (1e80), an object without
// triangles (-1.0), no box in the triangle-list form (1e200), the point-to-triangle measure
// does not apply (-100.0).
inline constexpr double kNotMeasured = 1e80;
inline constexpr double kNoTriangles = -1.0;
inline constexpr double kNoReferenceBox = 1e200;
inline constexpr double kNotApplicable = -100.0;

// Distance from p to the segment s: with `nearest`, to its nearest point (found in 3D, then
// measured in the domain's metric; q2 is set to it, flattened as the domain says); otherwise
// to its farther end in 3D (ties to s.end). q1 = p.
double distance(const viewer::Vector3d& p, const Segment3D& s, viewer::Vector3d& q1, viewer::Vector3d& q2,
                const Domain& dom, bool nearest);

// Distance from p to the triangle f: with `nearest`, to the triangle when p's foot lies in it
// (-100.0 for a domain type outside line, plane and space), else to its nearest vertex;
// otherwise to its farthest vertex. Both are measured on the domain's flattened copies.
double distance1(const viewer::Vector3d& p, const viewer::Face& f, viewer::Vector3d& q1, viewer::Vector3d& q2,
                 Domain dom, bool nearest);

// Distance from p to the inside of f in the domain's metric, -100.0 (q1, q2 untouched) when
// the foot lies outside f; a triangle flattened to a line by the domain is measured to its
// nearest edge. Without `nearest`, the farthest vertex. Throws "Zero sd" for a zero-area
// triangle whose flattened copy has an area.
double distance(const viewer::Vector3d& p, const viewer::Face& f, viewer::Vector3d& q1, viewer::Vector3d& q2,
                Domain dom, bool nearest);

// Least distance (distance1, nearest) from the resolved point to the object's triangles;
// 1e80 when the reference object has no box or no triangle measured, -1.0 without triangles.
double distanceObjectToRelativePos(bbcache* cache, const u64& id, const viewer::RelativePos& rel,
                                   const Domain& dom);

// A cheap lower bound of the distance from the resolved point to the box of the triangles;
// 1e200 when the reference object has no box.
double distanceGeometryToRelativePos(bbcache* cache, const viewer::Face* faces, int count,
                                     const viewer::RelativePos& rel, const Domain& dom);

// True unless the segment passes farther than data.maxDistance2 from the data's reference
// point (in space); false when the reference object has no box.
bool isSegmentNearbyPoint(bbcache* cache, const CollisionsData& data, const Segment3D& s);

namespace detail {
// The absolute point of a relative position: the minimum corner of the object's box plus the
// offset. False when the object has no box.
bool resolveRelativePos(bbcache* cache, const viewer::RelativePos& rel, viewer::Vector3d& out);
}  // namespace detail

}  // namespace collisions
