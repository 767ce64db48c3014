/*
 * Tests the plane-projection geometry helpers: projecting points and faces onto a plane through
 * the origin, rotating a triangle's normal onto the negative z axis and back, and building convex
 * hulls and clipped polygons from points in a common plane. The hull tests cover interior, edge,
 * collinear, coincident and nearly collinear points, as well as both normal orientations of a
 * tilted plane. Polygon clipping is checked through the vector form and the C-style poly form,
 * including empty and too-short inputs and the growth of a poly buffer. Point comparisons use a
 * tolerance of 1e-9 unless a test gives another.
 */
#include "engine/projection.h"

#include <cmath>

#include <gtest/gtest.h>

namespace collisions {
namespace {

using viewer::Face;
using viewer::Vector3d;

void expectNear(const Vector3d& a, const Vector3d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Order-free membership test, so hulls and clipped polygons can be checked without fixing their
// vertex order.
bool holds(const std::vector<Vector3d>& points, const Vector3d& p, double tol = 1e-9) {
  for (const Vector3d& q : points) {
    if (std::fabs(q.x - p.x) < tol && std::fabs(q.y - p.y) < tol && std::fabs(q.z - p.z) < tol) return true;
  }
  return false;
}

TEST(ProjectVertex, OntoThePlaneThroughTheOrigin) {
  Vector3d q{};
  // With normal (0, 0, 2) the point loses only its z part, so a non-unit normal still projects
  // onto z = 0.
  projectVertex({0, 0, 2}, {1, 2, 3}, q);
  expectNear(q, {1, 2, 0});
  Face dst{{}, {}, {}, {7, 7, 7}};
  // projectFace along x zeroes each x and leaves dst.normal as it was, (7, 7, 7).
  projectFace({1, 0, 0}, Face{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {}}, dst);
  expectNear(dst.p3, {0, 3, 3});
  expectNear(dst.normal, {7, 7, 7});
}

TEST(SetUpRotationMatrix, FlatAndTiltedPlanes) {
  Matrix M{}, Minv{};
  M.m[0][0] = 42;
  const Vector3d flat[3] = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
  // A triangle whose normal is +z needs no rotation: the call returns 1 and leaves M untouched, as
  // the kept 42 shows.
  EXPECT_EQ(setUpRotationMatrix(M, Minv, flat), 1);
  EXPECT_EQ(M.m[0][0], 42);
  struct Row {
    const char* name;
    Vector3d t[3];
  } rows[] = {
      {"tilted up", {{0, 0, 0}, {2, 0, 0}, {0, 2, 2}}},
      {"tilted down", {{2, 0, 0}, {0, 0, 0}, {0, 2, 2}}},
      {"vertical", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}},
      {"nearly upside down", {{0, 0, 0}, {0, 1, 0}, {1, 0, 1e-3}}},
  };
  // M must take the unnormalized normal n = (t1 - t0) x (t2 - t0) to (0, 0, -|n|), and Minv must
  // bring it back. For example, the vertical row gives n = (0, -1, 0), which must rotate to (0, 0,
  // -1).
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(setUpRotationMatrix(M, Minv, row.t), 0);
    const Vector3d u{row.t[1].x - row.t[0].x, row.t[1].y - row.t[0].y, row.t[1].z - row.t[0].z};
    const Vector3d v{row.t[2].x - row.t[0].x, row.t[2].y - row.t[0].y, row.t[2].z - row.t[0].z};
    const Vector3d n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    Vector3d r{};
    rotate(M, n, r);
    expectNear(r, {0, 0, -len}, 1e-9);
    Vector3d back{};
    rotate(Minv, r, back);
    expectNear(back, n, 1e-9);
  }
}

TEST(ConvexHull, SquareWithCentre) {
  // Two points give no hull, and the square's centre point is dropped.
  EXPECT_TRUE(convexHull({}, {{0, 0, 0}, {1, 0, 0}}).empty());
  const std::vector<Vector3d> hull = convexHull({}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0}});
  ASSERT_EQ(hull.size(), 4u);
  // Clockwise, ending at the lower-left corner.
  expectNear(hull[0], {0, 1, 0});
  expectNear(hull[1], {1, 1, 0});
  expectNear(hull[2], {1, 0, 0});
  expectNear(hull[3], {0, 0, 0});
}

