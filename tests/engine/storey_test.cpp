#include "engine/storey.h"

#include <gtest/gtest.h>

#include "platform/win/message_box.h"
#include "toolkit_scene.h"

namespace storey {
namespace {

using toolkit_test::box;
using toolkit_test::object;
using toolkit_test::shown;

class Storey : public ::testing::Test {
 protected:
  Storey() { win::clear_message_boxes(); }
  ostrel::Host host;
};

TEST_F(Storey, DrawGroupsBeforeAnyCheckCallsNothing) {
  s_info = StoreyInfo{};
  host.clear_calls();
  DrawGroups(host.handle());
  EXPECT_TRUE(host.calls().empty());
}

TEST_F(Storey, CheckAssignmentAcceptsEveryObject) {
  host.set_objects({object(40000, {box({0, 0, 0}, {1, 1, 1})}), object(40001, {box({50, 0, 0}, {51, 1, 1})}),
                    object(40002, {})});
  std::vector<unsigned long long> objects = {40001, 40002, 40000};
  std::vector<unsigned long long> elements = {40000};
  EXPECT_EQ(GetCheckAssignment(host.handle(), objects, elements), objects);
  EXPECT_EQ(s_info.members, s_info.checkedObjects);
  EXPECT_EQ(s_info.storeyElements, elements);
  host.clear_calls();
  DrawGroups(host.handle());
  std::vector<std::string> colours;
  for (const ostrel::HostCall& call : host.calls()) {
    if (call.name == "set_object_color") colours.push_back(call.detail);
  }
  // Storey elements, then checked objects, then members: an object in several lists ends with
  // the colour of the last.
  EXPECT_EQ(colours, (std::vector<std::string>{"40000 64FF0000 false", "40001 640000FF false", "40002 640000FF false",
                                               "40000 640000FF false", "40001 64FFFF00 false", "40002 64FFFF00 false",
                                               "40000 64FFFF00 false"}));
}

TEST_F(Storey, BoxesOfObjectsAndFaces) {
  host.set_objects({object(40000, {box({0, 0, 0}, {1, 1, 1})}), object(40001, {box({5, 5, 5}, {6, 6, 6})}),
                    object(40002, {box({9, 9, 9}, {9.5, 9.5, 9.5}), box({-3, 0, 0}, {0, 1, 1})})});
  const viewer::Bounds empty = GetBB(host.handle(), {});
  EXPECT_EQ(empty.min_x, 1e80);
  EXPECT_EQ(empty.max_z, -1e80);
  const viewer::Bounds two = GetBB(host.handle(), {40000, 40001});
  EXPECT_EQ(two.min_x, 0);
  EXPECT_EQ(two.max_y, 6);
  // Every geometry piece of an object counts.
  const viewer::Bounds pieces = GetBB(host.handle(), {40002});
  EXPECT_EQ(pieces.min_x, -3);
  EXPECT_EQ(pieces.max_x, 9.5);
  EXPECT_EQ(GetBBFaces(nullptr, 0).min_y, 1e80);
  const viewer::Bounds grown = expandBB({0, 0, 0, 1, 1, 1}, {-1, 0.5, 0, 0.5, 2, 1});
  EXPECT_EQ(grown.min_x, -1);
  EXPECT_EQ(grown.max_y, 2);
  EXPECT_EQ(grown.max_x, 1);
}

TEST_F(Storey, ObjectInBoxIsStrict) {
  host.set_objects({object(40000, {box({0, 0, 0}, {1, 1, 1})}), object(40001, {})});
  EXPECT_TRUE(isObjectInBB(host.handle(), 40000, {-1, -1, -1, 2, 2, 2}));
  EXPECT_FALSE(isObjectInBB(host.handle(), 40000, {0, -1, -1, 2, 2, 2}));
  EXPECT_TRUE(isObjectInBB(host.handle(), 40001, {0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(isObjectInTD(host.handle(), 40000, {0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(isVertexInsideBB(1, 1, 1, 1, 0, 0, 2, 2, 2));
}

TEST(MinMaxVal, EveryOrder) {
  const double values[][3] = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}, {1, 1, 2}, {2, 2, 1}};
  for (const auto& v : values) {
    EXPECT_EQ(minVal(v[0], v[1], v[2]), std::min({v[0], v[1], v[2]}));
    EXPECT_EQ(maxVal(v[0], v[1], v[2]), std::max({v[0], v[1], v[2]}));
  }
}

TEST_F(Storey, ObjectDistance) {
  host.set_objects({object(40000, {box({0, 0, 0}, {2, 2, 2})}), object(40001, {box({0.5, 0.2, 5}, {1.5, 0.8, 6})}),
                    object(40002, {}), object(40003, {box({10, 10, 10}, {11, 11, 11})})});
  EXPECT_DOUBLE_EQ(GetObjectDistance(host.handle(), 40000, 40001), 3.0);
  EXPECT_EQ(GetObjectDistance(host.handle(), 40002, 40000), 100000.0);
  EXPECT_EQ(GetObjectDistance(host.handle(), 40000, 40002), 100000.0);
  // No vertex of 40003 has its foot inside a triangle of 40000.
  EXPECT_EQ(GetObjectDistance(host.handle(), 40000, 40003), 100000.0);
}

TEST_F(Storey, ClusterAssignmentFollowsTheTable) {
  // Cubes over each other: each one's vertices lie above the next one's top. Distances are
  // one-sided: b's vertices measured to a's triangles.
  host.set_objects({object(40000, {box({0, 0, 0}, {4, 4, 1})}), object(40001, {box({1, 1, 2}, {2, 2, 3})}),
                    object(40002, {box({1, 1, 20}, {2, 2, 21})})});
  const std::vector<int> clusters = GetClusterAssignment(host.handle(), {40000, 40001, 40002}, 1.5);
  EXPECT_EQ(clusters, (std::vector<int>{1, 1, 2}));
  const std::vector<std::u16string> texts = shown();
  ASSERT_EQ(texts.size(), 10u);
  EXPECT_EQ(texts[0], u"Elems number 3");
  EXPECT_EQ(texts[1], u"Object distance  =  0 ,0 ,0");
  EXPECT_EQ(texts[2], u"Object distance  =  0 ,1 ,1");
  EXPECT_EQ(texts[4], u"Object distance  =  1 ,0 ,100000");  // no foot of 40000's vertices inside 40001
}

}  // namespace
}  // namespace storey
