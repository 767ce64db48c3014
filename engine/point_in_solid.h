// Point-in-solid test: a point lies inside a closed triangle mesh when a ray from it
// crosses the mesh an odd number of times. The ray direction is drawn at random (so that
// rays through edges and vertices are unlikely) from a source that tests can replace.
#pragma once

#include <vector>

#include "engine/Engine.h"

namespace collisions {

class geocache;

// 0.001: how far the first vertex of a grown or shrunk mesh moves; points that near the
// surface count as on it.
inline constexpr double kSurfaceMargin = 0.001;

// Where the ray directions come from: seed is called before each direction is drawn,
// next answers a number in 0..32767. The default seeds the C library's generator with the
// current second, so all directions drawn within one second are equal.
struct RandomSource {
  void (*seed)();
  int (*next)();
};
// Makes source the one the test draws from; answers the previous one.
RandomSource setRandomSource(RandomSource source);
// The source the test draws from now.
RandomSource randomSource();
// The C library's generator seeded with the current second, drawn in 0..32767.
RandomSource defaultRandomSource();

// A unit ray direction with non-negative components, drawn from the current source;
// zero when all three draws are 0.
viewer::Vector3d drawRayDirection();

// Whether the ray from origin along direction hits f (Möller-Trumbore, 1e-7 tolerance;
// points on the triangle's edges count, the origin itself does not).
bool RayIntersectsTriangleA(const viewer::Vector3d& origin, const viewer::Vector3d& direction, const viewer::Face& f);

// Whether p lies inside the mesh of count faces. mode 0 tests the mesh itself; mode > 0
// a copy grown by about 0.001 (points on the surface count as inside), mode < 0 a copy
// shrunk likewise. Draws a new ray direction. False when count is below 1.
bool isVertexInsideObject(const viewer::Vector3d& p, const viewer::Face* faces, int count, int mode);

// Whether every vertex of object inner lies inside object outer (faces read through the
// cache); false when either has no geometry.
bool isInside(geocache* cache, u64 outer, u64 inner, int mode);
// The same over two face arrays: false when outerCount is below 1, else true when
// innerCount is below 1. The cache is not used.
bool isInside(geocache* cache, const viewer::Face* outer, int outerCount, const viewer::Face* inner, int innerCount,
              int mode);

// A face prepared for rays of one direction: the parts of the ray test that depend only on
// the face and the direction, so that a ray from any origin costs what is left.
struct RayFace {
  viewer::Vector3d p1, e1, e2, h;
  double f;

  // Prepares face for rays along direction; false when they run parallel to its plane and
  // never hit it.
  static bool prepare(const viewer::Face& face, const viewer::Vector3d& direction, RayFace& out);
  // Whether the ray from origin along the prepared direction hits the face: the answer of
  // RayIntersectsTriangleA, computed the same way.
  bool hit(const viewer::Vector3d& origin, const viewer::Vector3d& direction) const {
    const viewer::Vector3d s{origin.x - p1.x, origin.y - p1.y, origin.z - p1.z};
    const double u = f * (s.x * h.x + s.y * h.y + s.z * h.z);
    if (u < 0.0 || u > 1.0) return false;
    const viewer::Vector3d q{s.y * e1.z - s.z * e1.y, s.z * e1.x - s.x * e1.z, s.x * e1.y - s.y * e1.x};
    const double v = f * (direction.x * q.x + direction.y * q.y + direction.z * q.z);
    if (v < 0.0 || u + v > 1.0) return false;
    return f * (e2.x * q.x + e2.y * q.y + e2.z * q.z) > kRayEpsilon;
  }

  // 1e-7: the ray test's tolerance (EPSILON of the published routine).
  static constexpr double kRayEpsilon = 1e-7;
};

// The outer mesh of the test, prepared for one ray direction: the (scaled) faces with the
// parts of the ray test that depend only on the face and the direction.
class InsideTester {
 public:
  InsideTester(const viewer::Face* faces, int count, int mode, const viewer::Vector3d& direction);
  // Whether p lies inside: an odd number of hits.
  bool inside(const viewer::Vector3d& p) const;

 private:
  viewer::Vector3d direction_;
  std::vector<RayFace> faces_;  // only the faces the ray is not parallel to
};

}  // namespace collisions