TEST(ConvexHull, PointsOnAHullEdgeStay) {
  // The points in the middle of hull edges, (1, 0) and (2, 1), are kept, giving six points.
  const std::vector<Vector3d> hull = convexHull({}, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 0, 0}, {2, 1, 0}});
  EXPECT_EQ(hull.size(), 6u);
  EXPECT_TRUE(holds(hull, {1, 0, 0}));
  EXPECT_TRUE(holds(hull, {2, 1, 0}));
}

TEST(ConvexHull, TiltedPlaneEitherOrientation) {
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "negative z normal" : "positive z normal");
    // The points lie in the plane z = y, and swapping the first two flips the normal from (0, -4,
    // 4) to (0, 4, -4). Either way the hull keeps the original 3D coordinates and drops the
    // interior point (0.5, 0.5, 0.5).
    std::vector<Vector3d> p = {{0, 0, 0}, {2, 0, 0}, {0, 2, 2}, {0.5, 0.5, 0.5}};
    if (swapped) std::swap(p[0], p[1]);
    const std::vector<Vector3d> hull = convexHull({}, p);
    ASSERT_EQ(hull.size(), 3u);
    EXPECT_TRUE(holds(hull, {0, 0, 0}, 1e-9));
    EXPECT_TRUE(holds(hull, {2, 0, 0}, 1e-9));
    EXPECT_TRUE(holds(hull, {0, 2, 2}, 1e-9));
  }
}

TEST(ConvexHull, ColinearOrCoincidentPointsGiveNothing) {
  // Points along one line, or all at one spot, span no area and give an empty hull.
  EXPECT_TRUE(convexHull({}, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}).empty());
  EXPECT_TRUE(convexHull({}, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}).empty());
}

TEST(ConvexHull, ManyNearlyColinearPointsStayInBounds) {
  // Points along a line with rounding-sized wiggles: the sort must keep a strict order.
  std::vector<Vector3d> p = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
  for (int i = 0; i < 500; ++i) {
    const double t = i / 500.0;
    p.push_back({100 * t + 1e-13 * (i % 7), 100 * t * 1e-15 + 1e-14 * (i % 3), 0});
  }
  const std::vector<Vector3d> hull = convexHull({}, p);
  EXPECT_GE(hull.size(), 3u);
  EXPECT_TRUE(holds(hull, {0, 100, 0}));
}

TEST(Ccw, Orientation) {
  // ccw returns -1 for a counterclockwise turn, 1 for clockwise and 0 for collinear points.
  EXPECT_EQ(ccw({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), -1);
  EXPECT_EQ(ccw({0, 0, 0}, {0, 1, 0}, {1, 0, 0}), 1);
  EXPECT_EQ(ccw({0, 0, 0}, {1, 1, 0}, {2, 2, 0}), 0);
  // LessThan puts (5, 0) before (0, 1), so y is compared before x.
  EXPECT_TRUE(LessThan({5, 0, 0}, {0, 1, 0}));
  EXPECT_TRUE(LessThan({0, 0, 0}, {1, 5e-11, 0}));
}

TEST(LineSect, StrictlyInsideTheSegment) {
  vec_t x0{0, 0}, x1{1, 0}, res{};
  vec_t a{0.5, -1}, b{0.5, 1}, c{0.5, 0}, d{0.5, 2};
  // line_sect reports 1 only when the crossing lies strictly inside the second segment; a crossing
  // at either of its ends, or parallel lines, give 0.
  EXPECT_EQ(line_sect(&x0, &x1, &a, &b, &res), 1);
  EXPECT_DOUBLE_EQ(res.x, 0.5);
  EXPECT_EQ(line_sect(&x0, &x1, &c, &d, &res), 0);  // t exactly 0
  EXPECT_EQ(line_sect(&x0, &x1, &a, &c, &res), 0);  // t exactly 1
  vec_t p{0, 1}, q{1, 1};
  EXPECT_EQ(line_sect(&x0, &x1, &p, &q, &res), 0);  // parallel
}

TEST(PolyClip, SquareByTriangleInside) {
  const std::vector<Vector3d> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  const std::vector<Vector3d> triangle = {{1, 1, 0}, {3, 1, 0}, {1, 3, 0}};
  // Clipping the square by a triangle inside it must give exactly the triangle's corners and no
  // other point.
  const std::vector<Vector3d> r = poly_clip(square, triangle);
  for (const Vector3d& corner : triangle) EXPECT_TRUE(holds(r, corner, 1e-9));
  for (const Vector3d& p : r) EXPECT_TRUE(holds(triangle, p, 1e-9));
  // A subject vertex on a clip edge is kept.
  const std::vector<Vector3d> touching = poly_clip({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}});
  EXPECT_TRUE(holds(touching, {2, 0, 0}));
  // A subject wholly outside the clip polygon gives an empty result.
  EXPECT_TRUE(poly_clip({{10, 10, 0}, {11, 10, 0}, {10, 11, 0}}, square).empty());
}

