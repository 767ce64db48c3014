/*
 * Pins the ray-casting inside test on closed boxes. A replaceable random source makes the ray
 * directions repeatable. The fixture installs a source whose seed call resets a shared counter, so
 * every draw after a seed follows the same sequence and gives the same direction. TearDown puts
 * back the source that was there before, so later tests see it unchanged. The mode argument
 * decides how a point on the surface counts. The raw ray–triangle test and the default source's
 * behaviour are pinned too.
 */
#include "engine/point_in_solid.h"

#include <gtest/gtest.h>

#include "engine/bbcache.h"
#include "tests/engine/support/meshes.h"

namespace {

using viewer::Vector3d;

// A replaceable source that starts over at every seed, so every direction is the same.
int counter = 0;
// Seeding resets the counter, so the three numbers start over.
void restart() { counter = 0; }
// Cycles through three fixed values, so the draws after each seed repeat exactly.
int nextNumber() {
  static const int numbers[] = {12345, 23456, 3456};
  return numbers[counter++ % 3];
}

class FixedDirections : public ::testing::Test {
 protected:
  // setRandomSource returns the source it replaces, which TearDown installs again.
  void SetUp() override { previous = collisions::setRandomSource({restart, nextNumber}); }
  void TearDown() override { collisions::setRandomSource(previous); }
  collisions::RandomSource previous{};
};

const auto kCube = engine_test::box({0, 0, 0}, {1, 1, 1});

// The centre is inside and a point 2 units to the side is outside in all three modes, at the
// origin and at 1e5.
TEST_F(FixedDirections, CentreOfACubeIsInsideInEveryMode) {
  for (const Vector3d& origin : {Vector3d{0, 0, 0}, Vector3d{1e5, 1e5, 1e5}}) {
    const auto cube = engine_test::translated(kCube, origin);
    for (int mode : {-1, 0, 1}) {
      SCOPED_TRACE(mode);
      EXPECT_TRUE(collisions::isVertexInsideObject({origin.x + 0.5, origin.y + 0.5, origin.z + 0.5}, cube.data(), 12,
                                                   mode));
      EXPECT_FALSE(collisions::isVertexInsideObject({origin.x + 2.5, origin.y + 0.5, origin.z + 0.5}, cube.data(), 12,
                                                    mode));
    }
  }
}

// Mode 1 counts a point on a face as inside, and mode -1 counts it as outside.
TEST_F(FixedDirections, PointOnTheSurfaceDependsOnTheMode) {
  const Vector3d onFace{0.5, 0.5, 0};
  EXPECT_TRUE(collisions::isVertexInsideObject(onFace, kCube.data(), 12, 1));
  EXPECT_FALSE(collisions::isVertexInsideObject(onFace, kCube.data(), 12, -1));
}

TEST_F(FixedDirections, NoMeshNoInside) {
  EXPECT_FALSE(collisions::isVertexInsideObject({0, 0, 0}, nullptr, 0, 1));
  const auto small = engine_test::box({0.2, 0.2, 0.2}, {0.4, 0.4, 0.4});
  // An outer count below 1 answers false without touching the arrays.
  EXPECT_FALSE(collisions::isInside(nullptr, nullptr, 0, small.data(), 12, 1));
  // An empty inner set inside the unit cube answers true.
  EXPECT_TRUE(collisions::isInside(nullptr, kCube.data(), 12, nullptr, 0, 1));
}

// The first id is the container. An empty object on either side gives false.
TEST_F(FixedDirections, CubeInsideACube) {
  ostrel::Host host;
  host.set_objects({engine_test::object(40001, engine_test::box({0, 0, 0}, {10, 10, 10})),
                    engine_test::object(40002, engine_test::box({2, 2, 2}, {3, 3, 3})),
                    engine_test::object(40003, std::vector<viewer::Face>{})});
  collisions::geocache cache(100, host.handle());
  EXPECT_TRUE(collisions::isInside(&cache, 40001, 40002, 1));
  EXPECT_FALSE(collisions::isInside(&cache, 40002, 40001, 1));
  EXPECT_FALSE(collisions::isInside(&cache, 40001, 40003, 1));
  EXPECT_FALSE(collisions::isInside(&cache, 40003, 40002, 1));
}

// The ray counts a hit on an edge, but not when it starts on the triangle, when the triangle lies
// behind it, or when it runs parallel to the triangle.
TEST(RayIntersectsTriangleA, EdgesCountTheOriginDoesNot) {
  const auto f = engine_test::face({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_TRUE(collisions::RayIntersectsTriangleA({0.2, 0.2, -1}, {0, 0, 1}, f));
  EXPECT_TRUE(collisions::RayIntersectsTriangleA({0, 0.5, -1}, {0, 0, 1}, f));  // on an edge
  EXPECT_FALSE(collisions::RayIntersectsTriangleA({0.2, 0.2, 0}, {0, 0, 1}, f));  // starts on it
  EXPECT_FALSE(collisions::RayIntersectsTriangleA({0.2, 0.2, 1}, {0, 0, 1}, f));  // behind
  EXPECT_FALSE(collisions::RayIntersectsTriangleA({0.2, 0.2, -1}, {1, 0, 0}, f));  // parallel
}

TEST(drawRayDirection, DefaultSourceRepeatsWithinASecond) {
  const collisions::RandomSource previous = collisions::setRandomSource(collisions::defaultRandomSource());
  Vector3d a{}, b{};
  // Two draws in a row fall into one second nearly always; try a few times.
  bool same = false;
  for (int attempt = 0; attempt < 5 && !same; ++attempt) {
    a = collisions::drawRayDirection();
    b = collisions::drawRayDirection();
    same = a.x == b.x && a.y == b.y && a.z == b.z;
  }
  collisions::setRandomSource(previous);
  EXPECT_TRUE(same);
  // A default direction has non-negative components and unit length.
  EXPECT_GE(a.x, 0);
  EXPECT_GE(a.y, 0);
  EXPECT_GE(a.z, 0);
  EXPECT_NEAR(a.x * a.x + a.y * a.y + a.z * a.z, 1.0, 1e-12);
}

int zero() { return 0; }
void noSeed() {}

// When every draw returns 0, the direction's x is 0 and the inside test finds no hits, so it
// rejects even the cube's centre.
TEST(drawRayDirection, AllZeroDrawsGiveNoDirectionAndNoHits) {
  const collisions::RandomSource previous = collisions::setRandomSource({noSeed, zero});
  const Vector3d d = collisions::drawRayDirection();
  EXPECT_EQ(d.x, 0);
  EXPECT_FALSE(collisions::isVertexInsideObject({0.5, 0.5, 0.5}, kCube.data(), 12, 0));
  collisions::setRandomSource(previous);
}

}  // namespace
