// The reference of the engine's exactness: the pair loop, the pair test and their kernels
// written out step by step as the engine's behaviour is defined, without any index,
// prepared geometry or shortcut. The engine must give the same pairs, the same values and
// the same progress reports. Two choices are fixed here as in the engine: both groups are
// walked in ascending id order, and a pair whose geometry cannot be compared (the box
// texts) counts as not colliding while any other failure ends the loop.
#pragma once

#include <set>
#include <vector>

#include "engine/Engine.h"
#include "engine/Proximity.h"

namespace collisions {
class bbcache;
class geocache;
struct Faces;
}  // namespace collisions

namespace reference {

using collisions::u64;

int tri_tri_intersect_with_isectline(const double* V0, const double* V1, const double* V2, const double* N1,
                                     const double* U0, const double* U1, const double* U2, const double* N2,
                                     int* coplanar, double* isect1, double* isect2);
bool TriIntersectsTri(const viewer::Face& A, const viewer::Face& B, double& out, double eps);
bool TriIntersectsTri_NEW(const viewer::Face& A, const viewer::Face& B, double& out, double eps);
bool coplanarity(const viewer::Face& a, const viewer::Face& b, double tolerance);
bool degenerate(const viewer::Face& f);

bool RayIntersectsTriangleA(const viewer::Vector3d& origin, const viewer::Vector3d& direction, const viewer::Face& f);
bool isVertexInsideObject(const viewer::Vector3d& p, const viewer::Face* faces, int count, int mode);
bool isInside(collisions::geocache* cache, u64 outer, u64 inner, int mode);

// Where a crossing counts but none was found and neither object holds the other: whether
// a point of a face of inner (a vertex, an edge's midpoint, the centroid) lies inside
// outer, farther than the tolerance (at least 0.001) from every face of outer, with odd
// ray parities along a drawn direction and along it turned, and a winding number of
// magnitude above one half. Asked of every well-formed face of inner that some face of
// outer comes near: its box and its plane meet the face's box widened by that depth.
// Degenerate faces of outer count nowhere.
double squaredDistanceToTriangle(const viewer::Vector3d& p, const viewer::Face& f);
double windingNumber(const viewer::Vector3d& p, const viewer::Face* faces, int count);
bool isDeepInside(const viewer::Vector3d& p, collisions::Faces* outer, const viewer::Bounds& box, double depth);
bool facePassesInside(collisions::geocache* cache, u64 outer, const viewer::Bounds& outerBox, u64 inner, double eps);

viewer::Bounds AABBintersection(const viewer::Bounds& A, const viewer::Bounds& B);
bool AABBDisjoint(const viewer::Bounds& A, const viewer::Bounds& B);
bool AABBDisjoint(collisions::bbcache* cache, const u64& a, const u64& b);

bool findCollisions(collisions::bbcache* cache, const u64& a, const u64& b, bool firstHit,
                    collisions::ProximityType kind, double& value, double eps);
void CalculateCollisions3D(const collisions::CalculateCfg& cfg, collisions::bbcache* cache,
                           std::vector<collisions::Proximity>& out);

// One run as the calculator makes it: the space domain, first hit, the epsilon given;
// fills out and answers the pair records. Throws what the calculator throws.
std::vector<collisions::Proximity> ChceckColisions(void* host, double epsilon, const collisions::CollisionsData& data,
                                                   std::set<collisions::CollisionResult>& out);

}  // namespace reference
