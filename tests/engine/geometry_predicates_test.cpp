/*
 * Pins the engine's geometric predicates with GoogleTest: degeneracy and colinearity, the parallel
 * and coplanar flags, box disjointness, plane measures with normals that are not unit length,
 * point-in-triangle tests, bounding extremes and strict segment containment. Every face is built
 * by tri, so every face carries a zero normal. The table tests wrap each row in SCOPED_TRACE, so a
 * failure names its row. The expectations record edge behaviour as it stands: boxes that only
 * touch count as disjoint, boundary points count on some edges and not on others, and ties go to
 * the earlier vertex.
 */
#include "engine/geometry_predicates.h"

#include <gtest/gtest.h>

namespace collisions {
namespace {

using viewer::Face;
using viewer::Vector3d;

// Builds a face from three vertices with a zero normal, so the predicates below are checked on
// their vertices alone.
Face tri(Vector3d a, Vector3d b, Vector3d c) { return Face{a, b, c, {0, 0, 0}}; }

// Each row goes through both the face form and the three-vertex form, so the two entry points must
// agree. Legs of 1e-4 give a cross product of (0, 0, 1e-8) and count as degenerate, while legs of
// 1e-2 give (0, 0, 1e-4) and do not. The far row has unit legs at 1e5, so large coordinates alone
// do not make a face degenerate.
TEST(AreColinearF, ComponentRuleOnTheRawCrossProduct) {
  struct Row {
    const char* name;
    Face f;
    bool degenerate;
  } rows[] = {
      {"two equal vertices", tri({0, 0, 0}, {0, 0, 0}, {1, 2, 3}), true},
      {"legs 1e-4 (cross 1e-8)", tri({0, 0, 0}, {1e-4, 0, 0}, {0, 1e-4, 0}), true},
      {"legs 1e-2", tri({0, 0, 0}, {1e-2, 0, 0}, {0, 1e-2, 0}), false},
      {"three points on a line", tri({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), true},
      {"far from the origin", tri({1e5, 1e5, 0}, {1e5 + 1, 1e5, 0}, {1e5, 1e5 + 1, 0}), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(areColinearF(row.f), row.degenerate);
    EXPECT_EQ(areColinear3V(row.f.p1, row.f.p2, row.f.p3), row.degenerate);
  }
}

// Lists of fewer than three points, the empty one included, count as colinear. A fourth point at
// (2, 1, 0) leaves the x axis and breaks the answer.
TEST(AreColinearVV, ShortListsAreColinear) {
  EXPECT_TRUE(areColinearVV({}));
  EXPECT_TRUE(areColinearVV({{0, 0, 0}, {1, 0, 0}}));
  EXPECT_TRUE(areColinearVV({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {-3, 0, 0}}));
  EXPECT_FALSE(areColinearVV({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {2, 1, 0}}));
}

// Two segments along x count as colinear even though one lies on y = 0 and the other on y = 5. The
// second call turns the second segment along y.
TEST(AreColinear4V, ParallelDirectionsOnDifferentLines) {
  EXPECT_TRUE(areColinear4V({0, 0, 0}, {1, 0, 0}, {0, 5, 0}, {2, 5, 0}));
  EXPECT_FALSE(areColinear4V({0, 0, 0}, {1, 0, 0}, {0, 5, 0}, {0, 6, 0}));
}

// The same two flags are reused across calls. The second call turns coplanar from true to false,
// which shows the call writes the flag and does not only set it.
TEST(AreParallelCoplanar, Flags) {
  const Face a = tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  bool parallel = false, coplanar = false;
  areParallelCoplanar(parallel, coplanar, a, tri({2, 2, 0}, {3, 2, 0}, {2, 3, 0}));
  EXPECT_TRUE(parallel);
  EXPECT_TRUE(coplanar);
  areParallelCoplanar(parallel, coplanar, a, tri({0, 0, 1}, {1, 0, 1}, {0, 1, 1}));
  EXPECT_TRUE(parallel);
  EXPECT_FALSE(coplanar);
  areParallelCoplanar(parallel, coplanar, a, tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}));
  EXPECT_FALSE(parallel);
}

// Face a spans z 0..1 and the first other face spans z 1..2, so their boxes meet only on z = 1.
// Such touching boxes are reported disjoint, the second face overlaps on every axis, and the third
// lies apart in x.
TEST(FFDisjoint, TouchingBoxesAreDisjoint) {
  const Face a = tri({0, 0, 0}, {1, 0, 0}, {0, 1, 1});
  EXPECT_TRUE(FFDisjoint(a, tri({0, 0, 1}, {1, 0, 1}, {0, 1, 2})));  // share the plane z = 1
  EXPECT_FALSE(FFDisjoint(a, tri({0.5, 0.5, 0.5}, {2, 0, 0.5}, {0, 2, 2})));
  EXPECT_TRUE(FFDisjoint(a, tri({5, 0, 0}, {6, 0, 0}, {5, 1, 1})));
}

TEST(PlaneMeasures, UnnormalisedNormals) {
  // Pinned: with normal (0, 0, 2) the measure is 1, not the distance 2.
  EXPECT_DOUBLE_EQ(dist_Point_to_Plane({0, 0, 2}, {0, 0, 0}, {0, 0, 2}), 1.0);
  // With normal (0, 0, 2), the signed measure for a point below the plane comes out as -2.
  EXPECT_DOUBLE_EQ(signedDistance({0, 0, 0}, {0, 0, 2}, {3, 4, -2}), -2.0);
  // The face's stored normal is zero, yet the foot keeps x and y and lands on the face's plane z =
  // 1.
  const Vector3d foot = getOrthogonalProjection({0.2, 0.3, 7}, tri({0, 0, 1}, {1, 0, 1}, {0, 1, 1}));
  EXPECT_DOUBLE_EQ(foot.x, 0.2);
  EXPECT_DOUBLE_EQ(foot.y, 0.3);
  EXPECT_DOUBLE_EQ(foot.z, 1.0);
}

// Vertices and edge midpoints count as inside, while a point 0.001 past the hypotenuse x + y = 2
// does not.
TEST(PointInsideFace, Barycentric) {
  const Face f = tri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  struct Row {
    const char* name;
    Vector3d p;
    bool inside;
  } rows[] = {
      {"vertex P1", {0, 0, 0}, true},
      {"vertex P2", {2, 0, 0}, true},
      {"midpoint of P2P3", {1, 1, 0}, true},
      {"slightly outside P2P3", {1.001, 1.001, 0}, false},
      {"centre", {0.5, 0.5, 0}, true},
      {"beyond P1", {-0.1, -0.1, 0}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PointInsideFace(f, row.p), row.inside);
  }
  // A colinear triangle contains no point, not even one that lies on its segment.
  EXPECT_FALSE(PointInsideFace(tri({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), {1, 1, 1}));
}

// The crossing number works in x-y only, so the point at z 9 counts as inside. On the boundary, a
// point on the left edge x = 0 counts and a point on the hypotenuse does not. The triangle at 1e5
// checks the same inside answer far from the origin.
TEST(CnPnPoly, EdgesOnTheLeftCountRightDoNot) {
  const Face f = tri({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  EXPECT_EQ(cn_PnPoly({0.5, 0.5, 9}, f), 1);
  EXPECT_EQ(cn_PnPoly({0, 0.5, 0}, f), 1);  // on the left edge x = 0
  EXPECT_EQ(cn_PnPoly({1, 1, 0}, f), 0);    // on the right edge: crossing abscissa equals P.x
  EXPECT_EQ(cn_PnPoly({3, 0.5, 0}, f), 0);
  const Face far = tri({1e5, 1e5, 0}, {1e5 + 2, 1e5, 0}, {1e5, 1e5 + 2, 0});
  EXPECT_EQ(cn_PnPoly({1e5 + 0.5, 1e5 + 0.5, 0}, far), 1);
}

// With no faces, the start box comes back unchanged with its minima at 1e100 and its maxima at
// -1e100, so it is inverted.
TEST(GetExtremes, EmptyListGivesTheInvertedStartBox) {
  const viewer::Bounds b = getExtremes(nullptr, 0);
  EXPECT_EQ(b.min_x, 1e100);
  EXPECT_EQ(b.min_z, 1e100);
  EXPECT_EQ(b.max_y, -1e100);
  const Face faces[] = {tri({0, 1, 2}, {3, -1, 0}, {1, 1, 1}), tri({-5, 0, 0}, {0, 0, 9}, {0, 0, 0})};
  const viewer::Bounds c = getExtremes(faces, 2);
  EXPECT_EQ(c.min_x, -5);
  EXPECT_EQ(c.min_y, -1);
  EXPECT_EQ(c.max_z, 9);
  EXPECT_EQ(c.max_x, 3);
}

// The first face has vertex z values 1, 0 and 0. Both P2 and P3 tie for lowest and P2 wins, so
// lo.x is 1, while hi is P1 with x 0. When all three z values are equal, both results are P1.
TEST(GetExtremes1D, TiesGoToTheEarlierVertex) {
  Vector3d lo{}, hi{};
  getExtremes1D(tri({0, 0, 1}, {1, 0, 0}, {2, 0, 0}), lo, hi);
  EXPECT_EQ(lo.x, 1);
  EXPECT_EQ(hi.x, 0);
  getExtremes1D(tri({0, 0, 5}, {1, 0, 5}, {2, 0, 5}), lo, hi);
  EXPECT_EQ(lo.x, 0);
  EXPECT_EQ(hi.x, 0);
}

// The point must lie strictly between the endpoints on every axis, in either endpoint order. The
// vertical segment shares the point's x and y, so it fails, and so does an endpoint.
TEST(IsPointInsideSegment, StrictOnAllAxes) {
  EXPECT_TRUE(isPointInsideSegment({1, 1, 1}, {{0, 0, 0}, {2, 2, 2}}));
  EXPECT_TRUE(isPointInsideSegment({1, 1, 1}, {{2, 2, 2}, {0, 0, 0}}));
  EXPECT_FALSE(isPointInsideSegment({1, 1, 1}, {{1, 1, 0}, {1, 1, 2}}));  // vertical segment
  EXPECT_FALSE(isPointInsideSegment({2, 2, 2}, {{0, 0, 0}, {2, 2, 2}}));
}

}  // namespace
}  // namespace collisions
