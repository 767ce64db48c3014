// The collision calculator: the pair loop over two groups of objects and the pair test
// that decides whether two objects collide (their triangles cross, or one lies inside the
// other).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Proximity.h"

namespace collisions {

class bbcache;
class calcache;
struct ObjectElem;
using Registry = std::map<u64, ObjectElem>;

class CollisionsImpl : public Collisions {
 public:
  // A calculator over the engine's box cache and registry, which it shares.
  CollisionsImpl(void* host, const CollisionsCfg& cfg, std::shared_ptr<bbcache> cache,
                 std::shared_ptr<Registry> custom);
  ~CollisionsImpl() override;

  void ChceckColisions(const CollisionsData& data, std::set<CollisionResult>& out) override;
  std::vector<Place>* GetColisionDetails(ObjectPair pair) override;
  // Empties the pairs of the last run and the calculation cache.
  void clear();
  // Appends the segments closing the polygon (each point to the next, the last to the first);
  // nothing for fewer than three points.
  static void convertToSegmentVector(const std::vector<viewer::Vector3d>& points, std::vector<Segment3D>& out);

  // The configuration; the application writes the test's epsilon into it before each run.
  CollisionsCfg cfg;
  const std::vector<Proximity>& lastProximities() const { return proximities; }
  const CalculateCfg& calculateConfig() const { return *calculateCfg; }
  // The records of pairs that GetColisionDetails reads; stored through the cache's own
  // operations.
  calcache& calculationCacheOf() { return *calculationCache; }

 private:
  void* host;
  std::shared_ptr<Registry> custom;
  std::vector<Proximity> proximities;
  std::unique_ptr<calcache> calculationCache;
  std::unique_ptr<CalculateCfg> calculateCfg;
  CollisionsData data;
  std::shared_ptr<bbcache> cache;
};

// The pair loop: tests every pair (a of cfg's first group, b of its second, both in
// ascending id order), calling cfg's callback before each pair; appends a Proximity per
// colliding pair to out. Returns when done or when the callback answers true. A pair whose
// geometry cannot be compared (a box with a coordinate that is not a number) counts as not
// colliding; any other failure leaves the function with out holding the pairs found.
void CalculateCollisions3D(const CalculateCfg& cfg, bbcache* cache, calcache* cc, bool useDistanceFilter,
                           const viewer::RelativePos& pos, double maxDistance, std::vector<Proximity>& out);
// The loops of the plane and line domains and of distances: they find nothing.
void CalculateCollisions2D(CalculateCfg cfg, bbcache* cache, calcache* cc, bool useDistanceFilter,
                           const viewer::RelativePos& pos, double maxDistance, std::vector<Proximity>& out);
void CalculateCollisions1D(CalculateCfg cfg, bbcache* cache, calcache* cc, bool useDistanceFilter,
                           const viewer::RelativePos& pos, double maxDistance, std::vector<Proximity>& out);
void CalculateProximities(const CalculateCfg& cfg, bbcache* cache, calcache* cc, bool useDistanceFilter,
                          const viewer::RelativePos& pos, double maxDistance, std::vector<Proximity>& out);

// The pair test: whether objects a and b collide. False for a = b, for an object without
// triangles, and when the boxes overlap by eps or less on some axis. With firstHit (or
// kind Distance) the first crossing triangle pair answers true with value -1; otherwise,
// for kind Collision3D, a crossing that is no contact in a plane answers true with value
// 10000. Without a crossing: every vertex of b inside a gives value -2222, every vertex of
// a inside b -1111; failing both, where a crossing would count, a point of one object's
// faces inside the other deeper than the tolerance (at least 0.001) answers true with
// value -1, so that objects of one cross-section overlapping along a common axis count
// while faces lying on the other's surface do not. Throws the box utilities' texts, and
// "o1 nie ma geometrii" / "o2 nie ma geometrii" when a box is missing.
bool findCollisions(bbcache* cache, const u64& a, const u64& b, bool firstHit, ProximityType kind, double& value,
                    double eps);

}  // namespace collisions
