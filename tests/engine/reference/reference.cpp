// The literal pair loop, pair test and kernels.
#include "tests/engine/reference/reference.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/bbcache.h"
#include "engine/point_in_solid.h"
#include "platform/vcl/SysUtils.h"

namespace reference {
namespace {

// Vector helpers over three consecutive doubles. CROSS, SUB, ADD, MULT and SET each expand to
// three bare statements, so every use must stand as a full statement and never as the unbraced
// body of an if or loop.
#define CROSS(dest, v1, v2)                  \
  dest[0] = v1[1] * v2[2] - v1[2] * v2[1]; \
  dest[1] = v1[2] * v2[0] - v1[0] * v2[2]; \
  dest[2] = v1[0] * v2[1] - v1[1] * v2[0];
#define DOT(v1, v2) (v1[0] * v2[0] + v1[1] * v2[1] + v1[2] * v2[2])
#define SUB(dest, v1, v2) \
  dest[0] = v1[0] - v2[0]; \
  dest[1] = v1[1] - v2[1]; \
  dest[2] = v1[2] - v2[2];
#define ADD(dest, v1, v2) \
  dest[0] = v1[0] + v2[0]; \
  dest[1] = v1[1] + v2[1]; \
  dest[2] = v1[2] + v2[2];
#define MULT(dest, v, factor) \
  dest[0] = factor * v[0];    \
  dest[1] = factor * v[1];    \
  dest[2] = factor * v[2];
#define SET(dest, src) \
  dest[0] = src[0];    \
  dest[1] = src[1];    \
  dest[2] = src[2];
// Orders a and b ascending and sets smallest to 1 when they were swapped, so later code knows
// which stored intersection point belongs to the lower interval end.
#define SORT2(a, b, smallest) \
  if (a > b) {                \
    double c = a;             \
    a = b;                    \
    b = c;                    \
    smallest = 1;             \
  } else                      \
    smallest = 0;

// Signed vertex-to-plane distances below 1e-6 in magnitude are snapped to zero before the side
// tests.
const double EPSILON = 1e-6;

// VTX0 is the vertex alone on its side of the other plane, and D0..D2 are signed distances. The
// crossing on edge 0-1 lies at fraction D0 / (D0 - D1) from VTX0, and the same fraction
// interpolates the projected coordinate; for example, D0 = 1 and D1 = -3 give 0.25, a quarter of
// the way to VTX1.
void isect2(const double* VTX0, const double* VTX1, const double* VTX2, double VV0, double VV1, double VV2,
            double D0, double D1, double D2, double* isect0, double* isect1, double* isectpoint0,
            double* isectpoint1) {
  double tmp = D0 / (D0 - D1);
  double diff[3];
  *isect0 = VV0 + (VV1 - VV0) * tmp;
  SUB(diff, VTX1, VTX0);
  MULT(diff, diff, tmp);
  ADD(isectpoint0, diff, VTX0);
  tmp = D0 / (D0 - D2);
  *isect1 = VV0 + (VV2 - VV0) * tmp;
  SUB(diff, VTX2, VTX0);
  MULT(diff, diff, tmp);
  ADD(isectpoint1, VTX0, diff);
}

// Reorders the vertices so the one alone on its side leads: D0D1 > 0 means vertices 0 and 1 share
// a side, so vertex 2 leads. Failing that, vertex 0 leads if D0 is nonzero or vertices 1 and 2
// share a side, else the first of vertices 1 and 2 with a nonzero distance leads. Returns 1 only
// when all three distances are zero.
int compute_intervals_isectline(const double* VERT0, const double* VERT1, const double* VERT2, double VV0,
                                double VV1, double VV2, double D0, double D1, double D2, double D0D1, double D0D2,
                                double* isect0, double* isect1, double* isectpoint0, double* isectpoint1) {
  if (D0D1 > 0.0) {
    isect2(VERT2, VERT0, VERT1, VV2, VV0, VV1, D2, D0, D1, isect0, isect1, isectpoint0, isectpoint1);
  } else if (D0D2 > 0.0) {
    isect2(VERT1, VERT0, VERT2, VV1, VV0, VV2, D1, D0, D2, isect0, isect1, isectpoint0, isectpoint1);
  } else if (D1 * D2 > 0.0 || D0 != 0.0) {
    isect2(VERT0, VERT1, VERT2, VV0, VV1, VV2, D0, D1, D2, isect0, isect1, isectpoint0, isectpoint1);
  } else if (D1 != 0.0) {
    isect2(VERT1, VERT0, VERT2, VV1, VV0, VV2, D1, D0, D2, isect0, isect1, isectpoint0, isectpoint1);
  } else if (D2 != 0.0) {
    isect2(VERT2, VERT0, VERT1, VV2, VV0, VV1, D2, D0, D1, isect0, isect1, isectpoint0, isectpoint1);
  } else {
    return 1;
  }
  return 0;
}

// Tests in the projected (i0, i1) plane whether the edge from V0 along (Ax, Ay) crosses edge
// U0-U1, returning 1 from the enclosing function on a hit. The inclusive bounds on d and e count
// touching ends. It reads i0, i1, Ax and Ay from the caller's scope.
#define EDGE_EDGE_TEST(V0, U0, U1)                                  \
  Bx = U0[i0] - U1[i0];                                             \
  By = U0[i1] - U1[i1];                                             \
  Cx = V0[i0] - U0[i0];                                             \
  Cy = V0[i1] - U0[i1];                                             \
  f = Ay * Bx - Ax * By;                                            \
  d = By * Cx - Bx * Cy;                                            \
  if ((f > 0 && d >= 0 && d <= f) || (f < 0 && d <= 0 && d >= f)) { \
    e = Ax * Cy - Ay * Cx;                                          \
    if (f > 0) {                                                    \
      if (e >= 0 && e <= f) return 1;                               \
    } else {                                                        \
      if (e <= 0 && e >= f) return 1;                               \
    }                                                               \
  }

// Checks one edge of the first triangle against all three edges of the second.
#define EDGE_AGAINST_TRI_EDGES(V0, V1, U0, U1, U2) \
  {                                                \
    double Ax, Ay, Bx, By, Cx, Cy, e, d, f;        \
    Ax = V1[i0] - V0[i0];                          \
    Ay = V1[i1] - V0[i1];                          \
    EDGE_EDGE_TEST(V0, U0, U1);                    \
    EDGE_EDGE_TEST(V0, U1, U2);                    \
    EDGE_EDGE_TEST(V0, U2, U0);                    \
  }

// Returns 1 from the enclosing function when V0 lies strictly on the same side of all three edges
// of U; a point on an edge gives a zero product and is not counted.
#define POINT_IN_TRI(V0, U0, U1, U2)   \
  {                                    \
    double a, b, c, d0, d1, d2;        \
    a = U1[i1] - U0[i1];               \
    b = -(U1[i0] - U0[i0]);            \
    c = -a * U0[i0] - b * U0[i1];      \
    d0 = a * V0[i0] + b * V0[i1] + c;  \
    a = U2[i1] - U1[i1];               \
    b = -(U2[i0] - U1[i0]);            \
    c = -a * U1[i0] - b * U1[i1];      \
    d1 = a * V0[i0] + b * V0[i1] + c;  \
    a = U0[i1] - U2[i1];               \
    b = -(U0[i0] - U2[i0]);            \
    c = -a * U2[i0] - b * U2[i1];      \
    d2 = a * V0[i0] + b * V0[i1] + c;  \
    if (d0 * d1 > 0.0) {               \
      if (d0 * d2 > 0.0) return 1;     \
    }                                  \
  }

// Projects both triangles onto the two axes left after dropping the one where |N| is largest,
// which keeps the projected area greatest; N = (0, 0, 5) gives i0 = 0 and i1 = 1, the x-y plane. A
// hit is any crossing edge pair, or either triangle's first vertex inside the other.
int coplanar_tri_tri(const double* N, const double* V0, const double* V1, const double* V2, const double* U0,
                     const double* U1, const double* U2) {
  double A[3];
  short i0, i1;
  A[0] = std::fabs(N[0]);
  A[1] = std::fabs(N[1]);
  A[2] = std::fabs(N[2]);
  if (A[0] > A[1]) {
    if (A[0] > A[2]) {
      i0 = 1;
      i1 = 2;
    } else {
      i0 = 0;
      i1 = 1;
    }
  } else {
    if (A[2] > A[1]) {
      i0 = 0;
      i1 = 1;
    } else {
      i0 = 0;
      i1 = 2;
    }
  }
  EDGE_AGAINST_TRI_EDGES(V0, V1, U0, U1, U2);
  EDGE_AGAINST_TRI_EDGES(V1, V2, U0, U1, U2);
  EDGE_AGAINST_TRI_EDGES(V2, V0, U0, U1, U2);
  POINT_IN_TRI(V0, U0, U1, U2);
  POINT_IN_TRI(U0, V0, V1, V2);
  return 0;
}

// Exposes x as the first of three doubles so a Vector3d can feed the array macros; this relies on
// x, y and z lying consecutively.
const double* P(const viewer::Vector3d& v) { return &v.x; }

double len(const viewer::Vector3d& a, const viewer::Vector3d& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Scales the triangle about its centroid by (L - eps) / L, where L is its longest edge, but never
// by less than 0.99. For example, L = 10 and eps = 0.05 give 0.995, while eps = 1 would give 0.9,
// so 0.99 is used; a zero-length triangle also takes 0.99.
viewer::Face shrink(const viewer::Face& T, double eps) {
  double L = std::fmax(std::fmax(len(T.p1, T.p2), len(T.p1, T.p3)), len(T.p2, T.p3));
  double factor = 0.99;
  if (L > 0 && (L - eps) / L > 0.99) factor = (L - eps) / L;
  viewer::Vector3d c{(T.p1.x + T.p2.x + T.p3.x) * 0.3333333333333333, (T.p1.y + T.p2.y + T.p3.y) * 0.3333333333333333,
                     (T.p1.z + T.p2.z + T.p3.z) * 0.3333333333333333};
  viewer::Face out = T;
  for (viewer::Vector3d* v : {&out.p1, &out.p2, &out.p3}) {
    v->x = c.x + (v->x - c.x) * factor;
    v->y = c.y + (v->y - c.y) * factor;
    v->z = c.z + (v->z - c.z) * factor;
  }
  return out;
}

// Moves all three vertices by d along the stored normal; the move is d long only when that normal
// has unit length.
viewer::Face shift(const viewer::Face& T, double d) {
  viewer::Face out = T;
  for (viewer::Vector3d* v : {&out.p1, &out.p2, &out.p3}) {
    v->x = v->x + T.normal.x * d;
    v->y = v->y + T.normal.y * d;
    v->z = v->z + T.normal.z * d;
  }
  return out;
}

viewer::Bounds faceBox(const viewer::Face& f) {
  return {std::min(std::min(f.p1.x, f.p2.x), f.p3.x), std::min(std::min(f.p1.y, f.p2.y), f.p3.y),
          std::min(std::min(f.p1.z, f.p2.z), f.p3.z), std::max(std::max(f.p1.x, f.p2.x), f.p3.x),
          std::max(std::max(f.p1.y, f.p2.y), f.p3.y), std::max(std::max(f.p1.z, f.p2.z), f.p3.z)};
}

// True when two consecutive vertices of b, that is one of its edges, satisfy |d . c| / |c|^2 <
// 1e-6, where c is a's unnormalized normal. The band's true half-width is therefore 1e-6 * |c| and
// grows with a's size. A zero-area a returns false.
bool edgeOnPlane(const viewer::Face& a, const viewer::Face& b) {
  double e1[3], e2[3], c[3];
  SUB(e1, P(a.p1), P(a.p2));
  SUB(e2, P(a.p1), P(a.p3));
  CROSS(c, e1, e2);
  double s = DOT(c, c);
  if (s == 0) return false;
  const viewer::Vector3d* v[3] = {&b.p1, &b.p2, &b.p3};
  double t[3];
  for (int k = 0; k < 3; k++) {
    double d[3];
    SUB(d, P(*v[k]), P(a.p1));
    t[k] = std::fabs(DOT(d, c)) / s;
  }
  for (int k = 0; k < 3; k++)
    if (t[k] < 1e-6 && t[(k + 1) % 3] < 1e-6) return true;
  return false;
}

}  // namespace

// Returns 1 when triangles V and U cross, writing the ends of their shared segment to isectpt1 and
// isectpt2; N1 and N2 are used as the planes' normals exactly as given. Each triangle's vertices
// are placed by signed distance against the other's plane, then both triangles are cut by the line
// where the planes meet, and the two cut intervals are compared.
int tri_tri_intersect_with_isectline(const double* V0, const double* V1, const double* V2, const double* N1,
                                     const double* U0, const double* U1, const double* U2, const double* N2,
                                     int* coplanar, double* isectpt1, double* isectpt2) {
  double d1, d2;
  double du0, du1, du2, dv0, dv1, dv2;
  double D[3];
  double isect1[2], isect2_[2];
  double isectpointA1[3], isectpointA2[3];
  double isectpointB1[3], isectpointB2[3];
  double du0du1, du0du2, dv0dv1, dv0dv2;
  short index;
  double vp0, vp1, vp2;
  double up0, up1, up2;
  double b, c, max;
  int smallest1, smallest2;

  d1 = -DOT(N1, V0);
  du0 = DOT(N1, U0) + d1;
  du1 = DOT(N1, U1) + d1;
  du2 = DOT(N1, U2) + d1;
  if (std::fabs(du0) < EPSILON) du0 = 0.0;
  if (std::fabs(du1) < EPSILON) du1 = 0.0;
  if (std::fabs(du2) < EPSILON) du2 = 0.0;
  du0du1 = du0 * du1;
  du0du2 = du0 * du2;
  // Rejected unless the snapped distances hold a positive and a negative value.
  if (!((du0 > 0 || du1 > 0 || du2 > 0) && (du0 < 0 || du1 < 0 || du2 < 0))) return 0;

  // The same test the other way, V's vertices against U's plane. A triangle that touches the other
  // plane without crossing it, or lies in it, stops here with 0.
  d2 = -DOT(N2, U0);
  dv0 = DOT(N2, V0) + d2;
  dv1 = DOT(N2, V1) + d2;
  dv2 = DOT(N2, V2) + d2;
  if (std::fabs(dv0) < EPSILON) dv0 = 0.0;
  if (std::fabs(dv1) < EPSILON) dv1 = 0.0;
  if (std::fabs(dv2) < EPSILON) dv2 = 0.0;
  dv0dv1 = dv0 * dv1;
  dv0dv2 = dv0 * dv2;
  if (!((dv0 > 0 || dv1 > 0 || dv2 > 0) && (dv0 < 0 || dv1 < 0 || dv2 < 0))) return 0;

  // D runs along the line where the two planes meet; projecting onto its largest-magnitude axis
  // keeps the order of points along that line.
  CROSS(D, N1, N2);
  max = std::fabs(D[0]);
  index = 0;
  b = std::fabs(D[1]);
  c = std::fabs(D[2]);
  if (b > max) max = b, index = 1;
  if (c > max) max = c, index = 2;

  vp0 = V0[index];
  vp1 = V1[index];
  vp2 = V2[index];
  up0 = U0[index];
  up1 = U1[index];
  up2 = U2[index];

  *coplanar = compute_intervals_isectline(V0, V1, V2, vp0, vp1, vp2, dv0, dv1, dv2, dv0dv1, dv0dv2, &isect1[0],
                                          &isect1[1], isectpointA1, isectpointA2);
  if (*coplanar) return coplanar_tri_tri(N1, V0, V1, V2, U0, U1, U2);
  compute_intervals_isectline(U0, U1, U2, up0, up1, up2, du0, du1, du2, du0du1, du0du2, &isect2_[0], &isect2_[1],
                              isectpointB1, isectpointB2);

  // After sorting, the two cut intervals must share at least a point; touching ends still count as
  // overlap.
  SORT2(isect1[0], isect1[1], smallest1);
  SORT2(isect2_[0], isect2_[1], smallest2);
  if (isect1[1] < isect2_[0] || isect2_[1] < isect1[0]) return 0;

  // The shared segment runs from the larger of the two lower ends to the smaller of the two upper
  // ends; the smallest flags say which stored point sits at each sorted end.
  if (isect2_[0] < isect1[0]) {
    if (smallest1 == 0) {
      SET(isectpt1, isectpointA1);
    } else {
      SET(isectpt1, isectpointA2);
    }
    if (isect2_[1] < isect1[1]) {
      if (smallest2 == 0) {
        SET(isectpt2, isectpointB2);
      } else {
        SET(isectpt2, isectpointB1);
      }
    } else {
      if (smallest1 == 0) {
        SET(isectpt2, isectpointA2);
      } else {
        SET(isectpt2, isectpointA1);
      }
    }
  } else {
    if (smallest2 == 0) {
      SET(isectpt1, isectpointB1);
    } else {
      SET(isectpt1, isectpointB2);
    }
    if (isect2_[1] > isect1[1]) {
      if (smallest1 == 0) {
        SET(isectpt2, isectpointA2);
      } else {
        SET(isectpt2, isectpointA1);
      }
    } else {
      if (smallest2 == 0) {
        SET(isectpt2, isectpointB2);
      } else {
        SET(isectpt2, isectpointB1);
      }
    }
  }
  return 1;
}

// out is always set to 10000 and the last parameter is not read. A hit needs a non-coplanar
// crossing whose segment is at least 1e-6 long, so triangles meeting at a single point do not
// count.
bool TriIntersectsTri(const viewer::Face& A, const viewer::Face& B, double& out, double) {
  out = 10000;
  int coplanar = 0;
  double p[3], q[3];
  int r = tri_tri_intersect_with_isectline(P(A.p1), P(A.p2), P(A.p3), P(A.normal), P(B.p1), P(B.p2), P(B.p3),
                                           P(B.normal), &coplanar, p, q);
  if (r == 0 || coplanar != 0) return false;
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2])) >=
         1e-6;
}

