// The pair record and the clustering of section segments.
#include "engine/Proximity.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/bbcache.h"

namespace collisions {
namespace {

// Euclidean distance between two points, the measure every end-to-end test in this file uses.
double between(const viewer::Vector3d& a, const viewer::Vector3d& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Exact coordinate equality, end by end and in order: a segment and its reverse are not the same,
// and an end with a not-a-number coordinate never matches.
bool same(const SectionSegment& a, const SectionSegment& b) {
  return a.first.x == b.first.x && a.first.y == b.first.y && a.first.z == b.first.z && a.second.x == b.second.x &&
         a.second.y == b.second.y && a.second.z == b.second.z;
}

}  // namespace

// Only the ids and the value are set; distance stays kNoDistance, the points stay at the origin
// and the vectors start empty.
Proximity::Proximity(u64 id1, u64 id2, double value, bool /*flag*/) : id1(id1), id2(id2), value(value) {}

// The detail term divides by 64 before multiplying by 80, so it grows in steps and stays 0 while
// the details' total bytes are under 64.
int Proximity::getSize() const {
  return 224 + 80 * static_cast<int>(details.size() * sizeof(collision_details) / 64) +
         static_cast<int>(polygon.size() * sizeof(viewer::Vector3d));
}

// Membership is by ends only: d is inclusive, and s joins as soon as any one of its four end
// pairings with any segment already in the cluster is within d.
bool Proximity::Insert(Cluster& cluster, const SectionSegment& s, double d) const {
  if (cluster.empty()) {
    cluster.push_back(s);
    return true;
  }
  for (const SectionSegment& e : cluster) {
    if (between(s.first, e.first) <= d || between(s.first, e.second) <= d || between(s.second, e.first) <= d ||
        between(s.second, e.second) <= d) {
      cluster.push_back(s);
      return true;
    }
  }
  return false;
}

// The same four pairings as Insert, so DistE(a, b) <= d exactly when Insert would link a to a
// cluster holding only b.
double Proximity::DistE(const SectionSegment& a, const SectionSegment& b) const {
  return std::min(std::min(between(a.first, b.first), between(a.first, b.second)),
                  std::min(between(a.second, b.second), between(a.second, b.first)));
}

// clusters is both read and rewritten: whatever the caller passes in is what stage 2 relabels and
// rebuilds.
void Proximity::getCollisionClusters(double d, std::vector<Cluster>& clusters) const {
  // Stage 1: group the work list into connected clusters. Nothing of this record is put
  // into the work list, so the stage finds nothing to group.
  std::vector<SectionSegment> work;
  while (!work.empty()) {
    Cluster cluster;
    std::deque<SectionSegment> queue{work.back()};
    work.pop_back();
    while (!queue.empty()) {
      const SectionSegment t = queue.front();
      queue.pop_front();
      if (std::none_of(cluster.begin(), cluster.end(), [&](const SectionSegment& s) { return same(s, t); }))
        Insert(cluster, t, d);
      std::vector<SectionSegment> rest;
      for (const SectionSegment& u : work) {
        if (Insert(cluster, u, d))
          queue.push_back(u);
        else
          rest.push_back(u);
      }
      work = std::move(rest);
    }
    clusters.push_back(std::move(cluster));
  }

  // Stage 2: label the segments by cluster and merge the first two clusters that come
  // within d of each other.
  std::vector<std::pair<SectionSegment, std::size_t>> labelled;
  // Each segment is tagged with the index of the cluster it came from; an empty cluster
  // contributes no entry and so disappears from the result.
  for (std::size_t c = 0; c < clusters.size(); ++c)
    for (const SectionSegment& s : clusters[c]) labelled.emplace_back(s, c);
  bool merged = false;
  // Both loops stop at the first pair from different clusters within d, so at most one merge
  // happens per call; further merges need further calls.
  for (std::size_t k = 0; k < labelled.size() && !merged; ++k) {
    for (std::size_t l = 0; l < labelled.size() && !merged; ++l) {
      if (labelled[k].second == labelled[l].second) continue;
      if (DistE(labelled[k].first, labelled[l].first) <= d) {
        // The higher label is folded into the lower; for example, clusters 2 and 5 touching leave
        // every segment of 5 labelled 2.
        const std::size_t from = std::max(labelled[k].second, labelled[l].second);
        const std::size_t to = std::min(labelled[k].second, labelled[l].second);
        for (auto& entry : labelled)
          if (entry.second == from) entry.second = to;
        merged = true;
      }
    }
  }
  // The distinct labels, sorted ascending, fix the order of the rebuilt clusters; after a merge
  // there is one cluster fewer and the folded label's place closes up.
  std::vector<std::size_t> labels;
  for (const auto& entry : labelled) labels.push_back(entry.second);
  std::sort(labels.begin(), labels.end());
  labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
  clusters.clear();
  for (std::size_t label : labels) {
    Cluster cluster;
    // A merged cluster lists the lower cluster's segments first, then the higher one's, because
    // labelled was built in cluster order.
    for (const auto& entry : labelled)
      if (entry.second == label) cluster.push_back(entry.first);
    clusters.push_back(std::move(cluster));
  }
}

viewer::RelativePos Proximity::getRelativePos(bbcache* cache, u64 id) const {
  viewer::Bounds box;
  cache->GetBoundingBox(id, box);  // read as the engine does; the position does not use it
  const double n = static_cast<double>(details.size());
  const double x = 0 / (2 * n);
  const double y = x / (2 * n);
  return {id, x, y, 0};
}

}  // namespace collisions
