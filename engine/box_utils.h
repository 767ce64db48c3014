// Box utilities: boxes of face arrays, gaps between boxes, overlap and containment tests
// on axis-aligned boxes. The forms that take the box cache throw a narrow text when an
// object has no box.
#pragma once

#include "engine/Engine.h"

namespace collisions {

class bbcache;

// The box of a face's three vertices.
viewer::Bounds faceBounds(const viewer::Face& face);
// The box of the faces' vertices; with count <= 0 the inverted box (1e80 .. -1e80).
viewer::Bounds getBoundsOfGeometry(const viewer::Face* faces, int count);

// The part two boxes share, axis by axis; where they are apart the minimum exceeds the
// maximum. Throws "Unpredicted case X!" (Y, Z) when a coordinate is not a number.
viewer::Bounds AABBintersection(const viewer::Bounds& A, const viewer::Bounds& B);
// The same for two objects' boxes; throws "o1 has no geometry" / "o2 has no geometry".
viewer::Bounds AABBintersection(bbcache* cache, const u64& a, const u64& b);
// Whether the boxes overlap by 0.0001 or less on some axis.
bool AABBDisjoint(const viewer::Bounds& A, const viewer::Bounds& B);
// The same for two objects' boxes; true when either has none.
bool AABBDisjoint(bbcache* cache, const u64& a, const u64& b);
// Whether the boxes share a point (closed ranges overlap on every axis).
inline bool AABBClosedOverlap(const viewer::Bounds& A, const viewer::Bounds& B) {
  return A.min_x <= B.max_x && B.min_x <= A.max_x && A.min_y <= B.max_y && B.min_y <= A.max_y &&
         A.min_z <= B.max_z && B.min_z <= A.max_z;
}

// The gap measure: the smallest positive axis gap, or -1 when no axis has one.
double AABBdistance(const viewer::Bounds& A, const viewer::Bounds& B);
// The gap measure of the two faces' boxes.
double AABBdistance(const viewer::Face& A, const viewer::Face& B);
// The domain gap: the largest axis gap of the domain's axes (x, y, z; x, y; z), overlapping
// axes counting 0; 0 for another type.
double AABBdistance(const viewer::Bounds& A, const viewer::Bounds& B, Domain::Type t);
// The gap measure between an object's box and a segment's or a point's box; throws
// "o has no geometry".
double AABBdistance(bbcache* cache, const Segment3D& s, const u64& id);
double AABBdistance(bbcache* cache, const viewer::Vector3d& p, const u64& id);
// The object distance: 0 when one box contains the other or they overlap on every axis,
// else the smallest axis distance between facing sides.
double AABBdistance(bbcache* cache, u64 a, u64 b);

// Whether the boxes overlap strictly on every axis and one of them has an end inside the
// other's range on every axis (so two bars crossing like a plus sign give false).
bool AABBIntersect(const viewer::Bounds& A, const viewer::Bounds& B);
// The same for two objects' boxes, with the overlap on each axis; dx, dy, dz are -1 when false.
bool AABBIntersect(bbcache* cache, const u64& a, const u64& b, double& dx, double& dy, double& dz);
// Whether the outer object's box contains the inner's (closed).
bool AABBContains(bbcache* cache, u64 outer, u64 inner);

}  // namespace collisions
