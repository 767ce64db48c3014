/*
 * Pins the return codes and outputs of the intersection kernels: line–triangle, line–side,
 * segment–plane, triangle–plane, triangle–triangle, 2D and 1D segment clipping, segment unions,
 * strict box overlap, and two queries over a host scene. Local helpers build faces, shift them to
 * repeat a case far from the origin, and fill in a unit normal for the kernels that read the
 * stored normal. Some kernels throw C strings, and two tests catch them to pin the text. The last
 * two tests register objects by id on an ostrel::Host and read their faces through a geocache
 * built on its handle.
 */
#include "engine/intersection_kernels.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/bbcache.h"
#include "toolkit_scene.h"

namespace collisions {
namespace {

using viewer::Face;
using viewer::Vector3d;

// The normal defaults to zero. Tests that need a real one pass the face through withNormal.
Face tri(Vector3d a, Vector3d b, Vector3d c, Vector3d n = {0, 0, 0}) { return Face{a, b, c, n}; }
Vector3d operator+(Vector3d a, Vector3d b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
// Translation leaves the normal unchanged, so the stored normal is copied as is.
Face moved(Face f, Vector3d o) { return {f.p1 + o, f.p2 + o, f.p3 + o, f.normal}; }

void expectNear(const Vector3d& a, const Vector3d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The codes are 1 for a hit, 0 for a miss, 2 for a line lying in the plane (a zero direction on
// the plane counts as one), and -1 for a degenerate triangle. The line starts at a and runs
// through b and beyond it. A hit past b counts, but a hit behind a does not.
TEST(IntersectLineTriangle, Codes) {
  const Face f = tri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  struct Row {
    const char* name;
    Vector3d a, b;
    int code;
  } rows[] = {
      {"hit through the inside", {0.5, 0.5, 1}, {0.5, 0.5, -1}, 1},
      {"hit beyond b still counts", {0.5, 0.5, 3}, {0.5, 0.5, 2}, 1},
      {"hit behind a", {0.5, 0.5, 1}, {0.5, 0.5, 2}, 0},
      {"hit at a vertex", {2, 0, 1}, {2, 0, -1}, 1},
      {"plane hit outside", {3, 3, 1}, {3, 3, -1}, 0},
      {"zero direction in the plane", {0.5, 0.5, 0}, {0.5, 0.5, 0}, 2},
      {"zero direction off the plane", {0.5, 0.5, 1}, {0.5, 0.5, 1}, 0},
      {"line in the plane", {-1, 0.5, 0}, {5, 0.5, 0}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Vector3d I{};
    EXPECT_EQ(intersectLineTriangle(row.a, row.b, f, I), row.code);
  }
  Vector3d I{};
  EXPECT_EQ(intersectLineTriangle({0, 0, 1}, {0, 0, 0}, tri({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), I), -1);
  // From (0.5, 0.25, 1) towards (0.5, 0.25, 0.5), z falls 0.5 per step, so z = 0 is reached at t =
  // 2 and gives (0.5, 0.25, 0).
  ASSERT_EQ(intersectLineTriangle({0.5, 0.25, 1}, {0.5, 0.25, 0.5}, f, I), 1);
  expectNear(I, {0.5, 0.25, 0});
}

// The codes are 1 for a crossing inside side AB, -1 and -2 for a crossing exactly through A or B,
// -3 for a side lying on the line, and 0 for a parallel side or a crossing beyond the side. In the
// last row, line and side both lie in y = 0 and the side is vertical, so in x-y the side collapses
// to a point and the crossing has to be found in x-z.
TEST(FindLineSideIntersection, Codes) {
  struct Row {
    const char* name;
    Vector3d p0, d, a, b;
    int code;
    Vector3d x;
  } rows[] = {
      {"crossing inside", {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, 1, {2, 1, 0}},
      {"through A", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, -1, {2, 0, 0}},
      {"through B", {0, 2, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, -2, {2, 2, 0}},
      {"side on the line", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 0, 0}, -3, {}},
      {"parallel side off the line", {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {5, 0, 0}, 0, {}},
      {"crossing beyond B", {0, 3, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, 0, {}},
      {"x-z solving plane", {0, 0, 1}, {1, 0, 0}, {2, 0, 0}, {2, 0, 2}, 1, {2, 0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Vector3d x{};
    EXPECT_EQ(findLineSideIntersection(row.p0, row.d, row.a, row.b, x), row.code);
    // x is meaningful only when a crossing point is reported, so it is not checked for codes 0 and
    // -3.
    if (row.code != 0 && row.code != -3) expectNear(x, row.x);
  }
}

TEST(SegmentIntersectsPlane, InsideTheSegmentOnly) {
  Vector3d x{};
  // The plane through (5, 5, 0) with normal (0, 0, 2) is z = 0, and the segment from z -1 to z 3
  // crosses it at the origin. The other two segments lie wholly above z = 0 or run parallel to it
  // at z = 1.
  EXPECT_TRUE(SegmentIntersectsPlane({0, 0, -1}, {0, 0, 3}, {5, 5, 0}, {0, 0, 2}, x));
  expectNear(x, {0, 0, 0});
  EXPECT_FALSE(SegmentIntersectsPlane({0, 0, 1}, {0, 0, 3}, {0, 0, 0}, {0, 0, 1}, x));
  EXPECT_FALSE(SegmentIntersectsPlane({0, 0, 1}, {1, 0, 1}, {0, 0, 0}, {0, 0, 1}, x));
}

TEST(TriIntersectsPlane, Cases) {
  const Vector3d v0{0, 0, 0}, n{0, 0, 1};
  struct Row {
    const char* name;
    Face f;
    bool crosses;
    double depth;
  } rows[] = {
      {"all above", tri({0, 0, 1}, {1, 0, 2}, {0, 1, 3}), false, -1},
      {"all below", tri({0, 0, -1}, {1, 0, -2}, {0, 1, -3}), false, -1},
      {"vertex on, others apart", tri({0, 0, 0}, {1, 0, 1}, {0, 1, -2}), true, 2},
      {"vertex on, others on one side", tri({0, 0, 0}, {1, 0, 1}, {0, 1, 2}), false, -1},
      {"edge in the plane", tri({0, 0, 0}, {1, 0, 0}, {0, 1, 2}), false, -1},
      {"P2 alone below", tri({0, 0, 1}, {1, 0, -3}, {0, 1, 2}), true, 3},
      {"P2 alone above", tri({0, 0, -1}, {1, 0, 3}, {0, 1, -2}), true, 2},
      {"P3 alone below", tri({0, 0, 1}, {1, 0, 2}, {0, 1, -4}), true, 4},
      {"P1 alone above", tri({0, 0, 1}, {1, 0, -2}, {0, 1, -3}), true, 3},
      // A vertex exactly 1e-6 from the plane is off the plane: no crossing, no exception.
      {"one vertex at exactly 1e-6 above", tri({0, 0, 1e-6}, {1, 0, 2}, {0, 1, 3}), false, -1},
      {"one vertex at exactly 1e-6 below", tri({0, 0, -1e-6}, {1, 0, -2}, {0, 1, -3}), false, -1},
  };
  // In every crossing row, depth equals the largest distance of a vertex below the plane. For
  // example, "P2 alone above" has its lower vertices at -1 and -2, so its depth is 2. A vertex on
  // the plane with the others on one side, or an edge in the plane, is not a crossing.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Vector3d x1{}, x2{};
    double depth = -1;
    EXPECT_EQ(TriIntersectsPlane(v0, n, row.f, x1, x2, depth), row.crosses);
    if (row.crosses) {
      EXPECT_DOUBLE_EQ(depth, row.depth);
    }
  }
  Vector3d x1{}, x2{};
  double depth = 0;
  // P1 touches the plane and the opposite edge crosses it, so x1 is the touching vertex and x2 is
  // that edge's crossing at (2, 0, 0).
  ASSERT_TRUE(TriIntersectsPlane(v0, n, tri({0, 0, 0}, {2, 0, 1}, {2, 0, -1}), x1, x2, depth));
  expectNear(x1, {0, 0, 0});
  expectNear(x2, {2, 0, 0});
  // A NaN z fits none of the cases and makes the call throw a C string. Only its first 51
  // characters, the length of the quoted message, are compared, so the text may go on after it.
  const double nan = std::nan("");
  try {
    TriIntersectsPlane(v0, n, tri({0, 0, nan}, {1, 0, 1}, {0, 1, 1}), x1, x2, depth);
    FAIL() << "no exception";
  } catch (const char* text) {
    EXPECT_EQ(std::strncmp(text, "Some unsupported case occured in TriIntersectsPlane", 51), 0);
  }
}

// Sets the stored normal to the unit cross product of P1P2 and P1P3. It is used here only on faces
// with a nonzero area.
Face withNormal(Face f) {
  const Vector3d u{f.p2.x - f.p1.x, f.p2.y - f.p1.y, f.p2.z - f.p1.z};
  const Vector3d v{f.p3.x - f.p1.x, f.p3.y - f.p1.y, f.p3.z - f.p1.z};
  Vector3d n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  const double l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  f.normal = {n.x / l, n.y / l, n.z / l};
  return f;
}

// Each case runs at the origin and again shifted by 1e5 on every axis, with a 1e-6 tolerance. Face
// a lies in z = offset and face b in y = offset + 0.3, so the section lies along that line. The
// face above is parallel one unit higher. The tip meets a only at the vertex (0, 0, 0), and that
// single point is not reported.
TEST(SectionTriIntersectsTri, CrossingParallelAndVertexContact) {
  for (double offset : {0.0, 1e5}) {
    SCOPED_TRACE(offset);
    const Vector3d o{offset, offset, offset};
    const Face a = moved(withNormal(tri({-1, -1, 0}, {2, -1, 0}, {-1, 2, 0})), o);
    const Face b = moved(withNormal(tri({0, 0.3, -1}, {0, 0.3, 1}, {0.8, 0.3, 0})), o);
    Vector3d p{}, q{};
    double depth = 0;
    ASSERT_TRUE(TriIntersectsTri(a, b, p, q, depth));
    EXPECT_NEAR(p.z, offset, 1e-6);
    EXPECT_NEAR(q.z, offset, 1e-6);
    EXPECT_NEAR(p.y, offset + 0.3, 1e-6);
    // The overlap of the two sections along y = 0.3 is x in [0, 0.7], less the 0.001 shrink.
    EXPECT_NEAR(std::fabs(q.x - p.x), 0.7, 2e-3);
    EXPECT_GT(depth, 0);
    const Face above = moved(withNormal(tri({-1, -1, 1}, {2, -1, 1}, {-1, 2, 1})), o);
    EXPECT_FALSE(TriIntersectsTri(a, above, p, q, depth));
    const Face tip = moved(withNormal(tri({0, 0, 0}, {0, 1, 1}, {1, 0, 1})), o);
    EXPECT_FALSE(TriIntersectsTri(a, tip, p, q, depth));
  }
}

// Face b keeps the zero normal from tri, and with it the call throws the C string "stop here"
// instead of returning.
TEST(SectionTriIntersectsTri, ShortStoredNormalStops) {
  const Face a = withNormal(tri({-1, -1, 0}, {2, -1, 0}, {-1, 2, 0}));
  const Face b = tri({0, 0.3, -1}, {0, 0.3, 1}, {0.8, 0.3, 0});
  Vector3d p{}, q{};
  double depth = 0;
  try {
    TriIntersectsTri(a, b, p, q, depth);
    FAIL() << "no exception";
  } catch (const char* text) {
    EXPECT_STREQ(text, "stop here");
  }
}

TEST(SegmentFaceIntersection2D, ClipsInsideEitherWinding) {
  const Face ccw = tri({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
  const Face cw = tri({0, 0, 0}, {0, 4, 0}, {4, 0, 0});
  // The same cases run for both windings of the triangle, which must clip alike.
  for (const Face* f : {&ccw, &cw}) {
    SCOPED_TRACE(f == &ccw ? "counter-clockwise" : "clockwise");
    Segment3D c{};
    // The segment rises one unit in z per unit in x. Inside the triangle at y = 1 it runs from x 0
    // to the hypotenuse at x 3, so the clip runs from (0, 1, 1) to (3, 1, 4).
    ASSERT_EQ(SegmentFaceIntersection2D({{-1, 1, 0}, {5, 1, 6}}, *f, c, 0.01), 1);
    expectNear(c.start, {0, 1, 1});
    expectNear(c.end, {3, 1, 4});
    EXPECT_EQ(SegmentFaceIntersection2D({{-1, 5, 0}, {5, 5, 0}}, *f, c, 0.01), 0);
    // Vertical segment over the inside: its z extent is the clipped length.
    EXPECT_EQ(SegmentFaceIntersection2D({{1, 1, 0}, {1, 1, 2}}, *f, c, 0.01), 1);
    // Length 0.005 is below the 0.01 tolerance, so nothing is reported.
    EXPECT_EQ(SegmentFaceIntersection2D({{1, 1, 0}, {1, 1, 0.005}}, *f, c, 0.01), 0);
    // A segment of length 0 is a point: the crossing-number answer, c = s.
    EXPECT_EQ(SegmentFaceIntersection2D({{1, 1, 7}, {1, 1, 7}}, *f, c, 0.01), 1);
    expectNear(c.start, {1, 1, 7});
  }
}

TEST(FaceFaceIntersection2D, EdgeEntryPoint) {
  const Face b = tri({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
  Vector3d x{};
  // The edge from (-1, 1) to (2, 1) of the first face enters b at x = 0, and that entry point (0,
  // 1, 0) is returned.
  EXPECT_EQ(FaceFaceIntersection2D(tri({-1, 1, 0}, {2, 1, 0}, {-1, 2, 0}), b, x, 0.01), 1);
  expectNear(x, {0, 1, 0});
  // b inside a: no edge of a crosses b.
  EXPECT_EQ(FaceFaceIntersection2D(tri({-10, -10, 0}, {30, -10, 0}, {-10, 30, 0}), b, x, 0.01), 0);
}

// Face f spans z 0..2. A vertical segment only touching that range returns 0, and so does one
// whose overlap of 0.1 equals the tolerance.
TEST(SegmentFaceIntersection1D, OverlapBeyondTolerance) {
  const Face f = tri({0, 0, 0}, {1, 0, 2}, {0, 1, 1});
  struct Row {
    const char* name;
    double z0, z1;
    int result;
  } rows[] = {
      {"touching above", 2, 3, 0},
      {"touching below", -1, 0, 0},
      {"overlap exactly tol", 1.9, 3, 0},
      {"overlap", 1, 3, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Segment3D c{};
    EXPECT_EQ(SegmentFaceIntersection1D({{5, 5, row.z0}, {5, 5, row.z1}}, f, c, 0.1), row.result);
  }
  Segment3D c{};
  // The segment is given high to low, but the clip comes back as z 1..2 from low to high with x
  // and y zeroed. Only z is carried.
  ASSERT_EQ(SegmentFaceIntersection1D({{5, 5, 3}, {5, 5, 1}}, f, c, 0.1), 1);
  expectNear(c.start, {0, 0, 1});
  expectNear(c.end, {0, 0, 2});
}

TEST(OverlappingSegments, Unions) {
  // The 1D union of z ranges 3..1 and 5..2 is 1..5, again with x and y zeroed. In 2D, a piece
  // inside the long segment leaves it unchanged, while an overlapping piece stretches its end to
  // 6.
  const Segment3D u = getOverlappingSegment1D({{1, 1, 3}, {1, 1, 1}}, {{2, 2, 5}, {2, 2, 2}});
  expectNear(u.start, {0, 0, 1});
  expectNear(u.end, {0, 0, 5});
  const Segment3D longOne{{0, 0, 0}, {4, 0, 0}};
  const Segment3D inside = getOverlappingSegment2D(longOne, {{1, 0, 0}, {2, 0, 0}});
  expectNear(inside.start, {0, 0, 0});
  expectNear(inside.end, {4, 0, 0});
  const Segment3D extended = getOverlappingSegment2D({{3, 0, 0}, {6, 0, 0}}, longOne);
  expectNear(extended.end, {6, 0, 0});
}

TEST(AreOverlapping1D, StrictExtremeBoxes) {
  Vector3d x{};
  const Face a = tri({0, 0, 0}, {2, 2, 2}, {2, 0, 1});
  // A face against itself does not count as overlapping, so the boxes must overlap strictly.
  EXPECT_FALSE(areOverlapping1D(a, a, x));
  // a's lowest vertex (0, 0, 0) is outside b's box; its highest (2, 2, 2) is the first inside.
  EXPECT_TRUE(areOverlapping1D(a, tri({1, 1, 1}, {5, 5, 5}, {5, 4, 5}), x));
  expectNear(x, {2, 2, 2});
}

// Object 40000 is a cube from 0 to 2 and object 40001 has no faces. The ray up through (1.5, 0.5)
// returns both crossings, bottom first. A ray that starts above the cube and points up finds
// nothing, so only points ahead of the start count. An empty object also gives no hits.
TEST(FindLineObjectCollision, EveryHitInStoredOrder) {
  ostrel::Host host;
  host.set_objects({toolkit_test::object(40000, {toolkit_test::box({0, 0, 0}, {2, 2, 2})}),
                    toolkit_test::object(40001, {})});
  geocache cache(100, host.handle());
  // A ray up through the cube, off its faces' diagonals: the bottom, then the top.
  const std::vector<Vector3d> hits = findLineObjectCollision(&cache, 40000, {1.5, 0.5, -5}, {1.5, 0.5, -4});
  ASSERT_EQ(hits.size(), 2u);
  expectNear(hits[0], {1.5, 0.5, 0});
  expectNear(hits[1], {1.5, 0.5, 2});
  EXPECT_TRUE(findLineObjectCollision(&cache, 40000, {1.5, 0.5, 5}, {1.5, 0.5, 6}).empty());
  EXPECT_TRUE(findLineObjectCollision(&cache, 40001, {1.5, 0.5, -5}, {1.5, 0.5, -4}).empty());
}

TEST(IsColliding, SomePairBeyondEps) {
  const std::vector<Face> cube = toolkit_test::box({0, 0, 0}, {2, 2, 2});
  const std::vector<Face> crossing = toolkit_test::box({1, 0.5, 0.5}, {3, 1.5, 1.5});
  const std::vector<Face> touching = toolkit_test::box({2, 0.5, 0.5}, {3, 1.5, 1.5});
  // The crossing box reaches 1 unit into the cube along x, while the touching one meets it only on
  // x = 2 and is not colliding at eps 0.1. A face count of zero on either side returns false even
  // when its array is null.
  EXPECT_TRUE(isColliding(cube.data(), crossing.data(), 12, 12, true, 0.1));
  EXPECT_FALSE(isColliding(cube.data(), touching.data(), 12, 12, true, 0.1));
  EXPECT_FALSE(isColliding(cube.data(), nullptr, 12, 0, true, 0.1));
  EXPECT_FALSE(isColliding(nullptr, cube.data(), 0, 12, false, 0.1));
}

}  // namespace
}  // namespace collisions
