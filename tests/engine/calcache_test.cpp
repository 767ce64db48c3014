/*
 * Checks the calculation cache's lookup and eviction rules through its public calls. A pair stored
 * in one order is found in the reversed order and keeps its stored ids. A lookup hits only when
 * the compared configuration fields are exactly equal, and which domain vector is compared depends
 * on the domain type. A later insert of the same pair does not replace the first record. Unknown
 * proximity kinds throw a C string, and freeing clears the larger of the collision and distance
 * maps.
 */
#include "engine/calcache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Builds the configuration each test starts from: no source (nullptr), the given kind defaulting
// to Collision3D, and epsilon 0.01, so that copies of it match in the cache.
collisions::CalculateCfg config(collisions::ProximityType kind = collisions::Collision3D) {
  collisions::CalculateCfg cfg(nullptr);
  cfg.kind = kind;
  cfg.epsilon = 0.01;
  return cfg;
}

// Stored as (5, 9) and looked up as (9, 5). The hit returns the record as it was inserted, with
// its ids not swapped to the lookup order.
TEST(calcache, ReverseLookupKeepsTheStoredIds) {
  collisions::calcache cache;
  const auto cfg = config();
  cache.insert(5, 9, cfg, collisions::Proximity(5, 9, -1, false));
  collisions::Proximity out;
  ASSERT_TRUE(cache.get(9, 5, cfg, out));
  EXPECT_EQ(out.id1, 5u);
  EXPECT_EQ(out.id2, 9u);
}

TEST(calcache, ParametersMatchExactly) {
  collisions::calcache cache;
  auto cfg = config();
  cache.insert(1, 2, cfg, collisions::Proximity(1, 2, -1, false));
  collisions::Proximity out;
  auto other = cfg;
  // The smallest double above 0.01 is enough to miss, so epsilon is compared exactly, with no
  // tolerance.
  other.epsilon = std::nextafter(cfg.epsilon, 1.0);
  EXPECT_FALSE(cache.get(1, 2, other, out));
  other = cfg;
  other.firstHit = !cfg.firstHit;
  EXPECT_FALSE(cache.get(1, 2, other, out));
}

TEST(calcache, DomainVectorsByType) {
  struct Row {
    const char* name;
    collisions::Domain::Type type;
    bool changeDirection;
    bool matches;
  } rows[] = {
      {"line ignores the normal", collisions::Domain::Line, false, true},
      {"line compares the direction", collisions::Domain::Line, true, false},
      {"plane ignores the direction", collisions::Domain::Plane, true, true},
      {"plane compares the normal", collisions::Domain::Plane, false, false},
      {"space compares neither", collisions::Domain::Space, true, true},
  };
  // Each row uses a fresh cache, stores under the row's domain type and looks up with one vector
  // changed to (1, 0, 0). The matches field tells whether the cache ignored that vector.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    collisions::calcache cache;
    auto cfg = config();
    cfg.domain.type = r.type;
    cache.insert(1, 2, cfg, collisions::Proximity(1, 2, -1, false));
    auto other = cfg;
    if (r.changeDirection)
      other.domain.direction = {1, 0, 0};
    else
      other.domain.normal = {1, 0, 0};
    // For Space both vectors differ: the direction or the normal comes from the row, and the
    // normal is also changed here. The lookup still hits.
    if (r.type == collisions::Domain::Space) other.domain.normal = {0, 1, 0};
    collisions::Proximity out;
    EXPECT_EQ(cache.get(1, 2, other, out), r.matches);
  }
}

TEST(calcache, FirstOfEqualElementsAndSizes) {
  collisions::calcache cache;
  const auto cfg = config();
  cache.insert(1, 2, cfg, collisions::Proximity(1, 2, -1, false));
  // (2, 1) is the same key as (1, 2), so the record from the first insert stays: the lookup
  // returns -1, not -2222.
  cache.insert(2, 1, cfg, collisions::Proximity(2, 1, -2222, false));
  collisions::Proximity out;
  ASSERT_TRUE(cache.get(1, 2, cfg, out));
  EXPECT_EQ(out.value, -1);
  EXPECT_EQ(cache.size_coll(), 614u);
  EXPECT_EQ(cache.size_dist(), 0u);
}

TEST(calcache, UnknownKindThrowsAndKeepsTheCache) {
  collisions::calcache cache;
  // Kind 7 is outside the kinds the cache handles, so both insert and get throw a C string instead
  // of using a map.
  auto cfg = config(static_cast<collisions::ProximityType>(7));
  try {
    cache.insert(1, 2, cfg, collisions::Proximity());
    FAIL();
  } catch (const char* text) {
    EXPECT_EQ(std::string(text), "Trying to insert some unknown ProxyType");
  }
  collisions::Proximity out;
  try {
    cache.get(1, 2, cfg, out);
    FAIL();
  } catch (const char* text) {
    EXPECT_EQ(std::string(text), "Trying to get some unknown ProxyType");
  }
  EXPECT_TRUE(cache.collisionEntries.empty());
}

// With only a distance entry stored, free() clears the distance map. With one entry in each map,
// the tie goes to the collision map.
TEST(calcache, FreeEmptiesTheLargerMap) {
  collisions::calcache cache;
  cache.insert(1, 2, config(collisions::Distance), collisions::Proximity());
  cache.free();
  EXPECT_TRUE(cache.distanceEntries.empty());
  cache.insert(1, 2, config(), collisions::Proximity());
  cache.insert(3, 4, config(collisions::Distance), collisions::Proximity());
  cache.setCapacity(0);  // always frees one map: the collision map on a tie
  EXPECT_TRUE(cache.collisionEntries.empty());
  EXPECT_FALSE(cache.distanceEntries.empty());
  cache.clear();
  EXPECT_TRUE(cache.distanceEntries.empty());
}

}  // namespace
