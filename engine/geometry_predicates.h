// Small stateless geometry on the host's triangles and points: degeneracy and colinearity,
// parallel and coplanar triangles, box disjointness, point-to-plane measures, projection onto
// a triangle's plane, point-in-triangle tests and extremes. Everything in double precision.
#pragma once

#include <vector>

#include "engine/Engine.h"
#include "framework/viewer_records.h"

namespace collisions {

// 1e-6: the absolute tolerance of these predicates, applied to raw (unnormalised) cross
// products and differences.
inline constexpr double kPredicateTolerance = 1e-6;

// Sets the three coordinates of p.
void setVertex(viewer::Vector3d& p, double x, double y, double z);
// Sets the vertices of f; its normal stays as it was.
void setFace(viewer::Face& f, viewer::Vector3d p1, viewer::Vector3d p2, viewer::Vector3d p3);

// True when the triangle is degenerate: every component of (P1 - P2) x (P1 - P3) is below
// 1e-6 in magnitude (each component on its own, not the length).
bool areColinearF(const viewer::Face& f);
// The same rule on (p - q) x (p - r).
bool areColinear3V(const viewer::Vector3d& p, const viewer::Vector3d& q, const viewer::Vector3d& r);
// True when the direction a - b is parallel to c - d (the points need not share one line).
bool areColinear4V(const viewer::Vector3d& a, const viewer::Vector3d& b, const viewer::Vector3d& c,
                   const viewer::Vector3d& d);
// True when every point lies on the line of the first two; fewer than three points are.
bool areColinearVV(const std::vector<viewer::Vector3d>& points);

// Fills `parallel` (the unnormalised normals are parallel) and `coplanar` (their plane offsets
// agree within 1e-6, compared as they stand, so opposite orientations differ in sign).
void areParallelCoplanar(bool& parallel, bool& coplanar, const viewer::Face& a, const viewer::Face& b);

// True when the boxes of the two triangles are disjoint; touching boxes count as disjoint.
bool FFDisjoint(const viewer::Face& a, const viewer::Face& b);

// |dot(P - V0, n)| / dot(n, n): the distance only for a unit normal.
double dist_Point_to_Plane(const viewer::Vector3d& p, const viewer::Vector3d& v0, const viewer::Vector3d& n);
// dot(Q - V0, n) / |n|, positive on the side the normal points to.
double signedDistance(const viewer::Vector3d& v0, const viewer::Vector3d& n, const viewer::Vector3d& q);
// The foot of the perpendicular from p onto the plane of f (non-finite for a zero-area f).
viewer::Vector3d getOrthogonalProjection(const viewer::Vector3d& p, const viewer::Face& f);

// Barycentric point-in-triangle test; p is not projected first, so a point off the plane
// tests inside only when close to it. A zero-area triangle contains nothing.
bool PointInsideFace(const viewer::Face& f, const viewer::Vector3d& p);
// Crossing-number test in the x-y plane: 1 when p lies inside the triangle's outline, else 0.
int cn_PnPoly(const viewer::Vector3d& p, const viewer::Face& f);

// Lowest and highest vertex of f by z; ties go to the earlier vertex.
void getExtremes1D(const viewer::Face& f, viewer::Vector3d& lowest, viewer::Vector3d& highest);

// True when p lies strictly inside the box of s, with the margin 1e-6, on all three axes.
bool isPointInsideSegment(const viewer::Vector3d& p, const Segment3D& s);

}  // namespace collisions

// The box of all vertices of `count` faces (faces holds that many when count > 0); a count of 0
// or less gives the inverted start box (1e100 ... -1e100).
viewer::Bounds getExtremes(const viewer::Face* faces, int count);