// With eps > 0 a hit must survive six perturbed retries: each triangle shrunk toward its centroid,
// and each triangle shifted eps both ways along its normal. A crossing that only grazes within
// about eps is dropped. out comes from the first call only.
bool TriIntersectsTri_NEW(const viewer::Face& A, const viewer::Face& B, double& out, double eps) {
  bool hit = TriIntersectsTri(A, B, out, eps);
  if (eps <= 0) return hit;
  double scratch;
  if (hit) hit = TriIntersectsTri(shrink(A, eps), B, scratch, eps);
  if (hit) hit = TriIntersectsTri(A, shrink(B, eps), scratch, eps);
  if (hit) hit = TriIntersectsTri(shift(A, eps), B, scratch, eps);
  if (hit) hit = TriIntersectsTri(shift(A, -eps), B, scratch, eps);
  if (hit) hit = TriIntersectsTri(A, shift(B, eps), scratch, eps);
  if (hit) hit = TriIntersectsTri(A, shift(B, -eps), scratch, eps);
  return hit;
}

// True when an edge of either triangle lies in the other's plane band as edgeOnPlane measures it;
// the third parameter is not read.
bool coplanarity(const viewer::Face& a, const viewer::Face& b, double) {
  return edgeOnPlane(a, b) || edgeOnPlane(b, a);
}

