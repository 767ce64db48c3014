/*
 * Tests the projected collision searches over geometry served through a host. They cover a plane
 * search that reports the overlap polygon of a stored object and free faces seen along z, the
 * pairwise projected hull with its diameter, and line searches that report extents and overlap
 * segments along a direction. Each test serves objects to the fixture's host, and the bbcache
 * reads them through the host handle; the looped tests call cache.free() before each new serve. A
 * distance of -100 marks a search that found nothing.
 */
#include "engine/projected_search.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/bbcache.h"
#include "toolkit_scene.h"

namespace collisions {
namespace {

using toolkit_test::box;
using toolkit_test::face;
using viewer::Face;
using viewer::Vector3d;

// Builds an axis-aligned square of side size at height z from two triangles that share the
// diagonal from (x, y) to (x + size, y + size).
std::vector<Face> square(double x, double y, double z, double size = 1) {
  return {face({x, y, z}, {x + size, y, z}, {x + size, y + size, z}),
          face({x, y, z}, {x + size, y + size, z}, {x, y + size, z})};
}

// A vertical strip spanning z0..z1 (so its z extent is exactly that).
std::vector<Face> strip(double z0, double z1) { return {face({0, 0, z0}, {1, 0, z0}, {0, 0, z1})}; }

// Matches p against each point with a per-coordinate tolerance of 1e-9, so the order and any extra
// vertices of a result polygon do not matter.
bool holds(const std::vector<Vector3d>& points, const Vector3d& p) {
  for (const Vector3d& q : points) {
    if (std::fabs(q.x - p.x) < 1e-9 && std::fabs(q.y - p.y) < 1e-9 && std::fabs(q.z - p.z) < 1e-9) return true;
  }
  return false;
}

// The cache is built from host.handle() in its member initializer, so host must stay declared
// before cache for the handle to come from a constructed host.
class ProjectedSearch : public ::testing::Test {
 protected:
  void serve(std::vector<ostrel::ModelObject> objects) { host.set_objects(std::move(objects)); }
  ostrel::Host host;
  bbcache cache{host.handle(), 100};
  CollisionsData data;
};

TEST_F(ProjectedSearch, PlaneSearchOfOverlappingSquares) {
  // Runs once near the origin and once shifted by 1e5, so the overlap corners must stay exact to
  // 1e-9 at large coordinates too.
  for (double offset : {0.0, 1e5}) {
    SCOPED_TRACE(offset);
    cache.free();
    serve({toolkit_test::object(40000, {square(offset, offset, 0)})});
    // The free square lies 3 higher: seen along z only x and y count.
    const std::vector<Face> free = square(offset + 0.5, offset + 0.5, 3);
    Proximity out;
    // The overlap seen along z is the square [0.5, 1] x [0.5, 1] beyond the offset, so the polygon
    // needs at least its four corners.
    findGeometryObjectCollision2D(&cache, data, 40000, free.data(), 2, 0.01, out);
    EXPECT_EQ(out.id1, 40000u);
    EXPECT_EQ(out.distance, 0.0);
    ASSERT_GE(out.polygon.size(), 4u);
    // The corners come back at z 0, the stored square's height, not at the free square's 3.
    for (const Vector3d& corner : {Vector3d{offset + 0.5, offset + 0.5, 0}, Vector3d{offset + 1, offset + 0.5, 0},
                                   Vector3d{offset + 1, offset + 1, 0}, Vector3d{offset + 0.5, offset + 1, 0}}) {
      EXPECT_TRUE(holds(out.polygon, corner)) << corner.x << " " << corner.y;
    }
    for (const Vector3d& p : out.polygon) {
      EXPECT_GE(p.x, offset + 0.5 - 1e-9);
      EXPECT_LE(p.x, offset + 1 + 1e-9);
    }
  }
}

// The squares meet only along x = 1, so their overlap has zero area and the search reports
// nothing.
TEST_F(ProjectedSearch, SquaresSharingAnEdgeDoNotOverlap) {
  serve({toolkit_test::object(40000, {square(0, 0, 0)})});
  const std::vector<Face> free = square(1, 0, 0);
  Proximity out;
  findGeometryObjectCollision2D(&cache, data, 40000, free.data(), 2, 0.01, out);
  EXPECT_EQ(out.distance, -100.0);
  EXPECT_TRUE(out.polygon.empty());
}

TEST_F(ProjectedSearch, ObjectsWithoutTrianglesOrThemselves) {
  serve({toolkit_test::object(40000, {square(0, 0, 0)}), toolkit_test::object(40001, {}),
         toolkit_test::object(40002, {square(0.5, 0, 7)})});
  Proximity out;
  const std::vector<Face> free = square(0, 0, 0);
  // Object 40001 has no triangles, so a search on it finds nothing. Pairing an object with itself
  // or with the empty one yields no hull and leaves diameter at its prior value.
  findGeometryObjectCollision2D(&cache, data, 40001, free.data(), 2, 0.01, out);
  EXPECT_EQ(out.distance, -100.0);
  u64 a = 40000, b = 40000, c = 40001, d = 40002;
  double diameter = -5;
  EXPECT_TRUE(findCollisionOfProjectedObjects(cache.getTriangles(), Domain{}, a, b, diameter).empty());
  EXPECT_TRUE(findCollisionOfProjectedObjects(cache.getTriangles(), Domain{}, a, c, diameter).empty());
  EXPECT_EQ(diameter, -5);
  // Squares [0, 1] x [0, 1] and [0.5, 1.5] x [0, 1] overlap in a 0.5 by 1 rectangle, whose
  // diagonal sqrt(0.25 + 1) is the expected diameter.
  const std::vector<Vector3d> hull = findCollisionOfProjectedObjects(cache.getTriangles(), Domain{}, a, d, diameter);
  EXPECT_GE(hull.size(), 4u);
  EXPECT_NEAR(diameter, std::sqrt(0.25 + 1), 1e-9);
}

TEST_F(ProjectedSearch, LineExtents) {
  struct Row {
    const char* name;
    double a0, a1, b0, b1;
    bool overlap;
    double o0, o1;
  } rows[] = {
      {"touching", 0, 2, 2, 5, false, 0, 0},
      {"b inside a", 0, 3, 1, 2, true, 1, 2},
      {"b below a", 1, 4, 0, 2, true, 1, 2},
      {"apart", 0, 1, 3, 4, false, 0, 0},
  };
  // ea must hold a's z extent whether or not the strips overlap, while o is checked only when an
  // overlap is expected; in the touching row the extents meet only at z 2, which does not count.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    cache.free();
    serve({toolkit_test::object(40000, {strip(row.a0, row.a1)}), toolkit_test::object(40001, {strip(row.b0, row.b1)})});
    u64 a = 40000, b = 40001;
    Segment3D ea{}, eb{}, o{};
    const Domain alongZ{Domain::Line, {0, 0, 1}, {0, 0, 1}};
    EXPECT_EQ(findCollisionOfLinProjectedObjects(cache.getTriangles(), alongZ, a, b, ea, eb, o), row.overlap);
    EXPECT_DOUBLE_EQ(ea.start.z, row.a0);
    EXPECT_DOUBLE_EQ(ea.end.z, row.a1);
    if (row.overlap) {
      EXPECT_DOUBLE_EQ(o.start.z, row.o0);
      EXPECT_DOUBLE_EQ(o.end.z, row.o1);
    }
    // An object paired with itself never overlaps.
    EXPECT_FALSE(findCollisionOfLinProjectedObjects(cache.getTriangles(), alongZ, a, a, ea, eb, o));
  }
}

TEST_F(ProjectedSearch, LineSolidSearchNeedsEpsOfOverlap) {
  serve({toolkit_test::object(40000, {strip(0, 2)})});
  const std::vector<Face> free = strip(1.5, 4);  // overlap 0.5
  u64 id = 40000;
  Proximity out;
  // The strips overlap by 2 - 1.5 = 0.5 along z. With eps 1.0 the search fails but still fills
  // both extents and the overlap segment.
  EXPECT_FALSE(findGeometryObjectCollision1D(&cache, data, id, free.data(), 1, 1.0, out));
  EXPECT_EQ(out.distance, -100.0);
  EXPECT_DOUBLE_EQ(out.segment1.end.z, 2);
  EXPECT_DOUBLE_EQ(out.segment2.start.z, 1.5);
  EXPECT_DOUBLE_EQ(out.lineSegment.start.z, 1.5);
  EXPECT_DOUBLE_EQ(out.lineSegment.end.z, 2);
  Proximity enough;
  // With eps 0.5 an overlap exactly equal to eps is accepted, with distance 0.
  EXPECT_TRUE(findGeometryObjectCollision1D(&cache, data, id, free.data(), 1, 0.5, enough));
  EXPECT_EQ(enough.distance, 0.0);
}

TEST_F(ProjectedSearch, EmptyFreeSolidTouchesNothingAlongTheLine) {
  serve({toolkit_test::object(40000, {strip(-1, 2)})});
  u64 id = 40000;
  Proximity out;
  // With no free faces there is nothing to project, so the search returns false with distance
  // -100.
  EXPECT_FALSE(findGeometryObjectCollision1D(&cache, data, id, nullptr, 0, 0.0, out));
  EXPECT_EQ(out.distance, -100.0);
}

}  // namespace
}  // namespace collisions
