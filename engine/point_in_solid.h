// Point-in-solid test: a point lies inside a closed triangle mesh when a ray from it
// crosses the mesh an odd number of times. The ray direction is drawn at random (so that
// rays through edges and vertices are unlikely) from a source that tests can replace.
#pragma once

#include <vector>

#include "engine/Engine.h"

namespace collisions {

class geocache;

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

// The outer mesh of the test, prepared for one ray direction: the (scaled) faces with the
// parts of the ray test that depend only on the face and the direction.
class InsideTester {
 public:
  InsideTester(const viewer::Face* faces, int count, int mode, const viewer::Vector3d& direction);
  // Whether p lies inside: an odd number of hits.
  bool inside(const viewer::Vector3d& p) const;

 private:
  struct Prepared {
    viewer::Vector3d p1, e1, e2, h;
    double f;
  };
  viewer::Vector3d direction_;
  std::vector<Prepared> faces_;  // only the faces the ray is not parallel to
};

}  // namespace collisions
