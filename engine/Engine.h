// The engine's public face: the engine and its calculators as abstract interfaces, the
// factory that makes an engine for a loaded model, the calculators' parameter and input
// records, and the colliding pair that a run yields.
#pragma once

#include <cstdint>
#include <set>
#include <unordered_set>
#include <vector>

#include "framework/viewer_records.h"

namespace collisions {

using u64 = std::uint64_t;

// Ids of at most this value name the engine's custom objects; larger ids are model objects.
constexpr u64 kMaxCustomId = 30000;

// The projection domain of a calculation.
struct Domain {
  enum Type : std::int32_t { Line = 0, Plane = 1, Space = 2 };
  Type type = Space;
  viewer::Vector3d direction{0, 0, 1};
  viewer::Vector3d normal{0, 0, 1};
};

struct EngineConfig {
  std::int32_t cacheSizeMB = 100;  // handed to the box cache, which only stores it
  std::int32_t reserved = 0;       // never read
};

// Parameters of the collision calculator.
struct CollisionsCfg {
  Domain domain;
  double epsilon = 0.0;  // tolerance in model units: required box overlap, shrink and shift of the retests
};

// Parameters of the distance calculator.
struct DistancesCfg {
  Domain domain;
  std::int32_t flag = 0;
};

// The kind of pair test that a run performs.
enum ProximityType : std::int32_t { Collision3D = 0, Distance = 1, Collision2D = 2, Collision1D = 3 };

// Progress of a run: (percent of pairs visited, pairs found so far); true stops the run.
using ProgressCallback = bool (*)(unsigned percent, unsigned long long found);

// Input common to all calculators: the two groups of object ids.
struct BaseData {
  std::unordered_set<u64> firstIds;
  std::unordered_set<u64> secondIds;
  ProgressCallback callback = nullptr;
};

// Input of ChceckColisions. The fields after the base are read only by the object searches.
struct CollisionsData : BaseData {
  double maxDistance = 0.0;
  double maxDistance2 = 0.0;
  bool useDistanceFilter = false;
  viewer::RelativePos relativePos{0, 0, 0, 0};
};

// The working parameters of one run, owned by a calculator.
struct CalculateCfg {
  explicit CalculateCfg(void* host) : host(host) {}

  // The size the record is reckoned at.
  static int getSize() { return 133; }

  void* host;
  std::unordered_set<u64> firstIds;
  std::unordered_set<u64> secondIds;
  Domain domain;
  ProximityType kind = Collision3D;
  bool firstHit = true;  // a pair test stops at its first intersecting triangle pair
  bool flagCleared = false;
  ProgressCallback callback = nullptr;
  double epsilon = 0.0;
  double auxValue = 0.0;
  double clusterDistance = 1.0;
};

namespace detail {
// Orders pairs by (smaller id, larger id), unsigned, so that a pair and its reverse are one key.
template <typename Pair>
bool unorderedPairLess(const Pair& a, const Pair& b) {
  const u64 loA = a.id1 < a.id2 ? a.id1 : a.id2, hiA = a.id1 < a.id2 ? a.id2 : a.id1;
  const u64 loB = b.id1 < b.id2 ? b.id1 : b.id2, hiB = b.id1 < b.id2 ? b.id2 : b.id1;
  return loA < loB || (loA == loB && hiA < hiB);
}
}  // namespace detail

// One colliding pair: id1 of the first group, id2 of the second.
struct CollisionResult {
  u64 id1 = 0;
  u64 id2 = 0;
  bool operator<(const CollisionResult& other) const { return detail::unorderedPairLess(*this, other); }
};

// Two object ids, the key of the calculation cache; ordered like CollisionResult.
struct ObjectPair {
  u64 id1 = 0;
  u64 id2 = 0;
  bool operator<(const ObjectPair& other) const { return detail::unorderedPairLess(*this, other); }
};

// A segment of the engine: two ends, held by value.
struct Segment3D {
  viewer::Vector3d start{0, 0, 0};
  viewer::Vector3d end{0, 0, 0};
};

// A place relative to the minimum corner of a model object's box.
struct RelativeSegment {
  viewer::RelativePos start{0, 0, 0, 0};
  viewer::RelativePos end{0, 0, 0, 0};
};

// One place where a pair meets: its box and its section segments, relative to one object.
struct Place {
  viewer::RelativePos boxMin{0, 1e80, 1e80, 1e80};
  viewer::RelativePos boxMax{0, -1e80, -1e80, -1e80};
  std::vector<RelativeSegment> segments;
};

// Input of the distance calculator.
struct Data {
  std::unordered_set<u64> firstIds;
  std::unordered_set<u64> secondIds;
  ProgressCallback callback = nullptr;
};

// One pair's distance; id1 is the smaller id. Positions are relative to pos1's object.
struct DistanceResult {
  u64 id1 = 0;
  u64 id2 = 0;
  double distance = 0.0;
  viewer::RelativePos pos1{0, 0, 0, 0};
  viewer::RelativePos pos2{0, 0, 0, 0};
  bool operator<(const DistanceResult& other) const { return detail::unorderedPairLess(*this, other); }
};

// The membership calculator's parameters: the engine has no such calculator.
struct MembershipCfg {};

// The collision calculator.
class Collisions {
 public:
  virtual ~Collisions() = default;
  // Fills out with the colliding pairs of the two groups of data. Calls data's callback (or
  // the previous run's when it is null) before every pair; true from it stops the run.
  // Pairs found before a stop stay in out. Throws Exception for a domain type outside
  // Line, Plane and Space (out stays empty), and for a failure that stopped the pair loop
  // (out keeps the pairs found until then).
  virtual void ChceckColisions(const CollisionsData& data, std::set<CollisionResult>& out) = 0;
  // The places where the pair meets; the caller owns the list.
  virtual std::vector<Place>* GetColisionDetails(ObjectPair pair) = 0;
};

// The distance calculator.
class Distances {
 public:
  virtual ~Distances() = default;
  // Adds one result per pair record of the run to out.
  virtual void GetDistances(const Data& data, std::set<DistanceResult>& out) = 0;
};

// The engine of one loaded model: it owns the geometry caches and the custom objects that
// its calculators share. Calculators must be destroyed before their engine.
class Engine {
 public:
  virtual ~Engine() = default;
  // A new collision calculator; the caller owns it.
  virtual Collisions* CreateCollisions(CollisionsCfg cfg) = 0;
  // A new distance calculator; the caller owns it.
  virtual Distances* CreateDistances(DistancesCfg cfg) = 0;
  // Null: the engine has no membership calculator.
  virtual void* CreateMembership(MembershipCfg cfg) = 0;
  // Null: the engine keeps no log.
  virtual void* GetLog() = 0;
  // Registers a custom object; an id that is already registered keeps its entry.
  virtual void RegisterCustomPoint(u64 id, const viewer::Vector3d& point) = 0;
  virtual void RegisterCustomSegment(u64 id, const viewer::Vector3d& a, const viewer::Vector3d& b) = 0;
  virtual void RegisterCustomSolid(u64 id, const std::vector<viewer::Face>& faces) = 0;
  // Removes a custom object; an id that is not registered is ignored.
  virtual void UnregisterCustomObject(u64 id) = 0;
};

// A new engine over the host handle; the caller owns it.
Engine* CreateEngineImpl(void* host, EngineConfig config);
// The same as CreateEngineImpl.
Engine* CreateEngine(void* host, EngineConfig config);

}  // namespace collisions
