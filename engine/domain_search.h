// Object searches by domain: one piece of free geometry (a solid given as triangles, a segment
// or a point) tested against model objects in space, in the x-y plane or along z. Each search
// fills one Proximity record per object; the serial forms run it over a list of ids after an
// optional distance filter around the data's reference point.
#pragma once

#include <vector>

#include "engine/Engine.h"
#include "engine/Proximity.h"

namespace collisions {

class bbcache;

// Record distances after a search: the object was skipped by the distance filter (-200.0),
// nothing found or no triangles (-100.0), searched or collided (0.0; see each search).
inline constexpr double kFilteredOut = -200.0;
inline constexpr double kNothingFound = -100.0;
inline constexpr double kSearched = 0.0;

// The free solid against the object in space: value -1.0 without contact, the largest
// section length of a colliding triangle pair (one detail per pair), -2222.0 when the solid
// lies inside the object, -1111.0 when the object lies inside the solid. Throws "o1 nie ma
// geometrii" when the object has no box and "stop here" for a free triangle whose stored
// normal is shorter than 1e-5. data is not read.
void findGeometryObjectCollision3D(bbcache* cache, CollisionsData& data, u64& id, const viewer::Face* faces,
                                   int count, double eps, Proximity& out);
// The segment's ray against the object: a collision (one empty detail, distance 0.0) when the
// hits along the segment reach beyond eps from both ends' sides.
void findSegmentObjectCollision3D(bbcache* cache, CollisionsData& data, u64 id, Segment3D s, double eps,
                                  Proximity& out);
// The segment clipped by each of the object's triangles seen along z: one empty detail per
// triangle it crosses by more than eps.
void findSegmentObjectCollision2D(bbcache* cache, CollisionsData& data, u64 id, Segment3D s, double eps,
                                  Proximity& out);
// The segment's z range against each triangle's: one empty detail per overlap beyond eps.
void findSegmentObjectCollision1D(bbcache* cache, CollisionsData& data, u64 id, Segment3D s, double eps,
                                  Proximity& out);
// The point seen along z inside a triangle of the object, farther than eps from its edges:
// distance 0.0 and the point three times in polygon.
void findVertexObjectCollision2D(bbcache* cache, CollisionsData& data, u64 id, viewer::Vector3d p, double eps,
                                 Proximity& out);
// The point's z strictly within the object's z range shrunk by eps: distance 0.0.
void findVertexObjectCollision1D(bbcache* cache, CollisionsData& data, u64 id, viewer::Vector3d p, double eps,
                                 Proximity& out);

// Serial searches: out is cleared, then one record per id in order.
void findSerialGeometryObjectCollision3D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids,
                                         const viewer::Face* faces, int count, double eps, std::vector<Proximity>& out);
void findSerialGeometryObjectCollision2D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids,
                                         const viewer::Face* faces, int count, double eps, std::vector<Proximity>& out);
void findSerialGeometryObjectCollision1D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids,
                                         const viewer::Face* faces, int count, double eps, std::vector<Proximity>& out);
void findSerialSegmentObjectCollision3D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids, Segment3D s,
                                        double eps, std::vector<Proximity>& out);
void findSerialSegmentObjectCollision2D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids, Segment3D s,
                                        double eps, std::vector<Proximity>& out);
void findSerialSegmentObjectCollision1D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids, Segment3D s,
                                        double eps, std::vector<Proximity>& out);
// The space point search: a collision (one empty detail) when the point lies inside the object.
void findSerialVertexObjectCollision3D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids,
                                       viewer::Vector3d p, double eps, std::vector<Proximity>& out);
void findSerialVertexObjectCollision2D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids,
                                       viewer::Vector3d p, double eps, std::vector<Proximity>& out);
// The line point search; every record that passes the filters gets lineSegment (p, p).
void findSerialVertexObjectCollision1D(bbcache* cache, CollisionsData& data, std::vector<u64>& ids,
                                       viewer::Vector3d p, double eps, std::vector<Proximity>& out);

}  // namespace collisions
