// The collision calculator. The pair loop visits every pair of the two groups, as the
// progress reports promise, but runs the exact tests only on the pairs whose boxes the
// broad phase marked; the exact tests walk prepared geometry read once per run.
#include "engine/CollisionsImpl.h"

#include <algorithm>
#include <bit>
#include <string>

#include "engine/EngineImpl.h"
#include "engine/bbcache.h"
#include "engine/box_utils.h"
#include "engine/calcache.h"
#include "engine/candidates.h"
#include "engine/collision_details.h"
#include "engine/mesh.h"
#include "engine/point_in_solid.h"
#include "engine/tri_tri.h"
#include "engine/witnesses.h"
#include "platform/vcl/SysUtils.h"

namespace collisions {
namespace {

std::vector<u64> ascending(const std::unordered_set<u64>& ids) {
  std::vector<u64> sorted(ids.begin(), ids.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

bool hasNaN(const viewer::Bounds& b) {
  return b.min_x != b.min_x || b.min_y != b.min_y || b.min_z != b.min_z || b.max_x != b.max_x || b.max_y != b.max_y ||
         b.max_z != b.max_z;
}

// Whether the boxes' common part I is wider than eps on every axis.
bool widerThan(const viewer::Bounds& I, double eps) {
  return !(eps >= I.max_x - I.min_x || eps >= I.max_y - I.min_y || eps >= I.max_z - I.min_z);
}

// Whether the boxes overlap by more than eps on every axis. Throws the box utilities'
// texts for a coordinate that is not a number.
bool overlapBeyond(const viewer::Bounds& A, const viewer::Bounds& B, double eps) {
  return widerThan(AABBintersection(A, B), eps);
}

// The exact part of the pair test, after the box checks: crossing triangles, then
// containment one way, then the other, then faces of one object deep inside the other.
bool crossOrInside(const Mesh& a, const viewer::Bounds& boxA, const Mesh& b, const viewer::Bounds& boxB,
                   bool firstHit, ProximityType kind, double& value, double eps) {
  const viewer::Face* fa = a.faces();
  const viewer::Face* fb = b.faces();
  value = -1;
  if (firstHit || kind == Distance) {
    const bool hit = anyFacePair(a, boxA, b, boxB, [&](int i, int j) {
      double d = 0;
      return TriIntersectsTri_NEW(fa[i], fb[j], d, eps);
    });
    if (hit) return true;
  } else if (kind == Collision3D) {
    // Every robust hit sets its distance to 10000, so the value of a crossing is 10000.
    double found = -1;
    const bool crossing = anyFacePair(a, boxA, b, boxB, [&](int i, int j) {
      double d = 0;
      if (!TriIntersectsTri_NEW(fa[i], fb[j], d, eps) || !(d > eps) || coplanarity(fa[i], fb[j], eps)) return false;
      found = d;
      return true;
    });
    if (crossing) {
      value = std::max(value, found);
      return true;
    }
  }
  if (isInside(nullptr, fa, a.count(), fb, b.count(), 1)) {
    value = kSecondInsideFirst;
    return true;
  }
  if (isInside(nullptr, fb, b.count(), fa, a.count(), 1)) {
    value = kFirstInsideSecond;
    return true;
  }
  // Faces that pass through the other object without crossing its triangles (objects of
  // one cross-section overlapping along a common axis) count where a crossing counts.
  if (!firstHit && kind != Distance && kind != Collision3D) return false;
  const double depth = witnessDepth(eps);
  return anyWitnessInside(a, boxA, b, depth) || anyWitnessInside(b, boxB, a, depth);
}

// The pair test on a pair the broad phase marked: boxes apart by the contact rule or not
// overlapping by more than the tolerance end it; then the exact tests on the two objects'
// prepared geometry, read on first use. A pair whose geometry cannot be compared (a box
// coordinate that is not a number) counts as not colliding.
bool testCandidate(geocache* triangles, u64 a, const viewer::Bounds& boxA, u64 b, const viewer::Bounds& boxB,
                   const CalculateCfg& cfg, double& value) {
  if (AABBDisjoint(boxA, boxB)) return false;
  try {
    if (!overlapBeyond(boxA, boxB, cfg.epsilon)) return false;
    const Mesh* meshA = triangles->mesh(a);
    const Mesh* meshB = meshA != nullptr ? triangles->mesh(b) : nullptr;
    return meshB != nullptr && crossOrInside(*meshA, boxA, *meshB, boxB, cfg.firstHit, cfg.kind, value, cfg.epsilon);
  } catch (const char*) {
    return false;
  }
}

// The percent that the callback gets after visited pairs, computed as the loop promises
// (visited × 100.0 / total, truncated) but only when it can change.
class Progress {
 public:
  Progress(unsigned long long pairs) : pairs_(pairs), total_(static_cast<double>(pairs)) { nextChange_ = after(0); }

  // The percent of the next pair.
  unsigned next() {
    if (++visited_ >= nextChange_) {
      percent_ = at(visited_);
      nextChange_ = after(visited_);
    }
    return percent_;
  }
  // How many pairs after the last one keep its percent.
  unsigned long long sameAhead() const { return nextChange_ - visited_ - 1; }
  // Passes count pairs that keep the percent (count at most sameAhead()).
  void skip(unsigned long long count) { visited_ += count; }

 private:
  unsigned at(unsigned long long visited) const {
    return static_cast<unsigned>(static_cast<double>(visited) * 100.0 / total_);
  }
  // The first count after visited whose percent exceeds that of visited (the percent never
  // falls as the count grows); pairs + 1 when there is none.
  unsigned long long after(unsigned long long visited) const {
    const unsigned current = at(visited);
    unsigned long long lo = visited + 1, hi = pairs_ + 1;
    while (lo < hi) {
      const unsigned long long mid = lo + (hi - lo) / 2;
      if (at(mid) > current)
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  }

  unsigned long long pairs_;
  double total_;
  unsigned long long visited_ = 0;
  unsigned percent_ = 0;
  unsigned long long nextChange_ = 0;
};

}  // namespace

bool findCollisions(bbcache* cache, const u64& a, const u64& b, bool firstHit, ProximityType kind, double& value,
                    double eps) {
  if (a == b) return false;
  geocache* triangles = cache->getTriangles();
  const Mesh* meshA = triangles->mesh(a);
  const Mesh* meshB = triangles->mesh(b);
  if (meshA == nullptr || meshB == nullptr) return false;
  if (!widerThan(AABBintersection(cache, a, b), eps)) return false;
  viewer::Bounds boxA, boxB;
  if (!cache->GetBoundingBox(a, boxA)) throw "o1 nie ma geometrii";
  if (!cache->GetBoundingBox(b, boxB)) throw "o2 nie ma geometrii";
  return crossOrInside(*meshA, boxA, *meshB, boxB, firstHit, kind, value, eps);
}

void CalculateCollisions3D(const CalculateCfg& cfg, bbcache* cache, calcache* /*cc*/, bool /*useDistanceFilter*/,
                           const viewer::RelativePos& /*pos*/, double /*maxDistance*/, std::vector<Proximity>& out) {
  cache->free();
  const std::vector<u64> first = ascending(cfg.firstIds);
  const std::vector<u64> second = ascending(cfg.secondIds);
  const unsigned long long pairs =
      static_cast<unsigned long long>(first.size()) * static_cast<unsigned long long>(second.size());
  if (pairs == 0) return;
  geocache* triangles = cache->getTriangles();

  // Every box once, before the loop. A box with a coordinate that is not a number can
  // collide with nothing (the box intersection refuses it), so it is not indexed.
  auto readBoxes = [&](const std::vector<u64>& ids, std::vector<viewer::Bounds>& boxes,
                       std::vector<std::uint8_t>& usable) {
    boxes.resize(ids.size());
    usable.resize(ids.size());
    for (std::size_t k = 0; k < ids.size(); ++k)
      usable[k] = cache->GetBoundingBox(ids[k], boxes[k]) && !hasNaN(boxes[k]) ? 1 : 0;
  };
  std::vector<viewer::Bounds> firstBoxes, secondBoxes;
  std::vector<std::uint8_t> firstUsable, secondUsable;
  readBoxes(first, firstBoxes, firstUsable);
  readBoxes(second, secondBoxes, secondUsable);
  const BoxIndex index(secondBoxes, secondUsable);

  // A pair (a, b) with a > b is tested as (b, a) when b is also in the first group and a
  // also in the second.
  std::vector<std::uint8_t> secondInFirst(second.size());
  for (std::size_t j = 0; j < second.size(); ++j)
    secondInFirst[j] = std::binary_search(first.begin(), first.end(), second[j]) ? 1 : 0;
  // An object of both groups is needed again after its own turn only by a larger object of
  // the first group that is not in the second; keep its faces until then.
  u64 lastFirstOnly = 0;
  bool anyFirstOnly = false;
  for (u64 id : first) {
    if (!std::binary_search(second.begin(), second.end(), id)) lastFirstOnly = id, anyFirstOnly = true;
  }

  Progress progress(pairs);
  Bitmap marks(second.size());
  std::vector<std::int32_t> marked;
  const ProgressCallback callback = cfg.callback;
  for (std::size_t i = 0; i < first.size(); ++i) {
    const u64 a = first[i];
    const viewer::Bounds& boxA = firstBoxes[i];
    const bool aInSecond = std::binary_search(second.begin(), second.end(), a);
    marked.clear();
    if (firstUsable[i]) {
      index.query(boxA, [&](std::int32_t j) {
        marks.set(static_cast<std::size_t>(j));
        marked.push_back(j);
      });
    }
    // Every pair gets its progress report; only the marked ones get the tests. The bitmap
    // is walked a word at a time, so the runs of unmarked pairs are only reports.
    auto reportRun = [&](std::size_t count) {
      if (callback == nullptr) return false;
      const unsigned long long found = out.size();
      while (count > 0) {
        const unsigned percent = progress.next();
        const auto same = static_cast<std::size_t>(std::min<unsigned long long>(count - 1, progress.sameAhead()));
        for (std::size_t k = 0; k <= same; ++k)
          if (callback(percent, found)) return true;
        progress.skip(same);
        count -= same + 1;
      }
      return false;
    };
    for (std::size_t base = 0; base < second.size(); base += 64) {
      const std::size_t end = std::min(base + 64, second.size());
      std::size_t j = base;
      for (std::uint64_t word = marks.word(base); word != 0; word &= word - 1) {
        const std::size_t m = base + static_cast<std::size_t>(std::countr_zero(word));
        if (reportRun(m + 1 - j)) return;  // the unmarked pairs before m, then m
        j = m + 1;
        const u64 b = second[m];
        if (a == b) continue;
        if (a > b && secondInFirst[m] && aInSecond) continue;
        double value = 0;
        if (testCandidate(triangles, a, boxA, b, secondBoxes[m], cfg, value)) out.emplace_back(a, b, value, false);
      }
      if (reportRun(end - j)) return;
    }
    for (std::int32_t j : marked) marks.reset(static_cast<std::size_t>(j));
    if (!(aInSecond && anyFirstOnly && a < lastFirstOnly)) triangles->drop(a);
  }
}

void CalculateCollisions2D(CalculateCfg, bbcache*, calcache*, bool, const viewer::RelativePos&, double,
                           std::vector<Proximity>&) {}

void CalculateCollisions1D(CalculateCfg, bbcache*, calcache*, bool, const viewer::RelativePos&, double,
                           std::vector<Proximity>&) {}

void CalculateProximities(const CalculateCfg&, bbcache*, calcache*, bool, const viewer::RelativePos&, double,
                          std::vector<Proximity>&) {}

CollisionsImpl::CollisionsImpl(void* host, const CollisionsCfg& cfg, std::shared_ptr<bbcache> cache,
                               std::shared_ptr<Registry> custom)
    : cfg(cfg),
      host(host),
      custom(std::move(custom)),
      calculationCache(std::make_unique<calcache>()),
      calculateCfg(std::make_unique<CalculateCfg>(host)),
      cache(std::move(cache)) {}

CollisionsImpl::~CollisionsImpl() {
  proximities.clear();
  calculationCache->free();
}

void CollisionsImpl::clear() {
  proximities.clear();
  calculationCache->free();
}

void CollisionsImpl::ChceckColisions(const CollisionsData& input, std::set<CollisionResult>& out) {
  out.clear();
  // The ids are held once, by the run (a group may hold a million): the input's other
  // fields are kept for the object searches.
  data.firstIds.clear();
  data.secondIds.clear();
  data.callback = input.callback;
  data.maxDistance = input.maxDistance;
  data.maxDistance2 = input.maxDistance2;
  data.useDistanceFilter = input.useDistanceFilter;
  data.relativePos = input.relativePos;
  ProximityType kind;
  switch (cfg.domain.type) {
    case Domain::Line: kind = Collision1D; break;
    case Domain::Plane: kind = Collision2D; break;
    case Domain::Space: kind = Collision3D; break;
    default: throw Exception("Unknow proxyType in ChceckColisions");
  }
  CalculateCfg& run = *calculateCfg;
  run.kind = kind;
  run.epsilon = cfg.epsilon;
  run.clusterDistance = 1.0;
  run.firstHit = true;
  run.firstIds = input.firstIds;
  run.secondIds = input.secondIds;
  if (data.callback != nullptr) run.callback = data.callback;
  proximities.clear();

  std::string failure;
  try {
    if (kind == Collision2D)
      CalculateCollisions2D(run, cache.get(), calculationCache.get(), data.useDistanceFilter, data.relativePos,
                            data.maxDistance, proximities);
    else if (kind == Collision1D)
      CalculateCollisions1D(run, cache.get(), calculationCache.get(), data.useDistanceFilter, data.relativePos,
                            data.maxDistance, proximities);
    else
      CalculateCollisions3D(run, cache.get(), calculationCache.get(), data.useDistanceFilter, data.relativePos,
                            data.maxDistance, proximities);
  } catch (const Exception& e) {
    failure = e.what();
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (const char* text) {
    failure = text != nullptr ? text : "unknown failure";
  } catch (...) {
    failure = "unknown failure";
  }
  for (const Proximity& p : proximities) out.insert({p.id1, p.id2});
  if (!failure.empty()) throw Exception("The collision calculation stopped: " + failure);
}

std::vector<Place>* CollisionsImpl::GetColisionDetails(ObjectPair pair) {
  auto places = std::make_unique<std::vector<Place>>();
  // A pair with a registered custom object is placed by the object searches.
  if ((pair.id1 <= kMaxCustomId || pair.id2 <= kMaxCustomId) &&
      detail::customObjectPlaces(pair, cfg, *calculateCfg, *calculationCache, *custom, cache.get(), data, *places))
    return places.release();
  const u64 a = pair.id1, b = pair.id2;
  const CalculateCfg& run = *calculateCfg;
  Proximity record;
  if (!calculationCache->get(a, b, run, record)) {
    double scratch = 0;
    findCollisions(cache.get(), a, b, false, run.kind, scratch, run.epsilon);
    calculationCache->get(a, b, run, record);
  }
  if (record.value == kSecondInsideFirst || record.value == kFirstInsideSecond) return places.release();
  if (run.kind == Collision2D && record.polygon.empty()) return places.release();
  const Segment3D& line = record.lineSegment;
  if (run.kind == Collision1D && line.start.x == 0 && line.start.y == 0 && line.start.z == 0 && line.end.x == 0 &&
      line.end.y == 0 && line.end.z == 0)
    return places.release();
  viewer::Bounds box;
  if (!cache->GetBoundingBox(a, box)) throw Exception("Could not find bound of the object in GetCollisionDetails");
  if (run.kind == Collision2D) {
    std::vector<Segment3D> segments;
    convertToSegmentVector(record.polygon, segments);
    detail::PlaceBuilder place(a, box);
    for (const Segment3D& s : segments) place.add(s.start, s.end);
    places->push_back(place.take());
  } else if (run.kind == Collision1D) {
    detail::PlaceBuilder place(a, box);
    place.add(line.start, line.end);
    places->push_back(place.take());
  } else {
    std::vector<Cluster> clusters;
    record.getCollisionClusters(run.clusterDistance, clusters);
    for (const Cluster& cluster : clusters) {
      detail::PlaceBuilder place(a, box);
      for (const SectionSegment& s : cluster) place.add(s.first, s.second);
      places->push_back(place.take());
    }
  }
  return places.release();
}

}  // namespace collisions
