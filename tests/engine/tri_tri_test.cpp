#include "engine/tri_tri.h"

#include <gtest/gtest.h>

#include "tests/engine/support/meshes.h"

namespace {

using engine_test::face;
using viewer::Face;
using viewer::Vector3d;

Face moved(Face f, const Vector3d& o) {
  for (Vector3d* v : {&f.p1, &f.p2, &f.p3}) *v = {v->x + o.x, v->y + o.y, v->z + o.z};
  return f;
}

// The same triangle with its vertices renumbered k places.
Face rotated(const Face& f, int k) {
  Face out = f;
  const Vector3d v[3] = {f.p1, f.p2, f.p3};
  out.p1 = v[k % 3];
  out.p2 = v[(k + 1) % 3];
  out.p3 = v[(k + 2) % 3];
  return out;
}

struct Case {
  const char* name;
  Face a;
  Face b;
  double eps;
  bool expected;
};

const Face kFloor = face({-1, -1, 0}, {2, -1, 0}, {-1, 2, 0});

std::vector<Case> cases() {
  return {
      {"edges through each other's middle", face({0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}),
       face({0.5, 0.5, -0.5}, {0.5, 0.5, 0.5}, {0.5, -0.5, 0}), 0.01, true},
      // A wall's side triangle standing on a slab's top face: two distances are 0.
      {"edge standing on a face", kFloor, face({0, 0, 0}, {1, 0, 0}, {0.5, 0, 1}), 0.01, false},
      {"coplanar overlap", kFloor, face({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 0.01, false},
      // A penetration of 0.005 does not survive the shift by 0.01.
      {"shallow penetration", kFloor, face({0, 0, -0.005}, {1, 0, -0.005}, {0.5, 0, 1}), 0.01, false},
      {"shallow penetration without tolerance", kFloor, face({0, 0, -0.005}, {1, 0, -0.005}, {0.5, 0, 1}), 0, true},
      {"shallow penetration with negative tolerance", kFloor, face({0, 0, -0.005}, {1, 0, -0.005}, {0.5, 0, 1}), -1,
       true},
      {"deep crossing", kFloor, face({0, 0, -0.5}, {1, 0, -0.5}, {0.5, 0, 1}), 0.01, true},
      {"apart", kFloor, face({0, 0, 0.5}, {1, 0, 0.5}, {0.5, 0, 1}), 0.01, false},
      {"crossing beside the triangle", face({0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
       face({2, 2, -1}, {3, 2, -1}, {2.5, 2, 1}), 0.01, false},
  };
}

TEST(TriIntersectsTri_NEW, TableOfCases) {
  for (const Vector3d& origin : {Vector3d{0, 0, 0}, Vector3d{1e5, -1e5, 1e5}}) {
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(c.name) + (origin.x != 0 ? " far from the origin" : ""));
      double out = 0;
      EXPECT_EQ(collisions::TriIntersectsTri_NEW(moved(c.a, origin), moved(c.b, origin), out, c.eps), c.expected);
      EXPECT_EQ(out, 10000);
      EXPECT_EQ(collisions::TriIntersectsTri_NEW(moved(c.b, origin), moved(c.a, origin), out, c.eps), c.expected);
    }
  }
}

// The early rejection does not depend on which vertex lies in the other's plane: a
// triangle with one vertex on the floor and the other two on either side crosses it.
TEST(TriIntersectsTri_NEW, VertexOrderDoesNotMatter) {
  const Face b = face({0.2, 0.2, 0}, {0.6, 0.2, 0.5}, {0.6, 0.2, -0.5});
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    double out = 0;
    EXPECT_TRUE(collisions::TriIntersectsTri_NEW(kFloor, rotated(b, k), out, 0.01));
    EXPECT_TRUE(collisions::TriIntersectsTri_NEW(rotated(b, k), kFloor, out, 0.01));
    EXPECT_TRUE(collisions::TriIntersectsTri(rotated(kFloor, k), b, out, 0));
  }
}

TEST(TriIntersectsTri, CrossingSegmentShorterThanAMicronIsATouch) {
  // b dips 1e-7 below the floor... but its vertex distances are snapped to 0: no crossing.
  const Face b = face({0, 0, -1e-7}, {1, 0, 1}, {0, 1, 1});
  double out = 0;
  EXPECT_FALSE(collisions::TriIntersectsTri(kFloor, b, out, 0));
}

TEST(tri_tri_intersect_with_isectline, ReturnsTheCrossingSegment) {
  const Face b = face({0.5, 0.5, -1}, {0.5, 0.5, 1}, {0.5, -0.5, 0});
  int coplanar = -1;
  double p[3], q[3];
  ASSERT_EQ(collisions::tri_tri_intersect_with_isectline(&kFloor.p1.x, &kFloor.p2.x, &kFloor.p3.x, &kFloor.normal.x,
                                                         &b.p1.x, &b.p2.x, &b.p3.x, &b.normal.x, &coplanar, p, q),
            1);
  EXPECT_EQ(coplanar, 0);
  EXPECT_DOUBLE_EQ(p[2], 0);
  EXPECT_DOUBLE_EQ(q[2], 0);
  EXPECT_NEAR(std::abs(p[1] - q[1]), 1.0, 1e-12);  // from y = -0.5 (b's vertex) to 0.5 (the floor's edge)
}

TEST(coplanar_tri_tri, OverlapInOnePlane) {
  const Face a = face({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Face inside = face({0.1, 0.1, 0}, {0.2, 0.1, 0}, {0.1, 0.2, 0});
  const Face apart = face({2, 2, 0}, {3, 2, 0}, {2, 3, 0});
  EXPECT_EQ(collisions::coplanar_tri_tri(&a.normal.x, &a.p1.x, &a.p2.x, &a.p3.x, &inside.p1.x, &inside.p2.x,
                                         &inside.p3.x),
            1);
  EXPECT_EQ(
      collisions::coplanar_tri_tri(&a.normal.x, &a.p1.x, &a.p2.x, &a.p3.x, &apart.p1.x, &apart.p2.x, &apart.p3.x), 0);
}

TEST(wellFormed, DegenerateFaces) {
  EXPECT_TRUE(collisions::wellFormed(face({0, 0, 0}, {1, 0, 0}, {0, 1, 0})));
  EXPECT_FALSE(collisions::wellFormed(face({0, 0, 0}, {0, 0, 0}, {0, 1, 0})));
  EXPECT_FALSE(collisions::wellFormed(face({0, 0, 0}, {1, 1, 1}, {2, 2, 2})));
  // Doubled area 1e-7 on every axis: too small.
  EXPECT_FALSE(collisions::wellFormed(face({0, 0, 0}, {1e-4, 0, 0}, {0, 1e-3, 0})));
}

TEST(coplanarity, TwoHalvesOfAQuad) {
  const Face a = face({0, 0, 0}, {1, 0, 0}, {1, 1, 0});
  const Face b = face({0, 0, 0}, {1, 1, 0}, {0, 1, 0});
  EXPECT_TRUE(collisions::coplanarity(a, b, 0));
  EXPECT_FALSE(collisions::coplanarity(a, face({0, 0, 1}, {1, 0, 2}, {0, 1, 3}), 0));
  // An edge of b on a's plane, its third vertex off it.
  EXPECT_TRUE(collisions::coplanarity(a, face({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), 0));
}

TEST(scaleFace, ShrinksAboutTheCentroid) {
  const Face f = face({0, 0, 0}, {3, 0, 0}, {0, 3, 0});
  Face out;
  collisions::scaleFace(out, f, 0.5);
  EXPECT_DOUBLE_EQ(out.p1.x, 0.5);
  EXPECT_DOUBLE_EQ(out.p2.x, 2.0);
  EXPECT_DOUBLE_EQ(out.normal.z, f.normal.z);
}

TEST(shiftByNormal, MovesAlongTheStoredNormal) {
  Face f = face({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  f.normal = {0, 0, 2};  // not normalised: the shift is twice the distance
  Face out;
  collisions::shiftByNormal(f, 0.5, out);
  EXPECT_DOUBLE_EQ(out.p1.z, 1.0);
  EXPECT_DOUBLE_EQ(out.p3.z, 1.0);
}

}  // namespace
