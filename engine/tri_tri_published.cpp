// Triangle-triangle overlap tests of T. Möller's interval method (1997).
#include "engine/tri_tri_published.h"

#include <cmath>
#include <utility>

#include "engine/tri_tri.h"

namespace {

using collisions::snapToPlane;
using collisions::straddlesPlane;

void sub(double* d, const double* a, const double* b) {
  d[0] = a[0] - b[0];
  d[1] = a[1] - b[1];
  d[2] = a[2] - b[2];
}
void cross(double* d, const double* a, const double* b) {
  d[0] = a[1] * b[2] - a[2] * b[1];
  d[1] = a[2] * b[0] - a[0] * b[2];
  d[2] = a[0] * b[1] - a[1] * b[0];
}
double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The snapped signed distances of the three points from the plane (n, V): n·P - n·V.
struct Distances {
  double d0, d1, d2;
  double d0d1() const { return d0 * d1; }
  double d0d2() const { return d0 * d2; }
};
Distances distancesTo(const double* n, const double* v, const double* p0, const double* p1, const double* p2) {
  const double d = -dot(n, v);
  return {snapToPlane(dot(n, p0) + d), snapToPlane(dot(n, p1) + d), snapToPlane(dot(n, p2) + d)};
}

// The axis of the largest component of the line direction, the lower axis on ties.
template <typename T>
int largestAxis(const T* D) {
  double max = std::fabs(D[0]);
  int index = 0;
  if (std::fabs(D[1]) > max) max = std::fabs(D[1]), index = 1;
  if (std::fabs(D[2]) > max) index = 2;
  return index;
}

// Calls take(a0, a1, a2, d0, d1, d2) with the triangle's projections and plane distances
// ordered so that the first vertex lies alone on its side of the other plane, as the
// published tests pick it. Answers false when all three distances are zero (coplanar).
template <class Take>
bool with_lone_vertex_first(double vv0, double vv1, double vv2, const Distances& d, Take take) {
  if (d.d0d1() > 0.0) {
    take(vv2, vv0, vv1, d.d2, d.d0, d.d1);
  } else if (d.d0d2() > 0.0) {
    take(vv1, vv0, vv2, d.d1, d.d0, d.d2);
  } else if (d.d1 * d.d2 > 0.0 || d.d0 != 0.0) {
    take(vv0, vv1, vv2, d.d0, d.d1, d.d2);
  } else if (d.d1 != 0.0) {
    take(vv1, vv0, vv2, d.d1, d.d0, d.d2);
  } else if (d.d2 != 0.0) {
    take(vv2, vv0, vv1, d.d2, d.d0, d.d1);
  } else {
    return false;
  }
  return true;
}

// The published interval of one triangle on the common line, with divisions. Answers false
// when the triangles are coplanar.
bool interval(double vv0, double vv1, double vv2, const Distances& d, double& isect0, double& isect1) {
  return with_lone_vertex_first(vv0, vv1, vv2, d, [&](double a0, double a1, double a2, double d0, double d1, double d2) {
    isect0 = a0 + (a1 - a0) * d0 / (d0 - d1);
    isect1 = a0 + (a2 - a0) * d0 / (d0 - d2);
  });
}

// The division-free form of the interval: A, B, C, X0, X1 as published.
bool newInterval(double vv0, double vv1, double vv2, const Distances& d, double& A, double& B, double& C, double& X0,
                 double& X1) {
  return with_lone_vertex_first(vv0, vv1, vv2, d, [&](double a0, double a1, double a2, double d0, double d1, double d2) {
    A = a0;
    B = (a1 - a0) * d0;
    C = (a2 - a0) * d0;
    X0 = d0 - d1;
    X1 = d0 - d2;
  });
}

// Inclusive overlap of two intervals, each given in either order.
int overlap(double a0, double a1, double b0, double b1) {
  if (a0 > a1) std::swap(a0, a1);
  if (b0 > b1) std::swap(b0, b1);
  return (a1 < b0 || b1 < a0) ? 0 : 1;
}

void normalOf(double* n, const double* p0, const double* p1, const double* p2) {
  double e1[3], e2[3];
  sub(e1, p1, p0);
  sub(e2, p2, p0);
  cross(n, e1, e2);
}

}  // namespace

