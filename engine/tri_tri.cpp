// Triangle-triangle intersection after T. Möller, "A Fast Triangle-Triangle Intersection
// Test" (1997), with the plane normals taken as given and a vertex-order independent
// early rejection, wrapped in the tolerance retests of the pair test.
#include "engine/tri_tri.h"

#include <cmath>

namespace collisions {
namespace {

// 1e-6: a crossing segment shorter than this is a touching point.
constexpr double kMinCrossing = 1e-6;
// 1e-6: the degeneracy threshold on the components of the doubled area vector.
constexpr double kDegenerate = 1e-6;
// 0.99: a retest shrinks a triangle by at most 1 %.
constexpr double kMinShrink = 0.99;
// The centroid weight used in scaleFace.
constexpr double kThird = 0.3333333333333333;

inline void sub(double* d, const double* a, const double* b) {
  d[0] = a[0] - b[0];
  d[1] = a[1] - b[1];
  d[2] = a[2] - b[2];
}
// d must differ from a and b, because later components read inputs that the earlier writes would
// have changed.
inline void cross(double* d, const double* a, const double* b) {
  d[0] = a[1] * b[2] - a[2] * b[1];
  d[1] = a[2] * b[0] - a[0] * b[2];
  d[2] = a[0] * b[1] - a[1] * b[0];
}
inline double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void set(double* d, const double* s) {
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
}

void isect2(const double* VTX0, const double* VTX1, const double* VTX2, double VV0, double VV1, double VV2,
            double D0, double D1, double D2, double* isect0, double* isect1, double* isectpoint0,
            double* isectpoint1) {
  // VTX0 is the vertex alone on its side of the other plane. tmp = D0/(D0-D1) is where the signed
  // distance crosses zero along VTX0→VTX1; for example, D0=2 and D1=-1 give 2/3. The same fraction
  // gives both the coordinate on the line's axis and the 3-D point. The branches of
  // compute_intervals_isectline keep both denominators nonzero.
  double tmp = D0 / (D0 - D1);
  double diff[3];
  *isect0 = VV0 + (VV1 - VV0) * tmp;
  sub(diff, VTX1, VTX0);
  for (double& d : diff) d *= tmp;
  for (int k = 0; k < 3; ++k) isectpoint0[k] = diff[k] + VTX0[k];
  tmp = D0 / (D0 - D2);
  *isect1 = VV0 + (VV2 - VV0) * tmp;
  sub(diff, VTX2, VTX0);
  for (double& d : diff) d *= tmp;
  for (int k = 0; k < 3; ++k) isectpoint1[k] = VTX0[k] + diff[k];
}

inline bool straddles(double d0, double d1, double d2) { return straddlesPlane(d0, d1, d2); }
inline double snap(double d) { return snapToPlane(d); }

// Reads y and z as the two doubles after x, so Vector3d is taken to hold x, y and z contiguously
// in that order.
const double* p(const viewer::Vector3d& v) { return &v.x; }

// A 2-D test on axes i0 and i1 between edge V0+A and edge U0U1. f is zero for parallel edges,
// which never count. d and e place the crossing on each segment with inclusive bounds, so touching
// ends count.
bool edgeEdge(const double* V0, const double* U0, const double* U1, double Ax, double Ay, int i0, int i1) {
  const double Bx = U0[i0] - U1[i0];
  const double By = U0[i1] - U1[i1];
  const double Cx = V0[i0] - U0[i0];
  const double Cy = V0[i1] - U0[i1];
  const double f = Ay * Bx - Ax * By;
  const double d = By * Cx - Bx * Cy;
  if ((f > 0 && d >= 0 && d <= f) || (f < 0 && d <= 0 && d >= f)) {
    const double e = Ax * Cy - Ay * Cx;
    if (f > 0) {
      if (e >= 0 && e <= f) return true;
    } else {
      if (e <= 0 && e >= f) return true;
    }
  }
  return false;
}

bool edgeAgainstTriEdges(const double* V0, const double* V1, const double* U0, const double* U1, const double* U2,
                         int i0, int i1) {
  const double Ax = V1[i0] - V0[i0];
  const double Ay = V1[i1] - V0[i1];
  return edgeEdge(V0, U0, U1, Ax, Ay, i0, i1) || edgeEdge(V0, U1, U2, Ax, Ay, i0, i1) ||
         edgeEdge(V0, U2, U0, Ax, Ay, i0, i1);
}

bool pointInTri(const double* V0, const double* U0, const double* U1, const double* U2, int i0, int i1) {
  // Each edge's line equation gives a signed value for V0, and all three must share a sign, so a
  // point on an edge fails. Example: U=(0,0),(1,0),(0,1) and V0=(0.25,0.25) give -0.25, -0.5 and
  // -0.25, so V0 is inside.
  double a = U1[i1] - U0[i1];
  double b = -(U1[i0] - U0[i0]);
  double c = -a * U0[i0] - b * U0[i1];
  const double d0 = a * V0[i0] + b * V0[i1] + c;
  a = U2[i1] - U1[i1];
  b = -(U2[i0] - U1[i0]);
  c = -a * U1[i0] - b * U1[i1];
  const double d1 = a * V0[i0] + b * V0[i1] + c;
  a = U0[i1] - U2[i1];
  b = -(U0[i0] - U2[i0]);
  c = -a * U2[i0] - b * U2[i1];
  const double d2 = a * V0[i0] + b * V0[i1] + c;
  return d0 * d1 > 0.0 && d0 * d2 > 0.0;
}

double length(const viewer::Vector3d& a, const viewer::Vector3d& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The shrink of the retests: by eps along the longest edge, by at most 1 %.
viewer::Face shrunk(const viewer::Face& t, double eps) {
  // Examples: L=10 and eps=0.01 give 0.999. L=0.5 gives 0.98, which is raised to 0.99, and L=0
  // keeps 0.99.
  const double L = std::fmax(std::fmax(length(t.p1, t.p2), length(t.p1, t.p3)), length(t.p2, t.p3));
  double factor = kMinShrink;
  if (L > 0) {
    const double f = (L - eps) / L;
    if (f > kMinShrink) factor = f;
  }
  viewer::Face out;
  scaleFace(out, t, factor);
  return out;
}

viewer::Face shifted(const viewer::Face& t, double d) {
  viewer::Face out;
  shiftByNormal(t, d, out);
  return out;
}

}  // namespace

int compute_intervals_isectline(const double* VERT0, const double* VERT1, const double* VERT2, double VV0,
                                double VV1, double VV2, double D0, double D1, double D2, double D0D1, double D0D2,
                                double* isect0, double* isect1, double* isectpoint0, double* isectpoint1) {
  // Passes the vertex alone on its side to isect2 first. D0D1>0 isolates VERT2 and D0D2>0 isolates
  // VERT1. Otherwise VERT0 is used if it lies off the plane or the other two agree, then VERT1 or
  // VERT2 if off the plane. All three at zero means coplanar, and the outputs stay unwritten.
  if (D0D1 > 0.0) {
    // D0 and D1 on one side, D2 on the other or in the plane.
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
    return 1;  // the triangles are coplanar
  }
  return 0;
}

int coplanar_tri_tri(const double* N, const double* V0, const double* V1, const double* V2, const double* U0,
                     const double* U1, const double* U2) {
  // Project onto the axis plane that maximises the triangles' area.
  const double A0 = std::fabs(N[0]), A1 = std::fabs(N[1]), A2 = std::fabs(N[2]);
  int i0, i1;
  // Dropping the axis of N's largest component keeps the projected triangles from collapsing. For
  // example, |N|=(1,5,2) drops y and uses x and z.
  if (A0 > A1) {
    if (A0 > A2) {
      i0 = 1, i1 = 2;
    } else {
      i0 = 0, i1 = 1;
    }
  } else {
    if (A2 > A1) {
      i0 = 0, i1 = 1;
    } else {
      i0 = 0, i1 = 2;
    }
  }
  if (edgeAgainstTriEdges(V0, V1, U0, U1, U2, i0, i1)) return 1;
  if (edgeAgainstTriEdges(V1, V2, U0, U1, U2, i0, i1)) return 1;
  if (edgeAgainstTriEdges(V2, V0, U0, U1, U2, i0, i1)) return 1;
  // Containment is tried only after no edges cross, by testing one vertex of each triangle against
  // the other triangle.
  if (pointInTri(V0, U0, U1, U2, i0, i1)) return 1;
  if (pointInTri(U0, V0, V1, V2, i0, i1)) return 1;
  return 0;
}

int tri_tri_intersect_with_isectline(const double* V0, const double* V1, const double* V2, const double* N1,
                                     const double* U0, const double* U1, const double* U2, const double* N2,
                                     int* coplanar, double* isectpt1, double* isectpt2) {
  // Signed distances of U0, U1, U2 to the plane of the first triangle.
  const double d1 = -dot(N1, V0);
  const double du0 = snap(dot(N1, U0) + d1);
  const double du1 = snap(dot(N1, U1) + d1);
  const double du2 = snap(dot(N1, U2) + d1);
  // If straddlesPlane finds the snapped U distances all on one side of V's plane, the pair is
  // rejected before any line is built.
  if (!straddles(du0, du1, du2)) return 0;
  const double du0du1 = du0 * du1;
  const double du0du2 = du0 * du2;

  // Signed distances of V0, V1, V2 to the plane of the second triangle.
  const double d2 = -dot(N2, U0);
  const double dv0 = snap(dot(N2, V0) + d2);
  const double dv1 = snap(dot(N2, V1) + d2);
  const double dv2 = snap(dot(N2, V2) + d2);
  if (!straddles(dv0, dv1, dv2)) return 0;
  const double dv0dv1 = dv0 * dv1;
  const double dv0dv2 = dv0 * dv2;

  // Direction of the intersection line and the axis of its largest component.
  double D[3];
  // D lies in both planes. Only its largest axis is used, as the coordinate that orders points
  // along the line.
  cross(D, N1, N2);
  double max = std::fabs(D[0]);
  int index = 0;
  const double b = std::fabs(D[1]);
  const double c = std::fabs(D[2]);
  if (b > max) max = b, index = 1;
  if (c > max) max = c, index = 2;

  double isect1[2], isect2[2];
  double isectpointA1[3], isectpointA2[3], isectpointB1[3], isectpointB2[3];
  *coplanar = compute_intervals_isectline(V0, V1, V2, V0[index], V1[index], V2[index], dv0, dv1, dv2, dv0dv1, dv0dv2,
                                          &isect1[0], &isect1[1], isectpointA1, isectpointA2);
  // Coplanarity is judged from the V distances alone, and the 2-D test then uses N1 to choose the
  // projection.
  if (*coplanar) return coplanar_tri_tri(N1, V0, V1, V2, U0, U1, U2);
  compute_intervals_isectline(U0, U1, U2, U0[index], U1[index], U2[index], du0, du1, du2, du0du1, du0du2, &isect2[0],
                              &isect2[1], isectpointB1, isectpointB2);

  int smallest1 = 0, smallest2 = 0;
  // Sorts each interval. smallest1 and smallest2 record a swap, so each end still pairs with its
  // 3-D point.
  if (isect1[0] > isect1[1]) std::swap(isect1[0], isect1[1]), smallest1 = 1;
  if (isect2[0] > isect2[1]) std::swap(isect2[0], isect2[1]), smallest2 = 1;
  // Disjoint intervals on the line mean no common point, while touching ends still count.
  if (isect1[1] < isect2[0] || isect2[1] < isect1[0]) return 0;

  // The triangles intersect: pick the segment's ends as the published routine does.
  if (isect2[0] < isect1[0]) {
    set(isectpt1, smallest1 == 0 ? isectpointA1 : isectpointA2);
    // The lower end is the larger of the two bottoms. The upper end is the smaller of the two
    // tops, each taken from the triangle that supplied it.
    if (isect2[1] < isect1[1])
      set(isectpt2, smallest2 == 0 ? isectpointB2 : isectpointB1);
    else
      set(isectpt2, smallest1 == 0 ? isectpointA2 : isectpointA1);
  } else {
    set(isectpt1, smallest2 == 0 ? isectpointB1 : isectpointB2);
    if (isect2[1] > isect1[1])
      set(isectpt2, smallest1 == 0 ? isectpointA2 : isectpointA1);
    else
      set(isectpt2, smallest2 == 0 ? isectpointB2 : isectpointB1);
  }
  return 1;
}

bool TriIntersectsTri(const viewer::Face& A, const viewer::Face& B, double& out, double /*eps*/) {
  // out is set to 10000 and not written again, and eps is not read.
  out = 10000;
  int coplanar = 0;
  double a[3], b[3];
  const int r = tri_tri_intersect_with_isectline(p(A.p1), p(A.p2), p(A.p3), p(A.normal), p(B.p1), p(B.p2), p(B.p3),
                                                 p(B.normal), &coplanar, a, b);
  // Coplanar pairs and disjoint pairs give false, as does a crossing shorter than 1e-6, which
  // counts as touching.
  if (r == 0 || coplanar != 0) return false;
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz) >= kMinCrossing;
}

bool TriIntersectsTri_NEW(const viewer::Face& A, const viewer::Face& B, double& out, double eps) {
  bool hit = TriIntersectsTri(A, B, out, eps);
  // With eps above 0 a hit must survive six retests, each changing one triangle: shrunk about its
  // centroid, or shifted by eps either way along its normal. Any miss gives false, and out comes
  // from the first test only.
  if (eps <= 0 || !hit) return hit;
  double scratch = 0;
  return TriIntersectsTri(shrunk(A, eps), B, scratch, eps) && TriIntersectsTri(A, shrunk(B, eps), scratch, eps) &&
         TriIntersectsTri(shifted(A, eps), B, scratch, eps) && TriIntersectsTri(shifted(A, -eps), B, scratch, eps) &&
         TriIntersectsTri(A, shifted(B, eps), scratch, eps) && TriIntersectsTri(A, shifted(B, -eps), scratch, eps);
}

void scaleFace(viewer::Face& out, const viewer::Face& in, double factor) {
  // Scales about the centroid. Factor 1 leaves the vertices unchanged, and the normal is copied as
  // it is.
  const viewer::Vector3d c{(in.p1.x + in.p2.x + in.p3.x) * kThird, (in.p1.y + in.p2.y + in.p3.y) * kThird,
                           (in.p1.z + in.p2.z + in.p3.z) * kThird};
  auto scale = [&](const viewer::Vector3d& v) {
    return viewer::Vector3d{c.x + (v.x - c.x) * factor, c.y + (v.y - c.y) * factor, c.z + (v.z - c.z) * factor};
  };
  out = {scale(in.p1), scale(in.p2), scale(in.p3), in.normal};
}

void shiftByNormal(const viewer::Face& in, double distance, viewer::Face& out) {
  const viewer::Vector3d& n = in.normal;
  auto shift = [&](const viewer::Vector3d& v) {
    // Each vertex moves by distance times the normal's length, which equals distance only for a
    // unit normal.
    return viewer::Vector3d{v.x + n.x * distance, v.y + n.y * distance, v.z + n.z * distance};
  };
  out = {shift(in.p1), shift(in.p2), shift(in.p3), in.normal};
}

bool wellFormed(const viewer::Face& f) {
  double e1[3], e2[3], c[3];
  sub(e1, p(f.p1), p(f.p2));
  sub(e2, p(f.p1), p(f.p3));
  // e1 × e2 is twice the area vector. The face is rejected only when all three components are
  // below 1e-6; for example, legs of 1e-4 along x and y give z = 1e-8.
  cross(c, e1, e2);
  return !(std::fabs(c[0]) < kDegenerate && std::fabs(c[1]) < kDegenerate && std::fabs(c[2]) < kDegenerate);
}

namespace {
// Whether an edge of b lies in a's plane.
bool edgeInPlane(const viewer::Face& a, const viewer::Face& b) {
  double e1[3], e2[3], c[3];
  sub(e1, p(a.p1), p(a.p2));
  sub(e2, p(a.p1), p(a.p3));
  cross(c, e1, e2);
  const double s = dot(c, c);
  if (s == 0) return false;  // no plane: every distance would be undefined
  const viewer::Vector3d* v[3] = {&b.p1, &b.p2, &b.p3};
  double t[3];
  for (int k = 0; k < 3; ++k) {
    double d[3];
    sub(d, p(*v[k]), p(a.p1));
    // t[k] is |d·c|/(c·c), the vertex's distance from a's plane divided by |c|, which is twice a's
    // area.
    t[k] = std::fabs(dot(d, c)) / s;
  }
  // The pairs (0,1), (1,2) and (2,0) are b's three edges.
  for (int k = 0; k < 3; ++k)
    if (t[k] < kPlaneSnap && t[(k + 1) % 3] < kPlaneSnap) return true;
  return false;
}
}  // namespace

bool coplanarity(const viewer::Face& a, const viewer::Face& b, double /*tolerance*/) {
  // Either triangle having an edge in the other's plane is enough, and tolerance is not read.
  return edgeInPlane(a, b) || edgeInPlane(b, a);
}

}  // namespace collisions
