// The current result shown in the stand-in host's view: colours, visibility, selection
// and zoom as the settings say, and the intersection solids drawn in the host's draw
// pass, on the result trees of the sample building's real collisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Plugin.h"
#include "tests/app/app_data.h"
#include "tests/app/sample_host.h"

namespace {

using ostrel::Visibility;

// Writes an object id in decimal, the form in which the zoom rows below expect `zoom_to` to record
// its one detail.
std::string id(viewer::ObjectId value) { return std::to_string(value); }

class PluginView : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin = &plugin_;
    // The plug-in is loaded on the host before the draw callback is registered and before the
    // model load.
    plugin_.on_plugin_load(sample_.host.handle(), true, nullptr);
    sample_.host.register_callback("on_draw", draw);
    plugin_.on_model_load();
    // The trees are built only after the model load, from the sample's collision list, and give
    // the nodes each test passes to `updateView` and `updateZoom`.
    trees_ = std::make_unique<test::ResultTrees>(sample_.sample.collisions);
    // Auto selection starts off, so a test sees an empty selection unless it turns the setting on,
    // as AutoSelectSelectsTheObjectOrTheActiveObjects does.
    settings().autoSelectResults = false;
    // Clearing the recorded calls here makes every `count` in a test cover only that test's own
    // calls, not those made by load and model load.
    sample_.host.clear_calls();
  }
  void TearDown() override {
    // The trees go before the unload, while the plug-in still exists, since dropping a node also
    // clears the plug-in's current node (see TheCurrentNodeNeverOutlivesItsNode).
    trees_.reset();
    plugin_.on_plugin_unload();
    plugin = nullptr;
  }

  Settings& settings() { return *plugin_.settings; }
  ostrel::Host& host() { return sample_.host; }
  // Counts the host calls of that name recorded since the last `clear_calls`.
  int count(const std::string& name) const {
    const std::vector<std::string> names = sample_.host.call_names();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
  // The ids of the model's objects other than the given ones.
  std::vector<viewer::ObjectId> others(const std::vector<viewer::ObjectId>& ids) {
    std::vector<viewer::ObjectId> rest;
    for (viewer::ObjectId object : host().all_ids())
      if (std::find(ids.begin(), ids.end(), object) == ids.end()) rest.push_back(object);
    return rest;
  }
  // The draw pass of the host, with the triangles drawn under the solids' id.
  std::size_t drawnSolidTriangles() {
    // Each call runs a new draw pass, so the count reflects the node state and settings at that
    // moment. Triangles drawn under any other draw object id are not counted.
    host().draw_pass();
    std::size_t n = 0;
    for (const ostrel::DrawnTriangle& t : host().drawn()) n += t.draw_object_id == solid::kDrawObjectId ? 1 : 0;
    return n;
  }

  // The host calls back a plain function, so this static forwards to the instance's `on_draw`.
  static void WINAPI draw() { Plugin::instance()->on_draw(); }

  // Members are built in declaration order, so the app data exists before the host and the plug-in
  // and is destroyed after them.
  test::AppData appData_;
  test::SampleHost sample_;
  Plugin plugin_{nullptr};
  std::unique_ptr<test::ResultTrees> trees_;
};

TEST_F(PluginView, NoNodeShowsEveryObjectWithoutColourAndAsksNoFinalRedraw) {
  // Hiding every object and colouring it red first makes the reset by a null node visible.
  host().set_visibility(ostrel::Host::kAllObjectsId, Visibility::hidden);
  host().set_color(ostrel::Host::kAllObjectsId, 0xFF0000FF);
  plugin_.updateView(nullptr);
  for (viewer::ObjectId object : host().all_ids()) {
    EXPECT_EQ(host().view(object).visibility, Visibility::shown);
    EXPECT_FALSE(host().view(object).color.has_value());
  }
  EXPECT_EQ(plugin_.currentNode, nullptr);
  // One redraw for each of the two changes, no batch being open; none at the end.
  EXPECT_EQ(count("invalidate"), 2);
}

