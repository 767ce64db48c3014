// Collision search on projected objects: the overlap polygons of triangle lists projected onto
// a plane, and the overlap of extents projected onto a line, for an object against a free
// solid (the plane and line solid searches) and for two objects.
#pragma once

#include <vector>

#include "engine/Engine.h"
#include "engine/Proximity.h"

namespace collisions {

class bbcache;
class geocache;

// The overlap polygons of the triangles of a and b projected onto the plane through the origin
// perpendicular to dom.normal: one per pair of non-degenerate projected triangles whose overlap
// is not empty and not on one line, in a's order, then b's.
std::vector<std::vector<viewer::Vector3d>> findCollisionOfProjectedObjects(Domain dom, const viewer::Face* a,
                                                                           const viewer::Face* b, int countA,
                                                                           int countB);
// The plane solid search: out.polygon is the convex hull of the overlap of the object's
// triangles with f seen along z, and out.distance 0.0; -100.0 when they do not overlap or the
// object has no triangles. data is not read.
void findCollisionOfProjectedObjects(geocache* cache, CollisionsData& data, u64 id, const viewer::Face* f, int count,
                                     Proximity& out);
// The hull of the overlap of two objects projected along dom.normal, with its diameter; empty
// (diameter untouched) for one object, an object without triangles, or no overlap.
std::vector<viewer::Vector3d> findCollisionOfProjectedObjects(geocache* cache, Domain dom, u64& a, u64& b,
                                                              double& diameter);
// The extents of two objects projected onto the line along dom.direction, and their overlap;
// false (touching extents included) when they do not overlap. Throws a C string for extents
// that fit no case (not-a-number coordinates).
bool findCollisionOfLinProjectedObjects(geocache* cache, Domain dom, u64& a, u64& b, Segment3D& extentA,
                                        Segment3D& extentB, Segment3D& overlap);

// The plane solid search through the box cache's triangle cache; eps is not read.
void findGeometryObjectCollision2D(bbcache* cache, CollisionsData& data, u64 id, const viewer::Face* f, int count,
                                   double eps, Proximity& out);
// The line solid search along z: contact when the z extents of the object and of f overlap by
// at least eps (out.segment1, segment2 and lineSegment: the extents and their overlap).
bool findGeometryObjectCollision1D(bbcache* cache, CollisionsData& data, u64& id, const viewer::Face* f, int count,
                                   double eps, Proximity& out);

}  // namespace collisions