TEST(PolyClip, EmptyAndShortPolygonsReadNothing) {
  vec_t pts[3] = {{0, 0}, {1, 0}, {0, 1}};
  poly_t tri{3, 0, pts}, none{0, 0, nullptr}, two{2, 0, pts};
  // An empty subject, or a clip polygon with fewer than three points, returns a poly with count 0
  // rather than nothing, and that poly must still be released with poly_free.
  poly r = poly_clip(&none, &tri);
  EXPECT_EQ(r->count, 0);
  poly_free(r);
  r = poly_clip(&tri, &two);
  EXPECT_EQ(r->count, 0);
  poly_free(r);
  poly res = poly_new();
  vec_t a{0, 0}, b{1, 0};
  poly_edge_clip(&none, &a, &b, 1, res);
  EXPECT_EQ(res->count, 0);
  // After nine appends the buffer holds 16 slots, so capacity grows in steps larger than one.
  for (int i = 0; i < 9; ++i) poly_append(res, &a);
  EXPECT_EQ(res->count, 9);
  EXPECT_EQ(res->capacity, 16);
  poly_free(res);
}

TEST(ClipAsPolygon, TiltedTrianglesOverlapInTheirPlane) {
  // b is a in its own plane x + z = 1, shifted within it; clipping must stay in that plane.
  const Face a{{0, 0, 1}, {1, 0, 0}, {0, 1, 1}, {}};
  const Face b{{0, 0.5, 1}, {1, 0.5, 0}, {0, 1.5, 1}, {}};
  // In the plane's (x, y) terms a is (0,0),(1,0),(0,1) and b is the same triangle moved up 0.5.
  // The overlap is therefore (0,0.5),(0.5,0.5),(0,1), lifted back to z = 1 - x.
  const std::vector<Vector3d> r = clipAsPolygon(a, b);
  ASSERT_GE(r.size(), 3u);
  for (const Vector3d& p : r) EXPECT_NEAR(p.x + p.z, 1.0, 1e-9);
  EXPECT_TRUE(holds(r, {0, 0.5, 1}, 1e-9));
  EXPECT_TRUE(holds(r, {0, 1, 1}, 1e-9));
  EXPECT_TRUE(holds(r, {0.5, 0.5, 0.5}, 1e-9));
  // Flat triangles: the result takes a's height.
  const std::vector<Vector3d> f = clipAsPolygon({{0, 0, 3}, {2, 0, 3}, {0, 2, 3}, {}}, {{0, 0, 9}, {1, 0, 9}, {0, 1, 9}, {}});
  ASSERT_EQ(f.size(), 3u);
  // The overlap is b's footprint, but every point keeps a's z of 3, not b's 9.
  for (const Vector3d& p : f) EXPECT_EQ(p.z, 3);
}

TEST(Contains, WithinOneTenBillionth) {
  const std::vector<Vector3d> p = {{1, 2, 3}};
  // The two checks bound contains' per-coordinate tolerance between 5e-11 and 2e-10.
  EXPECT_TRUE(contains(p, {1 + 5e-11, 2 + 5e-11, 3 + 5e-11}));
  EXPECT_FALSE(contains(p, {1 + 2e-10, 2, 3}));
}

}  // namespace
}  // namespace collisions
