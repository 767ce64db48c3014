// The engine and its factory.
#include "engine/EngineImpl.h"

#include "engine/CollisionsImpl.h"
#include "engine/DistancesImpl.h"
#include "engine/bbcache.h"

namespace collisions {

// The registry and box cache are made once here and shared by pointer with every calculator this
// engine creates. The cache size is cast to unsigned.
EngineImpl::EngineImpl(void* host, EngineConfig config)
    : host(host),
      config(config),
      custom(std::make_shared<Registry>()),
      cache(std::make_shared<bbcache>(host, static_cast<unsigned>(config.cacheSizeMB))) {}

EngineImpl::~EngineImpl() = default;

Collisions* EngineImpl::CreateCollisions(CollisionsCfg cfg) { return new CollisionsImpl(host, cfg, cache, custom); }

Distances* EngineImpl::CreateDistances(DistancesCfg cfg) { return new DistancesImpl(host, cfg, cache, custom); }

void* EngineImpl::CreateMembership(MembershipCfg) { return nullptr; }

void* EngineImpl::GetLog() { return nullptr; }

// emplace leaves an existing entry in place, so registering an id twice keeps the first object,
// whatever its kind.
void EngineImpl::RegisterCustomPoint(u64 id, const viewer::Vector3d& point) {
  ObjectElem e;
  e.point = point;
  e.kind = ObjectElem::Point;
  custom->emplace(id, std::move(e));
}

void EngineImpl::RegisterCustomSegment(u64 id, const viewer::Vector3d& a, const viewer::Vector3d& b) {
  ObjectElem e;
  e.segment = {a, b};
  e.kind = ObjectElem::SegmentKind;
  custom->emplace(id, std::move(e));
}

void EngineImpl::RegisterCustomSolid(u64 id, const std::vector<viewer::Face>& faces) {
  ObjectElem e;
  e.faces = faces;
  // count mirrors the number of faces copied into the entry.
  e.count = static_cast<std::int32_t>(faces.size());
  e.kind = ObjectElem::Solid;
  custom->emplace(id, std::move(e));
}

// Erasing an id that is not registered changes nothing. Calculators share this map, so they see
// the removal at once.
void EngineImpl::UnregisterCustomObject(u64 id) { custom->erase(id); }

Engine* CreateEngineImpl(void* host, EngineConfig config) { return new EngineImpl(host, config); }

Engine* CreateEngine(void* host, EngineConfig config) { return CreateEngineImpl(host, config); }

}  // namespace collisions