// For a collision node the active objects are its solid's `id1` then `id2`, and the main object id
// stays 0.
TEST_F(PluginView, ACollisionColoursAndShowsItsTwoObjects) {
  node::Collision* c = trees_->collision(1);
  const viewer::ObjectId a = c->solid->id1, b = c->solid->id2;
  plugin_.updateView(c);
  EXPECT_EQ(plugin_.currentNode, c);
  EXPECT_EQ(plugin_.activeObjects, (std::vector<viewer::ObjectId>{a, b}));
  EXPECT_EQ(plugin_.mainObjectId, 0u);
  EXPECT_FALSE(plugin_.activeObjectsStale);
  // The defaults: colliding objects transparent and light red, the rest hidden and white.
  for (viewer::ObjectId object : {a, b}) {
    EXPECT_EQ(host().view(object).visibility, Visibility::transparent);
    EXPECT_EQ(host().view(object).color, 0xFFB4B4FFu);
  }
  for (viewer::ObjectId object : others({a, b})) {
    EXPECT_EQ(host().view(object).visibility, Visibility::hidden);
    EXPECT_EQ(host().view(object).color, 0xFFFFFFFFu);
  }
  // Two redraws clearing the view, then one for all the batched changes.
  EXPECT_EQ(count("invalidate"), 3);
  EXPECT_TRUE(host().selection().empty());
}

TEST_F(PluginView, HiddenCollidingObjectsAndATransparentRest) {
  // The two visibility settings are swapped from their defaults, so the colliding objects turn
  // hidden and the rest transparent.
  settings().showCollidingObjects = false;
  settings().showNonCollidingObjects = true;
  // `objectA` of a collision is an object node in the tree by collision.
  node::Object* object = trees_->collision(1)->objectA;
  plugin_.updateView(object);
  // An object in the tree by collision: both objects of its collision, itself the main one.
  const viewer::ObjectId a = trees_->collision(1)->solid->id1, b = trees_->collision(1)->solid->id2;
  EXPECT_EQ(plugin_.activeObjects, (std::vector<viewer::ObjectId>{a, b}));
  EXPECT_EQ(plugin_.mainObjectId, a);
  EXPECT_EQ(host().view(a).visibility, Visibility::hidden);
  EXPECT_EQ(host().view(b).visibility, Visibility::hidden);
  EXPECT_EQ(host().view(a).color, 0xFF8787FFu);  // the main object's colour
  for (viewer::ObjectId other : others({a, b})) EXPECT_EQ(host().view(other).visibility, Visibility::transparent);
}