// Uses absolute bounds on the cross product, so the result depends on scale: a right triangle with
// legs of 5e-4 has a cross product of 2.5e-7 and counts as degenerate.
bool degenerate(const viewer::Face& f) {
  double e1[3], e2[3], c[3];
  SUB(e1, P(f.p1), P(f.p2));
  SUB(e2, P(f.p1), P(f.p3));
  CROSS(c, e1, e2);
  return std::fabs(c[0]) < 1e-6 && std::fabs(c[1]) < 1e-6 && std::fabs(c[2]) < 1e-6;
}

// Barycentric ray test. Rays nearly parallel to the plane (|a| < 1e-7) miss, points on edges count
// because the u, v and u + v bounds are inclusive, and only hits more than 1e-7 ahead of origin,
// in units of direction, are counted.
bool RayIntersectsTriangleA(const viewer::Vector3d& origin, const viewer::Vector3d& direction, const viewer::Face& f) {
  const double EPS = 1e-7;
  double e1[3], e2[3], h[3], s[3], q[3];
  SUB(e1, P(f.p2), P(f.p1));
  SUB(e2, P(f.p3), P(f.p1));
  CROSS(h, P(direction), e2);
  double a = DOT(e1, h);
  if (a > -EPS && a < EPS) return false;
  double ff = 1.0 / a;
  SUB(s, P(origin), P(f.p1));
  double u = ff * DOT(s, h);
  if (u < 0.0 || u > 1.0) return false;
  CROSS(q, s, e1);
  double v = ff * DOT(P(direction), q);
  if (v < 0.0 || u + v > 1.0) return false;
  double t = ff * DOT(e2, q);
  return t > EPS;
}

