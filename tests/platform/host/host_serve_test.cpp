// The host's C functions while memory runs out: nothing crosses the C interface back to
// the plug-in; a call that cannot be served answers what an absent function answers.
#include "platform/host/host_serve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/SampleBuilding.h"
#include "platform/host/SolidStore.h"
#include "platform/host/host_functions.h"
#include "tests/failing_allocation.h"

namespace {

using ostrel::Host;
using ostrel::ModelObject;
using viewer::ObjectId;

ModelObject served_box(ObjectId id, double x0, double y0, double z0, double x1, double y1, double z1) {
  ModelObject object;
  object.id = id;
  object.name = u"An object named beyond a short text";
  object.entity = "IFCBUILDINGELEMENTPROXY";
  object.materials = {u"Concrete of a long material name"};
  object.properties = {ostrel::ModelProperty{u"Pset_Common", u"Reference", viewer::PropertyText, u"R1", 0.0}};
  object.pieces = {ostrel::box_mesh({x0, y0, z0, x1, y1, z1})};
  return object;
}

// What the draw callback of the table draws: a solid of the host under test.
void* g_served_solid = nullptr;
void* g_served_host = nullptr;
void WINAPI draw_served_solid() {
  set_draw_object_id(g_served_host, 666);
  draw_solid(g_served_host, g_served_solid, 0xFF0000FF);
}
void WINAPI served_button_click() {}

// One host function called the way the plug-in calls it. The call answers a number for
// what the function answered (0 for a function without an answer); fallback is what the
// function answers when it cannot serve the call.
struct ServedCall {
  const char* name;
  std::function<double()> call;
  double fallback;
};

class ServedCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    host.set_objects(
        {served_box(1, 0, 0, 0, 2, 2, 2), served_box(2, 1, 1, 1, 3, 4, 5), served_box(3, 7, 7, 7, 8, 8, 8)});
    host.set_selection({1, 2});
    host.add_sibling(u"quillon.dll", ostrel::SiblingPlugin{
                                         {2, 1, 0}, [](const char16_t*, viewer::PluginMessage*) { return true; }});
    // One file a test: the tests of a run may run side by side.
    texts_path = ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".lang";
    std::ofstream(texts_path, std::ios::binary) << "text.Served = A text that the host keeps in its table\n";
    texts_path_wide.assign(texts_path.begin(), texts_path.end());
    solid = create_intersection_solid(handle(), 1, 2);
    ASSERT_NE(solid, nullptr);
    g_served_host = handle();
    g_served_solid = solid;
  }
  void TearDown() override {
    std::remove(texts_path.c_str());
    g_served_host = g_served_solid = nullptr;
  }
  void* handle() { return host.handle(); }

  Host host;
  void* solid = nullptr;
  std::string texts_path;
  std::u16string texts_path_wide;
  // Buffers of the calls, made before memory runs out: a call allocates nothing of the test's.
  ObjectId ids[8] = {1, 2, 3};
  viewer::ObjectInfo infos[3]{};
  viewer::ObjectInfo2 infos2[3]{};
  viewer::Material materials[4]{};
  viewer::PropertySetData properties[8]{};
  viewer::Vector3d point{};
  viewer::Camera camera = Host::default_camera();
  PluginStatus status{};
  viewer::PluginMessage message{};
  unsigned char pixels[4 * 4 * 3]{};
  unsigned long long solids[1]{};
};