TEST_F(PluginView, ActiveObjectsOfEveryKindOfNode) {
  node::Object* first = trees_->object(1);
  ASSERT_GE(first->solids.size(), 1u);
  std::vector<viewer::ObjectId> partners;
  // The partners are the object ids of the first object's child nodes in the tree by object, in
  // child order.
  for (Smp_Node* n = first->first_child; n != nullptr; n = n->next) partners.push_back(static_cast<node::Node*>(n)->getObjectId());
  // The first child is taken to be a solid node; the assertion above ensures the object has at
  // least one solid.
  auto* firstSolid = static_cast<node::Solid_*>(first->first_child);

  // Unchecking collision 2 means the root row must leave its two objects out. `checked` collects
  // the pairs of all the other collisions in tree order, with `collision(n)` counted from 1.
  trees_->collision(2)->setState(node::Unchecked);
  std::vector<viewer::ObjectId> checked;
  for (int n = 1; n <= trees_->collisions->get_children_count(); ++n)
    if (n != 2) checked.insert(checked.end(), {trees_->collision(n)->solid->id1, trees_->collision(n)->solid->id2});

  // A solid node yields its object first, then all of that object's partners.
  std::vector<viewer::ObjectId> ofSolid{first->getObjectId()};
  ofSolid.insert(ofSolid.end(), partners.begin(), partners.end());

  struct Row {
    const char* name;
    ViewType view;
    node::Node* node;
    std::vector<viewer::ObjectId> active;
    viewer::ObjectId main;
  };
  const Row rows[] = {
      {"a root gives the checked collisions' objects", ViewType::Collisions, trees_->collisions.get(), checked, 0},
      {"an object of the tree by object gives its partners", ViewType::Objects, first, partners, first->getObjectId()},
      {"a solid gives its object and all that object's partners", ViewType::Objects, firstSolid, ofSolid,
       firstSolid->getObjectId()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The view type is set per row, since it selects which tree an object node is read from.
    settings().viewType = row.view;
    plugin_.updateView(row.node);
    EXPECT_EQ(plugin_.activeObjects, row.active);
    EXPECT_EQ(plugin_.mainObjectId, row.main);
  }
}

// The comparison is strict, so the smallest solids drop out: with volumes 2, 5 and 7 and MinVolume
// 2, only the pairs of the 5 and 7 solids stay active.
TEST_F(PluginView, TheMinimumVolumeLeavesSmallCollisionsOut) {
  double smallest = 1e300;
  for (solid::Solid* s : trees_->map.solids) smallest = std::min(smallest, s->getVolume());
  // Ensures the threshold is a real positive volume, not the 1e300 starting value.
  ASSERT_GT(smallest, 0.0);
  plugin_.collision.MinVolume = smallest;  // only collisions above it count
  plugin_.updateView(trees_->collisions.get());
  std::vector<viewer::ObjectId> expected;
  // The expected ids follow the order of the map's solids, and the comparison below checks that
  // order exactly.
  for (solid::Solid* s : trees_->map.solids)
    if (s->getVolume() > smallest) expected.insert(expected.end(), {s->id1, s->id2});
  EXPECT_EQ(plugin_.activeObjects, expected);
}

TEST_F(PluginView, AnUncheckedCollisionIsShownButItsSolidIsNotDrawn) {
  node::Collision* c = trees_->collision(1);
  c->setState(node::Unchecked);
  // Setting the state back to Checked afterwards draws the solid without another `updateView`, so
  // the draw pass reads the node's state at draw time.
  plugin_.updateView(c);
  EXPECT_EQ(host().view(c->solid->id1).visibility, Visibility::transparent);
  EXPECT_EQ(drawnSolidTriangles(), 0u);
  c->setState(node::Checked);
  EXPECT_GT(drawnSolidTriangles(), 0u);
}

TEST_F(PluginView, SolidsAreDrawnInTheirSettingsColourOrTheFixedRed) {
  plugin_.updateView(trees_->collision(1));
  struct Row {
    const char* name;
    bool own;
    std::uint32_t colour;  // alpha colour of the setting
    std::uint32_t drawn;   // host colour: alpha, then 0x00BBGGRR
  };
  // An ARGB setting is drawn with red and blue swapped: 0xFFFF4650 becomes 0xFF5046FF. Green with
  // no red or blue keeps its value, and with colouring off the fixed red is drawn whatever the
  // setting holds.
  const Row rows[] = {
      {"the default colour", true, 0xFFFF4650u, 0xFF5046FFu},
      {"a half transparent green", true, 0x8000FF00u, 0x8000FF00u},
      {"colouring off: opaque red", false, 0x8000FF00u, 0xFF4650FFu},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    settings().colorCollisions = row.own;
    settings().collisionsColor = row.colour;
    // Each row draws anew after changing the settings, and every triangle drawn must carry the
    // row's colour.
    ASSERT_GT(drawnSolidTriangles(), 0u);
    for (const ostrel::DrawnTriangle& t : host().drawn()) EXPECT_EQ(t.color, row.drawn);
  }
  // With collisions hidden nothing is drawn under the solids' id, even though the current node
  // stays.
  settings().showCollisions = false;
  EXPECT_EQ(drawnSolidTriangles(), 0u);
}

TEST_F(PluginView, AnObjectDrawsItsCollisionOrItsSolids) {
  settings().viewType = ViewType::Collisions;
  // In the tree by collision an object node draws its collision's solid.
  plugin_.updateView(trees_->collision(1)->objectB);
  const std::size_t one = drawnSolidTriangles();
  EXPECT_GT(one, 0u);
  settings().viewType = ViewType::Objects;
  node::Object* object = trees_->object(1);
  plugin_.updateView(object);
  std::size_t expected = 0;
  // In the tree by object the count must equal the total faces of every one of the object's
  // solids, read from the host's solid store by handle.
  for (solid::Solid* s : object->solids) {
    host().solids().visit(s->getHandle(), [&](const ostrel::Solid& solid) { expected += solid.faces.size(); });
  }
  EXPECT_EQ(drawnSolidTriangles(), expected);
}

TEST_F(PluginView, AMessageWithCodeZeroDropsTheDrawnResult) {
  plugin_.updateView(trees_->collision(1));
  // A message with any other code leaves the current node and the message fields as they were;
  // code 0 drops the node whatever the sender, and the drop message's fields are not rewritten.
  viewer::PluginMessage other{5, 1, 2, 3};
  plugin_.on_plugin_message(u"quillon.dll", &other);
  EXPECT_EQ(plugin_.currentNode, trees_->collision(1));
  EXPECT_EQ(other.code, 5);
  viewer::PluginMessage drop{0, 7, 8, 9};
  plugin_.on_plugin_message(u"vitrail.dll", &drop);
  EXPECT_EQ(plugin_.currentNode, nullptr);
  EXPECT_EQ(drop.code, 0);
  EXPECT_EQ(drop.slot1, 7u);
  EXPECT_EQ(drawnSolidTriangles(), 0u);
}

TEST_F(PluginView, TheCurrentNodeNeverOutlivesItsNode) {
  plugin_.updateView(trees_->collision(2)->objectA);
  // Deleting the collision also deletes its `objectA` child, which is the current node, so the
  // plug-in must forget it and stop drawing.
  delete trees_->collision(2);
  EXPECT_EQ(plugin_.currentNode, nullptr);
  EXPECT_EQ(drawnSolidTriangles(), 0u);
  plugin_.updateView(trees_->collision(1));
  // Resetting the root drops every node, the current one included.
  trees_->collisions.reset();  // the whole tree rebuilt
  EXPECT_EQ(plugin_.currentNode, nullptr);
}

TEST_F(PluginView, AutoSelectSelectsTheObjectOrTheActiveObjects) {
  settings().autoSelectResults = true;
  node::Collision* c = trees_->collision(1);
  plugin_.updateView(c);
  std::vector<viewer::ObjectId> both{c->solid->id1, c->solid->id2};
  std::sort(both.begin(), both.end());
  std::vector<viewer::ObjectId> selected = host().selection();
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, both);
  // One update applies the selection rules once.
  EXPECT_EQ(count("apply_select_rules"), 1);
  // An object node selects only that object, here `objectB`, whose id is the solid's `id2`.
  plugin_.updateView(c->objectB);
  EXPECT_EQ(host().selection(), std::vector<viewer::ObjectId>{c->solid->id2});
  settings().autoSelectResults = false;
  // With auto selection off, `updateSelection` leaves the selection empty.
  plugin_.updateSelection(c);
  EXPECT_TRUE(host().selection().empty());
}

