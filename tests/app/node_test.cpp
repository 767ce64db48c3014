// Result tree nodes on the sample building's collisions: kinds and objects, volumes and
// areas summed over children (each solid twice under the object root), check states of
// collisions and roots, and the centre text.
#include "app/node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/number_format.h"
#include "platform/vcl/DateTime.h"
#include "selection/number_text.h"
#include "tests/app/sample_host.h"

namespace {

class ResultTrees : public ::testing::Test {
 protected:
  void TearDown() override {
    trees.reset();
    EXPECT_EQ(host.host.solids().size(), 0u);
  }
  double solidsVolume() {
    double sum = 0.0;
    for (solid::Solid* s : map.solids) sum += s->getVolume();
    return sum;
  }
  double solidsArea() {
    double sum = 0.0;
    for (solid::Solid* s : map.solids) sum += s->getArea();
    return sum;
  }
  node::Collision* collision(int n) { return trees->collision(n); }

  test::SampleHost host;
  std::unique_ptr<test::ResultTrees> trees = std::make_unique<test::ResultTrees>(host.sample.collisions);
  solid::SolidMap& map = trees->map;
  std::unique_ptr<node::Root>& collisions = trees->collisions;
  std::unique_ptr<node::Root>& objects = trees->objects;
};

TEST(ResultNodes, AnEmptyRootReadsNothing) {
  node::Root root(u"Collisions");
  EXPECT_EQ(root.getType(), 0);
  EXPECT_EQ(root.text.str(), u"Collisions");
  EXPECT_TRUE(root.get_expanded());
  EXPECT_EQ(root.getState(), node::None);
  EXPECT_EQ(root.getVolume(), 0.0);
  EXPECT_EQ(root.getArea(), 0.0);
  EXPECT_EQ(root.childCount, 0u);
  EXPECT_EQ(root.getObject(), nullptr);
  EXPECT_EQ(root.getObjectId(), 0u);
}

TEST_F(ResultTrees, NodesAnswerTheirKindsAndObjects) {
  ASSERT_GE(map.solids.size(), 2u);
  node::Collision* first = collision(1);
  solid::Solid* s = map.solids[0];
  EXPECT_EQ(first->getType(), 1);
  EXPECT_EQ(first->number, 1);
  EXPECT_EQ(collision(2)->number, 2);
  EXPECT_EQ(first->solid, s);
  EXPECT_EQ(first->getObject(), nullptr);
  EXPECT_EQ(first->getObjectId(), 0u);
  EXPECT_EQ(first->childCount, 2u);
  EXPECT_EQ(first->objectA, first->get_child_no(1));
  EXPECT_EQ(first->objectB, first->get_child_no(2));
  EXPECT_EQ(first->objectA->getType(), 2);
  EXPECT_EQ(first->objectA->getObjectId(), s->id1);
  EXPECT_EQ(first->objectB->getObjectId(), s->id2);
  EXPECT_EQ(first->objectA->getObject()->name.str(), host.host.find(s->id1)->name);
  EXPECT_TRUE(first->objectA->solids.empty());

  // By object: the first object met is the first pair's first object, and its first
  // solid node names the other object.
  auto* o = static_cast<node::Object*>(objects->get_child_no(1));
  EXPECT_EQ(o->getObjectId(), s->id1);
  ASSERT_FALSE(o->solids.empty());
  EXPECT_EQ(o->solids[0], s);
  auto* solidNode = static_cast<node::Solid_*>(o->get_child_no(1));
  EXPECT_EQ(solidNode->getType(), 3);
  EXPECT_EQ(solidNode->solid, s);
  EXPECT_EQ(solidNode->getObjectId(), s->id2);
  EXPECT_EQ(solidNode->getObject()->name.str(), host.host.find(s->id2)->name);
  EXPECT_EQ(o->childCount, o->solids.size());
}

TEST_F(ResultTrees, VolumesAndAreasAreSumsOverChildren) {
  ASSERT_GT(solidsVolume(), 0.0);
  EXPECT_DOUBLE_EQ(collisions->getVolume(), solidsVolume());
  EXPECT_DOUBLE_EQ(collisions->getArea(), solidsArea());
  // Each solid counts once under each of its two objects.
  EXPECT_DOUBLE_EQ(objects->getVolume(), 2 * solidsVolume());
  EXPECT_DOUBLE_EQ(objects->getArea(), 2 * solidsArea());
  for (Smp_Node* n = objects->first_child; n != nullptr; n = n->next) {
    auto* o = static_cast<node::Object*>(n);
    double sum = 0.0;
    for (solid::Solid* s : o->solids) sum += s->getVolume();
    EXPECT_DOUBLE_EQ(o->getVolume(), sum);
  }
  // A collision's volume is its solid's, whatever its children say.
  EXPECT_EQ(collision(1)->getVolume(), map.solids[0]->getVolume());
  EXPECT_EQ(collision(1)->objectA->getVolume(), 0.0);
  // Unchecked collisions still count.
  collision(1)->setState(node::Unchecked);
  EXPECT_DOUBLE_EQ(collisions->getVolume(), solidsVolume());
}

TEST_F(ResultTrees, CheckStates) {
  ASSERT_GE(map.solids.size(), 3u);
  struct Case {
    const char* name;
    std::vector<node::State> states;  // per collision, repeating the last
    node::State root;
  };
  const Case cases[] = {
      {"all checked", {node::Checked}, node::Checked},
      {"all unchecked", {node::Unchecked}, node::Unchecked},
      {"first unchecked", {node::Unchecked, node::Checked}, node::Mixed},
      {"last unchecked", {node::Checked, node::Checked, node::Unchecked}, node::Mixed},
      // A collision without a state is skipped until a state was read.
      {"first none", {node::None, node::Checked}, node::Checked},
  };
  const int count = collisions->get_children_count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 1; i <= count; ++i)
      collision(i)->setState(c.states[std::min<std::size_t>(i - 1, c.states.size() - 1)]);
    EXPECT_EQ(collisions->getState(), c.root);
  }
  // Checking the root sets every collision.
  collisions->setState(node::Unchecked);
  for (int i = 1; i <= count; ++i) EXPECT_EQ(collision(i)->getState(), node::Unchecked);
  EXPECT_EQ(collisions->getState(), node::Unchecked);
  collisions->setState(node::Checked);
  EXPECT_EQ(collisions->getState(), node::Checked);
  // Object nodes have no state, nor has their root.
  objects->setState(node::Checked);
  EXPECT_EQ(objects->getState(), node::None);
  EXPECT_EQ(collision(1)->objectA->getState(), node::None);
}

