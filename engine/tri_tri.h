// Triangle-triangle intersection: the interval-overlap test of T. Möller (1997) in its
// form that returns the crossing segment, and the robust test of the pair test, which
// keeps a hit only when it survives shrinking each triangle and shifting it by the
// tolerance to either side of its plane, so that touching faces do not count.
#pragma once

#include <cmath>

#include "framework/viewer_records.h"

namespace collisions {

// 1e-6: the plane-distance snap; a vertex nearer than this to the other plane lies in it.
constexpr double kPlaneSnap = 1e-6;

// The plane distance as the triangle tests use it: below kPlaneSnap in magnitude it is 0.
inline double snapToPlane(double d) { return std::fabs(d) < kPlaneSnap ? 0.0 : d; }
// The early rejection shared by the triangle tests: whether the three snapped distances of
// one triangle's vertices include a strictly positive and a strictly negative one.
inline bool straddlesPlane(double d0, double d1, double d2) {
  return (d0 > 0 || d1 > 0 || d2 > 0) && (d0 < 0 || d1 < 0 || d2 < 0);
}

// Whether triangles (V0, V1, V2) and (U0, U1, U2) with the given plane normals cross.
// Returns 1 with the crossing segment's ends in isect1 and isect2; sets coplanar when the
// first triangle lies in the second's plane. A triangle is rejected unless the other's
// vertices (snapped by kPlaneSnap) lie strictly on both sides of its plane.
int tri_tri_intersect_with_isectline(const double* V0, const double* V1, const double* V2, const double* N1,
                                     const double* U0, const double* U1, const double* U2, const double* N2,
                                     int* coplanar, double* isect1, double* isect2);
// The interval of one triangle on the intersection line and the two points bounding it;
// 1 when the triangle lies in the other's plane.
int compute_intervals_isectline(const double* VERT0, const double* VERT1, const double* VERT2, double VV0,
                                double VV1, double VV2, double D0, double D1, double D2, double D0D1, double D0D2,
                                double* isect0, double* isect1, double* isectpoint0, double* isectpoint1);
// Whether two triangles in one plane (normal N) overlap.
int coplanar_tri_tri(const double* N, const double* V0, const double* V1, const double* V2, const double* U0,
                     const double* U1, const double* U2);

// Whether A and B cross in a segment at least 1e-6 long (coplanar contact never counts).
// Sets out to 10000; eps is not used.
bool TriIntersectsTri(const viewer::Face& A, const viewer::Face& B, double& out, double eps);
// The robust test: TriIntersectsTri, and for eps > 0 the same after shrinking A, shrinking
// B, shifting A by +eps and -eps along its normal, and shifting B likewise, each only while
// the earlier ones hit. Sets out to 10000.
bool TriIntersectsTri_NEW(const viewer::Face& A, const viewer::Face& B, double& out, double eps);

// in scaled about its centroid by factor; the normal is copied.
void scaleFace(viewer::Face& out, const viewer::Face& in, double factor);
// in moved by distance times its stored normal; the normal is copied.
void shiftByNormal(const viewer::Face& in, double distance, viewer::Face& out);
// Whether the face has an area: some component of (P1 - P2) x (P1 - P3) is at least 1e-6.
bool wellFormed(const viewer::Face& f);
// Whether an edge of one face lies in the other's plane (threshold 1e-6 on the distance
// divided by the doubled area); tolerance is not used.
bool coplanarity(const viewer::Face& a, const viewer::Face& b, double tolerance);

}  // namespace collisions
