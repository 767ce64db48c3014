// Intersection kernels of the detail searches.
#include "engine/intersection_kernels.h"

#include <algorithm>
#include <cmath>

#include "engine/bbcache.h"
#include "engine/geometry_predicates.h"
#include "engine/tri_tri.h"
#include "engine/vec3.h"
#include "platform/assertions.h"

namespace collisions {

using namespace detail;

namespace {

// 1e-6: values taken as zero (degenerate normals, parallel directions, points on a plane).
constexpr double kZero = 1e-6;
// 1e-8: a segment this short is a point in the 2D clipping.
constexpr double kPointSegment = 1e-8;
// 1e-5: the shortest stored normal the section test accepts.
constexpr double kUsableNormal = 1e-5;
// 0.001: the shrink along the longest edge and the shift along the normal of the section test;
// 0.99: the floor of the shrink factor.
constexpr double kSectionMargin = 0.001;
constexpr double kShrinkFloor = 0.99;

// Thrown by TriIntersectsPlane when no sign pattern of the three distances matches. With finite
// distances one pattern always matches, so this is reached through NaN distances, as from a zero
// normal (0/0).
const char* const kUnsupportedPlaneCase =
    "Some unsupported case occured in TriIntersectsPlane (normal vector for the Face was directed to the "
    "geometry?) ";

// The z component of (ax, ay) x (bx, by); positive when b turns counter-clockwise from a, e.g.
// (1,0) and (0,1) give 1.
double cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Scales about the centroid so the longest edge l loses about 0.001: s = (l - 0.001)/l, held at
// 0.99 or more; l = 2 gives 0.9995, while l = 0.05 would give 0.98 and is held at 0.99. The normal
// is copied unchanged.
viewer::Face shrunk(const viewer::Face& f) {
  const double l = std::max({norm(f.p2 - f.p1), norm(f.p3 - f.p1), norm(f.p3 - f.p2)});
  const double s = std::max((l - kSectionMargin) / l, kShrinkFloor);
  const V3 g = (f.p1 + f.p2 + f.p3) * (1.0 / 3.0);
  return {g + (f.p1 - g) * s, g + (f.p2 - g) * s, g + (f.p3 - g) * s, f.normal};
}

// Moves every vertex by d times the stored normal, so the shift is d in length only for a unit
// normal.
viewer::Face shifted(const viewer::Face& f, double d) {
  const V3 o = f.normal * d;
  return {f.p1 + o, f.p2 + o, f.p3 + o, f.normal};
}

// The four crossings of one triangle with the other's plane: as it stands (writing the section
// ends), shrunk (overwriting them), and shifted to both sides (ends discarded); depth grows by max.
bool crossesPlaneRobustly(const viewer::Face& t, const V3& v0, const V3& n, V3& e1, V3& e2, double& depth,
                          bool first) {
  double d = 0;
  // With first set, the call writes the caller's depth directly; otherwise it goes through d, so
  // depth from an earlier triangle is only raised by max, never lowered.
  if (!TriIntersectsPlane(v0, n, t, e1, e2, first ? depth : d)) return false;
  depth = std::max(depth, d);
  // The shrunk copy overwrites e1-e2, so the reported section is the shrunk triangle's; a crossing
  // only near the edges fails here.
  if (!TriIntersectsPlane(v0, n, shrunk(t), e1, e2, d)) return false;
  depth = std::max(depth, d);
  // The shifted copies write into scratch ends: the crossing must survive a move of 0.001 to
  // either side, which rejects mere touching of the plane.
  V3 s1{}, s2{};
  if (!TriIntersectsPlane(v0, n, shifted(t, kSectionMargin), s1, s2, d)) return false;
  depth = std::max(depth, d);
  if (!TriIntersectsPlane(v0, n, shifted(t, -kSectionMargin), s1, s2, d)) return false;
  depth = std::max(depth, d);
  return true;
}

double zMin(const viewer::Face& f) { return std::min({f.p1.z, f.p2.z, f.p3.z}); }
double zMax(const viewer::Face& f) { return std::max({f.p1.z, f.p2.z, f.p3.z}); }

// Strictly between lo and hi with margin 1e-6 on every axis, in either order of the two, since
// extremes chosen by z need not be ordered in x or y; lo.x = 2, hi.x = 0 still admits q.x = 1.
bool insideExtremeBox(const V3& q, const V3& lo, const V3& hi) {
  for (double V3::*c : {&V3::x, &V3::y, &V3::z}) {
    const double v = q.*c;
    const bool inside = (lo.*c < v - kZero && hi.*c > v + kZero) || (hi.*c < v - kZero && lo.*c > v + kZero);
    if (!inside) return false;
  }
  return true;
}

}  // namespace

int intersectLineTriangle(const viewer::Vector3d& a, const viewer::Vector3d& b, const viewer::Face& f,
                          viewer::Vector3d& I) {
  const V3 u = f.p2 - f.p1;
  const V3 v = f.p3 - f.p1;
  const V3 n = cross(u, v);
  if (norm(n) < kZero) return -1;
  const V3 dir = b - a;
  const V3 w0 = a - f.p1;
  const double alpha = -dot(n, w0);
  const double beta = dot(n, dir);
  // The raw, unnormalised dot is compared with 1e-6: a direction that close to the plane is
  // parallel, and lies in the plane when a is also within 1e-6.
  if (std::fabs(beta) < kZero) return std::fabs(alpha) < kZero ? 2 : 0;
  const double r = alpha / beta;
  // Only hits behind a are dropped; r > 1, beyond b, is kept.
  if (r < 0) return 0;
  I = a + r * dir;
  const double uu = dot(u, u), uv = dot(u, v), vv = dot(v, v);
  const V3 w = I - f.p1;
  const double wu = dot(w, u), wv = dot(w, v);
  // D = (u·v)² - |u|²|v|² equals -|n|², so |n| ≥ 1e-6 keeps it nonzero. Example: u = (1,0,0), v =
  // (0,1,0), w = (0.25,0.25,0) gives D = -1, s = 0.25, t = 0.25, inside.
  const double D = uv * uv - uu * vv;
  const double s = (uv * wv - vv * wu) / D;
  if (s < 0 || s > 1) return 0;
  const double t = (uv * wu - uu * wv) / D;
  if (t < 0 || s + t > 1) return 0;
  return 1;
}

std::vector<viewer::Vector3d> findLineObjectCollision(geocache* cache, u64 id, const viewer::Vector3d& a,
                                                      const viewer::Vector3d& b) {
  std::vector<V3> hits;
  const Faces* object = cache->get(id);
  if (object->faces == nullptr) return hits;
  for (int i = 0; i < object->count; ++i) {
    V3 hit{0, 0, 0};
    // Only code 1 adds a point; coplanar (2) and degenerate (-1) triangles add none.
    if (intersectLineTriangle(a, b, object->faces[i], hit) == 1) hits.push_back(hit);
  }
  return hits;
}

int findLineSideIntersection(const viewer::Vector3d& P0, const viewer::Vector3d& d, const viewer::Vector3d& A,
                             const viewer::Vector3d& B, viewer::Vector3d& X) {
  // For a side parallel to d, t is solved on the first axis where d is not near zero, and the
  // other two axes are checked. All within 1e-6 means A is on the line, hence the whole side (-3).
  if (allBelow(cross(B - A, d), kZero)) {
    const V3 a = A - P0;
    const double V3::*axes[] = {&V3::x, &V3::y, &V3::z};
    for (int k = 0; k < 3; ++k) {
      if (std::fabs(d.*axes[k]) < kZero) continue;
      const double t = a.*axes[k] / d.*axes[k];
      for (int j = 0; j < 3; ++j) {
        if (j != k && std::fabs(a.*axes[j] - t * d.*axes[j]) >= kZero) return 0;
      }
      return -3;
    }
    return 0;
  }
  const V3 u = A - B;
  const V3 c = cross(d, u);
  const V3 w = A - P0;
  // From P0 + t·d = A - s·u, crossing with d in the coordinate plane where d × u is largest
  // removes t: s = (w × d)/(u × d). For example, c = (0,0,5) uses x-y.
  const double cx = std::fabs(c.x), cy = std::fabs(c.y), cz = std::fabs(c.z);
  double s;
  if (cz > cx && cz > cy) {
    s = cross2(w.x, w.y, d.x, d.y) / cross2(u.x, u.y, d.x, d.y);
  } else if (cy > cx) {
    s = cross2(w.x, w.z, d.x, d.z) / cross2(u.x, u.z, d.x, d.z);
  } else {
    s = cross2(w.y, w.z, d.y, d.z) / cross2(u.y, u.z, d.y, d.z);
  }
  // The ends are snapped before the range test, so an s within 1e-6 outside [0,1] still reports A
  // or B.
  if (std::fabs(s - 1) < kZero) {
    X = B;
    return -2;
  }
  if (std::fabs(s) < kZero) {
    X = A;
    return -1;
  }
  if (s > 1 || s < 0) return 0;
  X = A + s * (B - A);
  return 1;
}

bool SegmentIntersectsPlane(const viewer::Vector3d& A, const viewer::Vector3d& B, const viewer::Vector3d& V0,
                            const viewer::Vector3d& n, viewer::Vector3d& X) {
  const double o = dot(B - A, n);
  if (std::fabs(o) < kZero) return false;
  // lambda is 0 at A and 1 at B. With A.z = -1, B.z = 3, plane z = 0 and n = (0,0,1), lambda =
  // 0.25.
  const double lambda = -dot(A - V0, n) / o;
  if (lambda < 0 || lambda > 1) return false;
  X = A + lambda * (B - A);
  return true;
}

bool TriIntersectsPlane(const viewer::Vector3d& V0, const viewer::Vector3d& n, const viewer::Face& f,
                        viewer::Vector3d& X1, viewer::Vector3d& X2, double& depth) {
  // Distances are divided by |n|, so the 1e-6 on-plane margin is in length units for a normal of
  // any length.
  const double len = norm(n);
  const double d1 = dot(f.p1 - V0, n) / len;
  const double d2 = dot(f.p2 - V0, n) / len;
  const double d3 = dot(f.p3 - V0, n) / len;
  const bool on1 = std::fabs(d1) < kZero, on2 = std::fabs(d2) < kZero, on3 = std::fabs(d3) < kZero;
  // A vertex at exactly 1e-6 is neither on the plane nor counted by a strict "> 1e-6": every
  // vertex off the plane and all on one side is no crossing, whatever the margin.
  if (!on1 && !on2 && !on3 && ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0))) return false;
  // With one vertex in the plane, the other two must be strictly on opposite sides; the section
  // runs from that vertex to the crossing of the opposite edge.
  if (on1) {
    if (on2 || on3 || d2 * d3 > 0) return false;
    X1 = f.p1;
    // depth is the distance of whichever other vertex lies on the negative side.
    depth = d2 < 0 ? std::fabs(d2) : std::fabs(d3);
    return SegmentIntersectsPlane(f.p3, f.p2, V0, n, X2);
  }
  if (on2) {
    if (on3 || d1 * d3 > 0) return false;
    X1 = f.p2;
    depth = d1 < 0 ? std::fabs(d1) : std::fabs(d3);
    return SegmentIntersectsPlane(f.p1, f.p3, V0, n, X2);
  }
  if (on3) {
    if (d1 * d2 > 0) return false;
    X1 = f.p3;
    depth = d1 < 0 ? std::fabs(d1) : std::fabs(d2);
    return SegmentIntersectsPlane(f.p2, f.p1, V0, n, X2);
  }
  // With no vertex on the plane, the lone vertex has negative products with both others; here it
  // is P2, crossing edges P1P2 and P2P3. Distances (-1, 2, -3) give depth 3: the deeper of the two
  // negative vertices.
  if (d1 * d2 < 0 && d2 * d3 < 0) {
    depth = d2 > 0 ? std::max(std::fabs(d3), std::fabs(d1)) : std::fabs(d2);
    const bool a = SegmentIntersectsPlane(f.p1, f.p2, V0, n, X1);
    const bool b = SegmentIntersectsPlane(f.p2, f.p3, V0, n, X2);
    return a && b;
  }
  // The lone vertex is P3, with depth chosen by the same rule.
  if (d1 * d3 < 0 && d2 * d3 < 0) {
    depth = d3 > 0 ? std::max(std::fabs(d2), std::fabs(d1)) : std::fabs(d3);
    const bool a = SegmentIntersectsPlane(f.p1, f.p3, V0, n, X1);
    const bool b = SegmentIntersectsPlane(f.p2, f.p3, V0, n, X2);
    return a && b;
  }
  // The lone vertex is P1, with depth chosen by the same rule.
  if (d1 * d3 < 0 && d1 * d2 < 0) {
    depth = d1 > 0 ? std::max(std::fabs(d3), std::fabs(d2)) : std::fabs(d1);
    const bool a = SegmentIntersectsPlane(f.p1, f.p3, V0, n, X1);
    const bool b = SegmentIntersectsPlane(f.p1, f.p2, V0, n, X2);
    return a && b;
  }
  throw kUnsupportedPlaneCase;
}

