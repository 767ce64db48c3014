// Developer checks of a volume read from the triangle file "volume.dat".
#include "engine/volume_checks.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/bbcache.h"
#include "engine/intersection_kernels.h"
#include "engine/point_in_solid.h"
#include "engine/storey.h"
#include "engine/vec3.h"
#include "platform/assertions.h"
#include "framework/viewer_functions.h"
#include "platform/vcl/ShowMessage.h"
#include "platform/win/regular_file.h"

namespace storey {

using namespace collisions::detail;
using detail::ObjectTriangles;
using detail::modelObjectsWithGeometry;
using detail::readObjectTriangles;

namespace {

// 0.1: the section length beyond which a volume triangle and an object triangle collide.
constexpr double kCollisionEpsilon = 0.1;
// 0.01: the ray test's tolerance on the determinant and on the distance along the ray.
constexpr double kRayTolerance = 0.01;

// The string is allocated once and never freed, so it stays usable even from calls made while
// statics are being destroyed.
std::string& volumeFolder() {
  static std::string* folder = new std::string;
  return *folder;
}

void show(const char* text) { ShowMessage(UnicodeString(text)); }

// One triangle per line: nine numbers, x y z of each vertex. Numbers that are missing or not
// numbers are 0. The normal is the unit normal of the vertices (zero for a degenerate triangle),
// since the triangle test takes it as the plane's normal.
viewer::Face parseTriangle(const std::string& line) {
  // Zero-filled, so a line that ends early or holds a non-number leaves the rest of the
  // coordinates at 0: "1 2 x 4" gives (1, 2, 0) and then two zero vertices.
  double v[9] = {};
  const char* p = line.data();
  const char* end = p + line.size();
  for (double& value : v) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    // std::from_chars accepts a leading '-' but not a '+', so the plus sign is stepped over here.
    if (p < end && *p == '+') ++p;
    const std::from_chars_result r = std::from_chars(p, end, value);
    if (r.ec != std::errc()) break;
    p = r.ptr;
  }
  viewer::Face f{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]}, {0, 0, 0}};
  // (p2 - p1) x (p3 - p1) points the same way as the toolkit's (P1 - P2) x (P1 - P3), so both
  // normals agree on which side is in front.
  const V3 n = cross(f.p2 - f.p1, f.p3 - f.p1);
  const double len = norm(n);
  // A zero length means the vertices are collinear or repeated; the normal is then left at zero
  // rather than divided by 0.
  if (len > 0) f.normal = n * (1.0 / len);
  return f;
}

bool readVolume(std::vector<viewer::Face>& out) {
  const std::string& folder = volumeFolder();
  // With no folder set, the bare name is resolved against the process's current folder.
  const std::string path = folder.empty() ? std::string("volume.dat") : folder + "/volume.dat";
  std::string text;
  if (!win::read_regular_file(path, text, kMaxVolumeFileSize)) return false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(parseTriangle(line));
  return true;
}

}  // namespace

namespace detail {
void setVolumeFolder(std::string folder) { volumeFolder() = std::move(folder); }
}  // namespace detail

int GetCheckVolume(void* host, int type) {
  std::vector<viewer::Face> volume;
  if (!readVolume(volume)) {
    show("Cannot open file volume.dat");
    return -1;
  }
  const int count = static_cast<int>(volume.size());
  show(("Number of faces read  " + std::to_string(count)).c_str());
  if (type == 1) {
    // The contains check passes precise = false, so only the bounding-box test decides.
    if (isVolumeContaining(host, volume.data(), count, false)) {
      show("Volume contains other objects");
      return 0;
    }
    show("Volume does not contain any element");
    return 1;
  }
  if (type == 2) {
    if (isVolumeColliding(host, volume.data(), count)) {
      show("Volume collides with other objects");
      return 0;
    }
    show("Volume does not collides with any element");
    return 1;
  }
  show("Incorrect value of type parameter");
  return -2;
}

bool isVolumeColliding(void* host, const viewer::Face* volume, int count) {
  bool any = false;
  // There is no early exit: every object is read and tested even after a collision is found.
  for (viewer::ObjectId id : modelObjectsWithGeometry(host)) {
    const ObjectTriangles t = readObjectTriangles(host, id);
    if (collisions::isColliding(volume, t.faces.get(), count, t.count, true, kCollisionEpsilon)) any = true;
  }
  return any;
}

