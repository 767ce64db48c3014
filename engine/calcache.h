// Calculation cache: results of pair tests kept under their pair of object ids with the
// parameters of the run that produced them, so that a later request for the same pair
// under the same parameters can take the stored record.
#pragma once

#include <map>
#include <vector>

#include "engine/Proximity.h"

namespace collisions {

// One stored result and the parameters it was produced under.
struct calcache_value_elem {
  Domain domain;
  ProximityType kind = Collision3D;
  bool firstHit = false;
  bool flagCleared = false;
  double epsilon = 0;
  double auxValue = 0;
  Proximity proximity;
};

class calcache {
 public:
  using Map = std::map<ObjectPair, std::vector<calcache_value_elem>>;

  // Whether e was produced under the parameters of cfg (exact comparison; the domain's
  // direction counts for a line, its normal for a plane).
  static bool match(const calcache_value_elem& e, const CalculateCfg& cfg);
  // Stores p under the pair for cfg's parameters. Throws "Trying to insert some unknown
  // ProxyType" for a kind outside the four.
  void insert(const u64& id1, const u64& id2, const CalculateCfg& cfg, Proximity p);
  // Copies the first record of the pair (either order) that matches cfg into out; false,
  // out untouched, when none does. Throws "Trying to get some unknown ProxyType".
  bool get(const u64& id1, const u64& id2, const CalculateCfg& cfg, Proximity& out) const;
  // Estimated bytes of both maps, of the collision map, of the distance map.
  unsigned size() const { return size_coll() + size_dist(); }
  unsigned size_coll() const { return estimate(collisionEntries); }
  unsigned size_dist() const { return estimate(distanceEntries); }
  // Sets the capacity and frees one map when the estimate has reached it.
  void setCapacity(unsigned mb);
  // Empties the larger map by the estimate (the collision map on a tie).
  void free();
  // Empties both maps.
  void clear();

  unsigned capacityMB = 100;
  Map collisionEntries;
  Map distanceEntries;

 private:
  static unsigned estimate(const Map& map);
  Map* route(ProximityType kind, const char* unknown);
};

}  // namespace collisions
