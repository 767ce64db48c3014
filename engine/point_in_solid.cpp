// Point-in-solid test by ray parity.
#include "engine/point_in_solid.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <unordered_set>

#include "engine/bbcache.h"
#include "engine/vec3.h"

namespace collisions {
namespace {

// The ray test's tolerance, shared with the prepared faces.
constexpr double kRayEpsilon = RayFace::kRayEpsilon;

void seedWithTime() { std::srand(static_cast<unsigned>(std::time(nullptr))); }
// The C library's rand may answer more than 15 bits; the test wants 0..32767.
int draw15() { return std::rand() % 32768; }

RandomSource& source() {
  static RandomSource current{seedWithTime, draw15};
  return current;
}

viewer::Vector3d sub(const viewer::Vector3d& a, const viewer::Vector3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
viewer::Vector3d cross(const viewer::Vector3d& a, const viewer::Vector3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const viewer::Vector3d& a, const viewer::Vector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The mesh scaled about its vertex mean so that its first vertex moves by the margin
// outward (mode > 0) or inward (mode < 0); the faces themselves for mode 0.
std::vector<viewer::Face> scaledMesh(const viewer::Face* faces, int count, int mode) {
  std::vector<viewer::Face> out(faces, faces + count);
  if (mode == 0) return out;
  double sx = 0, sy = 0, sz = 0;
  for (int i = 0; i < count; ++i) {
    for (const viewer::Vector3d* v : {&faces[i].p1, &faces[i].p2, &faces[i].p3}) {
      sx += v->x;
      sy += v->y;
      sz += v->z;
    }
  }
  const double n = 3.0 * count;
  const viewer::Vector3d c{sx / n, sy / n, sz / n};
  const viewer::Vector3d d = sub(faces[0].p1, c);
  const double r = std::sqrt(dot(d, d));
  const double factor = mode > 0 ? 1 + kSurfaceMargin / r : 1 - kSurfaceMargin / r;
  auto scale = [&](const viewer::Vector3d& v) {
    return viewer::Vector3d{c.x + (v.x - c.x) * factor, c.y + (v.y - c.y) * factor, c.z + (v.z - c.z) * factor};
  };
  for (viewer::Face& f : out) f = {scale(f.p1), scale(f.p2), scale(f.p3), f.normal};
  return out;
}

}  // namespace

RandomSource setRandomSource(RandomSource replacement) {
  const RandomSource previous = source();
  source() = replacement;
  return previous;
}

RandomSource randomSource() { return source(); }

RandomSource defaultRandomSource() { return {seedWithTime, draw15}; }

viewer::Vector3d drawRayDirection() {
  source().seed();
  const int r1 = source().next();
  const int r2 = source().next();
  const int r3 = source().next();
  viewer::Vector3d d{r1 / 32767.0 * 10, r2 / 32767.0 * 12, r3 / 32767.0 * 13};
  const double length = std::sqrt(dot(d, d));
  if (length > 0) d = {d.x / length, d.y / length, d.z / length};
  return d;
}

bool RayIntersectsTriangleA(const viewer::Vector3d& origin, const viewer::Vector3d& direction, const viewer::Face& f) {
  const viewer::Vector3d e1 = sub(f.p2, f.p1);
  const viewer::Vector3d e2 = sub(f.p3, f.p1);
  const viewer::Vector3d h = cross(direction, e2);
  const double a = dot(e1, h);
  if (a > -kRayEpsilon && a < kRayEpsilon) return false;  // the ray is parallel to the plane
  const double inv = 1.0 / a;
  const viewer::Vector3d s = sub(origin, f.p1);
  const double u = inv * dot(s, h);
  if (u < 0.0 || u > 1.0) return false;
  const viewer::Vector3d q = cross(s, e1);
  const double v = inv * dot(direction, q);
  if (v < 0.0 || u + v > 1.0) return false;
  const double t = inv * dot(e2, q);
  return t > kRayEpsilon;
}

bool RayFace::prepare(const viewer::Face& face, const viewer::Vector3d& direction, RayFace& out) {
  // The same arithmetic as RayIntersectsTriangleA, done once per face.
  const viewer::Vector3d e1 = sub(face.p2, face.p1);
  const viewer::Vector3d e2 = sub(face.p3, face.p1);
  const viewer::Vector3d h = cross(direction, e2);
  const double a = dot(e1, h);
  if (a > -kRayEpsilon && a < kRayEpsilon) return false;
  out = {face.p1, e1, e2, h, 1.0 / a};
  return true;
}

InsideTester::InsideTester(const viewer::Face* faces, int count, int mode, const viewer::Vector3d& direction)
    : direction_(direction) {
  const std::vector<viewer::Face> mesh = scaledMesh(faces, count, mode);
  faces_.reserve(mesh.size());
  RayFace prepared;
  for (const viewer::Face& f : mesh)
    if (RayFace::prepare(f, direction, prepared)) faces_.push_back(prepared);
}

bool InsideTester::inside(const viewer::Vector3d& origin) const {
  unsigned hits = 0;
  for (const RayFace& f : faces_)
    if (f.hit(origin, direction_)) ++hits;
  return hits % 2 == 1;
}

bool isVertexInsideObject(const viewer::Vector3d& p, const viewer::Face* faces, int count, int mode) {
  if (count < 1) return false;  // no mesh: nothing to be inside of
  return InsideTester(faces, count, mode, drawRayDirection()).inside(p);
}

bool isInside(geocache* /*cache*/, const viewer::Face* outer, int outerCount, const viewer::Face* inner,
              int innerCount, int mode) {
  if (outerCount < 1) return false;
  if (innerCount < 1) return true;
  // One direction and one scaled copy for all the vertices of one call; a vertex shared
  // by several faces gets the same answer each time, so it is tested once.
  const InsideTester tester(outer, outerCount, mode, drawRayDirection());
  std::unordered_set<viewer::Vector3d, detail::PointHash, detail::PointEqual> inside;
  for (int i = 0; i < innerCount; ++i) {
    for (const viewer::Vector3d* v : {&inner[i].p1, &inner[i].p2, &inner[i].p3}) {
      if (inside.count(*v) != 0) continue;
      if (!tester.inside(*v)) return false;
      inside.insert(*v);
    }
  }
  return true;
}

bool isInside(geocache* cache, u64 outer, u64 inner, int mode) {
  Faces* in = cache->get(inner);
  if (!in->faces) return false;
  Faces* out = cache->get(outer);
  if (!out->faces) return false;
  return isInside(cache, out->faces.get(), out->count, in->faces.get(), in->count, mode);
}

}  // namespace collisions
