// Test geometry.
#include "tests/engine/support/meshes.h"

#include <cmath>

namespace engine_test {
namespace {
Vector3d sub(const Vector3d& a, const Vector3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3d add(const Vector3d& a, const Vector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3d mul(const Vector3d& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
Vector3d cross(const Vector3d& a, const Vector3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Vector3d& a, const Vector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3d unit(const Vector3d& v) {
  const double l = std::sqrt(dot(v, v));
  return l > 0 ? mul(v, 1 / l) : Vector3d{0, 0, 0};
}
}  // namespace

Face face(const Vector3d& a, const Vector3d& b, const Vector3d& c) {
  return {a, b, c, unit(cross(sub(b, a), sub(c, a)))};
}

std::vector<Face> box(const Vector3d& lo, const Vector3d& hi) {
  const Vector3d v[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                         {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  // Each side as a quad, counter-clockwise seen from outside.
  const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  std::vector<Face> faces;
  for (const auto& q : quads) {
    faces.push_back(face(v[q[0]], v[q[1]], v[q[2]]));
    faces.push_back(face(v[q[0]], v[q[2]], v[q[3]]));
  }
  return faces;
}

std::vector<Face> tetrahedron(const Vector3d& a, const Vector3d& b, const Vector3d& c, const Vector3d& d) {
  std::vector<Face> faces{face(a, b, c), face(a, b, d), face(a, c, d), face(b, c, d)};
  const Vector3d centre = mul(add(add(a, b), add(c, d)), 0.25);
  for (Face& f : faces) {
    if (dot(f.normal, sub(f.p1, centre)) < 0) f = face(f.p1, f.p3, f.p2);
  }
  return faces;
}

std::vector<Face> translated(std::vector<Face> faces, const Vector3d& offset) {
  for (Face& f : faces) {
    f.p1 = add(f.p1, offset);
    f.p2 = add(f.p2, offset);
    f.p3 = add(f.p3, offset);
  }
  return faces;
}

std::vector<Face> tube(const Vector3d& a, const Vector3d& b, double radius, int sides) {
  const Vector3d axis = unit(sub(b, a));
  const Vector3d helper = std::fabs(axis.x) < 0.9 ? Vector3d{1, 0, 0} : Vector3d{0, 1, 0};
  const Vector3d u = unit(cross(axis, helper));
  const Vector3d w = cross(axis, u);
  std::vector<Vector3d> ringA, ringB;
  for (int k = 0; k < sides; ++k) {
    const double t = 2 * M_PI * k / sides;
    const Vector3d offset = add(mul(u, radius * std::cos(t)), mul(w, radius * std::sin(t)));
    ringA.push_back(add(a, offset));
    ringB.push_back(add(b, offset));
  }
  std::vector<Face> faces;
  for (int k = 0; k < sides; ++k) {
    const int n = (k + 1) % sides;
    faces.push_back(face(ringA[k], ringA[n], ringB[n]));
    faces.push_back(face(ringA[k], ringB[n], ringB[k]));
    faces.push_back(face(a, ringA[n], ringA[k]));
    faces.push_back(face(b, ringB[k], ringB[n]));
  }
  return faces;
}

ostrel::ModelObject object(viewer::ObjectId id, const std::vector<Face>& faces) {
  ostrel::ModelObject o;
  o.id = id;
  if (!faces.empty()) o.pieces.push_back(faces);
  return o;
}

ostrel::ModelObject object(viewer::ObjectId id, const std::vector<std::vector<Face>>& pieces) {
  ostrel::ModelObject o;
  o.id = id;
  o.pieces = pieces;
  return o;
}

}  // namespace engine_test