bool TriIntersectsTri(const viewer::Face& a, const viewer::Face& b, viewer::Vector3d& P, viewer::Vector3d& Q,
                      double& depth) {
  bool parallel = false, coplanar = false;
  areParallelCoplanar(parallel, coplanar, a, b);
  // Parallel planes never give a section here, coplanar ones included.
  if (parallel) return false;
  if (norm(b.normal) < kUsableNormal) throw "stop here";
  V3 x1{}, x2{}, y1{}, y2{};
  // Each plane is taken through the other triangle's first vertex with its stored normal. depth
  // ends as the largest of all eight crossings.
  if (!crossesPlaneRobustly(a, b.p1, b.normal, x1, x2, depth, true)) return false;
  if (!crossesPlaneRobustly(b, a.p1, a.normal, y1, y2, depth, false)) return false;
  if (norm(x1 - x2) <= kZero || norm(y1 - y2) <= kZero) return false;
  // Both sections lie on the planes' common line, and y is reordered to run along e = x2 - x1, so
  // the overlap is read from dot products along e.
  const V3 e = x2 - x1;
  if (dot(y2 - y1, e) < 0) std::swap(y1, y2);
  // When y1 is past x1, the overlap starts at y1 and ends at the earlier of x2 and y2. With x at
  // 0..4 and y at 1..3 along e, this gives [y1, y2].
  if (dot(y1 - x1, e) > 0) {
    if (dot(y1 - x2, e) > 0) return false;
    if (dot(x2 - y2, e) > 0) {
      P = y1, Q = y2;
    } else if (dot(x2 - y1, e) > 0) {
      P = y1, Q = x2;
    } else {
      return false;
    }
  } else {
    if (dot(x1 - y2, e) > 0) return false;
    // When y1 is at or before x1, the overlap starts at x1; a y2 up to 1e-6 short of x2 still
    // counts as reaching x2.
    if (dot(y2 - x2, e) > -kZero) {
      P = x1, Q = x2;
    } else if (dot(y2 - x1, e) > 0) {
      P = x1, Q = y2;
    } else {
      return false;
    }
  }
  return true;
}

