// Plane geometry of the projected searches: projection, rotation into x-y, convex hull and
// polygon clipping.
#include "engine/projection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/geometry_predicates.h"
#include "engine/vec3.h"
#include "platform/assertions.h"

namespace collisions {

using namespace detail;

// Written by each convexHull call with the lowest point in the rotated frame, and kept until the
// next call. convexHull orders points by its own keys and does not call POLAR_ORDER.
viewer::Vector3d pivot{0, 0, 0};

namespace {

// 1e-10: equal points and equal y values, per coordinate.
constexpr double kSamePoint = 1e-10;
// 1e-6: a normal with no x-y part beyond this is already along z.
constexpr double kAlongZ = 1e-6;

// Fills r with the Rodrigues rotation by angle about axis, which must be of unit length. It also
// clears the translation column and the bottom row. Angle 0 gives c=1 and k=0, and so the
// identity.
void setRotation(Matrix& r, const V3& axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
  const double x = axis.x, y = axis.y, z = axis.z;
  const double rows[3][3] = {{c + k * x * x, k * x * y - s * z, k * x * z + s * y},
                             {k * y * x + s * z, c + k * y * y, k * y * z - s * x},
                             {k * z * x - s * y, k * z * y + s * x, c + k * z * z}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.m[i][j] = rows[i][j];
    r.m[i][3] = 0;
  }
  r.m[3][0] = r.m[3][1] = r.m[3][2] = 0;
  r.m[3][3] = 1;
}

// Uses rows 1 to 3 with the fourth column as translation, so p is treated as (p, 1). The fourth
// row is not read.
V3 apply(const Matrix& m, const V3& p) {
  return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
          m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
          m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

bool samePoint(const V3& a, const V3& b) {
  return std::fabs(a.x - b.x) < kSamePoint && std::fabs(a.y - b.y) < kSamePoint &&
         std::fabs(a.z - b.z) < kSamePoint;
}

double cross2(const vec_t& a, const vec_t& b) { return a.x * b.y - a.y * b.x; }

// A polygon over a caller's array, only read.
poly_t view(std::vector<vec_t>& points) { return poly_t{static_cast<int>(points.size()), 0, points.data()}; }

// Drops z, so the clipping routines work on the points' projection onto x-y.
std::vector<vec_t> flat(const std::vector<V3>& points) {
  std::vector<vec_t> out;
  out.reserve(points.size());
  for (const V3& p : points) out.push_back({p.x, p.y});
  return out;
}

}  // namespace

// Subtracts n scaled by (n·p)/(n·n), so n need not be of unit length. For example, n=(0,0,2) and
// p=(1,2,3) give 6/4=1.5 and q=(1,2,0).
void projectVertex(const viewer::Vector3d& n, const viewer::Vector3d& p, viewer::Vector3d& q) {
  q = p - n * (dot(n, p) / dot(n, n));
}

void projectFace(const viewer::Vector3d& n, const viewer::Face& src, viewer::Face& dst) {
  projectVertex(n, src.p1, dst.p1);
  projectVertex(n, src.p2, dst.p2);
  projectVertex(n, src.p3, dst.p3);
}

// The axis is z × n, and theta = acos(-n_z/|n|) is pi minus n's angle from +z, so the rotation
// turns n the rest of the way to -z. Example: n=(1,0,0) gives axis (0,1,0) and theta pi/2, which
// maps x onto -z.
int setUpRotationMatrix(Matrix& M, Matrix& Minv, const viewer::Vector3d T[3]) {
  const V3 n = cross(T[1] - T[0], T[2] - T[0]);
  const V3 axis{-n.y, n.x, 0};
  const double L = n.x * n.x + n.y * n.y;
  // The test uses the x-y length of the unnormalised normal. A zero normal, from coincident or
  // colinear T, also returns 1 here, before norm(n) is divided by.
  if (std::sqrt(L) < kAlongZ) return 1;
  // Rounding can carry the cosine a hair outside [-1, 1].
  const double cosine = std::clamp(-n.z / norm(n), -1.0, 1.0);
  const double theta = std::acos(cosine);
  const V3 unit = axis * (1.0 / std::sqrt(L));
  setRotation(M, unit, theta);
  // Rotating by -theta about the same axis undoes M.
  setRotation(Minv, unit, -theta);
  return 0;
}

void rotate(Matrix m, const viewer::Vector3d& src, viewer::Vector3d& dst) { dst = apply(m, src); }

bool selectTriangle(const std::vector<viewer::Vector3d>& P, int& i0, int& i1, int& i2) {
  i0 = 0;
  i1 = i2 = -1;
  const int n = static_cast<int>(P.size());
  for (int s = 1; s < n; ++s) {
    if (!samePoint(P[s], P[0])) {
      i1 = s;
      break;
    }
  }
  if (i1 < 1) return false;
  // The search for i2 starts after i1, because the points before i1 coincide with P[0] and would
  // be colinear anyway.
  for (int s = i1 + 1; s < n; ++s) {
    if (!areColinear3V(P[0], P[i1], P[s])) {
      i2 = s;
      break;
    }
  }
  return i1 >= 1 && i2 > 0;
}

int ccw(viewer::Vector3d a, viewer::Vector3d b, viewer::Vector3d c) {
  // The z components are not read. A positive turn is counter-clockwise and is reported as -1.
  const double turn = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (turn > 0) return -1;
  if (turn < 0) return 1;
  return 0;
}

bool POLAR_ORDER(const viewer::Vector3d& a, const viewer::Vector3d& b) {
  // c > 0 means b lies left of the ray from the pivot through a, so a has the smaller angle and
  // sorts first. Points on one ray fall back to squared distance.
  const double c = (a.x - pivot.x) * (b.y - pivot.y) - (a.y - pivot.y) * (b.x - pivot.x);
  if (c > 0) return true;
  if (c < 0) return false;
  const double da = (a.x - pivot.x) * (a.x - pivot.x) + (a.y - pivot.y) * (a.y - pivot.y);
  const double db = (b.x - pivot.x) * (b.x - pivot.x) + (b.y - pivot.y) * (b.y - pivot.y);
  return db > da;
}

bool LessThan(const viewer::Vector3d& a, const viewer::Vector3d& b) {
  // Two equal points give false both ways.
  return b.y > a.y || (std::fabs(a.y - b.y) < kSamePoint && b.x > a.x);
}

std::vector<viewer::Vector3d> convexHull(const viewer::Vector3d& /*q*/, const std::vector<viewer::Vector3d>& P) {
  const int n = static_cast<int>(P.size());
  if (n < 3) return {};
  int i0 = 0, i1 = -1, i2 = -1;
  if (!selectTriangle(P, i0, i1, i2)) return {};
  Matrix M{}, Minv{};
  const V3 T[3] = {P[i0], P[i1], P[i2]};
  // When the plane is already parallel to x-y, M stays zero-initialised and the points are used as
  // given.
  const bool rotated = setUpRotationMatrix(M, Minv, T) == 0;
  std::vector<V3> W = P;
  if (rotated) {
    for (V3& w : W) w = apply(M, w);
  }
  // The lowest y wins, with near-ties going to the smaller x. Every other point then lies at or
  // above the pivot.
  int lowest = 0;
  for (int i = 1; i < n; ++i) {
    if (W[i].y < W[lowest].y || (std::fabs(W[i].y - W[lowest].y) < kSamePoint && W[i].x < W[lowest].x)) lowest = i;
  }
  // Moving the pivot to W[0] keeps it out of the range W[1..n-1] that is sorted below.
  std::swap(W[0], W[lowest]);
  pivot = W[0];

  // The polar order of POLAR_ORDER (left turn first, on one ray the nearer first), sorted by
  // keys computed once so that nearly colinear points cannot break the sort's strict weak
  // ordering. All points lie at or above the pivot, so angles run from 0 to pi; a point a hair
  // below it on the left belongs at pi, not at -pi.
  struct Key {
    double angle;
    double dist;
    V3 point;
  };
  std::vector<Key> keys;
  keys.reserve(n - 1);
  for (int i = 1; i < n; ++i) {
    const double dx = W[i].x - pivot.x, dy = W[i].y - pivot.y;
    double angle = std::atan2(dy, dx);
    // Example: dx=-1 with dy=-1e-12 gives atan2 near -pi, which is lifted to near pi. dx=1 with
    // the same dy stays near 0.
    if (angle < -M_PI / 2) angle += 2 * M_PI;
    keys.push_back({angle, dx * dx + dy * dy, W[i]});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.angle < b.angle || (a.angle == b.angle && a.dist < b.dist);
  });
  for (int i = 1; i < n; ++i) W[i] = keys[i - 1].point;