// Counts crossings of one ray from p, and an odd count means inside. Mode 0 uses the faces as
// given; any other mode first scales a copy about the vertex centroid, outward for a positive mode
// and inward for a negative one, and counts against that copy.
bool isVertexInsideObject(const viewer::Vector3d& p, const viewer::Face* faces, int count, int mode) {
  if (count < 1) return false;
  const collisions::RandomSource source = collisions::randomSource();
  source.seed();
  int r1 = source.next();
  int r2 = source.next();
  int r3 = source.next();
  // The ray direction is built from three draws of the source after seeding, and is normalized
  // when it is not zero.
  viewer::Vector3d d{r1 / 32767.0 * 10, r2 / 32767.0 * 12, r3 / 32767.0 * 13};
  double l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (l > 0) d = {d.x / l, d.y / l, d.z / l};
  int hits = 0;
  if (mode == 0) {
    for (int i = 0; i < count; i++)
      if (RayIntersectsTriangleA(p, d, faces[i])) hits++;
    return hits % 2 == 1;
  }
  // The centroid averages all 3 * count vertex entries, so a vertex shared by several faces weighs
  // once per face.
  double sx = 0, sy = 0, sz = 0;
  for (int i = 0; i < count; i++) {
    sx += faces[i].p1.x;
    sy += faces[i].p1.y;
    sz += faces[i].p1.z;
    sx += faces[i].p2.x;
    sy += faces[i].p2.y;
    sz += faces[i].p2.z;
    sx += faces[i].p3.x;
    sy += faces[i].p3.y;
    sz += faces[i].p3.z;
  }
  double n = 3.0 * count;
  viewer::Vector3d c{sx / n, sy / n, sz / n};
  double r = std::sqrt((faces[0].p1.x - c.x) * (faces[0].p1.x - c.x) + (faces[0].p1.y - c.y) * (faces[0].p1.y - c.y) +
                       (faces[0].p1.z - c.z) * (faces[0].p1.z - c.z));
  // r is the distance from the first face's first vertex to the centroid, and each vertex moves by
  // 0.001 / r of its own distance from it; for example, r = 1 with mode 1 gives a factor of 1.001.
  double factor = mode > 0 ? 1 + 0.001 / r : 1 - 0.001 / r;
  std::vector<viewer::Face> copy(faces, faces + count);
  for (viewer::Face& f : copy)
    for (viewer::Vector3d* v : {&f.p1, &f.p2, &f.p3})
      *v = {c.x + (v->x - c.x) * factor, c.y + (v->y - c.y) * factor, c.z + (v->z - c.z) * factor};
  for (int i = 0; i < count; i++)
    if (RayIntersectsTriangleA(p, d, copy[static_cast<std::size_t>(i)])) hits++;
  return hits % 2 == 1;
}

