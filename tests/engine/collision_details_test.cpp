/*
 * Checks the collision details that a calculator reports for a pair of ids, each as a list of
 * places with a box and segments. Custom points, segments and solids registered on the engine are
 * compared with one model box. Coordinates are given relative to the model object's minimum
 * corner, including far from the origin. Two overlapping model objects get their details from a
 * record inserted into the calculator's calculation cache after a plane run, with the same
 * configuration the calculator uses. The last test shows that convertToSegmentVector closes a
 * polygon and appends to its output.
 */
#include "engine/collision_details.h"

#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "engine/CollisionsImpl.h"
#include "engine/calcache.h"
#include "platform/vcl/SysUtils.h"
#include "toolkit_scene.h"

namespace collisions {
namespace {

using toolkit_test::box;
using toolkit_test::face;
using viewer::Vector3d;

// One model object, 40000, with a box from (10, 20, 30) to (12, 22, 32). The objects are set on
// the host first, and then the engine is built over the host's handle.
class CustomDetails : public ::testing::Test {
 protected:
  CustomDetails() {
    host.set_objects({toolkit_test::object(40000, {box({10, 20, 30}, {12, 22, 32})})});
    engine.reset(CreateEngineImpl(host.handle(), EngineConfig{}));
  }
  // Returns an owning pointer to a new calculator whose domain has the given type, Space by
  // default.
  std::unique_ptr<Collisions> calculator(Domain::Type type = Domain::Space) {
    CollisionsCfg cfg;
    cfg.domain.type = type;
    return std::unique_ptr<Collisions>(engine->CreateCollisions(cfg));
  }
  // GetColisionDetails returns a raw vector pointer; wrapping it here gives the caller ownership.
  std::unique_ptr<std::vector<Place>> details(Collisions& c, u64 a, u64 b) {
    return std::unique_ptr<std::vector<Place>>(c.GetColisionDetails({a, b}));
  }
  ostrel::Host host;
  std::unique_ptr<Engine> engine;
};

TEST_F(CustomDetails, PointInsideAModelObjectBeforeAnyRun) {
  engine->RegisterCustomPoint(5, {11, 21.5, 30.25});
  auto c = calculator();
  // Both argument orders must give the same single place, so the custom id is found on either side
  // of the pair.
  for (auto [a, b] : {std::pair<u64, u64>{5, 40000}, {40000, 5}}) {
    SCOPED_TRACE(a);
    auto places = details(*c, a, b);
    ASSERT_EQ(places->size(), 1u);
    const Place& place = places->front();
    EXPECT_EQ(place.boxMin.id, 40000u);
    // Relative throughout: the box is the point less the object's minimum corner.
    EXPECT_DOUBLE_EQ(place.boxMin.x, 1);
    EXPECT_DOUBLE_EQ(place.boxMin.y, 1.5);
    // 30.25 - 30 = 0.25, just as 11 - 10 = 1 and 21.5 - 20 = 1.5 for the minimum corner.
    EXPECT_DOUBLE_EQ(place.boxMax.z, 0.25);
    ASSERT_EQ(place.segments.size(), 1u);
    EXPECT_EQ(place.segments[0].start.id, 40000u);
    EXPECT_DOUBLE_EQ(place.segments[0].start.x, 1);
    EXPECT_DOUBLE_EQ(place.segments[0].end.z, 0.25);
  }
}

// The segment runs from z 29 to z 33 through the box, which spans z 30 to 32. Relative to z 30 it
// runs from -1 to 3, and the place's box spans the whole segment, not only the part inside the
// object.
TEST_F(CustomDetails, SegmentIsPlacedRelativeToTheObject) {
  engine->RegisterCustomSegment(7, {11, 21, 29}, {11, 21, 33});
  auto c = calculator();
  auto places = details(*c, 7, 40000);
  ASSERT_EQ(places->size(), 1u);
  ASSERT_EQ(places->front().segments.size(), 1u);
  EXPECT_DOUBLE_EQ(places->front().segments[0].start.z, -1);
  EXPECT_DOUBLE_EQ(places->front().segments[0].end.z, 3);
  EXPECT_DOUBLE_EQ(places->front().boxMin.z, -1);
  EXPECT_DOUBLE_EQ(places->front().boxMax.z, 3);
}

TEST_F(CustomDetails, SolidInSpaceHasOnePlacePerCluster) {
  // The search record carries crossing triangle pairs but no section segments, so the
  // clustering finds no cluster and the list is empty.
  engine->RegisterCustomSolid(9, {face({10.5, 20.9, 31}, {11.5, 21.1, 31}, {11, 21, 33})});
  // The empty list holds for every domain type, not only for Space.
  for (Domain::Type type : {Domain::Space, Domain::Plane, Domain::Line}) {
    SCOPED_TRACE(type);
    auto c = calculator(type);
    auto places = details(*c, 9, 40000);
    EXPECT_TRUE(places->empty());
  }
}

// Id 5 has no registered custom shape here, so being small does not make it custom.
TEST_F(CustomDetails, UnregisteredSmallIdIsTreatedAsAModelObject) {
  auto c = calculator();
  // No box for 5: the model path reports it as it reports any object without a box.
  EXPECT_THROW(details(*c, 5, 40000), Exception);
}

// Two model objects whose record comes from the calculation cache of a run in the plane.
class ModelDetails : public ::testing::Test {
 protected:
  // Sets two boxes shifted by at that overlap by one unit on each axis, then rebuilds the engine
  // and a Plane calculator. It runs one check of 40000 against 40001, so the calculator has done a
  // run before a test adds its own record. The found set is not examined.
  void load(const Vector3d& at) {
    host.set_objects({toolkit_test::object(40000, {box({at.x + 10, at.y + 20, at.z + 30}, {at.x + 12, at.y + 22, at.z + 32})}),
                      toolkit_test::object(40001, {box({at.x + 11, at.y + 21, at.z + 31}, {at.x + 13, at.y + 23, at.z + 33})})});
    engine.reset(CreateEngineImpl(host.handle(), EngineConfig{}));
    CollisionsCfg cfg;
    cfg.domain.type = Domain::Plane;
    // The cast to CollisionsImpl gives access to calculationCacheOf and calculateConfig, which the
    // test uses to insert the record.
    calculator.reset(static_cast<CollisionsImpl*>(engine->CreateCollisions(cfg)));
    CollisionsData data;
    data.firstIds = {40000};
    data.secondIds = {40001};
    std::set<CollisionResult> found;
    calculator->ChceckColisions(data, found);
  }
  ostrel::Host host;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<CollisionsImpl> calculator;
};

TEST_F(ModelDetails, ACachedPolygonIsPlacedRelativeToTheFirstObject) {
  // Near the origin and far from it, where absolute coordinates would show at once.
  for (const Vector3d at : {Vector3d{0, 0, 0}, Vector3d{1e5, 2e5, 50}}) {
    SCOPED_TRACE(at.x);
    load(at);
    // Value 1.0 with a square polygon at z 31.5, inside both boxes' overlap.
    Proximity record(40000, 40001, 1.0, false);
    record.polygon = {{at.x + 11, at.y + 21, at.z + 31.5},
                      {at.x + 12, at.y + 21, at.z + 31.5},
                      {at.x + 12, at.y + 22, at.z + 31.5},
                      {at.x + 11, at.y + 22, at.z + 31.5}};
    // The record is inserted with the calculator's own configuration because the cache matches
    // parameters exactly; any other configuration would not be found.
    calculator->calculationCacheOf().insert(40000, 40001, calculator->calculateConfig(), record);
    std::unique_ptr<std::vector<Place>> places(calculator->GetColisionDetails({40000, 40001}));
    ASSERT_EQ(places->size(), 1u);
    const Place& place = places->front();
    EXPECT_EQ(place.boxMin.id, 40000u);
    EXPECT_EQ(place.boxMax.id, 40000u);
    // The place's box in the coordinates of its segments: relative to the first object's box.
    EXPECT_DOUBLE_EQ(place.boxMin.x, 1);
    EXPECT_DOUBLE_EQ(place.boxMin.y, 1);
    EXPECT_DOUBLE_EQ(place.boxMin.z, 1.5);
    EXPECT_DOUBLE_EQ(place.boxMax.x, 2);
    EXPECT_DOUBLE_EQ(place.boxMax.y, 2);
    EXPECT_DOUBLE_EQ(place.boxMax.z, 1.5);
    ASSERT_EQ(place.segments.size(), 4u);
    // The last segment closes the polygon.
    EXPECT_DOUBLE_EQ(place.segments[3].start.x, 1);
    EXPECT_DOUBLE_EQ(place.segments[3].start.y, 2);
    EXPECT_DOUBLE_EQ(place.segments[3].end.x, 1);
    EXPECT_DOUBLE_EQ(place.segments[3].end.y, 1);
    EXPECT_EQ(place.segments[3].end.id, 40000u);
  }
}

// Two points give no segments. Three points give three segments, the last from (1, 1, 0) back to
// the origin. Four more points add four segments after the earlier three, for seven in all.
TEST(ConvertToSegmentVector, ClosesThePolygon) {
  std::vector<Segment3D> out;
  CollisionsImpl::convertToSegmentVector({{0, 0, 0}, {1, 0, 0}}, out);
  EXPECT_TRUE(out.empty());
  CollisionsImpl::convertToSegmentVector({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2].start.x, 1);
  EXPECT_EQ(out[2].end.x, 0);
  CollisionsImpl::convertToSegmentVector({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, out);
  EXPECT_EQ(out.size(), 7u);  // appended, not cleared
  EXPECT_EQ(out[6].start.y, 1);
  EXPECT_EQ(out[6].end.y, 0);
}

}  // namespace
}  // namespace collisions
