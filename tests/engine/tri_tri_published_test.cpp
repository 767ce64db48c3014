#include "engine/tri_tri_published.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

struct Tri {
  double p[3][3];
};

Tri moved(Tri t, double o) {
  for (auto& v : t.p)
    for (double& c : v) c += o;
  return t;
}

void normal(const Tri& t, float* n) {
  const double u[3] = {t.p[1][0] - t.p[0][0], t.p[1][1] - t.p[0][1], t.p[1][2] - t.p[0][2]};
  const double v[3] = {t.p[2][0] - t.p[0][0], t.p[2][1] - t.p[0][1], t.p[2][2] - t.p[0][2]};
  const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double l = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  for (int k = 0; k < 3; ++k) n[k] = static_cast<float>(c[k] / l);
}

// The three tests' answers for a pair, in the order tri_tri_intersect, NoDivTriTriIsect,
// tri_tri_intersect2 (with the true unit normals).
void expectAll(const Tri& a, const Tri& b, int expected) {
  EXPECT_EQ(tri_tri_intersect(a.p[0], a.p[1], a.p[2], b.p[0], b.p[1], b.p[2]), expected);
  EXPECT_EQ(NoDivTriTriIsect(a.p[0], a.p[1], a.p[2], b.p[0], b.p[1], b.p[2]), expected);
  float na[3], nb[3];
  normal(a, na);
  normal(b, nb);
  EXPECT_EQ(tri_tri_intersect2(a.p[0], a.p[1], a.p[2], na, b.p[0], b.p[1], b.p[2], nb), expected);
}

TEST(PublishedTriTri, Cases) {
  const Tri flat{{{-1, -1, 0}, {2, -1, 0}, {-1, 2, 0}}};
  struct Row {
    const char* name;
    Tri b;
    int expected;
  } rows[] = {
      {"crossing through each other's interior", {{{0, 0.3, -1}, {0, 0.3, 1}, {0.8, 0.3, 0.2}}}, 1},
      {"parallel planes", {{{-1, -1, 1}, {2, -1, 1}, {-1, 2, 1}}}, 0},
      {"coplanar and overlapping", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 0},
      {"crossing the plane beside the triangle", {{{5, 5, -1}, {5, 5, 1}, {6, 5, 0}}}, 0},
      {"touching the plane with one vertex", {{{0, 0, 0}, {0, 1, 1}, {1, 0, 1}}}, 0},
      // The touching vertex first or second: both go on, the answer does not depend on the
      // order of the vertices.
      {"first vertex in the plane, others apart", {{{0, 0.3, 0}, {0, 0.3, 1}, {0.5, 0.3, -1}}}, 1},
      {"second vertex in the plane, others apart", {{{0, 0.3, 1}, {0, 0.3, 0}, {0.5, 0.3, -1}}}, 1},
  };
  for (double offset : {0.0, 1e5}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (offset != 0 ? " far away" : ""));
      expectAll(moved(flat, offset), moved(row.b, offset), row.expected);
    }
  }
}

TEST(PublishedTriTri, SharedEdgeSnapIsAppliedBeforeRejection) {
  // A vertex 5e-7 off the plane counts as in it: with the others on one side, no overlap.
  const Tri a{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
  const Tri b{{{0.2, 0.2, 5e-7}, {0.2, 0.2, 1}, {0.4, 0.2, 1}}};
  expectAll(a, b, 0);
}

}  // namespace
