// The view's window, camera and view commands, and a renderer that looks along the
// camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/Renderer.h"
#include "platform/host/SampleBuilding.h"
#include "platform/host/host_functions.h"

namespace {

using ostrel::Host;

TEST(HostView, TheWindowRectangleIsTheOneSet) {
  Host host;
  host.set_view_rect({10, 20, 510, 420});
  RECT rect{0, 0, 0, 0};
  get_view_rect(host.handle(), &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 510);
  EXPECT_EQ(rect.bottom, 420);
  // A null rectangle pointer is accepted without a crash and still logged, so the log holds both
  // calls in order.
  get_view_rect(host.handle(), nullptr);
  EXPECT_EQ(host.call_names(), (std::vector<std::string>{"get_view_rect", "get_view_rect"}));
}

// A fresh host answers the default camera with zoom 1; whatever set_direction_camera receives is
// read back unchanged, flag included.
TEST(HostView, TheCameraRecordIsKeptAsSet) {
  Host host;
  viewer::Camera camera{};
  get_direction_camera(host.handle(), &camera);
  EXPECT_EQ(camera.direction.x, Host::default_camera().direction.x);
  EXPECT_EQ(camera.zoom, 1.0);
  camera.direction = {0, 0, -1};
  camera.up = {0, 1, 0};
  camera.flag = 3;
  set_direction_camera(host.handle(), &camera);
  viewer::Camera again{};
  get_direction_camera(host.handle(), &again);
  EXPECT_EQ(again.direction.z, -1.0);
  EXPECT_EQ(again.up.y, 1.0);
  EXPECT_EQ(again.flag, 3);
  // The log keeps the set direction as three numbers with three decimals each: {0, 0, -1} is
  // logged as "0.000 0.000 -1.000".
  EXPECT_EQ(host.details_of("set_direction_camera"), std::vector<std::string>{"0.000 0.000 -1.000"});
}

TEST(HostView, ViewCommandsChangeTheViewAndUnknownOnesAreRefused) {
  Host host;
  host.zoom_to_box({0, 0, 0, 1, 1, 1});
  struct Case {
    const char16_t* item;
    const char16_t* command;
    bool known;
  };
  // The item and the command must both match: btn_view_back with "dblclick" is refused, though the
  // same item with "click" is accepted further down.
  const Case cases[] = {
      {u"btn_clear_all_offsets", u"click", true}, {u"btn_storey_reset", u"click", true},
      {u"btn_oblique", u"click", true},           {u"btn_view_front", u"click", true},
      {u"btn_view_back", u"dblclick", false},     {u"btn_no_such", u"click", false},
  };
  // The cases run in order, so the checks below see their sum: btn_oblique leaves the oblique
  // projection, btn_view_front leaves a direction with y of 1, and no case clears the zoom target
  // that zoom_to_box set.
  for (const Case& c : cases) EXPECT_EQ(item_command(host.handle(), c.item, c.command), c.known);
  EXPECT_EQ(host.projection(), Host::Projection::oblique);
  EXPECT_EQ(host.camera().direction.y, 1.0);
  EXPECT_TRUE(host.zoom_target().has_value());
  // Refused commands are logged too; index 4 is the fifth case.
  EXPECT_EQ(host.details_of("item_command")[4], "btn_view_back dblclick");

  EXPECT_TRUE(item_command(host.handle(), u"btn_view_back", u"click"));
  EXPECT_EQ(host.camera().direction.y, -1.0);
  // btn_reset drops the zoom target, and btn_view_default restores the default direction.
  EXPECT_TRUE(item_command(host.handle(), u"btn_reset", u"click"));
  EXPECT_FALSE(host.zoom_target().has_value());
  EXPECT_TRUE(item_command(host.handle(), u"btn_perspective", u"click"));
  EXPECT_TRUE(item_command(host.handle(), u"btn_view_default", u"click"));
  EXPECT_EQ(host.projection(), Host::Projection::perspective);
  EXPECT_EQ(host.camera().direction.x, Host::default_camera().direction.x);
  // Null item and command are refused.
  EXPECT_FALSE(item_command(host.handle(), nullptr, nullptr));
}

TEST(HostView, TheRendererLooksAlongTheCamera) {
  Host host;
  host.load_model(ostrel::sample_building().model);
  const ostrel::Picture before = ostrel::render_view(host, 60, 40);
  item_command(host.handle(), u"btn_view_front", u"click");
  const ostrel::Picture front = ostrel::render_view(host, 60, 40);
  EXPECT_NE(front.rgb, before.rgb);
  // Straight down, where the up vector runs along the view: still a picture.
  viewer::Camera down = Host::default_camera();
  down.direction = {0, 0, -1};
  host.set_camera(down);
  const ostrel::Picture top = ostrel::render_view(host, 60, 40);
  EXPECT_NE(top.rgb, front.rgb);
  EXPECT_NE(top.at(30, 20), ostrel::kBackgroundRgb);
}

TEST(HostView, AScreenshotRendererOfTheTestReplacesTheView) {
  Host host;
  // The test's renderer fills all width × height × 3 bytes, 12 here, and its answer is passed back
  // unchanged, true or false.
  host.set_screenshot_renderer([](unsigned width, unsigned height, unsigned char* pixels) {
    std::fill_n(pixels, std::size_t(width) * height * 3, 7);
    return true;
  });
  std::vector<unsigned char> pixels(2 * 2 * 3, 0);
  EXPECT_TRUE(render_screenshot(host.handle(), 2, 2, pixels.data()));
  EXPECT_EQ(pixels, std::vector<unsigned char>(12, 7));
  host.set_screenshot_renderer([](unsigned, unsigned, unsigned char*) { return false; });
  EXPECT_FALSE(render_screenshot(host.handle(), 2, 2, pixels.data()));
  // Null restores the host's own renderer, which answers true for this 2 by 2 buffer.
  host.set_screenshot_renderer(nullptr);
  EXPECT_TRUE(render_screenshot(host.handle(), 2, 2, pixels.data()));
}

}  // namespace