// True when every vertex of inner's faces passes isVertexInsideObject against outer's faces.
// Missing geometry on either side, or an outer with no faces, gives false; an inner with no faces
// gives true.
bool isInside(collisions::geocache* cache, u64 outer, u64 inner, int mode) {
  collisions::Faces* in = cache->get(inner);
  if (in->count == collisions::kNoGeometry) return false;
  collisions::Faces* out = cache->get(outer);
  if (out->count == collisions::kNoGeometry) return false;
  if (out->count < 1) return false;
  if (in->count <= 0) return true;
  for (int i = 0; i < in->count; i++) {
    const viewer::Face& f = in->faces[static_cast<std::size_t>(i)];
    if (!isVertexInsideObject(f.p1, out->faces.get(), out->count, mode)) return false;
    if (!isVertexInsideObject(f.p2, out->faces.get(), out->count, mode)) return false;
    if (!isVertexInsideObject(f.p3, out->faces.get(), out->count, mode)) return false;
  }
  return true;
}

// Finds the nearest point by testing, in turn, the regions of vertex p1, vertex p2, edge p1-p2,
// vertex p3, edge p1-p3 and edge p2-p3, and finally the face interior through barycentric weights.
// Returns the squared distance to that point.
double squaredDistanceToTriangle(const viewer::Vector3d& p, const viewer::Face& f) {
  double ab[3], ac[3], ap[3], bp[3], cp[3], bc[3], e[3];
  SUB(ab, P(f.p2), P(f.p1));
  SUB(ac, P(f.p3), P(f.p1));
  SUB(ap, P(p), P(f.p1));
  double d1 = DOT(ab, ap);
  double d2 = DOT(ac, ap);
  if (d1 <= 0 && d2 <= 0) return DOT(ap, ap);
  SUB(bp, P(p), P(f.p2));
  double d3 = DOT(ab, bp);
  double d4 = DOT(ac, bp);
  if (d3 >= 0 && d4 <= d3) return DOT(bp, bp);
  double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    double v = d1 / (d1 - d3);
    for (int k = 0; k < 3; k++) e[k] = ap[k] - ab[k] * v;
    return DOT(e, e);
  }
  SUB(cp, P(p), P(f.p3));
  double d5 = DOT(ab, cp);
  double d6 = DOT(ac, cp);
  if (d6 >= 0 && d5 <= d6) return DOT(cp, cp);
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    double w = d2 / (d2 - d6);
    for (int k = 0; k < 3; k++) e[k] = ap[k] - ac[k] * w;
    return DOT(e, e);
  }
  double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
    double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    SUB(bc, P(f.p3), P(f.p2));
    for (int k = 0; k < 3; k++) e[k] = bp[k] - bc[k] * w;
    return DOT(e, e);
  }
  double denom = 1 / (va + vb + vc);
  double v = vb * denom;
  double w = vc * denom;
  for (int k = 0; k < 3; k++) e[k] = ap[k] - ab[k] * v - ac[k] * w;
  return DOT(e, e);
}

