/*
 * Tests the axis-aligned box helpers: the gap between boxes with its per-domain forms,
 * intersection, bounds of a face list, intersection boxes, disjointness with a contact margin, and
 * the forms that take object ids and read boxes through a bbcache.
 */
#include "engine/box_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/bbcache.h"
#include "tests/engine/support/meshes.h"

namespace {

using viewer::Bounds;

// Bounds are given as min x, y, z, then max x, y, z; this is the unit cube.
const Bounds kUnit{0, 0, 0, 1, 1, 1};

// Boxes 1 apart on x give a gap of 1, also for Space and Plane, while Line gives 0. Touching and
// overlapping both give -1, not a depth.
TEST(AABBdistance, GapMeasureAndDomainGap) {
  const Bounds apart{2, 0, 0, 3, 1, 1};
  EXPECT_EQ(collisions::AABBdistance(kUnit, apart), 1);
  EXPECT_EQ(collisions::AABBdistance(kUnit, apart, collisions::Domain::Space), 1);
  EXPECT_EQ(collisions::AABBdistance(kUnit, apart, collisions::Domain::Plane), 1);
  EXPECT_EQ(collisions::AABBdistance(kUnit, apart, collisions::Domain::Line), 0);
  EXPECT_EQ(collisions::AABBdistance(kUnit, Bounds{1, 0, 0, 2, 1, 1}), -1);
  EXPECT_EQ(collisions::AABBdistance(kUnit, Bounds{0.5, 0.5, 0.5, 2, 2, 2}), -1);
}

// The third pair overlaps at a corner and counts. In the second pair the boxes cross like a plus
// sign: they overlap on every axis, but no corner of either lies inside the other, and this does
// not count. Touching faces do not count either.
TEST(AABBIntersect, PlusSignIsNoIntersection) {
  EXPECT_TRUE(collisions::AABBIntersect(kUnit, kUnit));
  EXPECT_FALSE(collisions::AABBIntersect(Bounds{0, 1, 0, 3, 2, 1}, Bounds{1, 0, 0, 2, 3, 1}));
  EXPECT_TRUE(collisions::AABBIntersect(kUnit, Bounds{0.5, 0.5, 0.5, 2, 2, 2}));
  EXPECT_FALSE(collisions::AABBIntersect(kUnit, Bounds{1, 0, 0, 2, 1, 1}));
}

// With no faces the result is inverted, min 1e80 and max -1e80, so the first real point sets both
// ends.
TEST(getBoundsOfGeometry, NoFacesGiveTheInvertedBox) {
  const Bounds b = collisions::getBoundsOfGeometry(nullptr, 0);
  EXPECT_EQ(b.min_x, 1e80);
  EXPECT_EQ(b.max_z, -1e80);
  const auto faces = engine_test::box({1, 2, 3}, {4, 5, 6});
  const Bounds c = collisions::getBoundsOfGeometry(faces.data(), static_cast<int>(faces.size()));
  EXPECT_EQ(c.min_x, 1);
  EXPECT_EQ(c.max_z, 6);
}

// Each axis is intersected on its own. Boxes apart on z come out with min above max there, and a
// NaN bound fails every comparison on y and throws.
TEST(AABBintersection, AxisCases) {
  const Bounds inner{0.2, 0.2, 0.2, 0.8, 0.8, 0.8};
  const Bounds I = collisions::AABBintersection(kUnit, inner);
  EXPECT_EQ(I.min_x, 0.2);
  EXPECT_EQ(I.max_x, 0.8);
  const Bounds J = collisions::AABBintersection(kUnit, Bounds{0.5, -1, 2, 2, 0.5, 3});
  EXPECT_EQ(J.min_x, 0.5);
  EXPECT_EQ(J.max_x, 1);
  EXPECT_EQ(J.min_y, 0);
  EXPECT_EQ(J.max_y, 0.5);
  EXPECT_GT(J.min_z, J.max_z);  // apart on z
  const double nan = std::numeric_limits<double>::quiet_NaN();
  try {
    collisions::AABBintersection(kUnit, Bounds{0, nan, 0, 1, 1, 1});
    FAIL();
  } catch (const char* text) {
    EXPECT_EQ(std::string(text), "Unpredicted case Y!");
  }
}

// Touching and an overlap of 0.0001 still count as disjoint, while 0.001 does not; the margin lies
// between the two.
TEST(AABBDisjoint, ContactMargin) {
  struct Row {
    const char* name;
    Bounds b;
    bool disjoint;
  } rows[] = {
      {"touching on a face", {1, 0, 0, 2, 1, 1}, true},
      {"overlap 0.0001", {0.9999, 0, 0, 2, 1, 1}, true},
      {"overlap 0.001", {0.999, 0, 0, 2, 1, 1}, false},
      {"inside", {0.2, 0.2, 0.2, 0.8, 0.8, 0.8}, false},
      {"apart", {3, 3, 3, 4, 4, 4}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(collisions::AABBDisjoint(kUnit, r.b), r.disjoint);
  }
}

// 40002 lies inside 40001, 40003 and 40004 cross like a plus sign, and 40005 has no faces.
class BoxCacheForms : public ::testing::Test {
 protected:
  void SetUp() override {
    host.set_objects({engine_test::object(40001, engine_test::box({0, 0, 0}, {4, 4, 4})),
                      engine_test::object(40002, engine_test::box({1, 1, 1}, {2, 2, 2})),
                      engine_test::object(40003, engine_test::box({0, 1, 0}, {3, 2, 1})),
                      engine_test::object(40004, engine_test::box({1, 0, 0}, {2, 3, 1})),
                      engine_test::object(40005, std::vector<viewer::Face>{})});
  }
  ostrel::Host host;
  collisions::bbcache cache{host.handle(), 100};
};

TEST_F(BoxCacheForms, ObjectDistance) {
  // The id form gives 0 for nested and crossing boxes, where the Bounds form above gives -1. It
  // throws const char* when one object has no faces.
  EXPECT_EQ(collisions::AABBdistance(&cache, 40001, 40002), 0);  // contained
  // Crossing like a plus sign: the boxes overlap on every axis, so the distance is 0.
  EXPECT_EQ(collisions::AABBdistance(&cache, 40003, 40004), 0);
  EXPECT_THROW(collisions::AABBdistance(&cache, 40001, 40005), const char*);
}

TEST_F(BoxCacheForms, OverlapAndContainment) {
  double dx, dy, dz;
  // Crossing boxes are not an intersection here either, and dx comes back -1 even though they
  // share x 1..2.
  EXPECT_TRUE(collisions::AABBIntersect(&cache, 40001, 40002, dx, dy, dz));
  EXPECT_FALSE(collisions::AABBIntersect(&cache, 40003, 40004, dx, dy, dz));
  EXPECT_EQ(dx, -1);
  // Containment includes equal boxes, so a box contains itself. Disjointness with an object that
  // has no faces is true rather than an exception.
  EXPECT_TRUE(collisions::AABBContains(&cache, 40001, 40002));
  EXPECT_TRUE(collisions::AABBContains(&cache, 40002, 40002));
  EXPECT_FALSE(collisions::AABBContains(&cache, 40002, 40001));
  EXPECT_TRUE(collisions::AABBDisjoint(&cache, 40001, 40005));
  EXPECT_FALSE(collisions::AABBDisjoint(&cache, 40001, 40002));
}

}  // namespace
