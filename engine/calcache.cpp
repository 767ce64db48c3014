// The calculation cache.
#include "engine/calcache.h"

namespace collisions {
namespace {
// Exact equality, so vectors differing in the last bit, or holding a not-a-number, do not match.
bool sameVector(const viewer::Vector3d& a, const viewer::Vector3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

bool calcache::match(const calcache_value_elem& e, const CalculateCfg& cfg) {
  // The cheap fields are compared first. Direction matters only for a line domain and normal only
  // for a plane, so other domains match whatever those vectors hold.
  if (e.domain.type != cfg.domain.type || e.kind != cfg.kind || e.firstHit != cfg.firstHit) return false;
  if (e.domain.type == Domain::Line && !sameVector(e.domain.direction, cfg.domain.direction)) return false;
  if (e.domain.type == Domain::Plane && !sameVector(e.domain.normal, cfg.domain.normal)) return false;
  // epsilon and auxValue are compared with ==, so a record is reused only for identical values.
  return e.flagCleared == cfg.flagCleared && e.epsilon == cfg.epsilon && e.auxValue == cfg.auxValue;
}

calcache::Map* calcache::route(ProximityType kind, const char* unknown) {
  // The three collision kinds share one map and are told apart by match through kind; any other
  // value reaches the throw.
  switch (kind) {
    case Collision3D:
    case Collision2D:
    case Collision1D: return &collisionEntries;
    case Distance: return &distanceEntries;
  }
  throw unknown;
}

void calcache::insert(const u64& id1, const u64& id2, const CalculateCfg& cfg, Proximity p) {
  Map* map = route(cfg.kind, "Trying to insert some unknown ProxyType");
  calcache_value_elem e{cfg.domain, cfg.kind, cfg.firstHit, cfg.flagCleared, cfg.epsilon, cfg.auxValue, std::move(p)};
  (*map)[ObjectPair{id1, id2}].push_back(std::move(e));
}

bool calcache::get(const u64& id1, const u64& id2, const CalculateCfg& cfg, Proximity& out) const {
  // route changes nothing; the cast only lets the const get share it.
  const Map* map = const_cast<calcache*>(this)->route(cfg.kind, "Trying to get some unknown ProxyType");
  const auto found = map->find(ObjectPair{id1, id2});
  if (found == map->end()) return false;
  for (const calcache_value_elem& e : found->second) {
    if (match(e, cfg)) {
      out = e.proximity;
      return true;
    }
  }
  return false;
}

unsigned calcache::estimate(const Map& map) {
  unsigned total = 0;
  for (const auto& [key, elements] : map) {
    total += 16;
    if (!elements.empty())
      total += static_cast<unsigned>(elements.size()) * (75u + static_cast<unsigned>(elements.front().proximity.getSize()));
  }
  return total;
}

void calcache::setCapacity(unsigned mb) {
  capacityMB = mb;
  // The estimate is truncated to whole megabytes, so 1.9 MB counts as 1, and a capacity of 0
  // always frees.
  const auto megabytes = static_cast<unsigned>(static_cast<double>(size()) * (1.0 / 1048576.0));
  if (megabytes >= mb) free();
}

void calcache::free() {
  // Only one map is emptied per call.
  if (size_coll() < size_dist())
    distanceEntries.clear();
  else
    collisionEntries.clear();
}

void calcache::clear() {
  distanceEntries.clear();
  collisionEntries.clear();
}

}  // namespace collisions
