// The record of one tested pair (ids, what the pair test found, room for the details the
// searches collect) and the clustering of section segments into connected pieces.
#pragma once

#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace collisions {

class bbcache;

// One pair of crossing triangles.
struct collision_details {
  viewer::Face face1{};
  viewer::Face face2{};
};

// A section segment: two ends.
using SectionSegment = std::pair<viewer::Vector3d, viewer::Vector3d>;
using Cluster = std::vector<SectionSegment>;

// What the pair test found.
constexpr double kTrianglesCross = -1;
constexpr double kSecondInsideFirst = -2222;
constexpr double kFirstInsideSecond = -1111;
// 1e80: no distance computed.
constexpr double kNoDistance = 1e80;

struct Proximity {
  Proximity() = default;
  // The ids and the value; flag is not stored.
  Proximity(u64 id1, u64 id2, double value, bool flag);

  // Estimated bytes: 224 + 240 per detail + 24 per polygon point.
  int getSize() const;
  // Appends s to the cluster when it is empty or when an end of s lies within d of an end
  // of one of its segments.
  bool Insert(Cluster& cluster, const SectionSegment& s, double d) const;
  // The smallest distance between an end of a and an end of b.
  double DistE(const SectionSegment& a, const SectionSegment& b) const;
  // Merges the first two clusters whose segments come within d of each other.
  void getCollisionClusters(double d, std::vector<Cluster>& clusters) const;
  // A position relative to the object: {id, 0, 0, 0}, not-a-number without details.
  viewer::RelativePos getRelativePos(bbcache* cache, u64 id) const;

  u64 id1 = 0;
  u64 id2 = 0;
  double distance = kNoDistance;
  double value = 0;
  viewer::Vector3d point1{0, 0, 0};
  viewer::Vector3d point2{0, 0, 0};
  Segment3D segment1;
  Segment3D segment2;
  Segment3D lineSegment;
  std::vector<collision_details> details;
  std::vector<viewer::Vector3d> polygon;
};

}  // namespace collisions
