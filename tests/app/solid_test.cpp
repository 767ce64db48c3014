// Intersection solids on the sample building: the volume, area and centre that the host
// computed, each asked at most once; drawing under draw-object id 666; the map frees its
// host solids; the texts of an object and its link.
#include "app/solid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/host/SolidStore.h"
#include "tests/app/sample_host.h"

namespace {

using solid::Solid;
using solid::SolidMap;

int countCalls(const ostrel::Host& host, const std::string& name) {
  const std::vector<std::string> names = host.call_names();
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

double boxVolume(const viewer::Bounds& b) { return (b.max_x - b.min_x) * (b.max_y - b.min_y) * (b.max_z - b.min_z); }

class Solids : public ::testing::Test {
 protected:
  void TearDown() override {
    map.clear();
    EXPECT_EQ(host.host.solids().size(), 0u);
    EXPECT_TRUE(host.badDeletes().empty());
  }
  const ostrel::ModelObject& object(viewer::ObjectId id) const { return *host.host.find(id); }

  test::SampleHost host;
  SolidMap map;
};

TEST_F(Solids, ANewSolidKnowsNothing) {
  Solid* s = map.add(3, 7);
  EXPECT_EQ(s->id1, 3u);
  EXPECT_EQ(s->id2, 7u);
  EXPECT_EQ(s->getHandle(), nullptr);
  EXPECT_FALSE(s->volumeKnown || s->areaKnown || s->centreKnown);
  // Without a host solid nothing is asked and nothing is cached.
  EXPECT_EQ(s->getVolume(), 0.0);
  EXPECT_EQ(s->getArea(), 0.0);
  const viewer::Vector3d c = s->getCenter();
  EXPECT_EQ(c.x, 0.0);
  EXPECT_EQ(c.y, 0.0);
  EXPECT_EQ(c.z, 0.0);
  EXPECT_FALSE(s->volumeKnown || s->areaKnown || s->centreKnown);
  EXPECT_EQ(countCalls(host.host, "get_solid_volume"), 0);
}

TEST_F(Solids, EveryCollisionHasThePlausibleCommonVolume) {
  for (const auto& [a, b] : test::SampleHost::ordered(host.sample.collisions)) {
    SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
    Solid* s = map.add(a, b);
    s->generate();
    ASSERT_NE(s->getHandle(), nullptr);
    // The host's own computation of the common solid, done afresh.
    std::vector<std::vector<viewer::Face>> meshA = object(a).pieces, meshB = object(b).pieces;
    const ostrel::SolidResult expected = ostrel::intersect(meshA, meshB, host.host.project_center());
    ASSERT_TRUE(expected.solid.has_value());
    EXPECT_NEAR(s->getVolume(), expected.solid->volume, 1e-9 * std::max(1.0, expected.solid->volume));
    EXPECT_NEAR(s->getArea(), expected.solid->area, 1e-9 * std::max(1.0, expected.solid->area));
    // Plausible: a real volume, no larger than either object's box.
    EXPECT_GT(s->getVolume(), 1e-4);
    viewer::Bounds boxA{}, boxB{};
    ASSERT_TRUE(host.host.bounds(a, &boxA));
    ASSERT_TRUE(host.host.bounds(b, &boxB));
    EXPECT_LE(s->getVolume(), std::min(boxVolume(boxA), boxVolume(boxB)) * (1 + 1e-9));
    // The centre lies inside both boxes, in model coordinates.
    const viewer::Vector3d c = s->getCenter();
    for (const viewer::Bounds& box : {boxA, boxB}) {
      EXPECT_GE(c.x, box.min_x - 1e-6);
      EXPECT_LE(c.x, box.max_x + 1e-6);
      EXPECT_GE(c.y, box.min_y - 1e-6);
      EXPECT_LE(c.y, box.max_y + 1e-6);
      EXPECT_GE(c.z, box.min_z - 1e-6);
      EXPECT_LE(c.z, box.max_z + 1e-6);
    }
  }
}

TEST_F(Solids, VolumeAreaAndCentreAreAskedOnce) {
  const auto pair = test::SampleHost::ordered(host.sample.collisions).front();
  Solid* s = map.add(pair.first, pair.second);
  s->generate();
  s->generate();  // a known solid is not asked for again
  EXPECT_EQ(countCalls(host.host, "create_intersection_solid"), 1);
  const double volume = s->getVolume();
  const double area = s->getArea();
  const viewer::Vector3d centre = s->getCenter();
  EXPECT_EQ(s->getVolume(), volume);
  EXPECT_EQ(s->getArea(), area);
  EXPECT_EQ(s->getCenter().x, centre.x);
  EXPECT_EQ(countCalls(host.host, "get_solid_volume"), 1);
  EXPECT_EQ(countCalls(host.host, "get_solid_area"), 1);
  EXPECT_EQ(countCalls(host.host, "get_solid_center_point"), 1);
  // The host's centre is relative to the project centre; the solid's is not.
  const std::optional<ostrel::Solid> stored = host.host.solids().get(s->getHandle());
  ASSERT_TRUE(stored.has_value());
  const viewer::Vector3d project = host.host.project_center();
  EXPECT_DOUBLE_EQ(centre.x, stored->center.x + project.x);
  EXPECT_DOUBLE_EQ(centre.y, stored->center.y + project.y);
  EXPECT_DOUBLE_EQ(centre.z, stored->center.z + project.z);
}

TEST_F(Solids, PairWithoutCommonVolumeStaysEmpty) {
  const auto pair = test::SampleHost::ordered(host.sample.contacts).front();
  Solid* s = map.add(pair.first, pair.second);
  s->generate();
  EXPECT_EQ(s->getHandle(), nullptr);
  EXPECT_EQ(s->getVolume(), 0.0);
  EXPECT_EQ(s->getArea(), 0.0);
}

// The solids the draw callback draws.
Solid* drawnSolid = nullptr;
Solid* emptySolid = nullptr;
void WINAPI drawSolids() {
  emptySolid->draw(0x123456, 0x80);
  drawnSolid->draw(0x7F00FF00 /* the high byte is not the colour's */, 0x80);
}

TEST_F(Solids, DrawsUnderTheSolidsDrawObjectId) {
  const auto pair = test::SampleHost::ordered(host.sample.collisions).front();
  drawnSolid = map.add(pair.first, pair.second);
  drawnSolid->generate();
  emptySolid = map.add(1, 2);
  host.host.register_callback("on_draw", drawSolids);
  ASSERT_TRUE(host.host.draw_pass());
  ASSERT_FALSE(host.host.drawn().empty());
  for (const ostrel::DrawnTriangle& t : host.host.drawn()) {
    EXPECT_EQ(t.draw_object_id, 666u);
    EXPECT_EQ(t.color, 0x8000FF00u);
  }
  // The solid without a host solid asks nothing.
  EXPECT_EQ(host.host.details_of("set_draw_object_id"), std::vector<std::string>{"666"});
  EXPECT_EQ(host.host.details_of("draw_solid").size(), 1u);
}

TEST_F(Solids, ClearingTheMapDeletesEachHostSolidOnce) {
  for (const auto& [a, b] : test::SampleHost::ordered(host.sample.collisions)) map.add(a, b)->generate();
  for (const auto& [a, b] : test::SampleHost::ordered(host.sample.contacts)) map.add(a, b)->generate();
  ASSERT_EQ(host.host.solids().size(), host.sample.collisions.size());
  map.clear();
  EXPECT_TRUE(map.solids.empty());
  EXPECT_EQ(host.host.solids().size(), 0u);
  // Solids without a host solid delete nothing.
  EXPECT_EQ(host.host.details_of("delete_solid").size(), host.sample.collisions.size());
}

TEST_F(Solids, ObjectTextsComeFromTheObjectStore) {
  const viewer::ObjectId id = host.sample.collisions.front().first;
  const ostrel::ModelObject& model = object(id);
  solid::Object o(id);
  o.update();
  EXPECT_EQ(o.id, id);
  EXPECT_EQ(o.name.str(), model.name);
  EXPECT_EQ(o.guid.str(), model.guid);
  EXPECT_FALSE(o.entity.IsEmpty());
  // The last id is the object's project, whose name the results show.
  EXPECT_EQ(o.ids[2], ostrel::Host::project_id(model.file));
  EXPECT_EQ(solid::Object::getName(o.ids[2]), objectsInfo.nameOf(o.ids[2]));
  EXPECT_EQ(solid::Object::getName(id).str(), model.name);
  EXPECT_TRUE(solid::Object::getName(0x7777777).IsEmpty());
  EXPECT_EQ(o.getLink().str(), u"ostrel://sample-office.ifc?" + model.guid);
}

TEST_F(Solids, ObjectLinkIsEmptyWithoutALoadedFile) {
  // The stand-in host always reports a file; a host that answers no loaded file is the
  // missing one.
  solid::Object o(5);
  o.guid = u"0123";
  vcl_qv::_pid = nullptr;
  EXPECT_TRUE(o.getLink().IsEmpty());
  vcl_qv::_pid = host.host.handle();
}

}  // namespace
