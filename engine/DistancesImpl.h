// The distance calculator: for each pair record of its driver, a distance and two points
// relative to the first object's box.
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

class DistancesImpl : public Distances {
 public:
  DistancesImpl(void* host, const DistancesCfg& cfg, std::shared_ptr<bbcache> cache,
                std::shared_ptr<Registry> custom);
  ~DistancesImpl() override;

  // Adds to out one result per record of the run. Throws "Brak geometrii dla pr.obj1" when a
  // record's first object has no box; out keeps what was added before.
  void GetDistances(const Data& data, std::set<DistanceResult>& out) override;
  // Converts the records to results (the second half of GetDistances).
  void addResults(const std::vector<Proximity>& records, std::set<DistanceResult>& out);
  void clear();

  const CalculateCfg& calculateConfig() const { return *calculateCfg; }

 private:
  std::unique_ptr<CalculateCfg> calculateCfg;
  void* host;
  std::shared_ptr<Registry> custom;
  std::vector<Proximity> proximities;
  std::unique_ptr<calcache> calculationCache;
  std::shared_ptr<bbcache> cache;
  DistancesCfg cfg;
};

}  // namespace collisions
