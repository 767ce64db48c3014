#include "engine/mesh.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/box_utils.h"
#include "engine/tri_tri.h"
#include "tests/engine/support/meshes.h"

namespace {

using viewer::Face;
using viewer::Vector3d;

// Random triangles around the origin, many with a vertex near the plane z = c of the other
// set (at the 1e-6 snap distance, just inside and just outside), with normals of random
// length, the same scene again far from the origin.
std::vector<Face> soup(std::mt19937& random, const Vector3d& o, int count, bool nearPlane) {
  std::uniform_real_distribution<double> at(0, 2), jitter(-1, 1), scale(0.5, 3);
  const double snaps[] = {0, 1e-6, -1e-6, 0.999999e-6, -1.000001e-6, 2e-6, 1e-7};
  std::vector<Face> faces;
  for (int k = 0; k < count; ++k) {
    Vector3d a{o.x + at(random), o.y + at(random), o.z + at(random)};
    Vector3d b{a.x + jitter(random), a.y + jitter(random), a.z + jitter(random)};
    Vector3d c{a.x + jitter(random), a.y + jitter(random), a.z + jitter(random)};
    if (nearPlane) {
      a.z = o.z + 1 + snaps[k % 7];
      if (k % 2 == 0) b.z = o.z + 1 + snaps[(k / 7) % 7];
    }
    Face f = engine_test::face(a, b, c);
    const double s = scale(random);
    f.normal = {f.normal.x * s, f.normal.y * s, f.normal.z * s};
    faces.push_back(f);
  }
  return faces;
}

std::set<std::pair<int, int>> offered(const collisions::Mesh& a, const viewer::Bounds& boxA,
                                      const collisions::Mesh& b, const viewer::Bounds& boxB) {
  std::set<std::pair<int, int>> pairs;
  collisions::anyFacePair(a, boxA, b, boxB, [&](int i, int j) {
    pairs.emplace(i, j);
    return false;
  });
  return pairs;
}

// Every face pair that passes the pair test's filters and that the triangle test accepts
// is offered: the hierarchy's culls leave out only pairs the test rejects.
TEST(anyFacePair, CullsAreConservative) {
  std::mt19937 random(7);
  for (const Vector3d& o : {Vector3d{0, 0, 0}, Vector3d{1e5, 1e5, 1e5}, Vector3d{-3e5, 2e5, 1e4}}) {
    SCOPED_TRACE(o.x);
    for (int round = 0; round < 6; ++round) {
      auto floor = soup(random, o, 200, false);
      // A flat patch at z = o.z + 1 that the near-plane faces touch or graze.
      for (int k = 0; k < 20; ++k) {
        const double x = o.x + 0.1 * k, y = o.y;
        floor.push_back(engine_test::face({x, y, o.z + 1}, {x + 0.5, y, o.z + 1}, {x, y + 2, o.z + 1}));
      }
      const auto other = soup(random, o, 150, true);
      const collisions::Mesh a(floor.data(), static_cast<int>(floor.size()));
      const collisions::Mesh b(other.data(), static_cast<int>(other.size()));
      const viewer::Bounds boxA = collisions::getBoundsOfGeometry(floor.data(), static_cast<int>(floor.size()));
      const viewer::Bounds boxB = collisions::getBoundsOfGeometry(other.data(), static_cast<int>(other.size()));
      const auto pairs = offered(a, boxA, b, boxB);
      int hits = 0;
      for (int i = 0; i < static_cast<int>(floor.size()); ++i) {
        if (!collisions::wellFormed(floor[i]) || collisions::AABBDisjoint(boxB, collisions::faceBounds(floor[i])))
          continue;
        for (int j = 0; j < static_cast<int>(other.size()); ++j) {
          if (!collisions::wellFormed(other[j]) || collisions::AABBDisjoint(boxA, collisions::faceBounds(other[j])))
            continue;
          double d = 0;
          if (!collisions::TriIntersectsTri(floor[i], other[j], d, 0)) continue;
          ++hits;
          EXPECT_TRUE(pairs.count({i, j})) << i << " " << j;
        }
      }
      EXPECT_GT(hits, 0);
    }
  }
}

TEST(anyFacePair, StopsAtTheFirstAcceptedPairAndSkipsDegenerateFaces) {
  const auto cube = engine_test::box({0, 0, 0}, {1, 1, 1});
  auto bar = engine_test::box({0.5, 0.25, 0.25}, {2, 0.75, 0.75});
  bar.push_back(engine_test::face({0.6, 0.3, 0.3}, {0.6, 0.3, 0.3}, {1.5, 0.5, 0.5}));  // degenerate
  const collisions::Mesh a(cube.data(), 12), b(bar.data(), 13);
  EXPECT_TRUE(b.degenerate(12));
  EXPECT_EQ(b.wellFormedCount(), 12);
  int calls = 0;
  const viewer::Bounds boxA{0, 0, 0, 1, 1, 1}, boxB{0.5, 0.25, 0.25, 2, 0.75, 0.75};
  EXPECT_TRUE(collisions::anyFacePair(a, boxA, b, boxB, [&](int i, int j) {
    ++calls;
    EXPECT_NE(j, 12);
    double d = 0;
    return collisions::TriIntersectsTri(cube[i], bar[j], d, 0);
  }));
  EXPECT_GE(calls, 1);
}

}  // namespace
