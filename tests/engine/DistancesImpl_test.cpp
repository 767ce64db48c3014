/*
 * Tests DistancesImpl over a host with two unit boxes: id 9 at x 1..2 and id 5 at x 4..5. It
 * checks how Proximity records become results, how GetDistances stores each query in
 * calculateConfig, and how the flag sets flagCleared. calculator() recreates the Distances object
 * on every call, so an earlier reference must not be used after the next call.
 */
#include "engine/DistancesImpl.h"

#include <memory>

#include <gtest/gtest.h>

#include "toolkit_scene.h"

namespace collisions {
namespace {

using toolkit_test::box;

// Progress callbacks that never or always ask to stop.
bool stopNever(unsigned, unsigned long long) { return false; }
bool stopAlways(unsigned, unsigned long long) { return true; }

class DistanceCalculator : public ::testing::Test {
 protected:
  DistanceCalculator() {
    host.set_objects({toolkit_test::object(9, {box({1, 0, 0}, {2, 1, 1})}),
                      toolkit_test::object(5, {box({4, 0, 0}, {5, 1, 1})})});
    engine.reset(CreateEngineImpl(host.handle(), EngineConfig{}));
  }
  DistancesImpl& calculator(std::int32_t flag = 0) {
    DistancesCfg cfg;
    cfg.flag = flag;
    made.reset(engine->CreateDistances(cfg));
    return *static_cast<DistancesImpl*>(made.get());
  }
  ostrel::Host host;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Distances> made;
};

// Two records for one pair, in both id orders, give one result: the record with distance 2.5. Its
// ids come out as 5, 9. Both points are given against object 9's box minimum (1, 0, 0): point1 (1,
// 1, 1) becomes (0, 1, 1) and point2 (2, 1, 1) becomes x 1.
TEST_F(DistanceCalculator, RecordsBecomeResultsRelativeToTheFirstObject) {
  DistancesImpl& d = calculator();
  Proximity p(9, 5, 0, false);
  p.distance = 2.5;
  p.point1 = {1, 1, 1};
  p.point2 = {2, 1, 1};
  Proximity again(5, 9, 0, false);
  again.distance = 7;
  std::set<DistanceResult> out;
  d.addResults({p, again}, out);
  ASSERT_EQ(out.size(), 1u);
  const DistanceResult& r = *out.begin();
  EXPECT_EQ(r.id1, 5u);
  EXPECT_EQ(r.id2, 9u);
  EXPECT_EQ(r.distance, 2.5);
  EXPECT_EQ(r.pos1.id, 9u);
  EXPECT_EQ(r.pos1.x, 0);
  EXPECT_EQ(r.pos1.y, 1);
  EXPECT_EQ(r.pos1.z, 1);
  EXPECT_EQ(r.pos2.id, 9u);
  EXPECT_EQ(r.pos2.x, 1);
}

// GetDistances adds no results. A non-null callback replaces the stored one and a null callback
// keeps it. The ids are stored and auxValue stays 0.
TEST_F(DistanceCalculator, QueriesAddNothingAndKeepTheCallback) {
  DistancesImpl& d = calculator();
  std::set<DistanceResult> out;
  Data data;
  data.firstIds = {9};
  data.secondIds = {5};
  data.callback = &stopAlways;
  d.GetDistances(data, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(d.calculateConfig().callback, &stopAlways);
  data.callback = nullptr;
  d.GetDistances(data, out);
  EXPECT_EQ(d.calculateConfig().callback, &stopAlways);
  EXPECT_EQ(d.calculateConfig().firstIds.count(9), 1u);
  EXPECT_EQ(d.calculateConfig().auxValue, 0.0);
  data.callback = &stopNever;
  d.GetDistances(data, out);
  EXPECT_EQ(d.calculateConfig().callback, &stopNever);
}

// Flag 0 sets flagCleared and flag 3 clears it; the kind is Distance in both cases.
TEST_F(DistanceCalculator, FlagOfZeroSetsFlagCleared) {
  EXPECT_TRUE(calculator(0).calculateConfig().flagCleared);
  EXPECT_FALSE(calculator(3).calculateConfig().flagCleared);
  EXPECT_EQ(calculator(0).calculateConfig().kind, Distance);
}

}  // namespace
}  // namespace collisions