int tri_tri_intersect(const double V0[3], const double V1[3], const double V2[3], const double U0[3],
                      const double U1[3], const double U2[3]) {
  double N1[3], N2[3], D[3];
  normalOf(N1, V0, V1, V2);
  const Distances du = distancesTo(N1, V0, U0, U1, U2);
  if (!straddlesPlane(du.d0, du.d1, du.d2)) return 0;
  normalOf(N2, U0, U1, U2);
  const Distances dv = distancesTo(N2, U0, V0, V1, V2);
  if (!straddlesPlane(dv.d0, dv.d1, dv.d2)) return 0;
  cross(D, N1, N2);
  const int i = largestAxis(D);
  double a0, a1, b0, b1;
  if (!interval(V0[i], V1[i], V2[i], dv, a0, a1)) return collisions::coplanar_tri_tri(N1, V0, V1, V2, U0, U1, U2);
  if (!interval(U0[i], U1[i], U2[i], du, b0, b1)) return collisions::coplanar_tri_tri(N1, V0, V1, V2, U0, U1, U2);
  return overlap(a0, a1, b0, b1);
}

int NoDivTriTriIsect(const double V0[3], const double V1[3], const double V2[3], const double U0[3],
                     const double U1[3], const double U2[3]) {
  double N1[3], N2[3], D[3];
  normalOf(N1, V0, V1, V2);
  const Distances du = distancesTo(N1, V0, U0, U1, U2);
  if (!straddlesPlane(du.d0, du.d1, du.d2)) return 0;
  normalOf(N2, U0, U1, U2);
  const Distances dv = distancesTo(N2, U0, V0, V1, V2);
  if (!straddlesPlane(dv.d0, dv.d1, dv.d2)) return 0;
  cross(D, N1, N2);
  const int i = largestAxis(D);
  double a, b, c, x0, x1, d, e, f, y0, y1;
  if (!newInterval(V0[i], V1[i], V2[i], dv, a, b, c, x0, x1)) {
    return collisions::coplanar_tri_tri(N1, V0, V1, V2, U0, U1, U2);
  }
  if (!newInterval(U0[i], U1[i], U2[i], du, d, e, f, y0, y1)) {
    return collisions::coplanar_tri_tri(N1, V0, V1, V2, U0, U1, U2);
  }
  const double xx = x0 * x1, yy = y0 * y1, xxyy = xx * yy;
  double tmp = a * xxyy;
  const double i10 = tmp + b * x1 * yy, i11 = tmp + c * x0 * yy;
  tmp = d * xxyy;
  const double i20 = tmp + e * xx * y1, i21 = tmp + f * xx * y0;
  return overlap(i10, i11, i20, i21);
}

int tri_tri_intersect2(const double V0[3], const double V1[3], const double V2[3], const float N1[3],
                       const double U0[3], const double U1[3], const double U2[3], const float N2[3]) {
  const double n1[3] = {N1[0], N1[1], N1[2]};
  const double n2[3] = {N2[0], N2[1], N2[2]};
  const Distances du = distancesTo(n1, V0, U0, U1, U2);
  if (!straddlesPlane(du.d0, du.d1, du.d2)) return 0;
  const Distances dv = distancesTo(n2, U0, V0, V1, V2);
  if (!straddlesPlane(dv.d0, dv.d1, dv.d2)) return 0;
  const float D[3] = {N1[1] * N2[2] - N1[2] * N2[1], N1[2] * N2[0] - N1[0] * N2[2], N1[0] * N2[1] - N1[1] * N2[0]};
  const int i = largestAxis(D);
  double a0, a1, b0, b1;
  if (!interval(V0[i], V1[i], V2[i], dv, a0, a1)) return 0;
  if (!interval(U0[i], U1[i], U2[i], du, b0, b1)) return 0;
  return overlap(a0, a1, b0, b1);
}