int SegmentFaceIntersection2D(const Segment3D& s, const viewer::Face& f, Segment3D& c, double tol) {
  const V3 dS = s.end - s.start;
  if (norm(dS) < kPointSegment) {
    c = s;
    return cn_PnPoly(s.start, f);
  }
  // The inside is the left of each directed edge of a counter-clockwise outline; a clockwise one
  // has it on the right, so its measures change sign.
  const double winding = cross2(f.p2.x - f.p1.x, f.p2.y - f.p1.y, f.p3.x - f.p1.x, f.p3.y - f.p1.y);
  const double side = winding < 0 ? -1.0 : 1.0;
  // s(t) = start + t·dS is clipped against each edge's half-plane. N is the start's inside measure
  // and falls by D per unit t, so D < 0 enters (raising tE) and D > 0 leaves (lowering tL).
  double tE = 0, tL = 1;
  for (int i = 0; i < 3; ++i) {
    const V3& v = vertex(f, i);
    const V3 e = vertex(f, (i + 1) % 3) - v;
    const double N = side * (e.x * (s.start.y - v.y) - e.y * (s.start.x - v.x));
    const double D = -side * (e.x * dS.y - e.y * dS.x);
    // For a segment parallel to the edge, a start outside rejects it, and otherwise this edge does
    // not clip.
    if (std::fabs(D) < kZero) {
      if (N < 0) return 0;
      continue;
    }
    const double t = N / D;
    if (D < 0) {
      if (t > tE) {
        tE = t;
        if (tE > tL) return 0;
      }
    } else if (t < tL) {
      tL = t;
      if (tL < tE) return 0;
    }
  }
  // With f = (0,0),(1,0),(0,1) and s from (-1,0.25) to (2,0.25), tE = 1/3 and tL = 1.75/3, giving
  // x from 0 to 0.75. z comes from the 3D interpolation.
  c.start = s.start + tE * dS;
  c.end = s.start + tL * dS;
  return norm(c.end - c.start) > tol ? 1 : 0;
}

