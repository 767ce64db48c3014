#include "engine/witnesses.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/box_utils.h"
#include "engine/mesh.h"
#include "engine/point_in_solid.h"
#include "tests/engine/support/meshes.h"

namespace {

using engine_test::Corner;
using engine_test::face;
using viewer::Face;
using viewer::Vector3d;

// Every direction the same: the numbers start over at each seed.
int drawn = 0;
void restart() { drawn = 0; }
int next() {
  static const int numbers[] = {21001, 9876, 30111};
  return numbers[drawn++ % 3];
}

class FixedRays : public ::testing::Test {
 protected:
  void SetUp() override { previous = collisions::setRandomSource({restart, next}); }
  void TearDown() override { collisions::setRandomSource(previous); }
  collisions::RandomSource previous{};
};

// Whether some witness of inner's faces lies inside outer deeper than depth.
bool witnessInside(const std::vector<Face>& outer, const std::vector<Face>& inner, double depth) {
  const collisions::Mesh a(outer.data(), static_cast<int>(outer.size()));
  const collisions::Mesh b(inner.data(), static_cast<int>(inner.size()));
  return collisions::anyWitnessInside(a, collisions::getBoundsOfGeometry(outer.data(), static_cast<int>(outer.size())),
                                      b, depth);
}

Vector3d plus(const Vector3d& a, const Vector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

TEST(squaredDistanceToTriangle, EveryRegionOfThePlane) {
  struct Row {
    const char* name;
    Vector3d p;
    double expected;
  } rows[] = {
      {"above the inside", {0.25, 0.25, 2}, 4},
      {"in the triangle", {0.25, 0.25, 0}, 0},
      {"beyond the first vertex", {-1, -1, 1}, 3},
      {"beyond the second vertex", {3, -1, 0}, 5},
      {"beyond the third vertex", {-1, 4, 0}, 10},
      {"beside the first edge", {0.5, -2, 0}, 4},
      {"beside the third edge", {-3, 0.5, 0}, 9},
      {"beside the long edge", {1, 1, 0}, 0.5},
  };
  const Face f = face({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Vector3d far{4e5, -7e5, 1e5};
  const Face moved = face(plus(f.p1, far), plus(f.p2, far), plus(f.p3, far));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(collisions::squaredDistanceToTriangle(row.p, f), row.expected, 1e-12);
    EXPECT_NEAR(collisions::squaredDistanceToTriangle(plus(row.p, far), moved), row.expected, 1e-9);
  }
}

TEST(windingNumber, OneInsideNoneOutsideMinusOneTurnedInsideOut) {
  for (const Vector3d& o : {Vector3d{0, 0, 0}, Vector3d{3e5, 6e5, 100}}) {
    SCOPED_TRACE(o.x);
    const auto cube = engine_test::translated(engine_test::box({0, 0, 0}, {1, 1, 1}), o);
    std::vector<Face> inverted;
    for (const Face& f : cube) inverted.push_back(face(f.p1, f.p3, f.p2));
    EXPECT_NEAR(collisions::windingNumber(plus(o, {0.3, 0.6, 0.5}), cube.data(), 12), 1, 1e-9);
    EXPECT_NEAR(collisions::windingNumber(plus(o, {1.3, 0.6, 0.5}), cube.data(), 12), 0, 1e-9);
    EXPECT_NEAR(collisions::windingNumber(plus(o, {0.3, 0.6, 0.5}), inverted.data(), 12), -1, 1e-9);
    // Without its top the cube still winds about its centre by the bottom's part and the
    // four sides': five sixths.
    EXPECT_NEAR(collisions::windingNumber(plus(o, {0.5, 0.5, 0.5}), cube.data() + 0, 2) +
                    collisions::windingNumber(plus(o, {0.5, 0.5, 0.5}), cube.data() + 4, 8),
                5.0 / 6, 1e-9);
  }
}

TEST(faceWitnesses, VerticesEdgeMidpointsCentroid) {
  Vector3d points[collisions::kWitnessesPerFace];
  collisions::faceWitnesses(face({0, 0, 0}, {3, 0, 0}, {0, 6, 0}), points);
  const Vector3d expected[] = {{0, 0, 0}, {3, 0, 0}, {0, 6, 0}, {1.5, 0, 0}, {1.5, 3, 0}, {0, 3, 0}, {1, 2, 0}};
  for (int k = 0; k < collisions::kWitnessesPerFace; ++k) {
    EXPECT_EQ(points[k].x, expected[k].x);
    EXPECT_EQ(points[k].y, expected[k].y);
    EXPECT_EQ(points[k].z, expected[k].z);
  }
}

// Two bars of one unit square section along x: the first from 0 to 1, the second from
// the offset on. Their sides lie in one another's planes and their end faces meet the
// other's sides only along edges.
TEST_F(FixedRays, BarsOfOneSectionAlongTheirAxis) {
  const auto section = engine_test::rectangle(0, 0, 1, 1);
  struct Row {
    const char* name;
    double start;
    double depth;
    bool expected;
    bool exactOnly;  // a row on the depth's boundary: only where the arithmetic is exact
  } rows[] = {
      {"overlapping by half", 0.5, 0.01, true, false},
      // The deepest witness is the middle of the end face's diagonal, half a unit from the
      // sides; a witness must lie farther than the depth.
      {"depth just below the deepest witness", 0.5, 0.49, true, false},
      {"depth at the deepest witness", 0.5, 0.5, false, true},
      {"overlapping by less than the depth", 1 - 0.005, 0.01, false, false},
      {"butting end to end", 1, 0.01, false, false},
      {"butting, at the smallest depth", 1, collisions::witnessDepth(0), false, false},
      {"apart", 1.05, 0.01, false, false},
  };
  const engine_test::Placement placements[] = {
      {"on the axes at the origin", 0, 0, 0, {0, 0, 0}},
      {"turned off the axes", 25, 35, 10, {0, 0, 0}},
      {"turned, far from the origin", 25, 35, 10, {7e5, 2e5, 40}},
  };
  for (const engine_test::Placement& at : placements) {
    SCOPED_TRACE(at.name);
    for (const Row& row : rows) {
      if (row.exactOnly && at.yaw != 0) continue;
      SCOPED_TRACE(row.name);
      const auto first = engine_test::placed(engine_test::prism(section, 0, 1), at);
      const auto second = engine_test::placed(engine_test::prism(section, row.start, row.start + 1), at);
      EXPECT_EQ(witnessInside(first, second, row.depth), row.expected);
      EXPECT_EQ(witnessInside(second, first, row.depth), row.expected);
    }
  }
}

TEST_F(FixedRays, FacesLyingOnTheOtherSurfaceAreNoWitnesses) {
  const auto bar = [](double y0, double z0, double y1, double z1, double x0, double x1) {
    return engine_test::placed(engine_test::prism(engine_test::rectangle(y0, z0, y1, z1), x0, x1), 30, 20, 0, {});
  };
  const auto first = bar(0, 0, 1, 1, 0, 2);
  // Side by side along the whole length, and standing on top shifted along the axis.
  const auto beside = bar(1, 0, 2, 1, 0.5, 2.5);
  const auto onTop = bar(0.2, 1, 0.8, 1.5, 0.5, 1.5);
  for (const auto* other : {&beside, &onTop}) {
    EXPECT_FALSE(witnessInside(first, *other, 0.01));
    EXPECT_FALSE(witnessInside(*other, first, 0.01));
  }
}

// A box touched by a small box beside it, and two stray triangles of the first object
// that each ray from the centroid of a top triangle of the small box crosses once: the
// rays take the point for inside, the winding number (about 0) does not.
TEST_F(FixedRays, StrayFacesThatFoolTheRaysDoNotMakeAWitness) {
  const auto big = engine_test::box({0, 0, 0}, {1, 1, 1});
  const auto small = engine_test::box({1, 0.25, 0.25}, {1.5, 0.75, 0.75});
  Vector3d points[collisions::kWitnessesPerFace];
  collisions::faceWitnesses(small[2], points);  // a top face
  const Vector3d p = points[6];
  ASSERT_EQ(p.z, 0.75);
  const Vector3d d = collisions::drawRayDirection();
  const Vector3d turned{d.y, d.z, d.x};
  auto strayAcross = [&](const Vector3d& ray) {
    // A small triangle square to the ray, 5 units along it.
    const Vector3d c{p.x + 5 * ray.x, p.y + 5 * ray.y, p.z + 5 * ray.z};
    const double l = std::sqrt(ray.x * ray.x + ray.y * ray.y);
    const Vector3d e{ray.y / l * 0.1, -ray.x / l * 0.1, 0};
    const Vector3d w{ray.y * e.z - ray.z * e.y, ray.z * e.x - ray.x * e.z, ray.x * e.y - ray.y * e.x};
    return face(plus(c, e), plus(c, w), {c.x - e.x - w.x, c.y - e.y - w.y, c.z - e.z - w.z});
  };
  auto outer = big;
  outer.push_back(strayAcross(d));
  outer.push_back(strayAcross(turned));
  for (const Vector3d& ray : {d, turned}) {
    int hits = 0;
    for (const Face& f : outer) hits += collisions::RayIntersectsTriangleA(p, ray, f) ? 1 : 0;
    ASSERT_EQ(hits, 1);
  }
  EXPECT_LT(std::fabs(collisions::windingNumber(p, outer.data(), static_cast<int>(outer.size()))), 0.01);
  EXPECT_FALSE(witnessInside(outer, small, 0.01));
}

// Pins an intended limit: only faces that come near the other's surface are asked, so a
// second shell lying wholly inside the other without nearing its surface offers no
// witness (a whole object inside is the containment test's case). Touching the surface
// from inside, the same shell is found.
TEST_F(FixedRays, OnlyFacesThatComeNearTheOtherSurfaceAreAsked) {
  const auto big = engine_test::box({0, 0, 0}, {4, 4, 4});
  auto twoShells = engine_test::box({1, 1, 1}, {2, 2, 2});
  const auto outside = engine_test::box({6, 0, 0}, {7, 1, 1});
  twoShells.insert(twoShells.end(), outside.begin(), outside.end());
  EXPECT_FALSE(witnessInside(big, twoShells, 0.01));
  auto touching = engine_test::box({0, 1, 1}, {1, 2, 2});
  touching.insert(touching.end(), outside.begin(), outside.end());
  EXPECT_TRUE(witnessInside(big, touching, 0.01));
}

}  // namespace
