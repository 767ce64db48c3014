/*
 * Unit checks of the engine's value types and registry: ordering of CollisionResult as an
 * unordered pair, defaults of CollisionsData and CalculateCfg, EngineImpl's custom-object
 * registry, calculators used after the engine is destroyed, and DistancesImpl over an empty host.
 */
#include "engine/EngineImpl.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/CollisionsImpl.h"
#include "engine/DistancesImpl.h"
#include "platform/host/Host.h"

namespace {

// Pairs compare as if the smaller id came first and then the larger. (9, 5) therefore equals the
// stored (5, 9), and (3, 2) sorts as (2, 3), below (2, 4).
TEST(CollisionResult, UnorderedPairOrdering) {
  std::set<collisions::CollisionResult> set;
  set.insert({5, 9});
  set.insert({9, 5});
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set.begin()->id1, 5u);
  using R = collisions::CollisionResult;
  EXPECT_TRUE((R{1, 10} < R{2, 3}));
  EXPECT_TRUE((R{3, 2} < R{2, 4}));
  EXPECT_TRUE((R{5, 6} < R{1ULL << 63, 5}));  // unsigned: 2^63 is the larger id
}

// A default query has no ids, no callback and no distance filter. A default config uses the Space
// domain with normal z = 1.
TEST(CollisionsData, Defaults) {
  const collisions::CollisionsData data;
  EXPECT_TRUE(data.firstIds.empty());
  EXPECT_EQ(data.callback, nullptr);
  EXPECT_EQ(data.maxDistance, 0);
  EXPECT_FALSE(data.useDistanceFilter);
  const collisions::CalculateCfg cfg(nullptr);
  EXPECT_EQ(cfg.domain.type, collisions::Domain::Space);
  EXPECT_EQ(cfg.domain.normal.z, 1);
  EXPECT_EQ(collisions::CalculateCfg::getSize(), 133);
}

// Registering a solid under id 7, which already holds a point, leaves the point entry in place.
// Unregistering an unknown id changes nothing; unregistering 8 removes only that entry.
TEST(EngineImpl, Registry) {
  collisions::EngineImpl engine(nullptr, {100, 0});
  engine.RegisterCustomPoint(7, {1, 2, 3});
  engine.RegisterCustomSolid(7, {viewer::Face{}});
  EXPECT_EQ(engine.registry().at(7).kind, collisions::ObjectElem::Point);
  engine.RegisterCustomSolid(8, {viewer::Face{}, viewer::Face{}});
  EXPECT_EQ(engine.registry().at(8).count, 2);
  engine.RegisterCustomSegment(9, {0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(engine.registry().at(9).segment.end.y, 1);
  engine.UnregisterCustomObject(12345);
  EXPECT_EQ(engine.registry().size(), 3u);
  engine.UnregisterCustomObject(8);
  EXPECT_EQ(engine.registry().count(8), 0u);
  // This engine creates no membership and keeps no log, so both calls return null.
  EXPECT_EQ(engine.CreateMembership({}), nullptr);
  EXPECT_EQ(engine.GetLog(), nullptr);
}

// Calculators share the engine's caches, so destroying the engine first is safe.
TEST(EngineImpl, CalculatorsMayOutliveTheEngine) {
  std::unique_ptr<collisions::Engine> engine(collisions::CreateEngineImpl(nullptr, {100, 0}));
  std::unique_ptr<collisions::Collisions> calculator(engine->CreateCollisions({}));
  std::unique_ptr<collisions::Distances> distances(engine->CreateDistances({}));
  // The engine is destroyed before the calculator runs; an empty query on the calculator still
  // completes with no results.
  engine.reset();
  collisions::CollisionsData data;
  std::set<collisions::CollisionResult> out;
  calculator->ChceckColisions(data, out);
  EXPECT_TRUE(out.empty());
}

TEST(DistancesImpl, ConvertsRecords) {
  ostrel::Host host;
  host.set_objects({});
  // CreateEngine also yields distance calculators that are DistancesImpl, which the cast below
  // relies on.
  std::unique_ptr<collisions::Engine> engine(collisions::CreateEngine(host.handle(), {100, 0}));
  collisions::DistancesCfg cfg;
  cfg.flag = 0;
  std::unique_ptr<collisions::Distances> base(engine->CreateDistances(cfg));
  auto* distances = static_cast<collisions::DistancesImpl*>(base.get());
  EXPECT_TRUE(distances->calculateConfig().flagCleared);
  EXPECT_EQ(distances->calculateConfig().kind, collisions::Distance);
  std::set<collisions::DistanceResult> out;
  collisions::Data data;
  data.firstIds = {1, 2};
  distances->GetDistances(data, out);
  EXPECT_TRUE(out.empty());
  collisions::Proximity p(9, 5, 0, false);
  EXPECT_THROW(distances->addResults({p}, out), const char*);  // object 9 has no geometry
}

}  // namespace