int FaceFaceIntersection2D(const viewer::Face& a, const viewer::Face& b, viewer::Vector3d& X, double tol) {
  // Only a's edges are clipped against b, so a b lying wholly inside a gives 0.
  const Segment3D edges[] = {{a.p1, a.p2}, {a.p2, a.p3}, {a.p3, a.p1}};
  for (const Segment3D& e : edges) {
    Segment3D c{};
    if (SegmentFaceIntersection2D(e, b, c, tol) == 1) {
      X = c.start;
      return 1;
    }
  }
  return 0;
}

int SegmentFaceIntersection1D(const Segment3D& s, const viewer::Face& f, Segment3D& c, double tol) {
  const double fmin = zMin(f), fmax = zMax(f);
  const double smin = std::min(s.start.z, s.end.z), smax = std::max(s.start.z, s.end.z);
  // With face z in [0,2], segment z in [1.5,5] and tol 0.1, neither test fires, and c spans z 1.5
  // to 2.
  if (fmin >= smax - tol) return 0;
  if (smin >= fmax - tol) return 0;
  c = {{0, 0, std::max(fmin, smin)}, {0, 0, std::min(fmax, smax)}};
  return 1;
}

Segment3D getOverlappingSegment1D(const Segment3D& s1, const Segment3D& s2) {
  // The bounds are the min and max of the four z values, with x and y set to 0, whether or not the
  // ranges meet.
  const double lo = std::min({s1.start.z, s1.end.z, s2.start.z, s2.end.z});
  const double hi = std::max({s1.start.z, s1.end.z, s2.start.z, s2.end.z});
  return {{0, 0, lo}, {0, 0, hi}};
}

