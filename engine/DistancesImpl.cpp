// The distance calculator.
#include "engine/DistancesImpl.h"

#include "engine/CollisionsImpl.h"
#include "engine/bbcache.h"
#include "engine/calcache.h"

namespace collisions {

// Drops the records and frees the calculation cache, the same steps as clear.
DistancesImpl::DistancesImpl(void* host, const DistancesCfg& cfg, std::shared_ptr<bbcache> cache,
                             std::shared_ptr<Registry> custom)
    : calculateCfg(std::make_unique<CalculateCfg>(host)),
      host(host),
      custom(std::move(custom)),
      calculationCache(std::make_unique<calcache>()),
      cache(std::move(cache)),
      cfg(cfg) {
  calculateCfg->kind = Distance;
  calculateCfg->domain = cfg.domain;
  calculateCfg->flagCleared = cfg.flag == 0;
}

DistancesImpl::~DistancesImpl() {
  proximities.clear();
  calculationCache->free();
}

void DistancesImpl::GetDistances(const Data& data, std::set<DistanceResult>& out) {
  proximities.clear();
  // Copies the id groups only when data does not hold the config's own sets.
  if (&calculateCfg->firstIds != &data.firstIds) calculateCfg->firstIds = data.firstIds;
  if (&calculateCfg->secondIds != &data.secondIds) calculateCfg->secondIds = data.secondIds;
  // A null callback keeps the one left by an earlier run.
  if (data.callback != nullptr) calculateCfg->callback = data.callback;
  // Domain and flag are read again from cfg on every run, and auxValue restarts at 0.
  calculateCfg->domain = cfg.domain;
  calculateCfg->flagCleared = cfg.flag == 0;
  calculateCfg->auxValue = 0;
  CalculateProximities(*calculateCfg, cache.get(), calculationCache.get(), false, viewer::RelativePos{0, 0, 0, 0},
                       -1.0, proximities);
  addResults(proximities, out);
}

void DistancesImpl::addResults(const std::vector<Proximity>& records, std::set<DistanceResult>& out) {
  for (const Proximity& p : records) {
    DistanceResult r;
    // The smaller id goes first, so records (7, 3) and (3, 7) both give id1 3 and id2 7, and the
    // set keeps only the first of them.
    r.id1 = p.id1 < p.id2 ? p.id1 : p.id2;
    r.id2 = p.id1 < p.id2 ? p.id2 : p.id1;
    r.distance = p.distance;
    viewer::Bounds box;
    if (!cache->GetBoundingBox(p.id1, box)) throw "Brak geometrii dla pr.obj1";
    // Both points are made relative to the minimum corner of p.id1's box and tagged with p.id1.
    // For example, a point (5, 2, 1) with box minimum (1, 1, 1) becomes (4, 1, 0).
    r.pos1 = {p.id1, p.point1.x - box.min_x, p.point1.y - box.min_y, p.point1.z - box.min_z};
    r.pos2 = {p.id1, p.point2.x - box.min_x, p.point2.y - box.min_y, p.point2.z - box.min_z};
    out.insert(r);
  }
}

void DistancesImpl::clear() {
  proximities.clear();
  calculationCache->free();
}

}  // namespace collisions