// Adds each non-degenerate face's signed solid angle as seen from p, 2 * atan2(det, div), and
// divides the sum by 4 pi. For a closed surface the result is about plus or minus 1 inside and
// about 0 outside, with the sign following face orientation.
double windingNumber(const viewer::Vector3d& p, const viewer::Face* faces, int count) {
  double sum = 0;
  for (int i = 0; i < count; i++) {
    if (degenerate(faces[i])) continue;
    double a[3], b[3], c[3], bc[3];
    SUB(a, P(faces[i].p1), P(p));
    SUB(b, P(faces[i].p2), P(p));
    SUB(c, P(faces[i].p3), P(p));
    double la = std::sqrt(DOT(a, a));
    double lb = std::sqrt(DOT(b, b));
    double lc = std::sqrt(DOT(c, c));
    CROSS(bc, b, c);
    double det = DOT(a, bc);
    double div = la * lb * lc + DOT(a, b) * lc + DOT(a, c) * lb + DOT(b, c) * la;
    sum += 2 * std::atan2(det, div);
  }
  return sum / (4 * M_PI);
}

// Counts the ray's crossings with non-degenerate faces; an odd count means p is inside.
bool rayParityOdd(const viewer::Vector3d& p, const viewer::Vector3d& d, collisions::Faces* outer) {
  int hits = 0;
  for (int i = 0; i < outer->count; i++) {
    const viewer::Face& f = outer->faces[static_cast<std::size_t>(i)];
    if (!degenerate(f) && RayIntersectsTriangleA(p, d, f)) hits++;
  }
  return hits % 2 == 1;
}

// p is deep inside only when it clears the box by depth on every side, lies farther than depth
// from every non-degenerate face, gives odd parity along two rays and has a winding number above
// 0.5 in magnitude. For example, a box spanning x 0 to 10 with depth 0.001 needs 0.001 < x <
// 9.999.
bool isDeepInside(const viewer::Vector3d& p, collisions::Faces* outer, const viewer::Bounds& box, double depth) {
  if (!(p.x > box.min_x + depth && p.x < box.max_x - depth)) return false;
  if (!(p.y > box.min_y + depth && p.y < box.max_y - depth)) return false;
  if (!(p.z > box.min_z + depth && p.z < box.max_z - depth)) return false;
  for (int i = 0; i < outer->count; i++) {
    const viewer::Face& f = outer->faces[static_cast<std::size_t>(i)];
    if (degenerate(f)) continue;
    if (squaredDistanceToTriangle(p, f) <= depth * depth) return false;
  }
  // Two rays: a direction drawn as the point-in-solid test draws it, and the same with its
  // components turned; then the winding number.
  const collisions::RandomSource source = collisions::randomSource();
  source.seed();
  int r1 = source.next();
  int r2 = source.next();
  int r3 = source.next();
  viewer::Vector3d d{r1 / 32767.0 * 10, r2 / 32767.0 * 12, r3 / 32767.0 * 13};
  double l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (l > 0) d = {d.x / l, d.y / l, d.z / l};
  if (!rayParityOdd(p, d, outer)) return false;
  if (!rayParityOdd(p, {d.y, d.z, d.x}, outer)) return false;
  // The absolute value is used so that either face orientation of outer passes.
  return std::fabs(windingNumber(p, outer->faces.get(), outer->count)) > 0.5;
}

// Grows f's box by depth, then returns true for the first non-degenerate outer face whose box
// overlaps it and whose plane passes within the grown box, that is |n . (centre - g.p1)| <= sum of
// half_k * |n_k|. n is unnormalized, which scales both sides alike.
bool comesNear(const viewer::Face& f, collisions::Faces* outer, double depth) {
  viewer::Bounds fb = faceBox(f);
  viewer::Bounds w{fb.min_x - depth, fb.min_y - depth, fb.min_z - depth,
                   fb.max_x + depth, fb.max_y + depth, fb.max_z + depth};
  double centre[3] = {(w.min_x + w.max_x) * 0.5, (w.min_y + w.max_y) * 0.5, (w.min_z + w.max_z) * 0.5};
  double half[3] = {(w.max_x - w.min_x) * 0.5, (w.max_y - w.min_y) * 0.5, (w.max_z - w.min_z) * 0.5};
  for (int i = 0; i < outer->count; i++) {
    const viewer::Face& g = outer->faces[static_cast<std::size_t>(i)];
    if (degenerate(g)) continue;
    viewer::Bounds gb = faceBox(g);
    if (!(gb.min_x <= w.max_x && w.min_x <= gb.max_x && gb.min_y <= w.max_y && w.min_y <= gb.max_y &&
          gb.min_z <= w.max_z && w.min_z <= gb.max_z))
      continue;
    double e1[3], e2[3], n[3], c[3];
    SUB(e1, P(g.p1), P(g.p2));
    SUB(e2, P(g.p1), P(g.p3));
    CROSS(n, e1, e2);
    SUB(c, centre, P(g.p1));
    double distance = DOT(n, c);
    double reach = half[0] * std::fabs(n[0]) + half[1] * std::fabs(n[1]) + half[2] * std::fabs(n[2]);
    if (std::fabs(distance) <= reach) return true;
  }
  return false;
}

