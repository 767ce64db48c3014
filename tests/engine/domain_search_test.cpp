/*
 * Checks the domain search functions that test a free shape against model objects through the
 * bounding box cache. The free shape is triangles, a segment or a point, and the domain is space,
 * plane or line. Each call fills a Proximity record: distance 0 when the search ran, -100 when the
 * boxes don't overlap by more than eps or the object has no triangles, and, for a solid, value
 * -2222 or -1111 when one shape lies inside the other. The serial variants fill one record per id,
 * and the distance filter marks far objects with -200. Some searches throw a C string on missing
 * geometry or a zero normal.
 */
#include "engine/domain_search.h"

#include <cstring>

#include <gtest/gtest.h>

#include "engine/bbcache.h"
#include "toolkit_scene.h"

namespace collisions {
namespace {

using toolkit_test::box;
using toolkit_test::face;
using viewer::Face;
using viewer::Vector3d;

// Objects: slab 40000 from (0, 0, 0) to (10, 10, 1), cube 40001 from 0 to 2 on each axis, 40002
// without geometry, and cube 40003 from 50 to 51. The cache and the default data are shared by
// each test.
class DomainSearch : public ::testing::Test {
 protected:
  DomainSearch() {
    host.set_objects({toolkit_test::object(40000, {box({0, 0, 0}, {10, 10, 1})}),
                      toolkit_test::object(40001, {box({0, 0, 0}, {2, 2, 2})}), toolkit_test::object(40002, {}),
                      toolkit_test::object(40003, {box({50, 50, 50}, {51, 51, 51})})});
  }
  ostrel::Host host;
  bbcache cache{host.handle(), 100};
  CollisionsData data;
};

TEST_F(DomainSearch, SolidCrossingOneObjectTriangle) {
  // A free triangle piercing the slab's top face inside its first triangle.
  const std::vector<Face> free = {face({4, 2.9, 0.5}, {6, 3.1, 0.5}, {5, 3, 1.5})};
  u64 id = 40000;
  Proximity out;
  findGeometryObjectCollision3D(&cache, data, id, free.data(), 1, 0.01, out);
  EXPECT_EQ(out.id1, 40000u);
  EXPECT_EQ(out.distance, 0.0);
  // A crossing reports a value greater than eps, while the distance stays 0.
  EXPECT_GT(out.value, 0.01);
  ASSERT_EQ(out.details.size(), 1u);
  EXPECT_EQ(out.details[0].face1.p1.z, 1.0);  // the slab's top triangle
  // memcmp checks that the detail's second face is the free triangle, byte for byte.
  EXPECT_EQ(std::memcmp(&out.details[0].face2, &free[0], sizeof(Face)), 0);
}

TEST_F(DomainSearch, SolidInsideTheObjectAndObjectInsideTheSolid) {
  // The inner box lies wholly in the slab, giving -2222. The outer box below encloses cube 40001,
  // giving -1111. Both report 36 detail pairs and distance 0.
  const std::vector<Face> inner = box({2, 2, 0.2}, {3, 3, 0.8});
  u64 id = 40000;
  Proximity out;
  findGeometryObjectCollision3D(&cache, data, id, inner.data(), 12, 0.01, out);
  EXPECT_EQ(out.value, -2222.0);
  EXPECT_EQ(out.details.size(), 36u);
  EXPECT_EQ(out.distance, 0.0);
  const std::vector<Face> outer = box({-1, -1, -1}, {3, 3, 3});
  u64 small = 40001;
  Proximity around;
  findGeometryObjectCollision3D(&cache, data, small, outer.data(), 12, 0.01, around);
  EXPECT_EQ(around.value, -1111.0);
  EXPECT_EQ(around.details.size(), 36u);
}

TEST_F(DomainSearch, SolidWithoutOverlapOrTriangles) {
  u64 id = 40000;
  Proximity empty;
  // No triangles and a count of 0 still fill the record with distance -100 and no details.
  findGeometryObjectCollision3D(&cache, data, id, nullptr, 0, 0.01, empty);
  EXPECT_EQ(empty.distance, -100.0);
  EXPECT_TRUE(empty.details.empty());
  // Boxes overlapping by 0.005 on z, less than eps.
  const std::vector<Face> grazing = box({2, 2, 0.995}, {3, 3, 2});
  Proximity thin;
  findGeometryObjectCollision3D(&cache, data, id, grazing.data(), 12, 0.01, thin);
  EXPECT_EQ(thin.distance, -100.0);
  EXPECT_TRUE(thin.details.empty());
  // Object 40002 has no triangles; the space solid search throws its text instead of returning
  // -100.
  u64 none = 40002;
  Proximity missing;
  try {
    findGeometryObjectCollision3D(&cache, data, none, grazing.data(), 12, 0.01, missing);
    FAIL() << "no exception";
  } catch (const char* text) {
    EXPECT_STREQ(text, "o1 nie ma geometrii");
  }
}

TEST_F(DomainSearch, FreeTriangleWithoutNormalStops) {
  std::vector<Face> free = {face({4, 2.9, 0.5}, {6, 3.1, 0.5}, {5, 3, 1.5})};
  // A zero normal on the free triangle makes the search throw a C string.
  free[0].normal = {0, 0, 0};
  u64 id = 40000;
  Proximity out;
  EXPECT_THROW(findGeometryObjectCollision3D(&cache, data, id, free.data(), 1, 0.01, out), const char*);
}

TEST_F(DomainSearch, SegmentThroughSpace) {
  struct Row {
    const char* name;
    Segment3D s;
    double distance;
  } rows[] = {
      {"through the cube", {{1.5, 0.5, -1}, {1.5, 0.5, 3}}, 0},
      {"from inside out", {{1.5, 0.5, 1}, {1.5, 0.5, 5}}, 0},
      {"hits only beyond the end", {{1.5, 0.5, 5}, {1.5, 0.5, 3}}, -100},
      {"hits only before the start", {{1.5, 0.5, 3}, {1.5, 0.5, 5}}, -100},
  };
  // A row with distance 0 has exactly one detail; a miss with distance -100 has none. The segment
  // is directed: rows 3 and 4 point at the cube but end before reaching it or start past it.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Proximity out;
    findSegmentObjectCollision3D(&cache, data, 40001, row.s, 0.01, out);
    EXPECT_EQ(out.distance, row.distance);
    EXPECT_EQ(out.details.size(), row.distance == 0 ? 1u : 0u);
  }
}

TEST_F(DomainSearch, SegmentInThePlaneAndAlongTheLine) {
  Proximity plane;
  // The segment lies at z 7, far above the cube, yet it hits: the plane search ignores height.
  findSegmentObjectCollision2D(&cache, data, 40001, {{-1, 0.5, 7}, {3, 0.5, 7}}, 0.01, plane);
  EXPECT_EQ(plane.distance, 0.0);
  EXPECT_FALSE(plane.details.empty());
  Proximity apart;
  findSegmentObjectCollision2D(&cache, data, 40001, {{-1, 5, 0}, {3, 5, 0}}, 0.01, apart);
  EXPECT_EQ(apart.distance, 0.0);  // scanned
  EXPECT_TRUE(apart.details.empty());
  Proximity line;
  // At (9, 9) the segment is outside the cube in x and y but hits, because the line search
  // compares only z ranges.
  findSegmentObjectCollision1D(&cache, data, 40001, {{9, 9, 1}, {9, 9, 5}}, 0.01, line);
  EXPECT_EQ(line.distance, 0.0);
  EXPECT_FALSE(line.details.empty());
  Proximity none;
  findSegmentObjectCollision1D(&cache, data, 40002, {{9, 9, 1}, {9, 9, 5}}, 0.01, none);
  // Here the missing geometry gives -100 and does not throw.
  EXPECT_EQ(none.distance, -100.0);
}

TEST_F(DomainSearch, PointInThePlaneAtAnyHeight) {
  struct Row {
    const char* name;
    Vector3d p;
    double distance;
  } rows[] = {
      {"over the cube", {1.5, 0.5, 1}, 0},
      {"far above the cube", {1.5, 0.5, 1e4}, 0},
      {"within eps of an edge", {1.995, 0.5, 1}, -100},
      {"beside the cube", {3, 0.5, 1}, -100},
  };
  // A hit fills a polygon of 3 points. At x 1.995 the point is 0.005 inside, less than eps 0.01,
  // so it counts as a miss.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Proximity out;
    findVertexObjectCollision2D(&cache, data, 40001, row.p, 0.01, out);
    EXPECT_EQ(out.distance, row.distance);
    EXPECT_EQ(out.polygon.size(), row.distance == 0 ? 3u : 0u);
  }
}