bool isVolumeContaining(void* host, const viewer::Face* volume, int count, bool precise) {
  std::vector<viewer::ObjectId> kept;
  // The first pass applies only the cheap box test. The kept objects' triangles are read again in
  // the second pass instead of being held in memory.
  for (viewer::ObjectId id : modelObjectsWithGeometry(host)) {
    const ObjectTriangles t = readObjectTriangles(host, id);
    if (isContaining(volume, t.faces.get(), count, t.count)) kept.push_back(id);
  }
  if (!precise) return !kept.empty();
  bool any = false;
  for (viewer::ObjectId id : kept) {
    const ObjectTriangles t = readObjectTriangles(host, id);
    if (isContainingPrecise(volume, t.faces.get(), count, t.count)) any = true;
  }
  return any;
}

bool isContaining(const viewer::Face* volume, const viewer::Face* object, int volumeCount, int objectCount) {
  COLL_ASSERT((volumeCount <= 0 || volume != nullptr) && (objectCount <= 0 || object != nullptr));
  // An object with no triangles counts as contained, even when the volume is empty too.
  if (objectCount <= 0) return true;
  if (volumeCount <= 0) return false;
  // All object vertices are compared against one box around the whole volume, so a concave
  // volume's box can accept vertices that lie outside the volume itself.
  const viewer::Bounds b = GetBBFaces(volume, volumeCount);
  for (int i = 0; i < objectCount; ++i) {
    for (int k = 0; k < 3; ++k) {
      const V3& v = vertex(object[i], k);
      if (!isVertexInsideBB(v.x, v.y, v.z, b.min_x, b.min_y, b.min_z, b.max_x, b.max_y, b.max_z)) return false;
    }
  }
  return true;
}

bool isContainingPrecise(const viewer::Face* volume, const viewer::Face* object, int volumeCount,
                         int objectCount) {
  for (int i = 0; i < objectCount; ++i) {
    for (int k = 0; k < 3; ++k) {
      if (!isVertexInside(vertex(object[i], k), volume, volumeCount)) return false;
    }
  }
  return true;
}

bool isVertexInside(viewer::Vector3d p, const viewer::Face* faces, int count) {
  COLL_ASSERT(count <= 0 || faces != nullptr);
  // The two rays below run in opposite directions, and one odd count is enough to call the point
  // inside. This tolerates a ray that gets an even count by grazing an edge or passing through a
  // gap.
  if (count < 1) return false;
  // (0.1, 0.2, 0.3): a direction unlikely to run along the edges of a building's triangles.
  const V3 forward{0.1, 0.2, 0.3};
  const V3 backward{-0.1, -0.2, -0.3};
  int hitsForward = 0, hitsBackward = 0;
  for (int i = 0; i < count; ++i) {
    if (collisions::RayIntersectsTriangleA(p, forward, faces[i])) ++hitsForward;
    if (collisions::RayIntersectsTriangleA(p, backward, faces[i])) ++hitsBackward;
  }
  return (hitsForward % 2) == 1 || (hitsBackward % 2) == 1;
}

bool RayIntersectsTriangle(viewer::Vector3d origin, viewer::Vector3d direction, viewer::Face f) {
  const V3 e1 = f.p2 - f.p1;
  const V3 e2 = f.p3 - f.p1;
  const V3 h = crossProd(direction, e2);
  const double a = dotProd(e1, h);
  // a is the determinant; when |a| < 0.01 the ray is treated as parallel to the triangle's plane
  // and the triangle is missed. The threshold is absolute, so it also depends on the triangle's
  // size.
  if (a > -kRayTolerance && a < kRayTolerance) return false;
  const double inv = 1.0 / a;
  const V3 s = origin - f.p1;
  const double u = inv * dotProd(s, h);
  // u and v are barycentric coordinates of the hit point, and the point must lie within the
  // triangle (u, v >= 0 and u + v <= 1).
  if (u < 0.0 || u > 1.0) return false;
  const V3 q = crossProd(s, e1);
  const double v = inv * dotProd(direction, q);
  if (v < 0.0 || u + v > 1.0) return false;
  const float t = static_cast<float>(inv * dotProd(e2, q));
  // t is the distance along the ray in units of direction, so a triangle passing through the
  // origin itself (t near 0) is not counted.
  return t > kRayTolerance;
}

// Thin wrappers that expose the toolkit's cross and dot products under these names.
viewer::Vector3d crossProd(viewer::Vector3d a, viewer::Vector3d b) { return cross(a, b); }

double dotProd(viewer::Vector3d a, viewer::Vector3d b) { return dot(a, b); }

}  // namespace storey
