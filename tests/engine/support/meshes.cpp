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

std::vector<Face> prism(const std::vector<Corner>& section, double x0, double x1) {
  std::vector<Face> faces;
  const std::size_t n = section.size();
  auto at = [&](double x, std::size_t k) { return Vector3d{x, section[k % n].y, section[k % n].z}; };
  for (std::size_t k = 0; k < n; ++k) {
    faces.push_back(face(at(x0, k), at(x0, k + 1), at(x1, k + 1)));
    faces.push_back(face(at(x0, k), at(x1, k + 1), at(x1, k)));
  }
  for (std::size_t k = 1; k + 1 < n; ++k) {
    faces.push_back(face(at(x1, 0), at(x1, k), at(x1, k + 1)));
    faces.push_back(face(at(x0, 0), at(x0, k + 1), at(x0, k)));
  }
  return faces;
}

std::vector<Corner> rectangle(double y0, double z0, double y1, double z1) {
  return {{y0, z0}, {y1, z0}, {y1, z1}, {y0, z1}};
}

std::vector<Corner> regularPolygon(int n, double radius) {
  std::vector<Corner> corners;
  for (int k = 0; k < n; ++k) {
    const double t = 2 * M_PI * k / n;
    corners.push_back({radius * std::cos(t), radius * std::sin(t)});
  }
  return corners;
}

std::vector<Face> placed(const std::vector<Face>& faces, double yaw, double pitch, double roll,
                         const Vector3d& offset) {
  const double a = yaw * M_PI / 180, b = pitch * M_PI / 180, c = roll * M_PI / 180;
  auto move = [&](Vector3d p) {
    p = {p.x, p.y * std::cos(c) - p.z * std::sin(c), p.y * std::sin(c) + p.z * std::cos(c)};
    p = {p.x * std::cos(b) + p.z * std::sin(b), p.y, -p.x * std::sin(b) + p.z * std::cos(b)};
    p = {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a), p.z};
    return add(p, offset);
  };
  std::vector<Face> out;
  for (const Face& f : faces) out.push_back(face(move(f.p1), move(f.p2), move(f.p3)));
  return out;
}

std::vector<Face> placed(const std::vector<Face>& faces, const Placement& at) {
  return placed(faces, at.yaw, at.pitch, at.roll, at.offset);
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