// Memory runs out at each allocation in turn as a host function serves the plug-in:
// nothing leaves the function, and it answers as it answers with memory, or what it
// answers when it cannot serve the call (0, false, null).
TEST_F(ServedCalls, NothingLeavesAHostFunctionWhereverMemoryRunsOut) {
  void* h = handle();
  solids[0] = reinterpret_cast<std::uintptr_t>(solid);
  const ServedCall rows[] = {
      {"get_all_objects", [&] { return double(get_all_objects(h, ids, 8)); }, 0},
      {"get_selected", [&] { return double(get_selected(h, nullptr, 0)); }, 0},
      {"get_active", [&] { return double(get_active(h, ids, 8)); }, 0},
      {"get_visible", [&] { return double(get_visible(h, ids, 8)); }, 0},
      {"get_object_info", [&] { get_object_info(h, ids, infos, 3); return 0.0; }, 0},
      {"get_object_info2", [&] { get_object_info2(h, ids, infos2, 3); return 0.0; }, 0},
      {"get_object_materials", [&] { return double(get_object_materials(h, 1, materials, 4)); }, 0},
      {"get_object_properties", [&] { return double(get_object_properties(h, 1, 0, properties, 8)); }, 0},
      {"assign_color", [&] { return double(assign_color(h, 1, 0xFF0000FF, 0, 1, 0)); }, 0},
      {"zoom_to", [&] { zoom_to(h, 1); return 0.0; }, 0},
      {"zoom_to_objects", [&] { zoom_to_objects(h, ids, 2); return 0.0; }, 0},
      {"get_text", [&] { return double(get_text(h, "text.AKeyThatNoLanguageFileGives") != nullptr); }, 0},
      {"load_texts", [&] { return double(load_texts(h, texts_path_wide.c_str())); }, 0},
      {"create_button", [&] { return double(create_button(h, 0, served_button_click) != 0); }, 0},
      {"set_button_text", [&] { set_button_text(h, 1, u"A caption longer than a short text", 0); return 0.0; }, 0},
      {"on_draw", [&] { on_draw(h, draw_served_solid); return 0.0; }, 0},
      {"item_command", [&] { return double(item_command(h, u"btn_view_front", u"click")); }, 0},
      {"set_direction_camera", [&] { set_direction_camera(h, &camera); return 0.0; }, 0},
      {"get_plugin_status", [&] { get_plugin_status(h, u"quillon.dll", &status); return 0.0; }, 0},
      {"send_plugin_massage", [&] { return double(send_plugin_massage(h, u"quillon.dll", &message)); }, 0},
      {"get_solid_volume", [&] { return get_solid_volume(h, solid); }, 0},
      {"get_solid_center_point", [&] { get_solid_center_point(h, solid, &point); return 0.0; }, 0},
      {"zoom_to_solids", [&] { zoom_to_solids(h, solids, 1); return 0.0; }, 0},
      // draw_solid, as the plug-in's draw callback calls it, in a draw pass.
      {"draw_solid", [&] { host.draw_pass(); return 0.0; }, 0},
      {"render_screenshot", [&] { return double(render_screenshot(h, 4, 4, pixels)); }, 0},
  };
  for (const ServedCall& row : rows) {
    SCOPED_TRACE(row.name);
    const double served = row.call();
    for (int skipped = 0;; ++skipped) {
      SCOPED_TRACE(skipped);
      double answer = row.fallback;
      bool failed = false;
      {
        test::FailingAllocation failing(1, skipped);
        try {
          answer = row.call();
        } catch (...) {
          ADD_FAILURE() << "an exception left the host function";
        }
        failed = failing.failed();
      }
      if (answer != served) {
        EXPECT_EQ(answer, row.fallback);
      }
      if (!failed) break;
    }
    // Each function is served again with memory.
    EXPECT_EQ(row.call(), served);
  }
}

// The object lists are read from the host's records as they are: memory that runs out
// as the plug-in asks for one, for its length or its ids, leaves the list whole (the call
// is left out of the host's log at most).
TEST_F(ServedCalls, ObjectListsStayWholeWhileMemoryRunsOut) {
  host.set_visibility(3, ostrel::Visibility::hidden);
  host.set_active(1, false);
  using List = int(WINAPI*)(void*, ObjectId*, unsigned);
  const struct {
    const char* name;
    List list;
    std::vector<ObjectId> ids;
  } rows[] = {{"get_all_objects", get_all_objects, {1, 2, 3}},
              {"get_selected", get_selected, {1, 2}},
              {"get_active", get_active, {2, 3}},
              {"get_visible", get_visible, {1, 2}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (int skipped = 0;; ++skipped) {
      SCOPED_TRACE(skipped);
      int length = 0, written = 0;
      bool failed = false;
      {
        test::FailingAllocation failing(1, skipped);
        length = row.list(handle(), nullptr, 0);
        written = row.list(handle(), ids, 8);
        failed = failing.failed();
      }
      EXPECT_EQ(length, static_cast<int>(row.ids.size()));
      ASSERT_EQ(written, static_cast<int>(row.ids.size()));
      EXPECT_EQ(std::vector<ObjectId>(ids, ids + written), row.ids);
      if (!failed) break;
    }
  }
}

}  // namespace
