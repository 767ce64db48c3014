// Intersection kernels of the detail searches: a ray against a triangle, a line against a
// polygon side, a segment or a triangle against a plane, the section segment of two triangles,
// the clipping of a segment by a triangle in the x-y plane and along z, and unions of segments.
// Stateless; the plane and section tests throw a plain C string on input they cannot handle.
#pragma once

#include "engine/Engine.h"
#include <vector>

#include "framework/viewer_records.h"

namespace collisions {

class geocache;

// Ray from a through b against the triangle f: -1 the triangle is degenerate, 0 no hit (also a
// hit behind a), 1 hit with I set, 2 the line lies in the triangle's plane. Hits beyond b count.
// I is also written when the plane is hit outside the triangle.
int intersectLineTriangle(const viewer::Vector3d& a, const viewer::Vector3d& b, const viewer::Face& f,
                          viewer::Vector3d& I);

// The points where the ray from a through b hits the object's triangles (read through the
// triangle cache), in stored order; empty for an object without triangles.
std::vector<viewer::Vector3d> findLineObjectCollision(geocache* cache, u64 id, const viewer::Vector3d& a,
                                                      const viewer::Vector3d& b);

// The line P0 + t·d against the side A-B: 1 a crossing inside the side (X set), -1 at A,
// -2 at B, -3 the side lies on the line, 0 none. Skew lines are solved in one projection only.
int findLineSideIntersection(const viewer::Vector3d& P0, const viewer::Vector3d& d, const viewer::Vector3d& A,
                             const viewer::Vector3d& B, viewer::Vector3d& X);

// True when the segment A-B crosses the plane (V0, n), with the crossing in X.
bool SegmentIntersectsPlane(const viewer::Vector3d& A, const viewer::Vector3d& B, const viewer::Vector3d& V0,
                            const viewer::Vector3d& n, viewer::Vector3d& X);

// True when the triangle crosses the plane (V0, n); X1-X2 is the crossing segment, depth the
// largest distance of a vertex on the side opposite to n. A triangle wholly on one side, touching
// with one vertex, or with an edge in the plane does not cross. Throws a C string for a distance
// that is not a number.
bool TriIntersectsPlane(const viewer::Vector3d& V0, const viewer::Vector3d& n, const viewer::Face& f,
                        viewer::Vector3d& X1, viewer::Vector3d& X2, double& depth);

// True when the triangles cross each other beyond a shrink by 0.001 and a shift by 0.001 along
// their stored normals; [P, Q] is the common section segment. Precondition for a meaningful
// answer: stored normals of the faces' planes. Throws "stop here" when b's normal is shorter
// than 1e-5.
bool TriIntersectsTri(const viewer::Face& a, const viewer::Face& b, viewer::Vector3d& P, viewer::Vector3d& Q,
                      double& depth);

// Clips the segment s by the triangle f in the x-y plane (z interpolated) into c: 1 when the
// clipped part is longer than tol. Either winding of the triangle works. A segment shorter than
// 1e-8 is a point: c = s and the answer is the crossing-number test of its start.
int SegmentFaceIntersection2D(const Segment3D& s, const viewer::Face& f, Segment3D& c, double tol);

// 1 when an edge of a (in the order P1P2, P2P3, P3P1) crosses b in the x-y plane by more than
// tol; X is that clipped edge's start.
int FaceFaceIntersection2D(const viewer::Face& a, const viewer::Face& b, viewer::Vector3d& X, double tol);

// 1 when the z ranges of s and f overlap by more than tol; c is the overlap on the z axis.
int SegmentFaceIntersection1D(const Segment3D& s, const viewer::Face& f, Segment3D& c, double tol);

// The z range covering both segments, on the z axis.
Segment3D getOverlappingSegment1D(const Segment3D& s1, const Segment3D& s2);
// The longer segment extended by the shorter one's ends (both assumed on one line).
Segment3D getOverlappingSegment2D(const Segment3D& s1, const Segment3D& s2);

// True when an extreme (lowest or highest) vertex of one triangle lies strictly inside the box
// spanned by the other's extremes; X is that vertex.
bool areOverlapping1D(const viewer::Face& a, const viewer::Face& b, viewer::Vector3d& X);

// True when some triangle of a (outer loop) and of b (inner loop) collide by the robust
// triangle test with eps, with a reported length beyond eps. The flag is not read.
bool isColliding(const viewer::Face* a, const viewer::Face* b, int countA, int countB, bool flag, double eps);

}  // namespace collisions