bool facePassesInside(collisions::geocache* cache, u64 outer, const viewer::Bounds& outerBox, u64 inner, double eps) {
  // depth is eps but at least 0.001, so eps 0.0005 gives 0.001 and eps 0.01 gives 0.01.
  double depth = eps > 0.001 ? eps : 0.001;
  collisions::Faces* out = cache->get(outer);
  collisions::Faces* in = cache->get(inner);
  for (int i = 0; i < in->count; i++) {
    const viewer::Face& f = in->faces[static_cast<std::size_t>(i)];
    if (degenerate(f)) continue;
    if (!comesNear(f, out, depth)) continue;
    // Seven samples per near face (its vertices, edge midpoints and centroid) are tried, and any
    // one deep inside outer is enough.
    const viewer::Vector3d points[7] = {
        f.p1,
        f.p2,
        f.p3,
        {(f.p1.x + f.p2.x) * 0.5, (f.p1.y + f.p2.y) * 0.5, (f.p1.z + f.p2.z) * 0.5},
        {(f.p2.x + f.p3.x) * 0.5, (f.p2.y + f.p3.y) * 0.5, (f.p2.z + f.p3.z) * 0.5},
        {(f.p3.x + f.p1.x) * 0.5, (f.p3.y + f.p1.y) * 0.5, (f.p3.z + f.p1.z) * 0.5},
        {(f.p1.x + f.p2.x + f.p3.x) / 3, (f.p1.y + f.p2.y + f.p3.y) / 3, (f.p1.z + f.p2.z + f.p3.z) / 3}};
    for (const viewer::Vector3d& p : points)
      if (isDeepInside(p, out, outerBox, depth)) return true;
  }
  return false;
}

// Per axis, takes the later minimum and the earlier maximum from four ordering cases. The cases
// cover every ordered pair, so a throw is reached only when a comparison involves NaN. Disjoint
// boxes give an inverted range: A at x 0..1 and B at x 2..3 yield min 2 and max 1.
viewer::Bounds AABBintersection(const viewer::Bounds& A, const viewer::Bounds& B) {
  viewer::Bounds I;
  if (B.min_x >= A.min_x && A.max_x >= B.max_x) I.min_x = B.min_x, I.max_x = B.max_x;
  else if (B.min_x <= A.min_x && A.max_x <= B.max_x) I.min_x = A.min_x, I.max_x = A.max_x;
  else if (B.min_x >= A.min_x && A.max_x <= B.max_x) I.min_x = B.min_x, I.max_x = A.max_x;
  else if (B.min_x <= A.min_x && A.max_x >= B.max_x) I.min_x = A.min_x, I.max_x = B.max_x;
  else throw "Unpredicted case X!";
  if (B.min_y >= A.min_y && A.max_y >= B.max_y) I.min_y = B.min_y, I.max_y = B.max_y;
  else if (B.min_y <= A.min_y && A.max_y <= B.max_y) I.min_y = A.min_y, I.max_y = A.max_y;
  else if (B.min_y >= A.min_y && A.max_y <= B.max_y) I.min_y = B.min_y, I.max_y = A.max_y;
  else if (B.min_y <= A.min_y && A.max_y >= B.max_y) I.min_y = A.min_y, I.max_y = B.max_y;
  else throw "Unpredicted case Y!";
  if (B.min_z >= A.min_z && A.max_z >= B.max_z) I.min_z = B.min_z, I.max_z = B.max_z;
  else if (B.min_z <= A.min_z && A.max_z <= B.max_z) I.min_z = A.min_z, I.max_z = A.max_z;
  else if (B.min_z >= A.min_z && A.max_z <= B.max_z) I.min_z = B.min_z, I.max_z = A.max_z;
  else if (B.min_z <= A.min_z && A.max_z >= B.max_z) I.min_z = A.min_z, I.max_z = B.max_z;
  else throw "Unpredicted case Z!";
  return I;
}

// Boxes count as disjoint unless they overlap by more than 0.0001 on every axis. For example, A
// reaching x 1 and B starting at x 0.99995 gives 0.99995 >= 0.9999, so they are disjoint.
bool AABBDisjoint(const viewer::Bounds& A, const viewer::Bounds& B) {
  return A.min_x + 0.0001 >= B.max_x || B.min_x >= A.max_x - 0.0001 || A.min_y + 0.0001 >= B.max_y ||
         B.min_y >= A.max_y - 0.0001 || A.min_z + 0.0001 >= B.max_z || B.min_z >= A.max_z - 0.0001;
}

// A box that cannot be read makes the pair count as disjoint, so the pair is skipped.
bool AABBDisjoint(collisions::bbcache* cache, const u64& a, const u64& b) {
  viewer::Bounds A, B;
  if (!cache->GetBoundingBox(a, A)) return true;
  if (!cache->GetBoundingBox(b, B)) return true;
  return AABBDisjoint(A, B);
}