Segment3D getOverlappingSegment2D(const Segment3D& s1, const Segment3D& s2) {
  const bool firstLonger = norm(s1.end - s1.start) > norm(s2.end - s2.start);
  const Segment3D& L = firstLonger ? s1 : s2;
  const Segment3D& K = firstLonger ? s2 : s1;
  const V3 dl = L.end - L.start;
  const double len = norm(dl);
  // A longer segment shorter than 1e-6 gives s1.start to s2.end.
  if (len < kZero) return {s1.start, s2.end};
  // t1 and t2 are unsigned distances from L.start in units of L's length; only an end of K beyond
  // one length moves r.end, with t2 taking precedence over t1.
  const double t1 = norm(K.start - L.start) / len;
  const double t2 = norm(K.end - L.start) / len;
  Segment3D r{L.start, L.end};
  if (t1 > 1) r.end = L.start + t1 * dl;
  if (t2 > 1) r.end = L.start + t2 * dl;
  return r;
}

bool areOverlapping1D(const viewer::Face& a, const viewer::Face& b, viewer::Vector3d& X) {
  V3 aLo{}, aHi{}, bLo{}, bHi{};
  getExtremes1D(a, aLo, aHi);
  getExtremes1D(b, bLo, bHi);
  // a's extremes are tried against b's box first, then b's against a's; the first vertex found is
  // X.
  for (const V3* q : {&aLo, &aHi}) {
    if (insideExtremeBox(*q, bLo, bHi)) {
      X = *q;
      return true;
    }
  }
  for (const V3* q : {&bLo, &bHi}) {
    if (insideExtremeBox(*q, aLo, aHi)) {
      X = *q;
      return true;
    }
  }
  return false;
}

bool isColliding(const viewer::Face* a, const viewer::Face* b, int countA, int countB, bool /*flag*/, double eps) {
  // A pointer may be null only when its count is not positive.
  COLL_ASSERT((countA <= 0 || a != nullptr) && (countB <= 0 || b != nullptr));
  for (int i = 0; i < countA; ++i) {
    for (int j = 0; j < countB; ++j) {
      double length = 0;
      // The search stops at the first accepted pair, trying b's faces for each face of a in turn.
      if (TriIntersectsTri_NEW(a[i], b[j], length, eps) && length > eps) return true;
    }
  }
  return false;
}

}  // namespace collisions
