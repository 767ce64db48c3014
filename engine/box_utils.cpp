// Box utilities on axis-aligned boxes.
#include "engine/box_utils.h"

#include <algorithm>
#include <cmath>

#include "engine/bbcache.h"

namespace collisions {
namespace {

// 0.0001: the contact margin; boxes overlapping by no more than it count as apart.
constexpr double kContact = 0.0001;

// A closed interval on one axis, as read from a box by axis and written back by setAxis.
struct Range {
  double min;
  double max;
};

// Axis 0 is x, 1 is y, and any other index is z.
Range axis(const viewer::Bounds& b, int k) {
  switch (k) {
    case 0: return {b.min_x, b.max_x};
    case 1: return {b.min_y, b.max_y};
    default: return {b.min_z, b.max_z};
  }
}

void setAxis(viewer::Bounds& b, int k, Range r) {
  switch (k) {
    case 0: b.min_x = r.min, b.max_x = r.max; break;
    case 1: b.min_y = r.min, b.max_y = r.max; break;
    default: b.min_z = r.min, b.max_z = r.max; break;
  }
}

// The axis gap, or nothing (false) when the ranges overlap.
bool axisGap(Range a, Range b, double& gap) {
  // Touching ranges count as apart with a gap of 0; for example, [2,3] against [0,2] gives true
  // and gap 0, while [1,3] against [0,2] gives false.
  if (a.min >= b.max) {
    gap = a.min - b.max;
    return true;
  }
  if (b.min >= a.max) {
    gap = b.min - a.max;
    return true;
  }
  return false;
}

bool endIn(double v, Range r) { return v >= r.min && v <= r.max; }

// The thrown object is the text pointer itself, so callers catch it as const char*.
viewer::Bounds boxOf(bbcache* cache, const u64& id, const char* missing) {
  viewer::Bounds box;
  if (!cache->GetBoundingBox(id, box)) throw missing;
  return box;
}

// A point's box has zero extent, so the gap measures treat it like any other box.
viewer::Bounds pointBox(const viewer::Vector3d& p) { return {p.x, p.y, p.z, p.x, p.y, p.z}; }

}  // namespace

viewer::Bounds faceBounds(const viewer::Face& f) {
  return {std::min(std::min(f.p1.x, f.p2.x), f.p3.x), std::min(std::min(f.p1.y, f.p2.y), f.p3.y),
          std::min(std::min(f.p1.z, f.p2.z), f.p3.z), std::max(std::max(f.p1.x, f.p2.x), f.p3.x),
          std::max(std::max(f.p1.y, f.p2.y), f.p3.y), std::max(std::max(f.p1.z, f.p2.z), f.p3.z)};
}

viewer::Bounds getBoundsOfGeometry(const viewer::Face* faces, int count) {
  // The box starts inverted so the first face's box replaces it on every axis; with no faces it is
  // returned as is.
  viewer::Bounds box{1e80, 1e80, 1e80, -1e80, -1e80, -1e80};
  for (int i = 0; i < count; ++i) {
    const viewer::Bounds f = faceBounds(faces[i]);
    box = {std::min(box.min_x, f.min_x), std::min(box.min_y, f.min_y), std::min(box.min_z, f.min_z),
           std::max(box.max_x, f.max_x), std::max(box.max_y, f.max_y), std::max(box.max_z, f.max_z)};
  }
  return box;
}

viewer::Bounds AABBintersection(const viewer::Bounds& A, const viewer::Bounds& B) {
  static const char* const kUnpredicted[3] = {"Unpredicted case X!", "Unpredicted case Y!", "Unpredicted case Z!"};
  viewer::Bounds result{};
  for (int k = 0; k < 3; ++k) {
    const Range a = axis(A, k), b = axis(B, k);
    // The four cases are B within A, A within B, B reaching past A's top, and B reaching below A's
    // bottom. Ranges that do not meet still land in the third or fourth case: a = [0,1] and b =
    // [2,3] give [2,1]. Only a not-a-number makes every comparison false and reaches the throw.
    if (b.min >= a.min && a.max >= b.max)
      setAxis(result, k, {b.min, b.max});
    else if (b.min <= a.min && a.max <= b.max)
      setAxis(result, k, {a.min, a.max});
    else if (b.min >= a.min && a.max <= b.max)
      setAxis(result, k, {b.min, a.max});
    else if (b.min <= a.min && a.max >= b.max)
      setAxis(result, k, {a.min, b.max});
    else
      throw kUnpredicted[k];
  }
  return result;
}

// Both boxes are copied out of the cache, and a missing one throws before any intersection is
// made.
viewer::Bounds AABBintersection(bbcache* cache, const u64& a, const u64& b) {
  const viewer::Bounds A = boxOf(cache, a, "o1 has no geometry");
  const viewer::Bounds B = boxOf(cache, b, "o2 has no geometry");
  return AABBintersection(A, B);
}

bool AABBDisjoint(const viewer::Bounds& A, const viewer::Bounds& B) {
  // The margin shrinks each box by 0.0001 at the compared side; for example, A.max_x = 1 and
  // B.min_x = 0.99995 overlap slightly yet count as disjoint, since 0.99995 >= 0.9999.
  return A.min_x + kContact >= B.max_x || B.min_x >= A.max_x - kContact || A.min_y + kContact >= B.max_y ||
         B.min_y >= A.max_y - kContact || A.min_z + kContact >= B.max_z || B.min_z >= A.max_z - kContact;
}

bool AABBDisjoint(bbcache* cache, const u64& a, const u64& b) {
  viewer::Bounds *A = nullptr, *B = nullptr;
  // An object with no box counts as disjoint from everything, so this form answers instead of
  // throwing.
  if (!cache->GetBoundingBox(a, A)) return true;
  const viewer::Bounds boxA = *A;  // the second read may move the first box
  if (!cache->GetBoundingBox(b, B)) return true;
  return AABBDisjoint(boxA, *B);
}

double AABBdistance(const viewer::Bounds& A, const viewer::Bounds& B) {
  double best = -1;
  // Only axes with a positive gap take part, and overlapping or touching axes are skipped. Boxes
  // apart on x by 2 and on z by 0.5 give 0.5, and boxes apart on no axis give -1.
  for (int k = 0; k < 3; ++k) {
    double gap = -1;
    if (axisGap(axis(A, k), axis(B, k), gap) && gap > 0 && (best < 0 || gap < best)) best = gap;
  }
  return best;
}

double AABBdistance(const viewer::Face& A, const viewer::Face& B) { return AABBdistance(faceBounds(A), faceBounds(B)); }

double AABBdistance(const viewer::Bounds& A, const viewer::Bounds& B, Domain::Type t) {
  double gaps[3];
  // Here overlapping and touching axes both count 0 and the largest gap is kept; for example, gaps
  // 2, 0 and 0.5 give 2 for Space and Plane, and 0.5 for Line.
  for (int k = 0; k < 3; ++k)
    if (!axisGap(axis(A, k), axis(B, k), gaps[k])) gaps[k] = 0;
  switch (t) {
    case Domain::Space: return std::max(std::max(gaps[0], gaps[1]), gaps[2]);
    case Domain::Plane: return std::max(gaps[0], gaps[1]);
    case Domain::Line: return gaps[2];
  }
  return 0;
}

double AABBdistance(bbcache* cache, const Segment3D& s, const u64& id) {
  const viewer::Bounds box = boxOf(cache, id, "o has no geometry");
  // The segment's box spans its two ends, whichever is lower on each axis.
  const viewer::Bounds seg{std::min(s.start.x, s.end.x), std::min(s.start.y, s.end.y), std::min(s.start.z, s.end.z),
                           std::max(s.start.x, s.end.x), std::max(s.start.y, s.end.y), std::max(s.start.z, s.end.z)};
  return AABBdistance(box, seg);
}

double AABBdistance(bbcache* cache, const viewer::Vector3d& p, const u64& id) {
  const viewer::Bounds box = boxOf(cache, id, "o has no geometry");
  return AABBdistance(box, pointBox(p));
}

namespace {
// Open overlap: boxes that only touch on a side do not overlap.
bool overlapsStrictly(const viewer::Bounds& A, const viewer::Bounds& B) {
  return A.min_x < B.max_x && B.min_x < A.max_x && A.min_y < B.max_y && B.min_y < A.max_y && A.min_z < B.max_z &&
         B.min_z < A.max_z;
}

// Whether on every axis an end of A lies in B's closed range.
bool endsInside(const viewer::Bounds& A, const viewer::Bounds& B) {
  for (int k = 0; k < 3; ++k) {
    const Range a = axis(A, k), b = axis(B, k);
    if (!endIn(a.min, b) && !endIn(a.max, b)) return false;
  }
  return true;
}
}  // namespace

double AABBdistance(bbcache* cache, u64 a, u64 b) {
  // A missing box already throws here, with the outer or inner text of AABBContains.
  if (AABBContains(cache, a, b) || AABBContains(cache, b, a)) return 0;
  const viewer::Bounds A = boxOf(cache, a, "o1 has no geometry");
  const viewer::Bounds B = boxOf(cache, b, "o2 has no geometry");
  // Boxes that overlap on every axis are at distance 0, also when they cross like a plus
  // sign (which AABBIntersect does not count).
  if (overlapsStrictly(A, B)) return 0;
  // On each axis this takes the nearer of the two side differences; for example, A x [0,1] and B x
  // [3,4] give min(2, 4) = 2.
  const double dx = std::min(std::fabs(B.min_x - A.max_x), std::fabs(A.min_x - B.max_x));
  const double dy = std::min(std::fabs(B.min_y - A.max_y), std::fabs(A.min_y - B.max_y));
  const double dz = std::min(std::fabs(B.min_z - A.max_z), std::fabs(A.min_z - B.max_z));
  return std::min(std::min(dx, dy), dz);
}

bool AABBIntersect(const viewer::Bounds& A, const viewer::Bounds& B) {
  return overlapsStrictly(A, B) && (endsInside(A, B) || endsInside(B, A));
}

bool AABBIntersect(bbcache* cache, const u64& a, const u64& b, double& dx, double& dy, double& dz) {
  const viewer::Bounds A = boxOf(cache, a, "o1 has no geometry");
  const viewer::Bounds B = boxOf(cache, b, "o2 has no geometry");
  // They are set to -1 first, so every false return leaves them at -1.
  dx = dy = dz = -1;
  if (!overlapsStrictly(A, B)) return false;
  double overlap[3];
  // Which box has its ends inside decides the formula, and A is tried first.
  if (endsInside(A, B)) {
    for (int k = 0; k < 3; ++k) {
      const Range ra = axis(A, k), rb = axis(B, k);
      // When A's minimum lies in B the overlap runs from it to B's maximum, else from B's minimum
      // to A's maximum; for example, A x [2,5] and B x [0,3] give 3 − 2 = 1.
      overlap[k] = endIn(ra.min, rb) ? rb.max - ra.min : ra.max - rb.min;
    }
  } else if (endsInside(B, A)) {
    for (int k = 0; k < 3; ++k) {
      const Range ra = axis(A, k), rb = axis(B, k);
      overlap[k] = endIn(rb.min, ra) ? ra.max - rb.min : rb.max - ra.min;
    }
  } else {
    return false;
  }
  dx = overlap[0], dy = overlap[1], dz = overlap[2];
  return true;
}

bool AABBContains(bbcache* cache, u64 outer, u64 inner) {
  const viewer::Bounds O = boxOf(cache, outer, "outer has no geometry");
  const viewer::Bounds I = boxOf(cache, inner, "inner has no geometry");
  // The test is closed, so equal boxes contain each other and AABBdistance gives 0 for them.
  return I.min_x >= O.min_x && O.max_x >= I.max_x && I.min_y >= O.min_y && O.max_y >= I.max_y &&
         I.min_z >= O.min_z && O.max_z >= I.max_z;
}

}  // namespace collisions