TEST_F(ResultTrees, ChildCountKeepsCountingAfterPruning) {
  const std::uint32_t appended = collisions->childCount;
  ASSERT_EQ(appended, map.solids.size());
  delete collisions->get_child_no(1);
  EXPECT_EQ(collisions->get_children_count(), static_cast<int>(appended) - 1);
  EXPECT_EQ(collisions->childCount, appended);
}

TEST_F(ResultTrees, CentreTexts) {
  solid::Solid empty(1, 2);
  node::Collision withoutSolid(7, &empty);
  EXPECT_EQ(node::getCenterString(&withoutSolid).str(), u"x: 0\ny: 0\nz: 0");
  EXPECT_TRUE(node::getCenterString(collisions.get()).IsEmpty());

  solid::Solid known(1, 2);
  known.centreKnown = true;
  known.centre = {452300.12345649, -2.5, 0.1 + 0.2};
  node::Solid_ solidNode(&known, 2);
  const char16_t separator = FormatSettings.DecimalSeparator;
  EXPECT_EQ(node::getCenterString(&solidNode).str(), u"x: 452300.123456\ny: -2.5\nz: 0.3");
  FormatSettings.DecimalSeparator = u',';
  EXPECT_EQ(node::getCenterString(&solidNode).str(), u"x: 452300,123456\ny: -2,5\nz: 0,3");
  FormatSettings.DecimalSeparator = separator;

  // A computed solid: the text of its centre in model coordinates.
  const viewer::Vector3d c = map.solids[0]->getCenter();
  auto text = [](double v) { return utils::floatToStr(round_double(v, 6)); };
  EXPECT_EQ(node::getCenterString(collision(1)),
            UnicodeString(u"x: ") + text(c.x) + u"\ny: " + text(c.y) + u"\nz: " + text(c.z));
}

}  // namespace