TEST_F(DomainSearch, PointAlongTheLine) {
  Proximity at;
  // z 0.1 equals the lowest z plus eps 0.1, and that boundary counts as outside.
  findVertexObjectCollision1D(&cache, data, 40001, {9, 9, 0.1}, 0.1, at);  // lowest z + eps
  EXPECT_EQ(at.distance, -100.0);
  Proximity inside;
  findVertexObjectCollision1D(&cache, data, 40001, {9, 9, 1}, 0.1, inside);
  EXPECT_EQ(inside.distance, 0.0);
}

TEST_F(DomainSearch, SerialSearchesAndTheDistanceFilter) {
  std::vector<u64> none;
  std::vector<Proximity> out(3);
  // An empty id list leaves out empty, although it held 3 records before; each serial call
  // replaces the contents of out.
  findSerialVertexObjectCollision1D(&cache, data, none, {1, 1, 1}, 0.01, out);
  EXPECT_TRUE(out.empty());

  std::vector<u64> ids = {40001, 40002, 40003};
  // relativePos gives the id and the minimum corner that the distance filter measures from.
  data.relativePos = {40001, 0, 0, 0};  // the small cube's minimum corner
  data.maxDistance = 0;
  data.useDistanceFilter = false;
  findSerialVertexObjectCollision1D(&cache, data, ids, {1, 1, 1}, 0.01, out);
  ASSERT_EQ(out.size(), 3u);
  // With the filter off, no record is marked -200.
  for (const Proximity& p : out) EXPECT_NE(p.distance, -200.0);
  EXPECT_EQ(out[0].distance, 0.0);
  EXPECT_EQ(out[0].lineSegment.start.z, 1.0);
  EXPECT_EQ(out[1].distance, -100.0);  // no triangles

  data.useDistanceFilter = true;
  // With the filter on, cube 40003, 50 away, is marked -200. The line search leaves id1 at 0,
  // while the space search below sets it.
  findSerialVertexObjectCollision1D(&cache, data, ids, {1, 1, 0}, 0.01, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].distance, -100.0);  // passes: the corner touches the cube, the point is at its height
  EXPECT_EQ(out[1].distance, -100.0);  // no triangles: -1.0 passes the filter
  EXPECT_EQ(out[2].distance, -200.0);  // 50 away
  EXPECT_EQ(out[2].id1, 0u);

  findSerialVertexObjectCollision3D(&cache, data, ids, {1, 1, 1}, 0.01, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2].distance, -200.0);
  EXPECT_EQ(out[2].id1, 40003u);  // the space point search names every record

  const std::vector<Face> crossing = {face({0.5, 0.4, -1}, {1.5, 0.6, -1}, {1, 0.5, 1})};
  data.useDistanceFilter = false;
  std::vector<u64> withGeometry = {40001, 40003};
  // Records follow the order of the ids: the crossing triangle meets cube 40001, and cube 40003
  // misses.
  findSerialGeometryObjectCollision3D(&cache, data, withGeometry, crossing.data(), 1, 0.01, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].distance, 0.0);
  EXPECT_FALSE(out[0].details.empty());
  EXPECT_EQ(out[1].distance, -100.0);
  // An object without geometry stops the space solid search; the records before it stay.
  std::vector<u64> stops = {40001, 40002, 40003};
  EXPECT_THROW(findSerialGeometryObjectCollision3D(&cache, data, stops, crossing.data(), 1, 0.01, out), const char*);
  EXPECT_EQ(out.size(), 1u);

  // The serial segment search gives -100 for 40002 instead of throwing.
  findSerialSegmentObjectCollision3D(&cache, data, ids, {{1.5, 0.5, -1}, {1.5, 0.5, 3}}, 0.01, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].distance, 0.0);
  EXPECT_EQ(out[1].distance, -100.0);
  EXPECT_EQ(out[2].distance, -100.0);
}

}  // namespace
}  // namespace collisions