TEST_F(PluginView, AColourOfZeroRemovesTheColour) {
  // With both colours set to 0, no object keeps any colour, the two colliding ones included.
  settings().restCollidingObjectsColor = 0;
  settings().allNonCollidingObjectsColor = 0;
  node::Collision* c = trees_->collision(1);
  plugin_.updateView(c);
  for (viewer::ObjectId object : host().all_ids()) EXPECT_FALSE(host().view(object).color.has_value());
}

TEST_F(PluginView, ZoomFollowsTheNodeAndTheZoomType) {
  node::Collision* c = trees_->collision(1);
  node::Object* byObject = trees_->object(1);
  auto* solidNode = static_cast<node::Node*>(byObject->first_child);
  // Turns a solid's handle into an integer, used only to check that the collision's solid has a
  // non-null handle.
  const auto handle = [](solid::Solid* s) { return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(s->getHandle())); };
  struct Row {
    const char* name;
    ZoomType zoom;
    node::Node* node;
    const char* call;
    std::string detail;
  };
  // Each row expects exactly one call: `zoom_to_solids` records the number of solids,
  // `zoom_to_objects` the number of objects, and `zoom_to` the object id, e.g. a collision gives
  // one solid or two objects.
  const Row rows[] = {
      {"a collision to its solid", ZoomType::Collisions, c, "zoom_to_solids", "1"},
      {"a collision to its objects", ZoomType::Objects, c, "zoom_to_objects", "2"},
      {"an object of a collision to itself", ZoomType::Collisions, c->objectA, "zoom_to", id(c->solid->id1)},
      {"an object of the tree by object to its solids", ZoomType::Collisions, byObject, "zoom_to_solids",
       std::to_string(byObject->solids.size())},
      {"an object to itself", ZoomType::Objects, byObject, "zoom_to", id(byObject->getObjectId())},
      {"a solid node to the other object", ZoomType::Objects, solidNode, "zoom_to", id(solidNode->getObjectId())},
      {"the root to every solid", ZoomType::Collisions, trees_->collisions.get(), "zoom_to_solids",
       std::to_string(trees_->map.solids.size())},
      {"the object root to every object", ZoomType::Objects, trees_->objects.get(), "zoom_to_objects",
       std::to_string(trees_->objects->get_children_count())},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    settings().zoomType = row.zoom;
    host().clear_calls();
    plugin_.updateZoom(row.node);
    EXPECT_EQ(host().details_of(row.call), std::vector<std::string>{row.detail});
    // Each zoom asks for exactly one redraw.
    EXPECT_EQ(count("invalidate"), 1);
  }
  // The zoom frames the collision's solid.
  settings().zoomType = ZoomType::Collisions;
  plugin_.updateZoom(c);
  viewer::Bounds box{};
  host().solids().visit(c->solid->getHandle(), [&](const ostrel::Solid& s) { box = s.box; });
  ASSERT_TRUE(host().zoom_target().has_value());
  // Two opposite corners are checked against the solid's stored box.
  EXPECT_EQ(host().zoom_target()->min_x, box.min_x);
  EXPECT_EQ(host().zoom_target()->max_z, box.max_z);
  EXPECT_NE(handle(c->solid), 0u);

  // With zoom type None, no kind of zoom call is made.
  settings().zoomType = ZoomType::None;
  host().clear_calls();
  plugin_.updateZoom(c);
  EXPECT_EQ(count("zoom_to") + count("zoom_to_solids") + count("zoom_to_objects"), 0);
}

}  // namespace
