/*
 * Tests bbcache, which caches object boxes and, through getTriangles(), a geocache of faces read
 * from the host. The host call log shows when geometry is read again; SetUp clears it after
 * loading, so counts start at zero. The objects are a box, an object of three pieces with an empty
 * middle one, one whose pieces are all empty, and one with no faces.
 */
#include "engine/bbcache.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/support/meshes.h"

namespace {

using engine_test::box;
using engine_test::object;

// n triangles in the plane z, triangle i starting at x = i.
std::vector<viewer::Face> faces(int n, double z) {
  std::vector<viewer::Face> out;
  for (int i = 0; i < n; ++i) out.push_back(engine_test::face({double(i), 0, z}, {i + 1.0, 0, z}, {double(i), 1, z}));
  return out;
}

class Caches : public ::testing::Test {
 protected:
  void SetUp() override {
    host.set_objects({object(40001, box({0, 0, 0}, {1, 2, 3})),
                      object(40002, std::vector<std::vector<viewer::Face>>{faces(10, 1), {}, faces(5, 2)}),
                      object(40003, std::vector<std::vector<viewer::Face>>{{}, {}}), object(40004, faces(0, 0))});
    host.clear_calls();
  }
  long count(const std::string& name) const {
    const auto names = host.call_names();
    return std::count(names.begin(), names.end(), name);
  }
  ostrel::Host host;
  collisions::bbcache cache{host.handle(), 100};
};

// Both overloads, by value and by pointer, serve the box from one host read.
TEST_F(Caches, BoxIsReadOnce) {
  viewer::Bounds b{};
  ASSERT_TRUE(cache.GetBoundingBox(40001, b));
  EXPECT_EQ(b.max_y, 2);
  viewer::Bounds* p = nullptr;
  ASSERT_TRUE(cache.GetBoundingBox(40001, p));
  EXPECT_EQ(p->max_z, 3);
  EXPECT_EQ(count("get_total_geometry_bounds"), 1);
  EXPECT_EQ(cache.size(), 56);
}

// An object without faces is not remembered as such: each lookup asks the host again and returns
// false. The free function get_bounds_from_cache reads through the same cache.
TEST_F(Caches, NoGeometryIsAskedEveryTime) {
  viewer::Bounds b{};
  EXPECT_FALSE(cache.GetBoundingBox(40004, b));
  EXPECT_FALSE(cache.GetBoundingBox(40004, b));
  EXPECT_EQ(count("first_geometry"), 2);
  EXPECT_TRUE(collisions::get_bounds_from_cache(&cache, 40001, b));
}

// free() drops both faces and boxes, so the next box lookup reads from the host again.
TEST_F(Caches, FreeForgetsBoxesAndFaces) {
  viewer::Bounds b{};
  cache.GetBoundingBox(40001, b);
  cache.getTriangles()->get(40001);
  cache.free();
  EXPECT_FALSE(cache.getTriangles()->cached(40001));
  host.clear_calls();
  cache.GetBoundingBox(40001, b);
  EXPECT_EQ(count("get_total_geometry_bounds"), 1);
}

// Capacity 0 empties both caches at once and stores the new capacity.
TEST_F(Caches, SetCapacityZeroEmpties) {
  viewer::Bounds b{};
  cache.GetBoundingBox(40001, b);
  cache.getTriangles()->get(40001);
  cache.setCapacity(0);
  EXPECT_EQ(cache.size(), 0);
  EXPECT_EQ(cache.getTriangles()->size(), 0u);
  EXPECT_EQ(cache.capacityMB, 0);
}

// Pieces of 10 and 5 faces are joined in order and the empty piece adds nothing. Faces 0–9 come
// from z = 1 and faces 10–14 from z = 2; face 14 is triangle 4 of its piece, hence x = 4.
TEST_F(Caches, PiecesAreReadInOrderIntoOneArray) {
  collisions::Faces* f = cache.getTriangles()->get(40002);
  ASSERT_EQ(f->count, 15);
  EXPECT_EQ(f->faces[9].p1.z, 1);
  EXPECT_EQ(f->faces[10].p1.z, 2);
  EXPECT_EQ(f->faces[14].p1.x, 4);
  EXPECT_EQ(cache.getTriangles()->size(), 15u * 96u + 12u);
  host.clear_calls();
  cache.getTriangles()->get(40002);
  EXPECT_EQ(count("get_geometry"), 0);  // cached
}

// contains() reports 40003 absent before get(), so contains does not load. get() still returns an
// entry for all-empty pieces, for no faces and for an unknown id, and all three entries count in
// size().
TEST_F(Caches, PiecesWithoutTrianglesAreNoGeometry) {
  collisions::geocache* g = cache.getTriangles();
  EXPECT_FALSE(g->contains(40003));
  EXPECT_EQ(g->get(40003)->count, collisions::kNoGeometry);
  EXPECT_EQ(g->get(40004)->faces, nullptr);
  EXPECT_EQ(g->get(99999)->count, collisions::kNoGeometry);
  EXPECT_EQ(g->size(), 3u * 8u);
}

// Dropping one object leaves the other's faces cached.
TEST_F(Caches, DropReleasesOneObject) {
  collisions::geocache* g = cache.getTriangles();
  g->get(40001);
  g->get(40002);
  g->drop(40001);
  EXPECT_FALSE(g->cached(40001));
  EXPECT_TRUE(g->cached(40002));
}

// A second insert under id 7 returns the existing entry with count 2 and does not take the new
// array, so the test frees it. The first array stays with the entry.
TEST_F(Caches, InsertToMapKeepsAnExistingEntry) {
  collisions::geocache* g = cache.getTriangles();
  auto* faces = new viewer::Face[2]();
  EXPECT_EQ(g->insertToMap(7, faces, 2)->count, 2);
  auto* other = new viewer::Face[1]();
  EXPECT_EQ(g->insertToMap(7, other, 1)->count, 2);
  delete[] other;  // not taken
}

}  // namespace
