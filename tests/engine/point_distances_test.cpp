/*
 * Pins point distances under three domains: Space measures in 3D, Plane ignores z, and Line
 * measures only z. The tests cover point to segment, two point-to-triangle routines (distance1,
 * and distance, which returns -100 beside the triangle), distances from objects and face arrays to
 * a RelativePos read through a bbcache, and the nearby-segment check. The RelativePos values in
 * the fixture are placed from the referenced object's minimum corner. The boolean last argument is
 * true for the nearest measure, while false picks the farther end or vertex.
 */
#include "engine/point_distances.h"

#include <gtest/gtest.h>

#include "engine/bbcache.h"
#include "toolkit_scene.h"

namespace collisions {
namespace {

using toolkit_test::box;
using toolkit_test::face;
using viewer::Face;
using viewer::Vector3d;

// The three domains differ only in their type, so a row changes only the way it measures.
const Domain kLine{Domain::Line, {0, 0, 1}, {0, 0, 1}};
const Domain kPlane{Domain::Plane, {0, 0, 1}, {0, 0, 1}};
const Domain kSpace{Domain::Space, {0, 0, 1}, {0, 0, 1}};

void expectNear(const Vector3d& a, const Vector3d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// For (2, 3, 4) against the segment along x, Space gives 5 (from 3 and 4), Plane gives 3 with the
// foot keeping z 4, and Line gives 4 with the foot keeping x and y. In every row, q1 is the query
// point itself.
TEST(PointSegmentDistance, NearestByDomain) {
  const Segment3D s{{0, 0, 0}, {4, 0, 0}};
  struct Row {
    const char* name;
    Vector3d p;
    Domain dom;
    double d;
    Vector3d q2;
  } rows[] = {
      {"space, beyond the end", {6, 0, 0}, kSpace, 2, {4, 0, 0}},
      {"space, above the middle", {2, 3, 4}, kSpace, 5, {2, 0, 0}},
      {"plane ignores z", {2, 3, 4}, kPlane, 3, {2, 0, 4}},
      {"line measures z alone", {2, 3, 4}, kLine, 4, {2, 3, 0}},
      {"space, before the start", {-1, 0, 0}, kSpace, 1, {0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Vector3d q1{}, q2{};
    EXPECT_DOUBLE_EQ(distance(row.p, s, q1, q2, row.dom, true), row.d);
    expectNear(q1, row.p);
    expectNear(q2, row.q2);
  }
  Vector3d q1{}, q2{};
  // A zero-length segment is its single point: the squares 16 + 16 + 25 give sqrt(57).
  EXPECT_DOUBLE_EQ(distance({1, 1, 0}, Segment3D{{5, 5, 5}, {5, 5, 5}}, q1, q2, kSpace, true), std::sqrt(57.0));
  expectNear(q2, {5, 5, 5});
}

TEST(PointSegmentDistance, FartherEndTiesToTheEnd) {
  Vector3d q1{}, q2{};
  // From the midpoint (2, 0, 0), both ends lie 2 away, and the tie goes to the end (4, 0, 0).
  EXPECT_DOUBLE_EQ(distance({2, 0, 0}, Segment3D{{0, 0, 0}, {4, 0, 0}}, q1, q2, kPlane, false), 2);
  expectNear(q2, {4, 0, 0});
  EXPECT_DOUBLE_EQ(distance({1, 0, 0}, Segment3D{{0, 0, 0}, {4, 0, 0}}, q1, q2, kLine, false), 3);
}

// When the foot falls inside the triangle, the distance is the height 3. With the flag false, the
// farthest vertices (4, 0, 0) and (0, 4, 0) both give sqrt(9 + 9 + 1).
TEST(Distance1, FootInsideOrNearestVertex) {
  const Face f = face({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
  Vector3d q1{}, q2{};
  EXPECT_DOUBLE_EQ(distance1({1, 1, 3}, f, q1, q2, kSpace, true), 3);
  expectNear(q2, {1, 1, 0});
  // Beside the triangle: the nearest vertex, not the nearest edge point.
  EXPECT_DOUBLE_EQ(distance1({2, -3, 0}, f, q1, q2, kSpace, true), std::sqrt(13.0));
  expectNear(q2, {0, 0, 0});
  Domain other = kSpace;
  other.type = static_cast<Domain::Type>(7);
  // A domain type outside the three known ones returns -100.
  EXPECT_DOUBLE_EQ(distance1({1, 1, 3}, f, q1, q2, other, true), -100.0);
  EXPECT_DOUBLE_EQ(distance1({1, 1, 3}, f, q1, q2, kSpace, false), std::sqrt(9 + 9 + 1));
}

TEST(Distance1, PlaneDomainWorksAtAnyHeight) {
  // A tilted triangle high above z = 0: seen along z, the point lies over it.
  const Face f = face({0, 0, 100}, {4, 0, 104}, {0, 4, 100});
  for (double z : {0.0, 50.0, 101.0, 1e5}) {
    SCOPED_TRACE(z);
    Vector3d q1{}, q2{};
    EXPECT_NEAR(distance1({1, 1, z}, f, q1, q2, kPlane, true), 0.0, 1e-9);
    // Outside the outline: the nearest flattened vertex.
    EXPECT_NEAR(distance1({-3, 0, z}, f, q1, q2, kPlane, true), 3.0, 1e-9);
    expectNear(q2, {0, 0, 100});
  }
}

TEST(PointTriangleDistance, Variant2ByDomain) {
  const Face f = face({0, 0, 10}, {4, 0, 10}, {0, 4, 10});
  // q1 and q2 start at marker values, so later checks can tell whether a call wrote them.
  Vector3d q1{7, 7, 7}, q2{8, 8, 8};
  EXPECT_DOUBLE_EQ(distance({1, 1, 13}, f, q1, q2, kSpace, true), 3);
  expectNear(q2, {1, 1, 10});
  for (double z : {-50.0, 10.0, 99.0}) {
    SCOPED_TRACE(z);
    // In the Plane domain the point lies over the triangle at any height, so the distance is 0 and
    // the foot is (1, 1, 10).
    EXPECT_DOUBLE_EQ(distance({1, 1, z}, f, q1, q2, kPlane, true), 0);
    expectNear(q1, {1, 1, z});
    expectNear(q2, {1, 1, 10});
  }
  // Beside the triangle: -100 and the points untouched.
  q1 = {7, 7, 7};
  q2 = {8, 8, 8};
  EXPECT_DOUBLE_EQ(distance({9, 9, 10}, f, q1, q2, kSpace, true), -100.0);
  expectNear(q1, {7, 7, 7});
  expectNear(q2, {8, 8, 8});
  // The line domain flattens the triangle onto the z axis: the distance to its z range.
  EXPECT_DOUBLE_EQ(distance({1, 1, 13}, f, q1, q2, kLine, true), 3);
  const Face slanted = face({0, 0, 0}, {4, 0, 2}, {0, 4, 4});
  // The slanted face spans z 0..4, so z 6 is 2 away and z 3 lies inside the range.
  EXPECT_DOUBLE_EQ(distance({9, 9, 6}, slanted, q1, q2, kLine, true), 2);
  EXPECT_DOUBLE_EQ(distance({9, 9, 3}, slanted, q1, q2, kLine, true), 0);
  // Edge-on in the plane domain: measured to the flattened outline.
  const Face wall = face({0, 0, 0}, {4, 0, 0}, {0, 0, 3});
  // Flattened along z, the wall is the segment y = 0, x 0..4, so (2, 5) is 5 away.
  EXPECT_DOUBLE_EQ(distance({2, 5, 1}, wall, q1, q2, kPlane, true), 5);
}

// The scene holds a cube 40000 from 0 to 2, an empty object 40001, and a small box 40002 from (10,
// 0, 0) to (11, 1, 1). The cache reads them through the host handle.
class ReferencePoint : public ::testing::Test {
 protected:
  ReferencePoint() {
    host.set_objects({toolkit_test::object(40000, {box({0, 0, 0}, {2, 2, 2})}),
                      toolkit_test::object(40001, {}),
                      toolkit_test::object(40002, {box({10, 0, 0}, {11, 1, 1})})});
  }
  ostrel::Host host;
  bbcache cache{host.handle(), 100};
};

TEST_F(ReferencePoint, ObjectDistance) {
  // Reference: 1 above the minimum corner of object 40002 at (10, 0, 0) -> (11, 1, 1) + ...
  const viewer::RelativePos rel{40002, 0, 0, 5};  // the point (10, 0, 5)
  // Measuring an empty object returns -1, while a reference point on an empty object returns 1e80.
  EXPECT_DOUBLE_EQ(distanceObjectToRelativePos(&cache, 40001, rel, kSpace), -1.0);
  EXPECT_EQ(distanceObjectToRelativePos(&cache, 40000, viewer::RelativePos{40001, 0, 0, 0}, kSpace), 1e80);
  // Line domain: the point's z 5 against the cube's top 2.
  EXPECT_DOUBLE_EQ(distanceObjectToRelativePos(&cache, 40000, rel, kLine), 3.0);
  const viewer::RelativePos over{40000, 1, 1, 7};  // above the cube's middle
  // The point (1, 1, 7) is 5 above the cube's top z 2 and lies over it in the plane, so the plane
  // distance is 0.
  EXPECT_DOUBLE_EQ(distanceObjectToRelativePos(&cache, 40000, over, kSpace), 5.0);
  EXPECT_DOUBLE_EQ(distanceObjectToRelativePos(&cache, 40000, over, kPlane), 0.0);
}

TEST_F(ReferencePoint, GeometryBoxLowerBound) {
  const std::vector<Face> faces = box({0, 0, 0}, {2, 2, 2});
  struct Row {
    const char* name;
    viewer::RelativePos rel;
    Domain dom;
    double d;
  } rows[] = {
      {"plane, left of the box within its y range", {40000, -3, 1, 0}, kPlane, 0},
      {"plane, beyond a corner", {40000, -3, -1, 0}, kPlane, 1},
      {"line, above", {40000, 0, 0, 5}, kLine, 3},
      {"line, beside", {40000, 9, 9, 1}, kLine, 0},
      {"space, inside", {40000, 1, 1, 1}, kSpace, 0},
      {"space, beside", {40000, 5, 1, 1}, kSpace, 1},  // min over axes of the nearer side: y and z give 1
  };
  // Each row is an expected box-based value. Beyond a corner in the plane, the x gap is 3 and the
  // y gap is 1, and the result is the smaller gap, 1.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_DOUBLE_EQ(distanceGeometryToRelativePos(&cache, faces.data(), static_cast<int>(faces.size()), row.rel, row.dom),
                     row.d);
  }
  // A reference point on an empty object gives 1e200.
  EXPECT_EQ(distanceGeometryToRelativePos(&cache, faces.data(), 12, {40001, 0, 0, 0}, kSpace), 1e200);
}

TEST_F(ReferencePoint, SegmentNearby) {
  CollisionsData data;
  data.relativePos = {40000, 0, 0, 0};  // the origin
  data.maxDistance2 = 2;
  // With maxDistance2 set to 2, a segment passing 2 from the origin is accepted and one passing
  // 2.5 is not. A reference on an empty object gives false.
  EXPECT_TRUE(isSegmentNearbyPoint(&cache, data, {{-5, 2, 0}, {5, 2, 0}}));  // exactly at the limit
  EXPECT_FALSE(isSegmentNearbyPoint(&cache, data, {{-5, 2.5, 0}, {5, 2.5, 0}}));
  data.relativePos = {40001, 0, 0, 0};
  EXPECT_FALSE(isSegmentNearbyPoint(&cache, data, {{0, 0, 0}, {1, 0, 0}}));
}

}  // namespace
}  // namespace collisions
