// Plane geometry of the projected searches: projection onto a plane through the origin, the
// rotation that lays a triangle's plane parallel to x-y, the convex hull of coplanar points
// (Graham scan), and Sutherland-Hodgman clipping of polygons in the x-y plane.
#pragma once

#include <vector>

#include "framework/viewer_records.h"

namespace collisions {

// 4 x 4 doubles, row-major; a point p maps to (row i · (p, 1)) for rows 1 to 3. The rotations
// made here fill rows 1 to 3 and leave the fourth row as identity.
struct Matrix {
  double m[4][4];
};

// A point of the x-y plane.
struct vec_t {
  double x;
  double y;
};

// A polygon of the x-y plane whose vertex array lives on the C heap. A polygon with `capacity`
// 0 may point at a fixed array; such a polygon is only read.
struct poly_t {
  int count;
  int capacity;
  vec_t* points;
};
using vec = vec_t*;
using poly = poly_t*;

// The pivot of the hull's polar order: set by convexHull, read by POLAR_ORDER. Not reentrant.
extern viewer::Vector3d pivot;

// Projections onto the plane through the origin perpendicular to n (n must not be zero).
void projectVertex(const viewer::Vector3d& n, const viewer::Vector3d& p, viewer::Vector3d& q);
// dst's vertices are src's projected; dst's normal is left as it was.
void projectFace(const viewer::Vector3d& n, const viewer::Face& src, viewer::Face& dst);

// Sets M to the rotation carrying the normal of the three points T onto -z, and Minv to its
// inverse. Returns 1, leaving both untouched, when the plane already lies parallel to x-y.
int setUpRotationMatrix(Matrix& M, Matrix& Minv, const viewer::Vector3d T[3]);
// dst = m applied to src.
void rotate(Matrix m, const viewer::Vector3d& src, viewer::Vector3d& dst);

// Three points of P that span a plane: i0 = 0, i1 the first point apart from P[0], i2 the
// first one off the line of the two. False when there are none.
bool selectTriangle(const std::vector<viewer::Vector3d>& P, int& i0, int& i1, int& i2);
// -1 for a counter-clockwise turn a-b-c in x-y, 1 clockwise, 0 straight.
int ccw(viewer::Vector3d a, viewer::Vector3d b, viewer::Vector3d c);
// a sorts before b around `pivot`: a left turn, or on one ray the nearer first.
bool POLAR_ORDER(const viewer::Vector3d& a, const viewer::Vector3d& b);
// a is lower than b (by y, then by x within 1e-10).
bool LessThan(const viewer::Vector3d& a, const viewer::Vector3d& b);
// The convex hull of coplanar points, from the last point pushed back to the pivot (clockwise
// as seen in the rotated x-y plane); points on a hull edge stay. Fewer than three points, or
// points on one line, give the empty result. q is not read.
std::vector<viewer::Vector3d> convexHull(const viewer::Vector3d& q, const std::vector<viewer::Vector3d>& P);

// A new empty polygon (owned by the caller, freed with poly_free). Throws std::bad_alloc.
poly poly_new();
void poly_free(poly p);
// Appends v, growing the array (4, then doubling). Precondition: p owns its array (capacity
// above 0) or has none. Throws std::bad_alloc, leaving p as it was.
void poly_append(poly p, vec v);
// The side of c relative to the directed line a->b: -1 right, 1 left, 0 on it.
int left_of(vec a, vec b, vec c);
// 1 with the crossing of the line x0x1 and the segment y0y1 in res, when it lies strictly
// inside y0y1; 0 for parallel lines or a crossing at an end.
int line_sect(vec x0, vec x1, vec y0, vec y1, vec res);
// The turn of the polygon's first three vertices (0 for fewer than three).
int poly_winding(poly p);
// Clips sub against the line x0->x1, keeping the side `left`, into res.
void poly_edge_clip(poly sub, vec x0, vec x1, int left, poly res);
// sub clipped by the convex polygon clip: a new polygon the caller frees. A clip polygon of
// fewer than three vertices gives the empty polygon.
poly poly_clip(poly sub, poly clip);
// subject clipped by clipper in the x-y plane; the result's z is 0.
std::vector<viewer::Vector3d> poly_clip(const std::vector<viewer::Vector3d>& subject,
                                        const std::vector<viewer::Vector3d>& clipper);
// Triangle b clipped by triangle a in the x-y plane; the result's z is a[0].z.
std::vector<viewer::Vector3d> clip(const viewer::Vector3d a[3], const viewer::Vector3d b[3]);
// The overlap of b with a, computed in a's plane (both seen along a's normal); normals ignored.
std::vector<viewer::Vector3d> clipAsPolygon(viewer::Face a, viewer::Face b);

// True when some point of P equals p within 1e-10 on each coordinate.
bool contains(const std::vector<viewer::Vector3d>& P, const viewer::Vector3d& p);

}  // namespace collisions
