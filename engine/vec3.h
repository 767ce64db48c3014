// Vector arithmetic on the host's points for the engine's geometry toolkit: plain inline
// helpers, no state.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "framework/viewer_records.h"

namespace collisions::detail {

using V3 = viewer::Vector3d;

inline V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(const V3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 operator*(double s, const V3& a) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(const V3& a, const V3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm2(const V3& a) { return dot(a, a); }
inline double norm(const V3& a) { return std::sqrt(dot(a, a)); }
inline const V3& vertex(const viewer::Face& f, int i) { return i == 0 ? f.p1 : (i == 1 ? f.p2 : f.p3); }
inline V3& vertex(viewer::Face& f, int i) { return i == 0 ? f.p1 : (i == 1 ? f.p2 : f.p3); }
// The face normal of this toolkit: (P1 - P2) x (P1 - P3), not normalised.
inline V3 faceNormal(const viewer::Face& f) { return cross(f.p1 - f.p2, f.p1 - f.p3); }
// Every component of c below `tol` in magnitude.
inline bool allBelow(const V3& c, double tol) {
  return std::fabs(c.x) < tol && std::fabs(c.y) < tol && std::fabs(c.z) < tol;
}

// Points are the same when their coordinates are bitwise equal (so -0 and 0, and NaNs,
// are told apart), for sets of points that each need one test.
struct PointHash {
  std::size_t operator()(const V3& p) const {
    std::uint64_t w[3];
    std::memcpy(w, &p, sizeof w);
    return std::hash<std::uint64_t>()(w[0] * 0x9E3779B97F4A7C15ULL ^ w[1] * 0xC2B2AE3D27D4EB4FULL ^ w[2]);
  }
};
struct PointEqual {
  bool operator()(const V3& a, const V3& b) const { return std::memcmp(&a, &b, sizeof a) == 0; }
};

}  // namespace collisions::detail