  // The scan seeds the stack with the pivot and the first two sorted points.
  std::vector<V3> stack{W[0], W[1], W[2]};
  for (int i = 3; i < n; ++i) {
    V3 t = stack.back();
    stack.pop_back();
    // The pivot stays at the bottom whatever rounding says about the turn there.
    while (stack.size() > 1) {
      const V3& u = stack.back();
      // Pops t while u→t→W[i] turns right (cross below 0). A straight turn breaks the loop, which
      // is why points on a hull edge stay.
      if ((t.x - u.x) * (W[i].y - u.y) - (t.y - u.y) * (W[i].x - u.x) >= 0) break;
      t = u;
      stack.pop_back();
    }
    stack.push_back(t);
    stack.push_back(W[i]);
  }
  std::vector<V3> hull;
  hull.reserve(stack.size());
  // Reading the stack in reverse starts from the last point pushed. Minv carries each vertex back
  // into the input plane.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) hull.push_back(rotated ? apply(Minv, *it) : *it);
  return hull;
}

poly poly_new() {
  // calloc zeroes count, capacity and points, the state poly_append expects of a polygon with no
  // array.
  void* p = std::calloc(1, sizeof(poly_t));
  if (p == nullptr) throw std::bad_alloc();
  return static_cast<poly>(p);
}

void poly_free(poly p) {
  // A null p is accepted. The vertex array is freed together with the struct.
  if (p == nullptr) return;
  std::free(p->points);
  std::free(p);
}

void poly_append(poly p, vec v) {
  COLL_ASSERT(p != nullptr && v != nullptr && (p->capacity > 0 || p->points == nullptr));
  if (p->count >= p->capacity) {
    // Capacity runs 4, 8, 16 and so on. The grown array is stored only after realloc succeeds, so
    // on failure p keeps its old array.
    const int capacity = p->capacity == 0 ? 4 : p->capacity * 2;
    void* grown = std::realloc(p->points, sizeof(vec_t) * static_cast<std::size_t>(capacity));
    if (grown == nullptr) throw std::bad_alloc();
    p->points = static_cast<vec_t*>(grown);
    p->capacity = capacity;
  }
  p->points[p->count++] = *v;
}

int left_of(vec a, vec b, vec c) {
  const vec_t ab{b->x - a->x, b->y - a->y};
  const vec_t bc{c->x - b->x, c->y - b->y};
  // cross(ab, bc) equals cross(ab, ac). For example, a=(0,0), b=(1,0) and c=(0,1) give
  // 1*1-0*(-1)=1, so c is on the left.
  const double x = cross2(ab, bc);
  if (x < 0) return -1;
  return x > 0 ? 1 : 0;
}

int line_sect(vec x0, vec x1, vec y0, vec y1, vec res) {
  const vec_t dx{x1->x - x0->x, x1->y - x0->y};
  const vec_t dy{y1->x - y0->x, y1->y - y0->y};
  const vec_t d{x0->x - y0->x, x0->y - y0->y};
  // Solves y0 + t·dy on the line through x0 with direction dx. For example, x0=(0,0), x1=(1,0),
  // y0=(0.5,-1) and y1=(0.5,1) give den=-2, t=0.5 and res=(0.5,0).
  const double den = cross2(dy, dx);
  if (den == 0) return 0;
  const double t = cross2(d, dx) / den;
  // The segment's ends are excluded, so a crossing exactly at a vertex is not reported.
  if (t <= 0 || t >= 1) return 0;
  res->x = y0->x + t * dy.x;
  res->y = y0->y + t * dy.y;
  return 1;
}

int poly_winding(poly p) {
  if (p->count < 3) return 0;
  return left_of(p->points, p->points + 1, p->points + 2);
}

void poly_edge_clip(poly sub, vec x0, vec x1, int left, poly res) {
  COLL_ASSERT(sub != nullptr && res != nullptr && sub != res);
  res->count = 0;
  if (sub->count == 0) return;
  // Starting from the last vertex walks the closing edge first. If kept, the last vertex is
  // appended here and not again when the loop ends.
  vec_t prev = sub->points[sub->count - 1];
  int sidePrev = left_of(x0, x1, &prev);
  // Keeps points on the line or on the `left` side. Only points strictly on the other side are
  // dropped.
  if (sidePrev != -left) poly_append(res, &prev);
  for (int i = 0; i < sub->count; ++i) {
    vec_t cur = sub->points[i];
    const int sideCur = left_of(x0, x1, &cur);
    vec_t crossing{};
    // A crossing is sought only when the two ends lie strictly on opposite sides, so their sum is
    // 0 and neither is 0.
    if (sidePrev + sideCur == 0 && sidePrev != 0 && line_sect(x0, x1, &prev, &cur, &crossing)) {
      poly_append(res, &crossing);
    }
    // At the last vertex only the crossing on the edge into it is needed, because the vertex
    // itself began the result.
    if (i == sub->count - 1) break;
    if (sideCur != -left) poly_append(res, &cur);
    prev = cur;
    sidePrev = sideCur;
  }
}

poly poly_clip(poly sub, poly clip) {
  COLL_ASSERT(sub != nullptr && clip != nullptr);
  // p1 and p2 alternate. Each step swaps them, so p1 holds the last result and p2 receives the
  // next. For a triangle clip the edges run 2→0, 0→1 and 1→2.
  poly p1 = poly_new();
  poly p2 = nullptr;
  try {
    p2 = poly_new();
    if (clip->count >= 3) {
      const int dir = poly_winding(clip);
      poly_edge_clip(sub, clip->points + clip->count - 1, clip->points, dir, p2);
      for (int i = 0; i < clip->count - 1; ++i) {
        std::swap(p1, p2);
        // Once nothing is left, no later edge can add points, so the loop stops with p2 emptied as
        // the result.
        if (p1->count == 0) {
          p2->count = 0;
          break;
        }
        poly_edge_clip(p1, clip->points + i, clip->points + i + 1, dir, p2);
      }
    }
  } catch (...) {
    // If the second poly_new throws, p2 is still null, which poly_free accepts.
    poly_free(p1);
    poly_free(p2);
    throw;
  }
  poly_free(p1);
  return p2;
}

std::vector<viewer::Vector3d> poly_clip(const std::vector<viewer::Vector3d>& subject,
                                        const std::vector<viewer::Vector3d>& clipper) {
  std::vector<vec_t> s = flat(subject), c = flat(clipper);
  // The views have capacity 0 and point at the local vectors, which outlive r. Only r is freed.
  poly_t sp = view(s), cp = view(c);
  poly r = poly_clip(&sp, &cp);
  std::vector<V3> out;
  out.reserve(r->count);
  for (int i = 0; i < r->count; ++i) out.push_back({r->points[i].x, r->points[i].y, 0});
  poly_free(r);
  return out;
}

std::vector<viewer::Vector3d> clip(const viewer::Vector3d a[3], const viewer::Vector3d b[3]) {
  // a is the clip polygon and b the subject. The winding of a's vertices sets which side is kept.
  vec_t av[3] = {{a[0].x, a[0].y}, {a[1].x, a[1].y}, {a[2].x, a[2].y}};
  vec_t bv[3] = {{b[0].x, b[0].y}, {b[1].x, b[1].y}, {b[2].x, b[2].y}};
  poly_t clipper{3, 0, av}, subject{3, 0, bv};
  poly r = poly_clip(&subject, &clipper);
  std::vector<V3> out;
  out.reserve(r->count);
  // a[0].z is the height of a's plane when that plane is parallel to x-y, which clipAsPolygon
  // arranges before calling.
  for (int i = 0; i < r->count; ++i) out.push_back({r->points[i].x, r->points[i].y, a[0].z});
  poly_free(r);
  return out;
}

std::vector<viewer::Vector3d> clipAsPolygon(viewer::Face a, viewer::Face b) {
  Matrix M{}, Minv{};
  const V3 av[3] = {a.p1, a.p2, a.p3};
  const V3 bv[3] = {b.p1, b.p2, b.p3};
  // When a's plane is already parallel to x-y, its unrotated vertices can be clipped directly.
  if (setUpRotationMatrix(M, Minv, av) == 1) return clip(av, bv);
  const V3 ma[3] = {apply(M, av[0]), apply(M, av[1]), apply(M, av[2])};
  // b is rotated with a's matrix and its z is dropped inside clip. This projects b along a's
  // normal onto a's plane.
  const V3 mb[3] = {apply(M, bv[0]), apply(M, bv[1]), apply(M, bv[2])};
  std::vector<V3> r = clip(ma, mb);
  // The results lie at a's rotated height, so Minv returns them to a's plane.
  for (V3& p : r) p = apply(Minv, p);
  return r;
}

bool contains(const std::vector<viewer::Vector3d>& P, const viewer::Vector3d& p) {
  return std::any_of(P.begin(), P.end(), [&](const V3& q) { return samePoint(q, p); });
}

}  // namespace collisions