// Decides whether objects a and b collide, in stages. Self pairs and pairs lacking geometry stop
// early, as do pairs whose box overlap is no wider than eps on some axis. Then each non-degenerate
// face pair near the other box is tested, then containment each way, then sampled points of faces
// passing deep inside the other solid.
bool findCollisions(collisions::bbcache* cache, const u64& a, const u64& b, bool firstHit,
                    collisions::ProximityType kind, double& value, double eps) {
  if (a == b) return false;
  collisions::geocache* triangles = cache->getTriangles();
  collisions::Faces* fa = triangles->get(a);
  collisions::Faces* fb = triangles->get(b);
  if (fa->count == collisions::kNoGeometry || fb->count == collisions::kNoGeometry) return false;
  viewer::Bounds boxA, boxB;
  if (!cache->GetBoundingBox(a, boxA)) throw "o1 has no geometry";
  if (!cache->GetBoundingBox(b, boxB)) throw "o2 has no geometry";
  viewer::Bounds I = AABBintersection(boxA, boxB);
  // An overlap width of at most eps on any axis means no collision; the inverted ranges from
  // disjoint boxes have negative width and also stop here when eps >= 0.
  if (eps >= I.max_x - I.min_x || eps >= I.max_y - I.min_y || eps >= I.max_z - I.min_z) return false;
  if (!cache->GetBoundingBox(a, boxA)) throw "o1 nie ma geometrii";
  if (!cache->GetBoundingBox(b, boxB)) throw "o2 nie ma geometrii";
  std::vector<bool> marked(static_cast<std::size_t>(fb->count));
  // Faces of b whose box misses a's box are marked once here and then skipped on every pass of the
  // inner loop.
  for (int j = 0; j < fb->count; j++) marked[static_cast<std::size_t>(j)] = AABBDisjoint(boxA, faceBox(fb->faces[j]));
  // value stays -1 unless a crossing is recorded.
  value = -1;
  bool crossing = false;
  for (int i = 0; i < fa->count; i++) {
    const viewer::Face& A = fa->faces[i];
    if (degenerate(A)) continue;
    if (AABBDisjoint(boxB, faceBox(A))) continue;
    for (int j = 0; j < fb->count; j++) {
      const viewer::Face& B = fb->faces[j];
      if (degenerate(B) || marked[static_cast<std::size_t>(j)]) continue;
      double d = 0;
      if (TriIntersectsTri_NEW(A, B, d, eps)) {
        // With firstHit or the Distance kind, the first crossing settles the answer. For
        // Collision3D without firstHit, each crossing longer than eps that is not near-coplanar is
        // folded into value.
        if (firstHit || kind == collisions::Distance) return true;
        if (kind == collisions::Collision3D) {
          if (d > eps && !coplanarity(A, B, eps)) {
            value = std::max(value, d);
            crossing = true;
          }
        }
      }
    }
  }
  if (crossing) return true;
  // Containment with an outward-scaled outer: b inside a sets -2222, and a inside b sets -1111.
  if (reference::isInside(triangles, a, b, 1)) {
    value = -2222;
    return true;
  }
  if (reference::isInside(triangles, b, a, 1)) {
    value = -1111;
    return true;
  }
  // Other kinds without firstHit stop here, before the deep-inside sampling.
  if (!firstHit && kind != collisions::Distance && kind != collisions::Collision3D) return false;
  if (reference::facePassesInside(triangles, a, boxA, b, eps)) return true;
  if (reference::facePassesInside(triangles, b, boxB, a, eps)) return true;
  return false;
}

// Runs findCollisions over the sorted product of firstIds and secondIds and appends each hit to
// out, after first freeing the cache. The callback receives the percentage done and the hit count,
// and a true return stops the run, leaving earlier hits in out. For example, 4 by 5 ids make 20
// pairs, so the fifth visit reports 25.
void CalculateCollisions3D(const collisions::CalculateCfg& cfg, collisions::bbcache* cache,
                           std::vector<collisions::Proximity>& out) {
  cache->free();
  std::vector<u64> first(cfg.firstIds.begin(), cfg.firstIds.end());
  std::vector<u64> second(cfg.secondIds.begin(), cfg.secondIds.end());
  std::sort(first.begin(), first.end());
  std::sort(second.begin(), second.end());
  double total = static_cast<double>(static_cast<unsigned long long>(first.size()) *
                                     static_cast<unsigned long long>(second.size()));
  unsigned long long visited = 0;
  for (u64 a : first) {
    for (u64 b : second) {
      visited = visited + 1;
      unsigned percent = static_cast<unsigned>(static_cast<double>(visited) * 100.0 / total);
      if (cfg.callback != nullptr && cfg.callback(percent, out.size())) return;
      if (a == b) continue;
      // Skips (a, b) with a > b when (b, a) also falls in the product, so each unordered pair is
      // tested once.
      if (a > b && cfg.firstIds.count(b) != 0 && cfg.secondIds.count(a) != 0) continue;
      if (AABBDisjoint(cache, a, b)) continue;
      double value = 0;
      bool hit = false;
      try {
        hit = findCollisions(cache, a, b, cfg.firstHit, cfg.kind, value, cfg.epsilon);
      } catch (const char*) {
        hit = false;
      }
      if (hit) out.push_back(collisions::Proximity(a, b, value, false));
    }
    // a's triangles are dropped once all of its partners have been tried.
    cache->getTriangles()->drop(a);
  }
}

// Clears out, then runs a first-hit Collision3D pass over data's id sets with the given epsilon
// and returns the hits. A std::exception or any other failure ends the run.
std::vector<collisions::Proximity> ChceckColisions(void* host, double epsilon, const collisions::CollisionsData& data,
                                                   std::set<collisions::CollisionResult>& out) {
  out.clear();
  collisions::bbcache cache(host, 100);
  collisions::CalculateCfg cfg(host);
  cfg.kind = collisions::Collision3D;
  cfg.epsilon = epsilon;
  cfg.clusterDistance = 1.0;
  cfg.firstHit = true;
  cfg.firstIds = data.firstIds;
  cfg.secondIds = data.secondIds;
  cfg.callback = data.callback;
  std::vector<collisions::Proximity> proximities;
  std::string failure;
  try {
    CalculateCollisions3D(cfg, &cache, proximities);
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown failure";
  }
  // Pairs found before a failure are still put in out before the Exception carrying the message is
  // thrown.
  for (const collisions::Proximity& p : proximities) out.insert({p.id1, p.id2});
  if (!failure.empty()) throw Exception("The collision calculation stopped: " + failure);
  return proximities;
}

}  // namespace reference
