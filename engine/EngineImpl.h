// The engine of one loaded model: the box and triangle caches and the registry of custom
// objects that its calculators share.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/Engine.h"

namespace collisions {

class bbcache;

// A custom object: a solid (faces), a point or a segment.
struct ObjectElem {
  enum Kind : std::int32_t { Solid = 0, Point = 1, SegmentKind = 2 };
  std::vector<viewer::Face> faces;  // empty unless kind is Solid
  Segment3D segment;
  viewer::Vector3d point{0, 0, 0};
  std::int32_t count = 0;  // the number of faces
  std::int32_t kind = Solid;
};

using Registry = std::map<u64, ObjectElem>;

class EngineImpl : public Engine {
 public:
  EngineImpl(void* host, EngineConfig config);
  ~EngineImpl() override;

  Collisions* CreateCollisions(CollisionsCfg cfg) override;
  Distances* CreateDistances(DistancesCfg cfg) override;
  void* CreateMembership(MembershipCfg cfg) override;
  void* GetLog() override;
  void RegisterCustomPoint(u64 id, const viewer::Vector3d& point) override;
  void RegisterCustomSegment(u64 id, const viewer::Vector3d& a, const viewer::Vector3d& b) override;
  void RegisterCustomSolid(u64 id, const std::vector<viewer::Face>& faces) override;
  void UnregisterCustomObject(u64 id) override;

  const Registry& registry() const { return *custom; }
  bbcache* boxCache() const { return cache.get(); }

 private:
  void* host;
  EngineConfig config;
  // Shared with the calculators, so that a calculator destroyed after its engine still
  // finds them.
  std::shared_ptr<Registry> custom;
  std::shared_ptr<bbcache> cache;
};

}  // namespace collisions
